#include "pack_order/row_options.h"

int SingleColourOf(TileRow row) {
  const int set = row.uColour & 0x0F;
  const int clear = row.uColour >> 4;
  if (row.uPattern == 0x00 || set == clear) {
    return clear;
  }
  return row.uPattern == 0xFF ? set : -1;
}

TileRow Inverted(TileRow row) {
  return {static_cast<std::uint8_t>(~row.uPattern),
          static_cast<std::uint8_t>(((row.uColour & 0x0Fu) << 4) | (row.uColour >> 4))};
}

SingleColourRows SingleColourRowsNear(int colour, TileRow near) {
  const auto c = static_cast<unsigned>(colour);
  return {{
      {0x00, static_cast<std::uint8_t>((c << 4) | (near.uColour & 0x0Fu))},
      {0xFF, static_cast<std::uint8_t>((near.uColour & 0xF0u) | c)},
      {near.uPattern, static_cast<std::uint8_t>(c * 0x11u)},
  }};
}
