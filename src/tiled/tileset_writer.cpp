#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tiled/tiled_tileset.h"

namespace {

// The length of the UTF-8 sequence at `text`, or 0 where it is none (overlong, a surrogate,
// past U+10FFFF, cut short) or is a control character, which XML 1.0 cannot hold.
std::size_t SequenceLength(const unsigned char* text) {
  const unsigned char lead = text[0];
  if (lead < 0x80) {
    return lead < 0x20 || lead == 0x7F ? 0 : 1;
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0u) != 0x80u) {
      return 0;
    }
    code = code << 6 | (text[i] & 0x3Fu);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool control = code < 0xA0; // C1 controls, U+0080 to U+009F
  const bool outside =
      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF;
  return overlong || control || outside ? 0 : length;
}

// `name` as an attribute's value, or false where XML cannot hold it.
bool Escaped(const char* name, std::string& escaped) {
  const auto* text = reinterpret_cast<const unsigned char*>(name);
  for (std::size_t at = 0; text[at] != 0;) {
    const std::size_t length = SequenceLength(text + at);
    if (length == 0) {
      return false;
    }
    switch (text[at]) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    default:
      escaped.append(name + at, length);
    }
    at += length;
  }
  return true;
}

// The tileset's name: the picture's, without its ending.
std::string Stem(const char* imageName) {
  const char* dot = std::strrchr(imageName, '.');
  return dot == nullptr || dot == imageName ? imageName : std::string(imageName, dot);
}

} // namespace

bool WriteTiledTileset(const char* imageName, int scale, std::string& text) {
  std::string source;
  std::string name;
  if (!Escaped(imageName, source) || !Escaped(Stem(imageName).c_str(), name)) {
    return false;
  }
  const int tile = 8 * scale;
  const int side = 16 * tile;
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, R"(tilewidth="%d" tileheight="%d" tilecount="256" columns="16">)",
                tile, tile);
  char image[80];
  std::snprintf(image, sizeof image, R"(" width="%d" height="%d"/>)", side, side);
  text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + R"(<tileset version="1.8" name=")" +
         name + "\" " + numbers + "\n <image source=\"" + source + image + "\n</tileset>\n";
  return true;
}
