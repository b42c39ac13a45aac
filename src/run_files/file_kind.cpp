#include "run_files/file_kind.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/file_start.h"
#include "platform/regular_file.h"
#include "png/png_signature.h"
#include "tileset/bload_format.h"
#include "tileset/tile_set_loader.h"

namespace {

constexpr std::size_t kCartridgePage = std::size_t{8} << 10U;
constexpr std::uint8_t kBloadMark = 0xFE;

std::string_view ViewOf(const std::uint8_t* bytes, std::size_t count) {
  return {reinterpret_cast<const char*>(bytes), count};
}

// Valid UTF-8 without control characters but tab, line feed, carriage return and form feed,
// holding at least one line end. A character cut at the end of a sample counts as whole.
bool IsText(std::string_view text, bool sample) {
  bool line = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F) {
        return false;
      }
      line = line || c == '\n';
      ++i;
      continue;
    }
    const std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || c > 0xF4) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= text.size()) {
        return sample && line;
      }
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0U) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return line;
}

std::string_view SkipSpace(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool StartsWithName(std::string_view text, std::string_view name) {
  return text.substr(0, name.size()) == name &&
         (text.size() == name.size() || std::strchr(" \t\r\n/>", text[name.size()]) != nullptr);
}

// The first element of an XML document, past its declaration, comments and doctype.
std::optional<FileKind> XmlKind(std::string_view text) {
  for (text = SkipSpace(text); !text.empty() && text[0] == '<'; text = SkipSpace(text)) {
    const std::string_view rest = text.substr(1);
    if (StartsWithName(rest, "map")) {
      return FileKind::TiledMap;
    }
    if (StartsWithName(rest, "tileset")) {
      return FileKind::TiledTileset;
    }
    const std::string_view end = rest.substr(0, 3) == "!--" ? "-->" : ">";
    if (rest[0] != '?' && rest[0] != '!') {
      return std::nullopt; // another document
    }
    const std::size_t at = text.find(end);
    if (at == std::string_view::npos) {
      return std::nullopt;
    }
    text.remove_prefix(at + end.size());
  }
  return std::nullopt;
}

// A JSON object of Tiled's: its "type" (at any depth, as Tiled writes it last) is "map" or
// "tileset"; the layers' "tilelayer" and the like are neither.
std::optional<FileKind> JsonKind(std::string_view text) {
  text = SkipSpace(text);
  if (text.empty() || text[0] != '{') {
    return std::nullopt;
  }
  constexpr std::string_view kType = "\"type\"";
  for (std::size_t at = text.find(kType); at != std::string_view::npos; at = text.find(kType, at + 1)) {
    std::string_view value = SkipSpace(text.substr(at + kType.size()));
    if (value.empty() || value[0] != ':') {
      continue;
    }
    value = SkipSpace(value.substr(1));
    if (value.substr(0, 5) == "\"map\"") {
      return FileKind::TiledMap;
    }
    if (value.substr(0, 9) == "\"tileset\"") {
      return FileKind::TiledTileset;
    }
  }
  return std::nullopt;
}

// The first line of the text these programs write: "; NAME: ABOUT, made by MAKER" in
// assembler, "/* NAME: ABOUT, made by MAKER. */" in C; sdasz80's goes on with .module, a
// header with its include guard.
bool OwnTextKind(std::string_view text, FoundKind& found) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) {
    return false;
  }
  std::string_view line = text.substr(0, end);
  const std::string_view next = text.substr(end + 1);
  const bool assembler = line.substr(0, 2) == "; ";
  const bool c = line.substr(0, 3) == "/* ";
  constexpr std::string_view kCEnd = ". */";
  if (c && line.size() >= kCEnd.size() && line.substr(line.size() - kCEnd.size()) == kCEnd) {
    line.remove_suffix(kCEnd.size());
  } else if (!assembler) {
    return false;
  }
  constexpr std::string_view kMadeBy = ", made by ";
  const std::size_t by = line.rfind(kMadeBy);
  if (by == std::string_view::npos) {
    return false;
  }
  const std::string_view maker = line.substr(by + kMadeBy.size());
  if (maker.substr(0, 7) != "zandrel" || maker.size() > kMaxMakerLength ||
      maker.find_first_of(" \t") != std::string_view::npos) {
    return false;
  }
  found.kind = FileKind::OwnText;
  maker.copy(found.maker, maker.size());
  found.maker[maker.size()] = '\0';
  if (assembler) {
    found.style = next.substr(0, 10) == "\n\t.module " ? TextStyle::Sdas : TextStyle::Asm;
  } else {
    found.style = next.substr(0, 8) == "#ifndef " ? TextStyle::H : TextStyle::C;
  }
  return true;
}

