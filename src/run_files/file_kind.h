#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tables/text_tables.h"

// What an existing file is, told by its content alone, for the rule of which files an output
// may take the place of (doc/output.md).
enum class FileKind {
  Nothing,      // no regular file there, or an empty one
  Data,         // bytes of no kind told here, as a pattern table or a name table is
  Png,          // the PNG signature
  TiledMap,     // XML whose first element is <map>, or JSON of "type": "map"
  TiledTileset, // XML whose first element is <tileset>, or JSON of "type": "tileset"
  Sc4,          // exactly 4128 bytes
  Tvk,          // 4392 bytes with the TVK header
  ScreenBload,  // the screen-4 BLOAD image of a tile set, 16391 bytes
  Bload,        // another BLOAD image: FE, start, end and start address, and the bytes between
  Cartridge,    // "AB" of an MSX cartridge at the start of a multiple of 8 KiB
  OwnText,      // source text that one of these programs wrote: its first line says which
  Runtime,      // a source of zandrel's runtime, which zandrel-export --runtime writes
  OtherText,    // any other text: UTF-8 of lines, without control characters
};

// The longest name of a program that its text is told by.
inline constexpr std::size_t kMaxMakerLength = 31;

struct FoundKind {
  FileKind kind = FileKind::Nothing;
  // For OwnText: the program that wrote it, and in which style. For Runtime: Asm where it is
  // assembler source, C where it is C.
  char maker[kMaxMakerLength + 1] = {};
  TextStyle style = TextStyle::H;
};

// How many bytes of the start of a file are read to tell its kind.
inline constexpr std::size_t kKindSampleSize = std::size_t{64} << 10U;

// The kind of a file of `size` bytes whose first `count` bytes (all of them, or
// kKindSampleSize) are `bytes`; SC4, TVK and BLOAD tile sets are told by TileSetKindAt, which
// reads the file itself, so they are not told here.
FoundKind KindOfStart(const std::uint8_t* bytes, std::size_t count, std::uint64_t size);

// The kind of the file at `path`, its links followed; Nothing where no regular file is there,
// so that a device or a FIFO is never read.
FoundKind KindOfFile(const char* path);

// What source text of the style is called: "assembler source", "a C header".
const char* NameOfStyle(TextStyle style);

// What a refusal calls a file of that kind: "a PNG picture", "C source made by zandrel-map".
struct KindName {
  char text[96];
};
KindName NameOfKind(const FoundKind& found);
