#include "drawn_maps.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "picture/colour_levels.h"
#include "png/png_codec.h"
#include "test_files.h"
#include "tiled_test_maps.h"

namespace {

constexpr std::uint32_t kAcross = 0x80000000u;
constexpr std::uint32_t kDown = 0x40000000u;
constexpr std::uint32_t kTurn = 0x20000000u;

std::uint32_t Mix(std::uint32_t value) {
  value ^= value >> 16;
  value *= 0x7FEB352Du;
  value ^= value >> 15;
  value *= 0x846CA68Bu;
  value ^= value >> 16;
  return value;
}

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return Mix((a * 0x9E3779B9u) ^ Mix((b + 0x632BE5ABu) ^ Mix((c * 0x85EBCA6Bu) ^ Mix(d + 17))));
}

Rgba ColourOf(int index) { return DrawnColour(LevelsOfEntry(DrawnPalette().uPalette, index)); }

// The tile's own pixel, before any flip.
Rgba TilePixel(std::size_t tileset, const DrawnTileset& shape, int tile, int x, int y) {
  const auto block = static_cast<std::uint32_t>((y / 8) * 16 + x / 8);
  const std::uint32_t h =
      Hash(static_cast<std::uint32_t>(tileset), static_cast<std::uint32_t>(tile), block, 0);
  if (shape.seeThrough && h % 3 == 0) {
    return {};
  }
  const int fg = 1 + static_cast<int>(h % 15);
  const int bg = 1 + (fg + static_cast<int>((h >> 8) % 14)) % 15;
  const bool set = (Hash(static_cast<std::uint32_t>(tileset), static_cast<std::uint32_t>(tile),
                         static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y) + 1000) &
                    1u) != 0;
  return ColourOf(set ? fg : bg);
}

std::vector<std::uint32_t> Gids(int cells, std::uint32_t seed, const std::vector<DrawnTileset>& tilesets,
                                std::uint32_t flips, int emptyOneIn) {
  std::vector<std::uint32_t> gids;
  for (int i = 0; i < cells; ++i) {
    const std::uint32_t h = Hash(seed, static_cast<std::uint32_t>(i), 7, 9);
    if (emptyOneIn != 0 && h % static_cast<std::uint32_t>(emptyOneIn) == 0) {
      gids.push_back(0);
      continue;
    }
    const DrawnTileset& tileset = tilesets[(h >> 4) % tilesets.size()];
    const std::uint32_t gid = tileset.firstGid + (h >> 8) % static_cast<std::uint32_t>(tileset.count);
    gids.push_back(gid | (Mix(h) & flips));
  }
  return gids;
}

std::string Csv(const std::vector<std::uint32_t>& gids) {
  std::string text;
  for (std::size_t i = 0; i < gids.size(); ++i) {
    text += (i == 0 ? "" : ",") + std::to_string(gids[i]);
  }
  return text;
}

Bytes Deflated(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  return packed;
}

int PictureWidth(const DrawnTileset& t) {
  return 2 * t.margin + t.columns * (t.tileWidth + t.spacing) - t.spacing;
}
int PictureHeight(const DrawnTileset& t) {
  const int rows = (t.count + t.columns - 1) / t.columns;
  return 2 * t.margin + rows * (t.tileHeight + t.spacing) - t.spacing;
}

std::string PictureName(const DrawnMap& map, std::size_t index) {
  return map.name.substr(0, map.name.size() - 4) + "-" + std::to_string(index) + ".png";
}

// Colour 5 of the palette as rrggbb.
std::string TransparentHex() {
  const Rgba colour = ColourOf(5);
  char hex[7];
  std::snprintf(hex, sizeof hex, "%02x%02x%02x", colour.red, colour.green, colour.blue);
  return hex;
}

std::string TsxBody(const DrawnTileset& t, const std::string& picture) {
  const std::string counts =
      t.old ? ""
            : " tilecount=\"" + std::to_string(t.count) + "\" columns=\"" + std::to_string(t.columns) + "\"";
  return R"(name="t" tilewidth=")" + std::to_string(t.tileWidth) + R"(" tileheight=")" +
         std::to_string(t.tileHeight) + "\" spacing=\"" + std::to_string(t.spacing) + "\" margin=\"" +
         std::to_string(t.margin) + "\"" + counts + ">\n<image source=\"" + picture + "\"" +
         (t.transparent ? " trans=\"" + TransparentHex() + "\"" : "") + " width=\"" +
         std::to_string(PictureWidth(t)) + "\" height=\"" + std::to_string(PictureHeight(t)) +
         "\"/>\n</tileset>\n";
}

