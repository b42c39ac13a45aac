#include "tables/text_tables.h"

#include <algorithm>
#include <cctype>

namespace {

// How one style writes a row of bytes and its comment.
struct RowStyle {
  const char* start;     // before the first byte
  const char* before;    // before a byte's two hex digits
  const char* after;     // after them
  const char* between;   // between two bytes
  const char* end;       // after the last byte
  const char* comment;   // before a comment
  const char* uncomment; // after it
};

constexpr RowStyle kAsmRows = {"\tdb ", "0", "h", ",", "", " ; ", ""};
constexpr RowStyle kSdasRows = {"\t.db ", "0x", "", ",", "", " ; ", ""};
constexpr RowStyle kCRows = {"\t", "0x", "", ", ", ",", " /* ", " */"};

constexpr std::size_t kRowSize = 8;

std::string Hex(std::uint8_t uByte, const RowStyle& style) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return style.before + std::string{kDigits[uByte >> 4], kDigits[uByte & 0xFu]} + style.after;
}

// The table's bytes, a row of kRowSize each, commented with the first unit that starts on it.
std::string Rows(const Table& table, const RowStyle& style) {
  std::string text;
  for (std::size_t at = 0; at < table.bytes.size(); at += kRowSize) {
    text += style.start;
    const std::size_t end = std::min(at + kRowSize, table.bytes.size());
    for (std::size_t i = at; i < end; ++i) {
      text += (i == at ? "" : style.between) + Hex(table.bytes[i], style);
    }
    text += style.end;
    const std::size_t unit = (at + table.unitSize - 1) / table.unitSize;
    if (unit * table.unitSize < end) {
      text += std::string(style.comment) + table.unit + " " + std::to_string(unit) + style.uncomment;
    }
    text += "\n";
  }
  return text;
}

std::string Size(const Table& table) { return std::to_string(table.bytes.size()); }

constexpr char kAbout[] = "an MSX screen 4 tile set as video memory holds it, made by zandrel-export";

std::string AsmText(const std::string& name, const std::vector<Table>& tables) {
  std::string text = "; " + name + ": " + kAbout + "\n\n";
  for (const Table& table : tables) {
    text += name + "_" + table.suffix + "_size: equ " + Size(table) + "\n";
  }
  for (const Table& table : tables) {
    text += "\n" + name + "_" + table.suffix + ":\n" + Rows(table, kAsmRows);
  }
  return text;
}

std::string SdasText(const std::string& name, const std::vector<Table>& tables) {
  std::string text = "; " + name + ": " + kAbout + "\n\n\t.module " + name + "\n\t.area _CODE\n\n";
  for (const Table& table : tables) {
    text += "_" + name + "_" + table.suffix + "_size == " + Size(table) + "\n";
  }
  for (const Table& table : tables) {
    text += "\n_" + name + "_" + table.suffix + "::\n" + Rows(table, kSdasRows);
  }
  return text;
}

std::string CText(const std::string& name, const std::vector<Table>& tables) {
  std::string text = "/* " + name + ": " + kAbout + ". */\n";
  for (const Table& table : tables) {
    text += "\nconst unsigned char " + name + "_" + table.suffix + "[" + Size(table) + "] = {\n" +
            Rows(table, kCRows) + "};\n";
  }
  return text;
}

std::string HText(const std::string& name, const std::vector<Table>& tables) {
  std::string guard;
  for (const char c : name) {
    guard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  guard += "_H";
  std::string text = "/* " + name + ": " + kAbout + ". */\n#ifndef " + guard + "\n#define " + guard + "\n\n";
  for (const Table& table : tables) {
    text += "#define " + name + "_" + table.suffix + "_size " + Size(table) + "\n";
  }
  text += "\n";
  for (const Table& table : tables) {
    text += "extern const unsigned char " + name + "_" + table.suffix + "[" + Size(table) + "];\n";
  }
  return text + "\n#endif\n";
}

} // namespace

std::string TablesText(TextStyle style, const std::string& name, const std::vector<Table>& tables) {
  switch (style) {
  case TextStyle::Asm:
    return AsmText(name, tables);
  case TextStyle::Sdas:
    return SdasText(name, tables);
  case TextStyle::C:
    return CText(name, tables);
  case TextStyle::H:
    break;
  }
  return HText(name, tables);
}
