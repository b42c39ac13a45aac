#include "png/png_writer.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

#include "platform/file_system.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kRgba = 4; // bytes a pixel

// Takes the PNG bytes from the encoder, which hands them over in one piece once it has made them.
void Append(void* context, void* data, int size) {
  auto* png = static_cast<Bytes*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  png->insert(png->end(), bytes, bytes + size);
}

} // namespace

WriteResult WritePngFile(const char* path, const TilePicture& picture, FileFault& fault) {
  Bytes png;
  if (stbi_write_png_to_func(Append, &png, picture.width, picture.height, kRgba, picture.uRgba.data(),
                             picture.width * kRgba) == 0) {
    fault.error = ENOMEM;
    return WriteResult::CannotWrite;
  }
  return WriteFileSafely(path, png.data(), png.size(), fault);
}