std::string TsjBody(const DrawnTileset& t, const std::string& picture) {
  return R"("name":"t", "tilewidth":)" + std::to_string(t.tileWidth) +
         ", \"tileheight\":" + std::to_string(t.tileHeight) + ", \"spacing\":" + std::to_string(t.spacing) +
         ", \"margin\":" + std::to_string(t.margin) + ", \"tilecount\":" + std::to_string(t.count) +
         ", \"columns\":" + std::to_string(t.columns) + R"(, "image":")" + picture + "\"" +
         (t.transparent ? R"(, "transparentcolor":"#)" + TransparentHex() + "\"" : "") +
         R"(, "imagewidth":)" + std::to_string(PictureWidth(t)) +
         ", \"imageheight\":" + std::to_string(PictureHeight(t));
}

// A layer's or a group's opacity and offset as XML attributes, where they are not Tiled's own
// defaults.
std::string Look(double opacity, int offsetX, int offsetY) {
  std::string text;
  if (opacity != 1) {
    char number[32];
    std::snprintf(number, sizeof number, " opacity=\"%g\"", opacity);
    text += number;
  }
  if (offsetX != 0) {
    text += " offsetx=\"" + std::to_string(offsetX) + "\"";
  }
  if (offsetY != 0) {
    text += " offsety=\"" + std::to_string(offsetY) + "\"";
  }
  return text;
}

// The same as JSON members, each after a comma.
std::string JsonLook(double opacity, int offsetX, int offsetY) {
  char number[32];
  std::snprintf(number, sizeof number, "%g", opacity);
  return std::string(", \"opacity\":") + number + ", \"offsetx\":" + std::to_string(offsetX) +
         ", \"offsety\":" + std::to_string(offsetY);
}

std::string TmxOf(const DrawnMap& map) {
  std::string body;
  for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
    const DrawnTileset& t = map.tilesets[i];
    const std::string first = "<tileset firstgid=\"" + std::to_string(t.firstGid) + "\"";
    body += t.file != nullptr ? first + " source=\"" + t.file + "\"/>\n"
                              : first + " " + TsxBody(t, PictureName(map, i));
  }
  int id = 1;
  for (const DrawnLayer& layer : map.layers) {
    const std::string data = std::string(layer.data);
    for (const DrawnGroup& group : layer.groups) {
      body += "<group id=\"" + std::to_string(id++) + R"(" name="g")" +
              (group.visible ? "" : " visible=\"0\"") + Look(group.opacity, group.offsetX, group.offsetY) +
              ">\n";
    }
    const std::string visible = layer.visible ? "" : " visible=\"0\"";
    body += "<layer id=\"" + std::to_string(id++) + "\" name=\"" + layer.name + "\" width=\"" +
            std::to_string(map.width) + "\" height=\"" + std::to_string(map.height) + "\"" + visible +
            Look(layer.opacity, layer.offsetX, layer.offsetY) + ">\n";
    if (data == "csv") {
      body += "<data encoding=\"csv\">\n" + Csv(layer.gids) + "\n</data>\n";
    } else if (data == "base64") {
      body += "<data encoding=\"base64\">\n" + Base64(layer.gids) + "\n</data>\n";
    } else {
      body += "<data encoding=\"base64\" compression=\"zlib\">\n" +
              Base64Bytes(Deflated(GidBytes(layer.gids))) + "\n</data>\n";
    }
    body += "</layer>\n";
    for (std::size_t i = 0; i < layer.groups.size(); ++i) {
      body += "</group>\n";
    }
  }
  return Tmx(body, R"(orientation="orthogonal" renderorder="right-down" width=")" +
                       std::to_string(map.width) + "\" height=\"" + std::to_string(map.height) +
                       "\" tilewidth=\"" + std::to_string(map.tileWidth) + "\" tileheight=\"" +
                       std::to_string(map.tileHeight) + "\"");
}