// The first line of a source of zandrel's runtime, of this release or another, starts with
// "; zandrel's runtime" in assembler and "/* zandrel's runtime" in C.
bool RuntimeKind(std::string_view text, FoundKind& found) {
  constexpr std::string_view kTitle = "zandrel's runtime";
  const bool assembler = text.substr(0, 2) == "; " && text.substr(2, kTitle.size()) == kTitle;
  const bool c = text.substr(0, 3) == "/* " && text.substr(3, kTitle.size()) == kTitle;
  if (!assembler && !c) {
    return false;
  }
  found.kind = FileKind::Runtime;
  found.style = assembler ? TextStyle::Asm : TextStyle::C;
  return true;
}

// FE, the first and last address and the start address, each little-endian, and then exactly
// the bytes from the first address to the last.
bool IsBload(const std::uint8_t* bytes, std::size_t count, std::uint64_t size) {
  if (count < kBloadHeaderSize || bytes[0] != kBloadMark) {
    return false;
  }
  const unsigned first = bytes[1] | (unsigned{bytes[2]} << 8U);
  const unsigned last = bytes[3] | (unsigned{bytes[4]} << 8U);
  return last >= first && size == kBloadHeaderSize + (last - first + 1);
}

} // namespace

FoundKind KindOfStart(const std::uint8_t* bytes, std::size_t count, std::uint64_t size) {
  FoundKind found;
  if (size == 0) {
    return found;
  }
  const std::string_view text = ViewOf(bytes, count);
  const bool sample = count < size;
  found.kind = FileKind::Data;
  if (HasPngSignature(bytes, count)) {
    found.kind = FileKind::Png;
  } else if (IsText(text, sample)) {
    std::optional<FileKind> tiled = XmlKind(text);
    tiled = tiled ? tiled : JsonKind(text);
    if (tiled) {
      found.kind = *tiled;
    } else if (!RuntimeKind(text, found) && !OwnTextKind(text, found)) {
      found.kind = FileKind::OtherText;
    }
  } else if (IsBload(bytes, count, size)) {
    found.kind = FileKind::Bload;
  } else if (count >= 2 && bytes[0] == 'A' && bytes[1] == 'B' && size % kCartridgePage == 0) {
    found.kind = FileKind::Cartridge;
  }
  return found;
}

FoundKind KindOfFile(const char* path) {
  const std::int64_t size = RegularFileSize(path);
  if (size <= 0) {
    return {};
  }
  static std::uint8_t sample[kKindSampleSize];
  const std::size_t count = ReadFileStart(path, sample, sizeof sample);
  FoundKind found;
  found.kind = FileKind::Data; // there, but not to be read: taken for what it may be
  if (count > 0) {
    found = KindOfStart(sample, count, static_cast<std::uint64_t>(size));
  }
  // A tile set is told by its size and header, among the files of no other kind.
  if (found.kind == FileKind::Data || found.kind == FileKind::Bload) {
    if (const std::optional<TileKind> tiles = TileSetKindAt(path)) {
      found.kind = *tiles == TileKind::Sc4   ? FileKind::Sc4
                   : *tiles == TileKind::Tvk ? FileKind::Tvk
                                             : FileKind::ScreenBload;
    }
  }
  return found;
}

const char* NameOfStyle(TextStyle style) {
  return style == TextStyle::Asm    ? "assembler source"
         : style == TextStyle::Sdas ? "assembler source for sdasz80"
         : style == TextStyle::C    ? "C source"
                                    : "a C header";
}

KindName NameOfKind(const FoundKind& found) {
  KindName name{};
  const char* text = "a file";
  switch (found.kind) {
  case FileKind::Nothing:
  case FileKind::Data:
    break;
  case FileKind::Png:
    text = "a PNG picture";
    break;
  case FileKind::TiledMap:
    text = "a Tiled map";
    break;
  case FileKind::TiledTileset:
    text = "a Tiled tileset";
    break;
  case FileKind::Sc4:
    text = "an SC4 tile set";
    break;
  case FileKind::Tvk:
    text = "a TVK tile set";
    break;
  case FileKind::ScreenBload:
    text = "a screen-4 BLOAD image of a tile set";
    break;
  case FileKind::Bload:
    text = "a BLOAD image";
    break;
  case FileKind::Cartridge:
    text = "an MSX cartridge";
    break;
  case FileKind::OtherText:
    text = "a text file that none of these programs wrote";
    break;
  case FileKind::Runtime:
    text = found.style == TextStyle::Asm ? "assembler source of zandrel's runtime"
                                         : "C source of zandrel's runtime";
    break;
  case FileKind::OwnText:
    std::snprintf(name.text, sizeof name.text, "%s made by %s", NameOfStyle(found.style), found.maker);
    return name;
  }
  std::snprintf(name.text, sizeof name.text, "%s", text);
  return name;
}
