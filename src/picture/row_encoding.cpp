#include "picture/row_encoding.h"

#include <cstddef>

namespace {

bool SameColour(const ImportPalette& palette, unsigned first, unsigned second) {
  return first == second || (first != 0 && second != 0 && palette.levels[first] == palette.levels[second]);
}

} // namespace

unsigned IndexMask(const RowIndices& indices) {
  unsigned mask = 0;
  for (const std::uint8_t uIndex : indices) {
    mask |= 1u << uIndex;
  }
  return mask;
}

RowBytes EncodeRow(const RowIndices& indices) {
  const unsigned mask = IndexMask(indices);
  unsigned low = 0;
  while ((mask & (1u << low)) == 0) {
    ++low;
  }
  unsigned high = kPaletteColours - 1;
  while ((mask & (1u << high)) == 0) {
    --high;
  }
  if (low == high) {
    return {0x00, static_cast<std::uint8_t>(low * 0x11)};
  }
  unsigned pattern = 0;
  for (std::size_t x = 0; x < indices.size(); ++x) {
    pattern |= (indices[x] == high ? 1u : 0u) << x;
  }
  return {static_cast<std::uint8_t>(pattern), static_cast<std::uint8_t>(low << 4 | high)};
}

RowBytes EncodeRowOnBase(const RowIndices& indices, const RowBytes& base, const ImportPalette& palette) {
  const unsigned set = base.uColour & 0x0Fu;
  const unsigned clear = base.uColour >> 4;
  bool shown = true;
  bool ofBaseColours = true;
  unsigned pattern = 0;
  for (std::size_t x = 0; x < indices.size(); ++x) {
    const bool isSet = ((base.uPattern >> x) & 1u) != 0;
    shown = shown && SameColour(palette, indices[x], isSet ? set : clear);
    const bool asSet = SameColour(palette, indices[x], set);
    ofBaseColours = ofBaseColours && (asSet || SameColour(palette, indices[x], clear));
    pattern |= (asSet ? 1u : 0u) << x;
  }
  if (shown) {
    return base;
  }
  const bool bothColours = pattern != 0 && pattern != 0xFFu;
  if (ofBaseColours && bothColours) {
    return {static_cast<std::uint8_t>(pattern), base.uColour};
  }
  return EncodeRow(indices);
}

bool ShowsTheColoursOf(const GridCell* cells, const RowBytes& row, const ImportPalette& palette) {
  for (std::size_t x = 0; x < kRowPixels; ++x) {
    const bool isSet = ((row.uPattern >> x) & 1u) != 0;
    const unsigned index = isSet ? row.uColour & 0x0Fu : row.uColour >> 4;
    if (LevelsOf(cells[x].colour) != palette.levels[index]) {
      return false;
    }
  }
  return true;
}
