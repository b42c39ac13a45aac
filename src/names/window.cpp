#include "names/window.h"

#include <algorithm>
#include <cstddef>

bool WindowFits(Window window, int width, int height) {
  return window.column >= 0 && window.row >= 0 && window.column <= width - window.width &&
         window.row <= height - window.height;
}

DecodedImage WindowOfPicture(const DecodedImage& picture, int cellSide, Window window) {
  DecodedImage cut;
  cut.width = window.width * cellSide;
  cut.height = window.height * cellSide;
  cut.indexed = picture.indexed;
  cut.palette = picture.palette;
  const std::size_t pixelBytes = picture.indexed ? 1 : 4;
  const std::size_t lineBytes = static_cast<std::size_t>(cut.width) * pixelBytes;
  const std::size_t pictureLineBytes = static_cast<std::size_t>(picture.width) * pixelBytes;
  const std::size_t left =
      static_cast<std::size_t>(window.column) * static_cast<std::size_t>(cellSide) * pixelBytes;
  const std::size_t top = static_cast<std::size_t>(window.row) * static_cast<std::size_t>(cellSide);
  cut.uPixels.resize(lineBytes * static_cast<std::size_t>(cut.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(cut.height); ++y) {
    const auto from =
        picture.uPixels.begin() + static_cast<std::ptrdiff_t>((top + y) * pictureLineBytes + left);
    std::copy_n(from, lineBytes, cut.uPixels.begin() + static_cast<std::ptrdiff_t>(y * lineBytes));
  }
  return cut;
}

std::vector<std::uint8_t> WindowOfNames(const std::vector<std::uint8_t>& uNames, int width, Window window) {
  std::vector<std::uint8_t> uCut;
  uCut.reserve(static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height));
  for (int y = 0; y < window.height; ++y) {
    const auto from = uNames.begin() + static_cast<std::ptrdiff_t>(window.row + y) * width + window.column;
    uCut.insert(uCut.end(), from, from + window.width);
  }
  return uCut;
}