std::string TmjOf(const DrawnMap& map) {
  std::string tilesets;
  for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
    const DrawnTileset& t = map.tilesets[i];
    tilesets += std::string(i == 0 ? "" : ", ") + "{\"firstgid\":" + std::to_string(t.firstGid) + ", " +
                (t.file != nullptr ? R"("source":")" + std::string(t.file) + R"(")"
                                   : TsjBody(t, PictureName(map, i))) +
                "}";
  }
  std::string layers;
  int id = 1;
  for (const DrawnLayer& layer : map.layers) {
    layers += std::string(id == 1 ? "" : ", ");
    for (const DrawnGroup& group : layer.groups) {
      layers += R"({"type":"group", "id":)" + std::to_string(id++) + R"(, "name":"g", "visible":)" +
                (group.visible ? "true" : "false") + JsonLook(group.opacity, group.offsetX, group.offsetY) +
                R"(, "layers":[)";
    }
    layers += R"({"type":"tilelayer", "id":)" + std::to_string(id) + R"(, "name":")" + layer.name +
              R"(", "x":0, "y":0)" + JsonLook(layer.opacity, layer.offsetX, layer.offsetY) +
              R"(, "visible":)" + (layer.visible ? "true" : "false") +
              ", \"width\":" + std::to_string(map.width) + ", \"height\":" + std::to_string(map.height) +
              ", \"data\":[" + Csv(layer.gids) + "]}";
    for (std::size_t i = 0; i < layer.groups.size(); ++i) {
      layers += "]}";
    }
    ++id;
  }
  return "{\"type\":\"map\", \"version\":\"1.8\", \"orientation\":\"orthogonal\", "
         "\"renderorder\":\"right-down\", "
         "\"infinite\":false, \"width\":" +
         std::to_string(map.width) + ", \"height\":" + std::to_string(map.height) +
         ", \"tilewidth\":" + std::to_string(map.tileWidth) +
         ", \"tileheight\":" + std::to_string(map.tileHeight) + ", \"nextlayerid\":" + std::to_string(id) +
         R"(, "nextobjectid":1, "tilesets":[)" + tilesets + R"(], "layers":[)" + layers + "]}\n";
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, Bytes(text.begin(), text.end()));
}

// The tile of `gid` as Tiled turns it: anti-diagonally first (rows made columns), then across,
// then down, each a whole picture of the tile made from the last.
std::vector<Rgba> TurnedTile(const DrawnMap& map, std::uint32_t gid) {
  const std::uint32_t id = gid & 0x0FFFFFFFu;
  std::size_t index = 0;
  for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
    if (map.tilesets[i].firstGid <= id) {
      index = i;
    }
  }
  const DrawnTileset& tileset = map.tilesets[index];
  const int tile = static_cast<int>(id - tileset.firstGid);
  int width = tileset.tileWidth;
  int height = tileset.tileHeight;
  std::vector<Rgba> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(TilePixel(index, tileset, tile, x, y));
    }
  }
  const auto at = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  };
  if ((gid & kTurn) != 0) {
    std::vector<Rgba> turned(pixels.size());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        turned[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y)] =
            pixels[at(x, y)];
      }
    }
    pixels = turned;
    std::swap(width, height);
  }
  if ((gid & kAcross) != 0) {
    for (int y = 0; y < height; ++y) {
      std::reverse(pixels.begin() + static_cast<std::ptrdiff_t>(at(0, y)),
                   pixels.begin() + static_cast<std::ptrdiff_t>(at(0, y) + static_cast<std::size_t>(width)));
    }
  }
  if ((gid & kDown) != 0) {
    for (int y = 0; y < height / 2; ++y) {
      std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(at(0, y)),
                       pixels.begin() +
                           static_cast<std::ptrdiff_t>(at(0, y) + static_cast<std::size_t>(width)),
                       pixels.begin() + static_cast<std::ptrdiff_t>(at(0, height - 1 - y)));
    }
  }
  return pixels;
}

} // namespace

TileSet DrawnPalette() {
  TileSet tiles{};
  for (unsigned i = 0; i < 16; ++i) {
    tiles.uPalette[std::size_t{2} * i] = static_cast<std::uint8_t>((i & 7u) << 4 | ((i * 3) & 7u));
    tiles.uPalette[std::size_t{2} * i + 1] = static_cast<std::uint8_t>((i >> 3) * 5 + 1);
  }
  return tiles;
}

