#include "map_render/map_render.h"

#include <algorithm>
#include <new>

#include "png/png_codec.h"
#include "text/refusal.h"

namespace {

// Tiled keeps a cell's flips in the gid's top bits (the fourth, a hexagonal map's turn, means
// nothing on an orthogonal one) and the tile in the rest.
constexpr std::uint32_t kFlipHorizontal = 0x80000000u;
constexpr std::uint32_t kFlipVertical = 0x40000000u;
constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
constexpr std::uint32_t kTileBits = 0x0FFFFFFFu;

RgbaImage RgbaOf(const DecodedImage& image) {
  RgbaImage rgba;
  rgba.width = image.width;
  rgba.height = image.height;
  if (!image.indexed) {
    rgba.uRgba = image.uPixels;
    return rgba;
  }
  rgba.uRgba.reserve(image.uPixels.size() * 4);
  for (const std::uint8_t index : image.uPixels) {
    // An index past the palette is a transparent pixel, as Tiled draws one of no colour.
    const Rgba colour = index < image.palette.size() ? image.palette[index] : Rgba{};
    rgba.uRgba.insert(rgba.uRgba.end(), {colour.red, colour.green, colour.blue, colour.alpha});
  }
  return rgba;
}

// The tile size, and every tile inside the picture.
RenderResult CheckTileset(const TiledScene& scene, const TiledTilesetInfo& tileset, const RgbaImage& picture,
                          RenderFault& fault) {
  const char* place = tileset.place.c_str();
  if (tileset.tileWidth != scene.tileWidth || tileset.tileHeight != scene.tileHeight) {
    return Refuse(RenderResult::BadTileset, fault, "%s has tiles of %d x %d pixels, not the map's %d x %d",
                  place, tileset.tileWidth, tileset.tileHeight, scene.tileWidth, scene.tileHeight);
  }
  if (tileset.count == 0) {
    return RenderResult::Drawn;
  }
  if (tileset.columns < 1) {
    return Refuse(RenderResult::BadTileset, fault, "%s has %d tiles in no column", place, tileset.count);
  }
  const long long rows = (static_cast<long long>(tileset.count) + tileset.columns - 1) / tileset.columns;
  const long long columns = std::min(tileset.count, tileset.columns);
  const long long right = tileset.margin + columns * (tileset.tileWidth + tileset.spacing) - tileset.spacing;
  const long long bottom = tileset.margin + rows * (tileset.tileHeight + tileset.spacing) - tileset.spacing;
  if (right > picture.width || bottom > picture.height) {
    return Refuse(RenderResult::BadTileset, fault,
                  "%s has %d tiles in %d columns, which take %lld x %lld pixels of its picture of %d x %d",
                  place, tileset.count, tileset.columns, right, bottom, picture.width, picture.height);
  }
  return RenderResult::Drawn;
}

struct Cell {
  int x;
  int y;
  const TiledLayer* layer;
};

// The tileset that gid `id` falls in: the one of the largest first gid not past it.
const TiledTilesetInfo* TilesetOf(const TiledScene& scene, std::uint32_t id, std::size_t& index) {
  const TiledTilesetInfo* found = nullptr;
  for (std::size_t i = 0; i < scene.tilesets.size(); ++i) {
    const TiledTilesetInfo& tileset = scene.tilesets[i];
    if (tileset.firstGid <= id && (found == nullptr || tileset.firstGid > found->firstGid)) {
      found = &tileset;
      index = i;
    }
  }
  return found;
}

// One cell's tile drawn over `picture`: flipped anti-diagonally first (its rows made its
// columns), then across and down, as Tiled turns a tile.
RenderResult DrawCell(const TiledScene& scene, const std::vector<RgbaImage>& pictures, std::uint32_t gid,
                      const Cell& cell, DecodedImage& picture, RenderFault& fault) {
  const std::uint32_t id = gid & kTileBits;
  std::size_t index = 0;
  const TiledTilesetInfo* tileset = TilesetOf(scene, id, index);
  const char* place = cell.layer->place.c_str();
  if (tileset == nullptr) {
    return Refuse(RenderResult::BeyondTileset, fault,
                  "%s: the cell at x %d, y %d has gid %u, below the first gid of every tileset", place,
                  cell.x, cell.y, id);
  }
  const std::uint32_t tile = id - tileset->firstGid;
  if (tile >= static_cast<std::uint32_t>(tileset->count)) {
    return Refuse(RenderResult::BeyondTileset, fault,
                  "%s: the cell at x %d, y %d has gid %u, beyond the %d tiles of %s (gids %u to %u)", place,
                  cell.x, cell.y, id, tileset->count, tileset->place.c_str(), tileset->firstGid,
                  tileset->firstGid + static_cast<std::uint32_t>(tileset->count) - 1);
  }
  const bool diagonal = (gid & kFlipDiagonal) != 0;
  const bool across = (gid & kFlipHorizontal) != 0;
  const bool down = (gid & kFlipVertical) != 0;
  const int width = scene.tileWidth;
  const int height = scene.tileHeight;
  if (diagonal && width != height) {
    return Refuse(RenderResult::BadFlip, fault,
                  "%s: the cell at x %d, y %d is flipped anti-diagonally, which a tile of %d x %d pixels "
                  "cannot be; only a square tile turns",
                  place, cell.x, cell.y, width, height);
  }
  const RgbaImage& source = pictures[index];
  const int left = tileset->margin + static_cast<int>(tile % static_cast<std::uint32_t>(tileset->columns)) *
                                         (width + tileset->spacing);
  const int top = tileset->margin + static_cast<int>(tile / static_cast<std::uint32_t>(tileset->columns)) *
                                        (height + tileset->spacing);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Where pixel (x, y) of the drawn cell comes from: each step undone, the last first.
      const int unflippedY = down ? height - 1 - y : y;
      const int unflippedX = across ? width - 1 - x : x;
      const int fromX = diagonal ? unflippedY : unflippedX;
      const int fromY = diagonal ? unflippedX : unflippedY;
      const std::size_t from =
          (static_cast<std::size_t>(top + fromY) * static_cast<std::size_t>(source.width) +
           static_cast<std::size_t>(left + fromX)) *
          4;
      if (source.uRgba[from + 3] == 0) {
        continue;
      }
      const std::size_t to =
          (static_cast<std::size_t>(cell.y * height + y) * static_cast<std::size_t>(picture.width) +
           static_cast<std::size_t>(cell.x * width + x)) *
          4;
      std::copy_n(source.uRgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  picture.uPixels.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  return RenderResult::Drawn;
}

// The layers to draw, bottom first.
RenderResult PickLayers(const TiledScene& scene, const std::vector<std::string>& wanted,
                        std::vector<const TiledLayer*>& picked, RenderFault& fault) {
  for (const std::string& name : wanted) {
    if (std::none_of(scene.layers.begin(), scene.layers.end(),
                     [&](const TiledLayer& layer) { return layer.name == name; })) {
      return Refuse(RenderResult::NoLayer, fault, "the map has no tile layer named \"%s\"", name.c_str());
    }
  }
  for (const TiledLayer& layer : scene.layers) {
    if (wanted.empty() ? layer.visible
                       : std::find(wanted.begin(), wanted.end(), layer.name) != wanted.end()) {
      picked.push_back(&layer);
    }
  }
  if (picked.empty()) {
    return Refuse(RenderResult::NoLayer, fault, "the map has no visible tile layer");
  }
  return RenderResult::Drawn;
}

RenderResult Render(const TiledScene& scene, const std::vector<RgbaImage>& pictures,
                    const std::vector<std::string>& layers, DecodedImage& picture, RenderFault& fault) {
  const long long width = static_cast<long long>(scene.width) * scene.tileWidth;
  const long long height = static_cast<long long>(scene.height) * scene.tileHeight;
  if (width > kMaxDrawnSide || height > kMaxDrawnSide) {
    return Refuse(RenderResult::TooLarge, fault,
                  "the map is %d x %d cells of %d x %d pixels, a picture of %lld x %lld; it may be at most "
                  "%d x %d pixels (256 x 256 cells of 8 x 8)",
                  scene.width, scene.height, scene.tileWidth, scene.tileHeight, width, height, kMaxDrawnSide,
                  kMaxDrawnSide);
  }
  for (std::size_t i = 0; i < scene.tilesets.size(); ++i) {
    if (const RenderResult result = CheckTileset(scene, scene.tilesets[i], pictures[i], fault);
        result != RenderResult::Drawn) {
      return result;
    }
  }
  std::vector<const TiledLayer*> picked;
  if (const RenderResult result = PickLayers(scene, layers, picked, fault); result != RenderResult::Drawn) {
    return result;
  }
  DecodedImage drawn;
  drawn.width = static_cast<int>(width);
  drawn.height = static_cast<int>(height);
  drawn.uPixels.assign(static_cast<std::size_t>(width * height) * 4, 0);
  for (const TiledLayer* layer : picked) {
    for (std::size_t i = 0; i < layer->gids.size(); ++i) {
      const std::uint32_t gid = layer->gids[i];
      if ((gid & kTileBits) == 0) {
        continue;
      }
      const Cell cell{static_cast<int>(i % static_cast<std::size_t>(scene.width)),
                      static_cast<int>(i / static_cast<std::size_t>(scene.width)), layer};
      if (const RenderResult result = DrawCell(scene, pictures, gid, cell, drawn, fault);
          result != RenderResult::Drawn) {
        return result;
      }
    }
  }
  picture = std::move(drawn);
  return RenderResult::Drawn;
}

} // namespace

RenderResult DecodeTilesetPicture(const std::uint8_t* png, std::size_t size, const TiledTilesetInfo& tileset,
                                  RgbaImage& picture, RenderFault& fault) {
  DecodedImage decoded;
  PngFault pngFault;
  const PngResult result = DecodePng(png, size, kMaxTilesetPicture, kMaxTilesetPicture, decoded, pngFault);
  if (result == PngResult::NoMemory) {
    return Refuse(RenderResult::NoMemory, fault, "not enough memory for the picture of %s",
                  tileset.place.c_str());
  }
  if (result != PngResult::Done) {
    return Refuse(RenderResult::BadPicture, fault, "the picture of %s: %s%s", tileset.place.c_str(),
                  pngFault.reason,
                  result == PngResult::TooLarge ? "; a tileset's picture is at most 4096 x 4096 pixels" : "");
  }
  try {
    picture = RgbaOf(decoded);
  } catch (const std::bad_alloc&) {
    return Refuse(RenderResult::NoMemory, fault, "not enough memory for the picture of %s",
                  tileset.place.c_str());
  }
  return RenderResult::Drawn;
}

RenderResult RenderScene(const TiledScene& scene, const std::vector<RgbaImage>& pictures,
                         const std::vector<std::string>& layers, DecodedImage& picture, RenderFault& fault) {
  if (pictures.size() != scene.tilesets.size()) {
    return Refuse(RenderResult::BadTileset, fault, "the map has %llu tilesets and %llu pictures",
                  static_cast<unsigned long long>(scene.tilesets.size()),
                  static_cast<unsigned long long>(pictures.size()));
  }
  try {
    return Render(scene, pictures, layers, picture, fault);
  } catch (const std::bad_alloc&) {
    return Refuse(RenderResult::NoMemory, fault, "not enough memory for the map's picture");
  }
}
