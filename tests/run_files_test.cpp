// What a file in an output's way is told to be by its content, and which kinds an output may
// replace.

#include "run_files/file_kind.h"
#include "run_files/run_files.h"

#include "command_line/program.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "test_files.h"

// The programs' shared pieces end a failed run under the program's name.
const Program kProgram = {"run_files_tests", "", ""};

namespace {

FoundKind KindOf(const std::string& bytes, std::uint64_t size = 0) {
  return KindOfStart(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                     size == 0 ? bytes.size() : size);
}

std::string Bytes(std::initializer_list<int> bytes, std::size_t size) {
  std::string all(size, '\x5A');
  std::size_t i = 0;
  for (const int b : bytes) {
    all[i++] = static_cast<char>(b);
  }
  return all;
}

TEST(FileKindTest, TellsEachKindByItsContent) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t size; // of the whole file, where only its start is given; else 0
    FileKind kind;
  };
  const Case cases[] = {
      {"empty", "", 0, FileKind::Nothing},
      {"PNG", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", 0, FileKind::Png},
      {"PNG signature cut", std::string("\x89PNG\r\n", 6), 0, FileKind::Data},
      {"TMX", "<?xml version=\"1.0\"?>\n<map version=\"1.10\">\n</map>\n", 0, FileKind::TiledMap},
      {"TMX after a byte order mark, a comment and a doctype",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <tileset> -->\n<!DOCTYPE map>\n<map>\n</map>\n", 0,
       FileKind::TiledMap},
      {"TSX", "<?xml version=\"1.0\"?>\n<tileset name=\"t\">\n</tileset>\n", 0, FileKind::TiledTileset},
      {"other XML", "<?xml version=\"1.0\"?>\n<mapping/>\n", 0, FileKind::OtherText},
      {"TMJ", "{\"layers\": [{\"type\": \"tilelayer\"}],\n\"type\" : \"map\"}\n", 0, FileKind::TiledMap},
      {"TSJ", "{ \"type\": \"tileset\", \"tilecount\": 4 }\n", 0, FileKind::TiledTileset},
      {"other JSON", "{ \"type\": \"tilelayer\" }\n", 0, FileKind::OtherText},
      {"zandrel-export's assembler",
       "; font: an MSX screen 4 tile set, made by zandrel-export\n\nfont_x: equ 1\n", 0, FileKind::OwnText},
      {"assembler of the user's", "; font, made by hand\n\tld a,1\n", 0, FileKind::OtherText},
      {"C of a program not ours", "/* t: tables, made by other-tool. */\n", 0, FileKind::OtherText},
      {"the runtime's assembler", "; zandrel's runtime for the MSX2: tables\n; more\n", 0, FileKind::Runtime},
      {"the runtime's C header", "/* zandrel's runtime for the MSX2, for SDCC\n * more\n", 0,
       FileKind::Runtime},
      {"assembler that names the runtime later", "; uses zandrel's runtime\n", 0, FileKind::OtherText},
      {"text", "Notes.\r\n\tmore\n", 0, FileKind::OtherText},
      {"UTF-8 text", "Caf\xC3\xA9 \xE2\x82\xAC\n", 0, FileKind::OtherText},
      {"text cut in a character at the end of its sample", "Caf\n\xC3", 100, FileKind::OtherText},
      {"text cut in a character at its end", "Caf\n\xC3", 0, FileKind::Data},
      {"text with a control character", "Notes\x01\n", 0, FileKind::Data},
      {"text of no line", "Notes", 0, FileKind::Data},
      {"bytes not UTF-8", "Caf\xE9\n", 0, FileKind::Data},
      {"BLOAD image", Bytes({0xFE, 0x00, 0x80, 0x09, 0x80, 0x00, 0x80}, 17), 0, FileKind::Bload},
      {"BLOAD header of another size", Bytes({0xFE, 0x00, 0x80, 0x09, 0x80, 0x00, 0x80}, 18), 0,
       FileKind::Data},
      {"cartridge", Bytes({'A', 'B', 0x10, 0x40}, 16384), 0, FileKind::Cartridge},
      {"cartridge's start of another size", Bytes({'A', 'B', 0x10, 0x40}, 16000), 0, FileKind::Data},
      {"bytes of no kind", std::string(100, '\xEE'), 0, FileKind::Data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KindOf(c.bytes, c.size).kind, c.kind);
  }
}

// The first line says which program wrote it; the lines after it, in which style.
TEST(FileKindTest, TellsOwnTextByItsMakerAndStyle) {
  struct Case {
    const char* text;
    const char* maker;
    TextStyle style;
  };
  const Case cases[] = {
      {"; n: a name table, made by zandrel-map\n\nn_size: equ 3\n", "zandrel-map", TextStyle::Asm},
      {"; n: sprites, made by zandrel-sprites\n\n\t.module n\n", "zandrel-sprites", TextStyle::Sdas},
      {"/* n: a tile set, made by zandrel-export. */\n\n#define n_size 3\n", "zandrel-export", TextStyle::C},
      {"/* n: a tile set, made by zandrel-export. */\n#ifndef N_H\n", "zandrel-export", TextStyle::H},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FoundKind found = KindOf(c.text);
    EXPECT_EQ(found.kind, FileKind::OwnText);
    EXPECT_STREQ(found.maker, c.maker);
    EXPECT_EQ(found.style, c.style);
  }
}