std::vector<DrawnMap> DrawnMaps() {
  std::vector<DrawnMap> maps;
  const DrawnTileset old = {1, 8, 8, 35, 7, 1, 2, nullptr, true, false};
  maps.push_back({"old.tmx", 32, 24, 8, 8, {old}, {}});
  const DrawnTileset big = {1, 16, 16, 48, 8, 0, 0, "big.tsx", false, false};
  maps.push_back({"big.tmx", 16, 12, 16, 16, {big}, {}});
  const DrawnTileset first = {1, 8, 8, 40, 8, 2, 1, nullptr, false, false};
  const DrawnTileset second = {41, 8, 8, 288, 24, 0, 0, "two.tsj", false, false};
  maps.push_back({"two.tmj", 32, 24, 8, 8, {first, second}, {}});
  const DrawnTileset square = {1, 16, 16, 20, 5, 0, 3, nullptr, false, false};
  maps.push_back({"flips.tmx", 16, 12, 16, 16, {square}, {}});
  const DrawnTileset wide = {1, 16, 8, 30, 6, 0, 0, nullptr, false, false};
  maps.push_back({"wide.tmx", 16, 24, 16, 8, {wide}, {}});
  // A tile sheet of a tile set's shape, 256 tiles in 16 columns, that --tileset did not write.
  const DrawnTileset sheet = {1, 8, 8, 256, 16, 0, 0, "sheet.tsx", false, false};
  maps.push_back({"sheet.tmx", 32, 24, 8, 8, {sheet}, {}});
  const DrawnTileset ground = {1, 8, 8, 64, 8, 0, 0, nullptr, false, false};
  const DrawnTileset over = {65, 8, 8, 64, 8, 0, 0, "over.tsx", false, true};
  maps.push_back({"layers.tmx", 32, 24, 8, 8, {ground, over}, {}});
  const int flipAll = static_cast<int>(kAcross | kDown | kTurn);
  for (DrawnMap& map : maps) {
    const int cells = map.width * map.height;
    const auto seed = static_cast<std::uint32_t>(maps.size() + map.name.size() * 31);
    if (map.name == "layers.tmx") {
      const std::vector<DrawnTileset> below = {ground};
      const std::vector<DrawnTileset> above = {over};
      map.layers.push_back({"Ground", true, Gids(cells, seed, below, 0, 0), "zlib"});
      map.layers.push_back(
          {"Fringe", true, Gids(cells, seed + 1, above, kAcross | kDown | kTurn, 3), "base64"});
      map.layers.push_back({"Hidden", false, Gids(cells, seed + 2, below, 0, 0), "csv"});
      map.layers.push_back({"Over", true, Gids(cells, seed + 3, above, 0, 2), "csv"});
    } else {
      const std::uint32_t flips = map.name == "flips.tmx"  ? static_cast<std::uint32_t>(flipAll)
                                  : map.name == "wide.tmx" ? kAcross | kDown
                                                           : 0;
      map.layers.push_back({"Ground", true, Gids(cells, seed, map.tilesets, flips, 0), "csv"});
    }
  }
  return maps;
}

std::vector<DrawnMap> LookMaps() {
  const DrawnTileset ground = {1, 8, 8, 64, 8, 0, 0, nullptr, false, false};
  DrawnTileset holed = {65, 8, 8, 64, 8, 0, 0, "holed.tsx", false, true};
  holed.transparent = true;
  DrawnTileset holedJson = holed;
  holedJson.file = "holed.tsj";
  const int cells = 32 * 24;
  const std::vector<DrawnTileset> below = {ground};
  const std::vector<DrawnTileset> above = {holed};
  std::vector<DrawnMap> maps;
  // The picture's transparent colour over the ground, and over nothing where the ground is
  // empty; the layer moved by whole cells, each way, some of it off the map.
  maps.push_back({"trans.tmx",
                  32,
                  24,
                  8,
                  8,
                  {ground, holed},
                  {{"Ground", true, Gids(cells, 1, below, 0, 4), "csv"},
                   {"Over", true, Gids(cells, 2, above, kAcross | kTurn, 3), "csv", 1, 16, -8}}});
  // Layers at an opacity: over opaque pixels, over nothing, over another layer at an opacity.
  maps.push_back({"opacity.tmx",
                  32,
                  24,
                  8,
                  8,
                  {ground, holed},
                  {{"Ground", true, Gids(cells, 3, below, 0, 3), "csv"},
                   {"Half", true, Gids(cells, 4, above, 0, 2), "csv", 0.49},
                   {"Faint", true, Gids(cells, 5, below, kDown, 2), "base64", 0.1}}});
  // Groups: one hidden, whose layer is not drawn; one at an opacity and moved, holding a layer
  // at an opacity and moved, and a group inside it.
  const DrawnGroup hidden = {false, 1, 0, 0};
  const DrawnGroup faded = {true, 0.5, 8, 8};
  const DrawnGroup inner = {true, 0.8, -16, 0};
  for (const char* name : {"groups.tmx", "groups.tmj"}) {
    const bool json = std::string(name) == "groups.tmj";
    maps.push_back({name,
                    32,
                    24,
                    8,
                    8,
                    {ground, json ? holedJson : holed},
                    {{"Ground", true, Gids(cells, 6, below, 0, 5), "csv"},
                     {"InHidden", true, Gids(cells, 7, below, 0, 0), "csv", 1, 0, 0, {hidden}},
                     {"InFaded", true, Gids(cells, 8, above, 0, 2), "csv", 0.75, 0, 16, {faded}},
                     {"Inner", true, Gids(cells, 9, below, 0, 3), "csv", 1, 8, 0, {faded, inner}}}});
  }
  return maps;
}

