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

DecodedPng DecodeWithStbScaled(const Bytes& png) {
  const int size = static_cast<int>(png.size());
  if (stbi_is_16_bit_from_memory(png.data(), size) == 0) {
    return DecodeWithStb(png);
  }
  DecodedPng decoded;
  stbi_us* samples =
      stbi_load_16_from_memory(png.data(), size, &decoded.width, &decoded.height, &decoded.channels, 4);
  if (samples != nullptr) {
    const std::size_t count =
        static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height) * 4;
    for (std::size_t i = 0; i < count; ++i) {
      decoded.rgba.push_back(static_cast<std::uint8_t>((std::uint32_t{samples[i]} * 255 + 32895) >> 16));
    }
    stbi_image_free(samples);
  }
  return decoded;
}
