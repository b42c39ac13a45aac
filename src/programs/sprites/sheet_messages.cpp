/*
 * Puts into words the outcome of reading a sheet, of making sprites from it, and the finished set.
 * The two refusal functions choose a sentence by the result code and fill it from the fault,
 * reading only the fields that code needs, so the fault passed must be the one that came with that
 * result. Nothing is printed here and no line end is added; the caller gets plain text.
 */
#include "sheet_messages.h"

#include <cstdio>

namespace {

std::string Hex(const Rgba& colour) {
  // Exactly "#", six digits and the closing zero, which is enough while each channel is at most
  // 255: red 255, green 128, blue 0 gives "#FF8000". Alpha is left out.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

std::string Place(const SheetFault& fault) {
  return "frame " + std::to_string(fault.frame) + ", pixel (" + std::to_string(fault.x) + ", " +
         std::to_string(fault.y) + ")";
}

std::string ColourList(ColourSet colours) {
  std::string list;
  // Bit c of the set stands for colour c, and counting from 1 leaves bit 0 unlisted: binary 1011
  // gives "1, 3".
  for (int c = 1; c < kPaletteColours; ++c) {
    if ((colours >> c & 1u) != 0) {
      list += (list.empty() ? "" : ", ") + std::to_string(c);
    }
  }
  return list;
}

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::string SheetRefusal(SheetResult result, const SheetFault& fault, int size) {
  const std::string side = std::to_string(size);
  switch (result) {
  case SheetResult::PartialFrame:
    return "the picture is " + std::to_string(fault.width) + " x " + std::to_string(fault.height) +
           " pixels, not whole frames of " + side + " x " + side + ": the frame at (" +
           std::to_string(fault.x) + ", " + std::to_string(fault.y) + ") is " +
           std::to_string(fault.frameWidth) + " x " + std::to_string(fault.frameHeight);
  case SheetResult::TooManyEntries:
    return "a palette picture of " + std::to_string(fault.entries) +
           " entries; its own indices count where it has at most 16, else give --palette";
  case SheetResult::PartialAlpha:
    return Place(fault) + " has alpha " + std::to_string(fault.colour.alpha) +
           "; a pixel is transparent (alpha 0) or opaque (255)";
  case SheetResult::OffPalette:
    return Place(fault) + ": colour " + Hex(fault.colour) + " is no palette entry; the nearest are " +
           std::to_string(fault.nearest[0]) + " and " + std::to_string(fault.nearest[1]);
  // No refusal: it leaves the switch for the plain word below.
  case SheetResult::Read:
    break;
  }
  return "read";
}

std::string SpriteRefusal(SpriteResult result, const SpriteFault& fault, int size, int maxLayers) {
  const std::string side = std::to_string(size);
  switch (result) {
  case SpriteResult::TooManyLayers:
    return "frame " + std::to_string(fault.frame) + ", line " + std::to_string(fault.line) + ": colours " +
           ColourList(fault.colours) + " take " + Plural(fault.layers, "layer", "layers") +
           ", more than --max-layers " + std::to_string(maxLayers);
  case SpriteResult::TooManyPatterns:
    return "the sheet makes " + std::to_string(fault.count) + " distinct " + side + " x " + side +
           " patterns; the sprite pattern table numbers at most " + std::to_string(fault.most) +
           ": split the sheet";
  case SpriteResult::TooManySprites:
    return "the sheet makes " + std::to_string(fault.count) + " sprites; the frames table numbers at most " +
           std::to_string(fault.most) + ": split the sheet";
  case SpriteResult::Made:
    break;
  }
  return "made";
}

std::string Summary(const SpriteSet& set) {
  std::string line = Plural(static_cast<int>(set.frames.size()), "frame", "frames") + ", " +
                     Plural(static_cast<int>(set.sprites.size()), "sprite", "sprites") + " (layers), " +
                     Plural(static_cast<int>(set.patterns.size()), "distinct pattern", "distinct patterns") +
                     "; frames of";
  bool first = true;
  // The index is itself the number of layers and the element counts the frames that have it. Zero
  // counts are skipped, so 0, 2, 0, 4 gives " 1 layer: 2, 3 layers: 4".
  for (std::size_t layers = 0; layers < set.framesOfLayers.size(); ++layers) {
    if (set.framesOfLayers[layers] != 0) {
      line += std::string(first ? " " : ", ") + Plural(static_cast<int>(layers), "layer", "layers") + ": " +
              std::to_string(set.framesOfLayers[layers]);
      first = false;
    }
  }
  // If no count was printed, `first` is still true and the dangling "; frames of" is cut off by
  // its own length, 11 characters.
  return first ? line.substr(0, line.size() - std::string("; frames of").size()) : line;
}