RgbaImage DrawnTilesetPicture(const DrawnMap& map, std::size_t index) {
  const DrawnTileset& t = map.tilesets[index];
  RgbaImage picture;
  picture.width = PictureWidth(t);
  picture.height = PictureHeight(t);
  const Rgba between = ColourOf(9);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.uRgba.insert(picture.uRgba.end(), {between.red, between.green, between.blue, between.alpha});
    }
  }
  for (int tile = 0; tile < t.count; ++tile) {
    const int left = t.margin + tile % t.columns * (t.tileWidth + t.spacing);
    const int top = t.margin + tile / t.columns * (t.tileHeight + t.spacing);
    for (int y = 0; y < t.tileHeight; ++y) {
      for (int x = 0; x < t.tileWidth; ++x) {
        const Rgba colour = TilePixel(index, t, tile, x, y);
        const auto at = (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(picture.width) +
                         static_cast<std::size_t>(left + x)) *
                        4;
        picture.uRgba[at] = colour.red;
        picture.uRgba[at + 1] = colour.green;
        picture.uRgba[at + 2] = colour.blue;
        picture.uRgba[at + 3] = colour.alpha;
      }
    }
  }
  return picture;
}

void WriteDrawnMap(const DrawnMap& map, const std::string& dir) {
  const bool json = map.name.substr(map.name.size() - 4) == ".tmj";
  WriteText(dir + "/" + map.name, json ? TmjOf(map) : TmxOf(map));
  for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
    const DrawnTileset& t = map.tilesets[i];
    Bytes png;
    PngFault fault;
    (void)EncodePng(DrawnTilesetPicture(map, i), png, fault);
    WriteBytes(dir + "/" + PictureName(map, i), png);
    if (t.file != nullptr) {
      const std::string file = t.file;
      WriteText(dir + "/" + file,
                file.substr(file.size() - 4) == ".tsj"
                    ? R"({"type":"tileset", "version":"1.8", )" + TsjBody(t, PictureName(map, i)) + "}\n"
                    : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" " +
                          TsxBody(t, PictureName(map, i)));
    }
  }
}

RgbaImage ExpectedDrawing(const DrawnMap& map, const std::vector<std::string>& layers) {
  RgbaImage drawn;
  drawn.width = map.width * map.tileWidth;
  drawn.height = map.height * map.tileHeight;
  drawn.uRgba.assign(static_cast<std::size_t>(drawn.width * drawn.height) * 4, 0);
  for (const DrawnLayer& layer : map.layers) {
    const bool shown =
        layers.empty() ? layer.visible : std::find(layers.begin(), layers.end(), layer.name) != layers.end();
    for (std::size_t cell = 0; shown && cell < layer.gids.size(); ++cell) {
      if (layer.gids[cell] == 0) {
        continue;
      }
      const std::vector<Rgba> tile = TurnedTile(map, layer.gids[cell]);
      const int left = static_cast<int>(cell % static_cast<std::size_t>(map.width)) * map.tileWidth;
      const int top = static_cast<int>(cell / static_cast<std::size_t>(map.width)) * map.tileHeight;
      for (int y = 0; y < map.tileHeight; ++y) {
        for (int x = 0; x < map.tileWidth; ++x) {
          const Rgba colour = tile[static_cast<std::size_t>(y) * static_cast<std::size_t>(map.tileWidth) +
                                   static_cast<std::size_t>(x)];
          if (colour.alpha == 0) {
            continue;
          }
          const auto at = (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(drawn.width) +
                           static_cast<std::size_t>(left + x)) *
                          4;
          drawn.uRgba[at] = colour.red;
          drawn.uRgba[at + 1] = colour.green;
          drawn.uRgba[at + 2] = colour.blue;
          drawn.uRgba[at + 3] = colour.alpha;
        }
      }
    }
  }
  return drawn;
}

Rgba PixelOf(const RgbaImage& image, int x, int y) {
  const std::uint8_t* at = &image.uRgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                         static_cast<std::size_t>(x)) *
                                        4];
  return {at[0], at[1], at[2], at[3]};
}
