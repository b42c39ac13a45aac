#include "tables/text_tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// A short piece of text, kept in a fixed array so that it is always copied whole, in one store: the text
// formats put some 20000 pieces, and copies of a length known only at run time would cost more than all the
// rest of the run.
struct Piece {
  std::array<char, 16> text;
  std::size_t size;
};

template <std::size_t N> constexpr Piece PieceOf(const char (&text)[N]) {
  static_assert(N <= 8, "a piece is made of at most 7 characters");
  Piece piece{{}, N - 1};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    piece.text[i] = text[i];
  }
  return piece;
}

// Joins two pieces, of at most 15 characters together.
constexpr Piece Joined(const Piece& first, const Piece& second) {
  Piece joined = first;
  for (std::size_t i = 0; i < second.size; ++i) {
    joined.text[first.size + i] = second.text[i];
  }
  joined.size += second.size;
  return joined;
}

// How one style writes a row of bytes and its comment.
struct RowStyle {
  Piece start;     // before the first byte
  Piece before;    // before a byte's two hex digits
  Piece after;     // after them
  Piece between;   // between two bytes
  Piece end;       // after the last byte
  Piece comment;   // before a comment
  Piece uncomment; // after it
};

constexpr RowStyle kAsmRows = {PieceOf("\tdb "), PieceOf("0"),   PieceOf("h"), PieceOf(","),
                               PieceOf(""),      PieceOf(" ; "), PieceOf("")};
constexpr RowStyle kSdasRows = {PieceOf("\t.db "), PieceOf("0x"),  PieceOf(""), PieceOf(","),
                                PieceOf(""),       PieceOf(" ; "), PieceOf("")};
constexpr RowStyle kCRows = {PieceOf("\t"), PieceOf("0x"),   PieceOf(""),   PieceOf(", "),
                             PieceOf(","),  PieceOf(" /* "), PieceOf(" */")};

constexpr std::size_t kRowSize = 8;

// The text of a file, in a string reserved for it beforehand so that it seldom grows.
class Writer {
public:
  explicit Writer(std::size_t expected) { text_.reserve(expected); }

  void Put(std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) {
      text_.append(part);
    }
  }
  void Put(const char* text, std::size_t size) { text_.append(text, size); }
  FileBytes Done() const {
    FileBytes file = FileBytesOfSize(text_.size());
    std::memcpy(file.data.get(), text_.data(), text_.size());
    return file;
  }

private:
  std::string text_;
};

// Puts `piece` at `at` and answers where it ends.
char* Put(char* at, const Piece& piece) {
  std::memcpy(at, piece.text.data(), sizeof piece.text);
  return at + piece.size;
}

// A byte's text and what follows it in a row, the same length for every byte of a style.
using Cell = std::array<char, 8>;

struct Cells {
  std::array<Cell, 256> text;
  std::size_t size;
};

// Made as the program is compiled.
constexpr Cells CellsOf(const RowStyle& style) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const Piece cell = Joined(Joined(Joined(style.before, PieceOf("00")), style.after), style.between);
  Cells cells{};
  cells.size = cell.size;
  for (std::size_t value = 0; value < cells.text.size(); ++value) {
    for (std::size_t i = 0; i < cells.text[value].size(); ++i) {
      cells.text[value][i] = cell.text[i];
    }
    cells.text[value][style.before.size] = kDigits[value >> 4];
    cells.text[value][style.before.size + 1] = kDigits[value & 0xFu];
  }
  return cells;
}

constexpr Cells kAsmCells = CellsOf(kAsmRows);
constexpr Cells kSdasCells = CellsOf(kSdasRows);
constexpr Cells kCCells = CellsOf(kCRows);

// A whole row, written out rather than looped over, as rows are nearly all of the text.
char* PutRow(char* at, const std::uint8_t* bytes, const Cells& cells) {
  const std::size_t size = cells.size;
  std::memcpy(at, cells.text[bytes[0]].data(), sizeof(Cell));
  std::memcpy(at + size, cells.text[bytes[1]].data(), sizeof(Cell));
  std::memcpy(at + 2 * size, cells.text[bytes[2]].data(), sizeof(Cell));
  std::memcpy(at + 3 * size, cells.text[bytes[3]].data(), sizeof(Cell));
  std::memcpy(at + 4 * size, cells.text[bytes[4]].data(), sizeof(Cell));
  std::memcpy(at + 5 * size, cells.text[bytes[5]].data(), sizeof(Cell));
  std::memcpy(at + 6 * size, cells.text[bytes[6]].data(), sizeof(Cell));
  std::memcpy(at + 7 * size, cells.text[bytes[7]].data(), sizeof(Cell));
  return at + 8 * size;
}

