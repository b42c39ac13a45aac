#include "tileset/tvk_loader.h"

#include <algorithm>
#include <cstdio>

#include "tileset/file_of_size.h"
#include "tileset/tvk_writer.h"

namespace {

constexpr std::size_t kPatternsAt = sizeof uTvkHeader;
constexpr std::size_t kColoursAt = kPatternsAt + kPatternsSize;
constexpr std::size_t kPaletteAt = kColoursAt + kColoursSize + 1;

template <std::size_t N>
void Take(const TvkImage& image, std::size_t at, std::array<std::uint8_t, N>& block) {
  std::copy_n(image.begin() + static_cast<long>(at), N, block.begin());
}

bool HasTvkHeader(const TvkImage& image) {
  return std::equal(std::begin(uTvkHeader), std::end(uTvkHeader), image.begin());
}

} // namespace

// The whole file goes into `image` first, so that `out` is left alone on any failure.
LoadResult LoadTvkFile(const char* path, TileSet& out, FileFault& fault) {
  return LoadFileOfSize(path, kTvkFileSize, LoadResult::NotTvk, fault, [&](std::FILE* file) {
    TvkImage image;
    if (!ReadExactly(file, image.data(), image.size(), fault)) {
      return LoadResult::CannotRead;
    }
    if (!HasTvkHeader(image)) {
      fault.size = static_cast<long long>(kTvkFileSize);
      return LoadResult::NotTvk;
    }
    Take(image, kPatternsAt, out.uPatterns);
    Take(image, kColoursAt, out.uColours);
    Take(image, kPaletteAt, out.uPalette);
    return LoadResult::Loaded;
  });
}
