#include "input_files.h"
#include <cerrno>

#include <algorithm>
#include <cstdio>

#include "command_line/program.h"
#include "command_line/reasons.h"
#include "platform/file_system.h"
#include "tileset/sc4_format.h"
#include "tileset/tile_set_loader.h"
#include "tileset/tvk_format.h"

namespace {

// Far more than the largest picture taken, 2048 x 2048 pixels of RGBA stored without
// compression, needs.
constexpr std::size_t kInputLimit = std::size_t{64} << 20;

static_assert(kInputLimit == 64 << 20, "the words below name the limit");
constexpr char kTooLarge[] =
    "a picture may have at most 67108864 (64 MiB), an SC4 file has exactly 4128 and a TVK file 4392";

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= sizeof kPngSignature &&
         std::equal(kPngSignature, std::end(kPngSignature), bytes.begin());
}

// The file at `path` whole; a file larger than `limit` fails the run with its size, in the
// words `tooLarge` gives where they are not null, else as one of `formats`.
std::vector<std::uint8_t> ReadWhole(const char* path, std::size_t limit, TileFormats formats,
                                    const char* tooLarge) {
  std::vector<std::uint8_t> bytes;
  FileFault fault;
  switch (ReadWholeFile(path, limit, bytes, fault)) {
  case ReadResult::Read:
    return bytes;
  case ReadResult::WrongSize:
    // Too large, measured, or a pipe that went on past the limit.
    if (tooLarge != nullptr && (fault.size >= 0 || fault.error == EFBIG)) {
      char reason[192];
      if (fault.size >= 0) {
        std::snprintf(reason, sizeof reason, "%lld bytes; %s", static_cast<long long>(fault.size), tooLarge);
      } else {
        std::snprintf(reason, sizeof reason, "more than %zu bytes; %s", limit, tooLarge);
      }
      Fail(path, reason);
    }
    Fail(path, WrongFormatReason(fault, formats).text);
  case ReadResult::CannotOpen:
  case ReadResult::CannotRead:
    break;
  }
  Fail(path, ReasonOf(fault));
}

// The tile set that `bytes` hold as an SC4 or a TVK file, told apart by their size; fails the
// run where they are neither.
TileSet TileSetOf(const char* path, const std::vector<std::uint8_t>& bytes, TileFormats formats) {
  TileSet tiles{};
  if (TileSetOfBytes(bytes.data(), bytes.size(), tiles)) {
    return tiles;
  }
  FileFault fault;
  fault.size = static_cast<std::int64_t>(bytes.size());
  Fail(path, WrongFormatReason(fault, formats).text);
}

} // namespace

Input ReadInput(const char* path) {
  Input input;
  input.png = ReadWhole(path, kInputLimit, TileFormats::Sc4TvkOrPng, kTooLarge);
  input.picture = IsPng(input.png);
  if (!input.picture) {
    input.tiles = TileSetOf(path, input.png, TileFormats::Sc4TvkOrPng);
    input.png.clear();
  }
  return input;
}

TileSet ReadTileSetFile(const char* path) {
  return TileSetOf(path, ReadWhole(path, kLargestTileSetFile, TileFormats::Sc4OrTvk, nullptr),
                   TileFormats::Sc4OrTvk);
}