TEST(MayReplaceTest, LetsAnOutputReplaceOnlyItsOwnKind) {
  FoundKind exportAsm;
  exportAsm.kind = FileKind::OwnText;
  std::strcpy(exportAsm.maker, "zandrel-export");
  exportAsm.style = TextStyle::Asm;
  const auto found = [](FileKind kind) {
    FoundKind one;
    one.kind = kind;
    return one;
  };
  const auto runtime = [](TextStyle style) {
    FoundKind one;
    one.kind = FileKind::Runtime;
    one.style = style;
    return one;
  };
  struct Case {
    const char* name;
    FoundKind found;
    Writes writes;
    bool may;
  };
  const Case cases[] = {
      {"nothing there", found(FileKind::Nothing), Writes{FileKind::Png}, true},
      {"bytes of no kind", found(FileKind::Data), WritesTileSet(TileKind::Tvk), true},
      {"a PNG picture over one", found(FileKind::Png), Writes{FileKind::Png}, true},
      {"a pattern table over a PNG picture", found(FileKind::Png), Writes{FileKind::Data}, false},
      {"a TVK file over an SC4 file", found(FileKind::Sc4), WritesTileSet(TileKind::Tvk), false},
      {"a BLOAD screen over one", found(FileKind::ScreenBload), WritesTileSet(TileKind::Bload), true},
      {"a BLOAD screen over another image", found(FileKind::Bload), WritesTileSet(TileKind::Bload), false},
      {"a tileset over a map", found(FileKind::TiledMap), Writes{FileKind::TiledTileset}, false},
      {"a cartridge over one", found(FileKind::Cartridge), Writes{FileKind::Cartridge}, true},
      {"text over the user's", found(FileKind::OtherText), WritesFormat("zandrel-map", TextStyle::Asm, {}),
       false},
      {"the same program and style", exportAsm, WritesFormat("zandrel-export", TextStyle::Asm, {}), true},
      {"another style", exportAsm, WritesFormat("zandrel-export", TextStyle::Sdas, {}), false},
      {"another program", exportAsm, WritesFormat("zandrel-map", TextStyle::Asm, {}), false},
      {"bytes over text", exportAsm, WritesFormat("zandrel-export", std::nullopt, FileKind::Data), false},
      {"the runtime over its own", runtime(TextStyle::Asm),
       Writes{FileKind::Runtime, nullptr, TextStyle::Asm}, true},
      {"the runtime's assembler over its C", runtime(TextStyle::C),
       Writes{FileKind::Runtime, nullptr, TextStyle::Asm}, false},
      {"the runtime over zandrel-export's", exportAsm, Writes{FileKind::Runtime, nullptr, TextStyle::Asm},
       false},
      {"zandrel-export's over the runtime", runtime(TextStyle::Asm),
       WritesFormat("zandrel-export", TextStyle::Asm, {}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MayReplace(c.found, c.writes), c.may);
  }
}

TEST(MayReplaceTest, NamesWhatIsInTheWay) {
  FoundKind own;
  own.kind = FileKind::OwnText;
  std::strcpy(own.maker, "zandrel-map");
  own.style = TextStyle::C;
  EXPECT_STREQ(NameOfKind(own).text, "C source made by zandrel-map");
  own.kind = FileKind::ScreenBload;
  EXPECT_STREQ(NameOfKind(own).text, "a screen-4 BLOAD image of a tile set");
  own.kind = FileKind::Runtime;
  EXPECT_STREQ(NameOfKind(own).text, "C source of zandrel's runtime");
}

class ReadInputTest : public FileTest {};

// Every program reads its inputs with these bounds and says the same of a file it cannot take:
// of one too large, its size and what the program takes.
TEST_F(ReadInputTest, ReadsAnInputWholeOrSaysWhyNot) {
  WriteBytes(Path("small.png"), {1, 2, 3});
  WriteSparseFile(Path("large.png"), kMaxInputBytes + 1);
  std::filesystem::create_directory(Path("dir.png"));
  const std::string tileSets =
      "an SC4 file has exactly 4128, a TVK file 4392 and a screen-4 BLOAD image 16391";
  const std::string unmeasured = kDirectoriesOpen
                                     ? "its size cannot be measured (Is a directory); an SC4 file "
                                       "has exactly 4128 bytes, a TVK file 4392 and a screen-4 BLOAD "
                                       "image 16391"
                                     : "Permission denied";
  struct Case {
    const char* name;
    const char* atMost;
    std::optional<TileFormats> formats;
    std::string reason; // "" where it is read
  };
  const Case cases[] = {
      {"small.png", kInputAtMost, std::nullopt, ""},
      {"large.png", kInputAtMost, std::nullopt,
       "67108865 bytes; an input may have at most 67108864 (64 MiB)"},
      {"large.png", "a picture may have at most 64 MiB", TileFormats::Sc4TvkOrPng,
       "67108865 bytes; a picture may have at most 64 MiB"},
      {"large.png", nullptr, TileFormats::Sc4OrTvk, "67108865 bytes; " + tileSets},
      {"dir.png", kInputAtMost, std::nullopt, kDirectoriesOpen ? "Is a directory" : "Permission denied"},
      {"dir.png", kInputAtMost, TileFormats::Sc4OrTvk, unmeasured},
      {"missing.png", kInputAtMost, TileFormats::Sc4OrTvk, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + (c.atMost == nullptr ? "no words" : c.atMost));
    std::vector<std::uint8_t> bytes;
    const std::optional<Reason> reason = ReadInput(Path(c.name).c_str(), bytes, c.atMost, c.formats);
    EXPECT_EQ(reason ? std::string(reason->text) : "", c.reason);
    if (!reason) {
      EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    }
  }
}

} // namespace
