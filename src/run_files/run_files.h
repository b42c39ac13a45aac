#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_line/reasons.h"
#include "platform/file_system.h"
#include "run_files/file_kind.h"
#include "tables/text_tables.h"
#include "tileset/tile_set.h"

// The whole files of a run: every input read in one piece, and every output written by one
// piece, all together or none, after the rule of what an output may replace (doc/output.md).
// A failure ends the run with its reason, "PROGRAM: PATH: REASON".

// The most bytes an input is read of.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20u;

// What a program takes, said of an input too large to be read after "70000000 bytes; ".
static_assert(kMaxInputBytes == 67108864, "the words below name the limit");
inline constexpr char kInputAtMost[] = "an input may have at most 67108864 (64 MiB)";

// Reads the input at `path` whole, up to kMaxInputBytes, taken as read (TakeAsRead) first. A
// larger one fails the run with its size and `atMost`: "70000000 bytes; ...", or "more than
// 67108864 bytes; ..." for a stream. Where a program takes tile sets of `formats`, a file whose
// size cannot be measured (a directory) is told of them as one of the wrong size is, and so is
// a larger one where `atMost` is null: "its size cannot be measured (Is a directory); an SC4
// file has ...".
std::vector<std::uint8_t> ReadInputFile(const char* path, const char* atMost = kInputAtMost,
                                        std::optional<TileFormats> formats = std::nullopt);

// As ReadInputFile, but answers why the file is not read rather than fail the run.
std::optional<Reason> ReadInput(const char* path, std::vector<std::uint8_t>& bytes, const char* atMost,
                                std::optional<TileFormats> formats);

// The text style of a program's format, whose enumeration names its text formats Asm, Sdas,
// C and H; none for a format of bytes.
template <typename Format> std::optional<TextStyle> TextStyleOf(Format format) {
  if (format == Format::Asm) {
    return TextStyle::Asm;
  }
  if (format == Format::Sdas) {
    return TextStyle::Sdas;
  }
  if (format == Format::C) {
    return TextStyle::C;
  }
  if (format == Format::H) {
    return TextStyle::H;
  }
  return std::nullopt;
}

// What an output is, of the kinds an existing file is told by.
struct Writes {
  FileKind kind = FileKind::Data;
  const char* maker = nullptr;    // for OwnText, the program
  TextStyle style = TextStyle::H; // for Runtime, Asm or C, as FoundKind has it
};

Writes WritesTileSet(TileKind kind);
// What a refusal calls the output of a format: `subject` ("a name table") where it is bytes,
// else the subject in the style's text, "a name table in assembler source for sdasz80", so that
// it is told apart from the text of another style or program in its way.
std::string WhatIsWritten(const char* subject, std::optional<TextStyle> style);
// Source text of `maker` where the format has a style, else `otherwise`.
Writes WritesFormat(const char* maker, std::optional<TextStyle> style, FileKind otherwise);

// Whether an output may take the place of the file found: of no kind told (nothing, an empty
// file, bytes of no signature), or of the kind it writes itself, and text only where the same
// program wrote it in the same style, and a source of the runtime only where it is one in the
// same language. No output replaces a Tiled map, nor text of the user's.
bool MayReplace(const FoundKind& found, const Writes& writes);

// Why the output `writes`, which a refusal calls `what` ("a name table"), may not go to `path`:
// "is a PNG picture, not a name table; remove it first to replace it". Nothing where nothing
// is in the way.
std::optional<Reason> InTheWay(const char* path, const Writes& writes, const char* what);

// One file a run writes.
struct RunOutput {
  std::string path;
  const char* role; // what it is among the run's outputs: "the output", "the preview"
  std::string what; // what it is to a file in its way: "a PNG picture"
  Writes writes;
  std::vector<std::uint8_t> bytes;
  // The one file the run reads that it may take the place of, as it is written over in place
  // (the base, read whole before anything is written); null for none.
  const char* edits = nullptr;
};

// Takes `path` as a file the run reads, which no output may take the place of under any name,
// as it would be lost on a failure: the run fails where an output already checked by
// RefuseOutputsInTheWay is that file, and so does one checked later.
void TakeAsRead(const char* path);

// Fails the run where an output may not be written: it is a file the run reads, a file of
// another kind is in its way, or two are one file, however they are spelled ("the preview
// would replace the output").
void RefuseOutputsInTheWay(const std::vector<RunOutput>& outputs);

// Writes every output or none, after RefuseOutputsInTheWay: the one way every output is written.
void WriteOutputs(const std::vector<RunOutput>& outputs);

// As WriteOutputs, but answers the outcome rather than fail the run, for a program that says
// more of a failure; `failed` is the index of the output that failed. No refusal is made here.
WriteResult WriteOutputsOrFault(const std::vector<RunOutput>& outputs, std::size_t& failed, FileFault& fault);

// The bytes of a tile set file of `kind`.
std::vector<std::uint8_t> TileSetBytes(TileKind kind, const TileSet& tiles);
