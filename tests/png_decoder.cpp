#include "png_decoder.h"

#include <stb_image.h>

DecodedPng DecodeWithStb(const Bytes& png) {
  DecodedPng decoded;
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &decoded.width,
                                          &decoded.height, &decoded.channels, 4);
  if (pixels != nullptr) {
    const std::size_t size =
        static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height) * 4;
    decoded.rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
  }
  return decoded;
}