// The end of a row that names a unit, "; tile 12" and the line end, its number counted up in
// place, as the rows name their units one after another.
class UnitComment {
public:
  // The comment and the uncomment, a piece each; a unit's name of up to 8 characters, a space
  // and a number of up to 20 digits; the line end.
  static constexpr std::size_t kMost = 2 * sizeof(Piece::text) + 8 + 1 + 20 + 1;

  UnitComment(const Piece& comment, const char* unit, const Piece& uncomment) {
    const std::size_t unitSize = std::min(std::strlen(unit), std::size_t{8});
    Append(comment.text.data(), comment.size);
    Append(unit, unitSize);
    Append(" 0", 2);
    digitsEnd_ = size_;
    Append(uncomment.text.data(), uncomment.size);
    Append("\n", 1);
  }

  char* Put(char* at) const {
    std::memcpy(at, text_.data(), size_);
    return at + size_;
  }

  void Next() {
    std::size_t i = digitsEnd_;
    while (text_[i - 1] == '9') {
      text_[--i] = '0';
    }
    if (text_[i - 1] >= '0' && text_[i - 1] <= '8') {
      ++text_[i - 1];
      return;
    }
    // All nines: one digit more.
    std::copy_backward(text_.begin() + static_cast<std::ptrdiff_t>(i),
                       text_.begin() + static_cast<std::ptrdiff_t>(size_),
                       text_.begin() + static_cast<std::ptrdiff_t>(size_) + 1);
    text_[i] = '1';
    ++size_;
    ++digitsEnd_;
  }

private:
  void Append(const char* text, std::size_t size) {
    std::copy_n(text, size, text_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += size;
  }

  std::array<char, kMost> text_{};
  std::size_t size_ = 0;
  std::size_t digitsEnd_ = 0;
};

// The most one row of text takes as it is made: its start, kRowSize cells, its end and its
// comment or line end, each copied whole, a piece or a cell past its own end where the next
// part overwrites it. No part is longer than its type, so the bound comes of the types alone.
constexpr std::size_t kRowMost = 2 * sizeof(Piece::text) + kRowSize * sizeof(Cell) + UnitComment::kMost;

// Rows made a few at a time and handed on together, as one append a row would cost more than
// making it; a few, as a large copy costs more a byte than a short one.
struct RowsText {
  std::array<char, 8 * kRowMost> text;
};

// The table's bytes, a row of kRowSize each, commented with the first unit that starts on it.
void Rows(const Table& table, const RowStyle& style, const Cells& cells, Writer& out) {
  UnitComment comment(style.comment, table.unit, style.uncomment);
  const std::uint8_t* bytes = table.bytes.data();
  const std::size_t size = table.bytes.size();
  RowsText rows{};
  char* const start = rows.text.data();
  char* at = start;
  std::size_t nextAt = 0; // where the next unit starts
  for (std::size_t first = 0; first < size; first += kRowSize) {
    if (static_cast<std::size_t>(start + rows.text.size() - at) < kRowMost) {
      out.Put(start, static_cast<std::size_t>(at - start));
      at = start;
    }
    at = Put(at, style.start);
    const std::size_t end = std::min(first + kRowSize, size);
    if (end == first + kRowSize) {
      at = PutRow(at, bytes + first, cells);
    } else {
      for (std::size_t i = first; i < end; ++i) {
        std::memcpy(at, cells.text[bytes[i]].data(), sizeof(Cell));
        at += cells.size;
      }
    }
    at = Put(at - style.between.size, style.end);
    if (nextAt < end) {
      at = comment.Put(at);
      for (nextAt += table.unitSize; nextAt < end; nextAt += table.unitSize) {
        comment.Next();
      }
      comment.Next();
    } else {
      *at++ = '\n';
    }
  }
  out.Put(start, static_cast<std::size_t>(at - start));
}

// About what the text of `tables` takes, reserved at once: a row's text for every kRowSize
// bytes, and a few lines of names and sizes for each table.
std::size_t ExpectedSize(const std::string& name, const std::vector<Table>& tables) {
  constexpr std::size_t kRowText = kRowSize * 6 + 24;
  std::size_t expected = 256;
  for (const Table& table : tables) {
    expected += (table.bytes.size() / kRowSize + 1) * kRowText + 4 * name.size() + 160;
  }
  return expected;
}

// What the first line says the file is: packed tables say so.
std::string AboutOf(const std::vector<Table>& tables, const TextAbout& about) {
  const bool packed =
      std::any_of(tables.begin(), tables.end(), [](const Table& table) { return table.packing != nullptr; });
  return about.what + (packed ? ", each table packed as a ZX0 stream" : "") + ", made by " + about.maker;
}

// A table's sizes, each as its style writes a constant: that of its bytes, NAME_LABEL_size,
// and for a packed one that of the bytes it unpacks to, NAME_SUFFIX_size.
template <typename PutSize> void Sizes(const std::string& name, const Table& table, PutSize put) {
  put(name + "_" + LabelOf(table) + "_size", table.bytes.size());
  if (table.packing != nullptr) {
    put(name + "_" + table.suffix + "_size", table.unpackedSize);
  }
}

// The lines around the rows, each put by its parts, which cost less than joining them first.
FileBytes AsmText(const std::string& name, const std::vector<Table>& tables, const TextAbout& about) {
  Writer out(ExpectedSize(name, tables));
  out.Put({"; ", name, ": ", AboutOf(tables, about), "\n\n"});
  for (const Table& table : tables) {
    Sizes(name, table, [&out](const std::string& label, std::size_t size) {
      out.Put({label, ": equ ", std::to_string(size), "\n"});
    });
  }
  for (const TextMeasure& measure : about.measures) {
    out.Put({name, "_", measure.suffix, ": equ ", std::to_string(measure.value), "\n"});
  }
  for (const Table& table : tables) {
    out.Put({"\n", name, "_", LabelOf(table), ":\n"});
    Rows(table, kAsmRows, kAsmCells, out);
  }
  return out.Done();
}

FileBytes SdasText(const std::string& name, const std::vector<Table>& tables, const TextAbout& about) {
  Writer out(ExpectedSize(name, tables));
  out.Put({"; ", name, ": ", AboutOf(tables, about), "\n\n\t.module ", name, "\n\t.area _CODE\n\n"});
  for (const Table& table : tables) {
    Sizes(name, table, [&out](const std::string& label, std::size_t size) {
      out.Put({"_", label, " == ", std::to_string(size), "\n"});
    });
  }
  for (const TextMeasure& measure : about.measures) {
    out.Put({"_", name, "_", measure.suffix, " == ", std::to_string(measure.value), "\n"});
  }
  for (const Table& table : tables) {
    out.Put({"\n_", name, "_", LabelOf(table), "::\n"});
    Rows(table, kSdasRows, kSdasCells, out);
  }
  return out.Done();
}

FileBytes CText(const std::string& name, const std::vector<Table>& tables, const TextAbout& about) {
  Writer out(ExpectedSize(name, tables));
  out.Put({"/* ", name, ": ", AboutOf(tables, about), ". */\n"});
  if (!about.measures.empty()) {
    out.Put({"\n"});
  }
  for (const TextMeasure& measure : about.measures) {
    out.Put({"#define ", name, "_", measure.suffix, " ", std::to_string(measure.value), "\n"});
  }
  for (const Table& table : tables) {
    out.Put({"\nconst unsigned char ", name, "_", LabelOf(table), "[", std::to_string(table.bytes.size()),
             "] = {\n"});
    Rows(table, kCRows, kCCells, out);
    out.Put({"};\n"});
  }
  return out.Done();
}

FileBytes HText(const std::string& name, const std::vector<Table>& tables, const TextAbout& about) {
  std::string guard;
  for (const char c : name) {
    guard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  guard += "_H";
  std::string text =
      "/* " + name + ": " + AboutOf(tables, about) + ". */\n#ifndef " + guard + "\n#define " + guard + "\n\n";
  for (const Table& table : tables) {
    Sizes(name, table, [&text](const std::string& label, std::size_t size) {
      text += "#define " + label + " " + std::to_string(size) + "\n";
    });
  }
  for (const TextMeasure& measure : about.measures) {
    text += "#define " + name + "_" + measure.suffix + " " + std::to_string(measure.value) + "\n";
  }
  text += "\n";
  for (const Table& table : tables) {
    text += "extern const unsigned char " + name + "_" + LabelOf(table) + "[" +
            std::to_string(table.bytes.size()) + "];\n";
  }
  text += "\n#endif\n";
  Writer out(text.size());
  out.Put(text.data(), text.size());
  return out.Done();
}

} // namespace

FileBytes TablesText(TextStyle style, const std::string& name, const std::vector<Table>& tables,
                     const TextAbout& about) {
  switch (style) {
  case TextStyle::Asm:
    return AsmText(name, tables, about);
  case TextStyle::Sdas:
    return SdasText(name, tables, about);
  case TextStyle::C:
    return CText(name, tables, about);
  case TextStyle::H:
    break;
  }
  return HText(name, tables, about);
}
