#include "input_files.h"

#include <algorithm>
#include <optional>
#include <string>

#include "command_line/program.h"
#include "command_line/reasons.h"
#include "png/png_codec.h"
#include "run_files/run_files.h"
#include "tileset/sc4_format.h"
#include "tileset/tile_set_loader.h"
#include "tileset/tvk_format.h"

namespace {

// What an input too large to be read is told: the most that is read, far more than the largest
// picture taken, 2048 x 2048 pixels of RGBA stored without compression, needs.
static_assert(kMaxInputBytes == 64 << 20, "the words below name the limit");
constexpr char kTooLarge[] =
    "a picture may have at most 67108864 (64 MiB), an SC4 file has exactly 4128, a TVK file 4392 and a "
    "screen-4 BLOAD image 16391";

bool StartsWith(const std::vector<std::uint8_t>& bytes, const char* start, std::size_t length) {
  return bytes.size() >= length &&
         std::equal(start, start + length, bytes.begin(),
                    [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; });
}

bool IsPng(const std::vector<std::uint8_t>& bytes) { return HasPngSignature(bytes.data(), bytes.size()); }

// The kind of picture the bytes hold, told by how such files start, or null. A BMP file starts
// with no more than "BM", so its four reserved bytes must be 0 too.
const char* PictureKind(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kBmpHeader = 14;
  if (IsPng(bytes)) {
    return "PNG";
  }
  if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) {
    return "JPEG";
  }
  if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) {
    return "GIF";
  }
  if (bytes.size() >= kBmpHeader && StartsWith(bytes, "BM", 2) &&
      std::all_of(bytes.begin() + 6, bytes.begin() + 10, [](std::uint8_t u) { return u == 0; })) {
    return "BMP";
  }
  return nullptr;
}

// Where `bytes` are a picture, fails the run saying so, and what is taken instead.
void RefusePicture(const char* path, const std::vector<std::uint8_t>& bytes, const char* instead) {
  const char* kind = PictureKind(bytes);
  if (kind != nullptr) {
    Fail(path, (std::string("a ") + kind + " picture; " + instead).c_str());
  }
}

// The tile set that `bytes` hold as an SC4 or a TVK file, told apart by their size, where
// they hold one.
std::optional<TileSet> TileSetOf(const std::vector<std::uint8_t>& bytes) {
  TileSet tiles{};
  if (TileSetOfBytes(bytes.data(), bytes.size(), tiles)) {
    return tiles;
  }
  return std::nullopt;
}

[[noreturn]] void FailWrongFormat(const char* path, const std::vector<std::uint8_t>& bytes,
                                  TileFormats formats) {
  FileFault fault;
  fault.size = static_cast<std::int64_t>(bytes.size());
  Fail(path, WrongFormatReason(fault, formats).text);
}

} // namespace

Input ReadInput(const char* path) {
  Input input;
  input.png = ReadInputFile(path, kTooLarge, TileFormats::Sc4TvkOrPng);
  input.picture = IsPng(input.png);
  if (!input.picture) {
    const std::optional<TileSet> tiles = TileSetOf(input.png);
    if (!tiles) {
      RefusePicture(path, input.png, "only PNG pictures are read");
      FailWrongFormat(path, input.png, TileFormats::Sc4TvkOrPng);
    }
    input.tiles = *tiles;
    input.png.clear();
  }
  return input;
}

TileSet ReadTileSetFile(const char* path, const char* option) {
  // Read whole as far as a picture goes, so that a picture given here is known for one.
  const std::vector<std::uint8_t> bytes = ReadInputFile(path, nullptr, TileFormats::Sc4OrTvk);
  // First, as a picture may have an SC4 file's size.
  RefusePicture(path, bytes, (std::string(option) + " takes a tile set, an SC4 or a TVK file").c_str());
  const std::optional<TileSet> tiles = TileSetOf(bytes);
  if (!tiles) {
    FailWrongFormat(path, bytes, TileFormats::Sc4OrTvk);
  }
  return *tiles;
}
