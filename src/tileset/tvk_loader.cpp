#include "tileset/tvk_loader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "tileset/file_system.h"
#include "tileset/stream_size.h"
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

// The whole file goes into `image` first, so that `out` is left alone on any failure.
LoadResult LoadOpenFile(std::FILE* file, TileSet& out, FileFault& fault) {
  errno = 0;
  const long long size = SizeOf(file);
  if (size != static_cast<long long>(kTvkFileSize)) {
    fault.size = size;
    fault.error = size < 0 ? errno : 0;
    return LoadResult::NotTvk;
  }
  TvkImage image;
  std::rewind(file);
  errno = 0;
  if (std::fread(image.data(), 1, image.size(), file) != image.size()) {
    fault.error = std::ferror(file) != 0 ? errno : 0;
    return LoadResult::CannotRead;
  }
  if (!HasTvkHeader(image)) {
    fault.size = size;
    return LoadResult::NotTvk;
  }
  Take(image, kPatternsAt, out.uPatterns);
  Take(image, kColoursAt, out.uColours);
  Take(image, kPaletteAt, out.uPalette);
  return LoadResult::Loaded;
}

} // namespace

LoadResult LoadTvkFile(const char* path, TileSet& out, FileFault& fault) {
  std::FILE* file = OpenForReading(path);
  if (file == nullptr) {
    fault.error = errno;
    return LoadResult::CannotOpen;
  }
  const LoadResult result = LoadOpenFile(file, out, fault);
  std::fclose(file);
  return result;
}
