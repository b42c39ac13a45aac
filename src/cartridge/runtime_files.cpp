#include "cartridge/runtime_files.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kTitle[] = "zandrel's runtime";

} // namespace

bool OpensAsRuntimeFile(const EmbeddedFile& file, const std::uint8_t* start, std::size_t size) {
  const std::uint8_t* const end = file.bytes + std::min(file.size, kRuntimeOpeningMost);
  const std::uint8_t* const lineEnd = std::find(file.bytes, end, std::uint8_t{'\n'});
  const std::uint8_t* const title = std::search(file.bytes, lineEnd, kTitle, kTitle + std::strlen(kTitle));
  if (title == lineEnd) {
    return false;
  }
  const auto opening = static_cast<std::size_t>(title - file.bytes) + std::strlen(kTitle);
  return size >= opening && std::memcmp(start, file.bytes, opening) == 0;
}
