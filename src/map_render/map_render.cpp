#include "map_render/map_render.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "png/png_codec.h"
#include "text/refusal.h"

namespace {

// Tiled keeps a cell's flips in the gid's top bits (the fourth, a hexagonal map's turn, means
// nothing on an orthogonal one) and the tile in the rest.
constexpr std::uint32_t kFlipHorizontal = 0x80000000u;
constexpr std::uint32_t kFlipVertical = 0x40000000u;
constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
// Drops all four top bits: gid 0xA0000005 is tile id 5, flipped across and anti-diagonally.
constexpr std::uint32_t kTileBits = 0x0FFFFFFFu;

// The picture as RGBA, moved where it is RGBA already, each pixel of the transparent colour
// `transparent` (0xRRGGBB, or -1 for none) made transparent, as Tiled masks it: only an opaque
// pixel of exactly that colour.
RgbaImage RgbaOf(DecodedImage& image, long transparent) {
  RgbaImage rgba;
  rgba.width = image.width;
  rgba.height = image.height;
  if (!image.indexed) {
    rgba.uRgba = std::move(image.uPixels);
  } else {
    rgba.uRgba.reserve(image.uPixels.size() * 4);
    for (const std::uint8_t index : image.uPixels) {
      // An index past the palette is a transparent pixel, as Tiled draws one of no colour.
      const Rgba colour = index < image.palette.size() ? image.palette[index] : Rgba{};
      rgba.uRgba.insert(rgba.uRgba.end(), {colour.red, colour.green, colour.blue, colour.alpha});
    }
    image.uPixels = {};
  }
  if (transparent >= 0) {
    const auto red = static_cast<std::uint8_t>(transparent >> 16);
    const auto green = static_cast<std::uint8_t>(transparent >> 8);
    const auto blue = static_cast<std::uint8_t>(transparent);
    for (std::size_t at = 0; at < rgba.uRgba.size(); at += 4) {
      std::uint8_t* pixel = &rgba.uRgba[at];
      if (pixel[0] == red && pixel[1] == green && pixel[2] == blue && pixel[3] == 255) {
        std::fill_n(pixel, 4, 0);
      }
    }
  }
  return rgba;
}

// The width and height a PNG's header gives, before anything is decoded; false where the bytes
// hold no header, which the decoder then tells.
bool PngSize(const std::uint8_t* png, std::size_t size, long long& width, long long& height) {
  constexpr std::uint8_t kHeader[] = {'I', 'H', 'D', 'R'};
  if (!HasPngSignature(png, size) || size < 24 || !std::equal(kHeader, kHeader + 4, png + 12)) {
    return false;
  }
  const auto word = [&](std::size_t at) {
    return static_cast<long long>(png[at]) << 24 | static_cast<long long>(png[at + 1]) << 16 |
           static_cast<long long>(png[at + 2]) << 8 | static_cast<long long>(png[at + 3]);
  };
  width = word(16);
  height = word(20);
  return true;
}

// x * a / 255, rounded as Qt's raster engine rounds it, which Tiled draws with.
std::uint32_t Times(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t t = x * a;
  return (t + (t >> 8) + 0x80) >> 8;
}

// The tile size, and every tile inside the picture.
RenderResult CheckTileset(const TiledScene& scene, const TiledTilesetInfo& tileset, const RgbaImage& picture,
                          RenderFault& fault) {
  const char* place = tileset.place.c_str();
  // DrawCell uses the map's tile size both to cut a tile out of the picture and to place it, so
  // the two sizes must agree.
  if (tileset.tileWidth != scene.tileWidth || tileset.tileHeight != scene.tileHeight) {
    return Refuse(RenderResult::BadTileset, fault, "%s has tiles of %d x %d pixels, not the map's %d x %d",
                  place, tileset.tileWidth, tileset.tileHeight, scene.tileWidth, scene.tileHeight);
  }
  // An empty tileset needs no room and may have no columns. DrawCell refuses a gid that falls in
  // one before it divides by the columns.
  if (tileset.count == 0) {
    return RenderResult::Drawn;
  }
  if (tileset.columns < 1) {
    return Refuse(RenderResult::BadTileset, fault, "%s has %d tiles in no column", place, tileset.count);
  }
  // Rounded up, so that a last row partly filled counts: 10 tiles in 4 columns are (10 + 3) / 4 =
  // 3 rows.
  const long long rows = (static_cast<long long>(tileset.count) + tileset.columns - 1) / tileset.columns;
  // A single short row is only as wide as its tiles: 3 tiles in 8 columns take 3.
  const long long columns = std::min(tileset.count, tileset.columns);
  // Spacing lies between tiles, so the one after the last tile is taken off again. With margin 1,
  // spacing 2 and 3 columns of 8 pixels, the right edge is 1 + 3 * 10 - 2 = 29.
  const long long right = tileset.margin + columns * (tileset.tileWidth + tileset.spacing) - tileset.spacing;
  const long long bottom = tileset.margin + rows * (tileset.tileHeight + tileset.spacing) - tileset.spacing;
  // DrawCell reads the picture without a bounds check of its own and depends on this one.
  if (right > picture.width || bottom > picture.height) {
    return Refuse(RenderResult::BadTileset, fault,
                  "%s has %d tiles in %d columns, which take %lld x %lld pixels of its picture of %d x %d",
                  place, tileset.count, tileset.columns, right, bottom, picture.width, picture.height);
  }
  return RenderResult::Drawn;
}

// The tilesets by their first gids, so that a gid's tileset is found in a few steps: the one of
// the largest first gid not past it, the first in the file of those of one first gid.
class GidTable {
public:
  explicit GidTable(const std::vector<TiledTilesetInfo>& tilesets) {
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
      starts_.push_back({tilesets[i].firstGid, i});
    }
    std::stable_sort(starts_.begin(), starts_.end(),
                     [](const Start& a, const Start& b) { return a.firstGid < b.firstGid; });
    starts_.erase(std::unique(starts_.begin(), starts_.end(),
                              [](const Start& a, const Start& b) { return a.firstGid == b.firstGid; }),
                  starts_.end());
  }

  // False where `id` is below every first gid.
  bool Find(std::uint32_t id, std::size_t& index) const {
    const auto past =
        std::upper_bound(starts_.begin(), starts_.end(), id,
                         [](std::uint32_t gid, const Start& start) { return gid < start.firstGid; });
    if (past == starts_.begin()) {
      return false;
    }
    index = std::prev(past)->index;
    return true;
  }

private:
  struct Start {
    std::uint32_t firstGid;
    // cppcheck reads no member through the iterator that Find takes.
    // cppcheck-suppress unusedStructMember
    std::size_t index;
  };
  std::vector<Start> starts_;
};

struct Cell {
  int x; // where the layer holds it
  int y;
  int toX; // where it is drawn, moved by the layer's offset, in the drawing's bounds
  int toY;
  const TiledLayer* layer;
};

// What the drawing is made in: RGBA, as Tiled's picture is, and the opacity of the layer
// drawn, as Qt takes a painter's opacity (in 256ths, then 255ths of that, 255 where whole).
struct Canvas {
  std::vector<std::uint8_t> uRgba;
  int width = 0; // in pixels
  std::uint32_t opacity = 255;
  // At an opacity, what each channel of an opaque pixel over an opaque one blends to, by the
  // channel over and the channel under: the common case, looked up rather than worked out.
  std::vector<std::uint8_t> uOpaqueBlend;
  std::vector<std::uint64_t> unpremultiplyFactors; // by alpha, 0 to 65535
};

// Tiled draws through Qt's raster engine, which blends a pixel of an RGBA picture at 16 bits a
// channel, premultiplied, and keeps it at 8 bits, not premultiplied: these are its steps, and
// their rounding, so that a layer at an opacity is drawn as Tiled draws it to the last bit.
struct Wide {
  std::uint32_t channel[4]; // red, green, blue, alpha, each 0 to 65535
};

std::uint32_t Over65535(std::uint32_t x) { return (x + (x >> 16) + 0x8000u) >> 16; }

Wide WideOf(const std::uint8_t* pixel) {
  return {{pixel[0] * 257u, pixel[1] * 257u, pixel[2] * 257u, pixel[3] * 257u}};
}

Wide Premultiplied(Wide wide) {
  const std::uint32_t alpha = wide.channel[3];
  if (alpha == 65535) {
    return wide;
  }
  for (std::size_t c = 0; c < 3; ++c) {
    wide.channel[c] = alpha == 0 ? 0 : Over65535(wide.channel[c] * alpha);
  }
  return wide;
}

// What a channel is multiplied by, in 32nds of bits, to be divided by its pixel's alpha.
std::uint64_t UnpremultiplyFactor(std::uint64_t alpha) {
  return alpha == 0 ? 0 : (0xFFFF00008000ull + alpha / 2) / alpha;
}

// `factors`: UnpremultiplyFactor of each alpha, worked out once for the whole drawing.
void StoreUnpremultiplied(const Wide& wide, const std::vector<std::uint64_t>& factors, std::uint8_t* pixel) {
  const std::uint32_t alpha = wide.channel[3];
  const bool divided = alpha != 0 && alpha != 65535;
  const std::uint64_t factor = divided ? factors[alpha] : 0;
  for (std::size_t c = 0; c < 4; ++c) {
    std::uint64_t value = wide.channel[c];
    if (c < 3 && divided) {
      value = (value * factor + 0x80000000ull) >> 32;
    }
    pixel[c] = static_cast<std::uint8_t>((value + 128) / 257);
  }
}

// Source-over of a pixel of the tileset's picture at the layer's opacity.
void Blend(const std::uint8_t* from, std::uint8_t* to, std::uint32_t opacity,
           const std::vector<std::uint64_t>& factors) {
  if (from[3] == 255 && opacity == 255) {
    std::copy_n(from, 4, to);
    return;
  }
  // The tileset's picture is premultiplied at 8 bits, as a pixmap is made.
  const std::uint32_t alpha = from[3];
  const std::uint8_t premultiplied[4] = {static_cast<std::uint8_t>(Times(from[0], alpha)),
                                         static_cast<std::uint8_t>(Times(from[1], alpha)),
                                         static_cast<std::uint8_t>(Times(from[2], alpha)), from[3]};
  Wide source = WideOf(premultiplied);
  if (opacity != 255) {
    for (std::uint32_t& channel : source.channel) {
      channel = Over65535(channel * (opacity * 257));
    }
  }
  const Wide under = Premultiplied(WideOf(to));
  const std::uint32_t left = 65535 - source.channel[3];
  Wide blended{};
  for (std::size_t c = 0; c < 4; ++c) {
    blended.channel[c] = source.channel[c] + Over65535(under.channel[c] * left);
  }
  StoreUnpremultiplied(blended, factors, to);
}

// One cell's tile drawn over `canvas`: flipped anti-diagonally first (its rows made its
// columns), then across and down, as Tiled turns a tile.
RenderResult DrawCell(const TiledScene& scene, const GidTable& table, const ScenePictures& pictures,
                      std::uint32_t gid, const Cell& cell, Canvas& canvas, RenderFault& fault) {
  const std::uint32_t id = gid & kTileBits;
  std::size_t index = 0;
  const char* place = cell.layer->place.c_str();
  if (!table.Find(id, index)) {
    return Refuse(RenderResult::BeyondTileset, fault,
                  "%s: the cell at x %d, y %d has gid %u, below the first gid of every tileset", place,
                  cell.x, cell.y, id);
  }
  const TiledTilesetInfo* tileset = &scene.tilesets[index];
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
  const RgbaImage& source = pictures.pictures[pictures.ofTileset[index]];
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
          (static_cast<std::size_t>(cell.toY * height + y) * static_cast<std::size_t>(canvas.width) +
           static_cast<std::size_t>(cell.toX * width + x)) *
          4;
      const std::uint8_t* over = &source.uRgba[from];
      std::uint8_t* under = &canvas.uRgba[to];
      if (over[3] == 255 && under[3] == 255 && !canvas.uOpaqueBlend.empty()) {
        for (std::size_t c = 0; c < 3; ++c) {
          under[c] = canvas.uOpaqueBlend[std::size_t{over[c]} << 8 | under[c]];
        }
      } else {
        Blend(over, under, canvas.opacity, canvas.unpremultiplyFactors);
      }
    }
  }
  return RenderResult::Drawn;
}

// The layers to draw, bottom first, each moved by whole cells.
RenderResult PickLayers(const TiledScene& scene, const std::vector<std::string>& wanted,
                        std::vector<const TiledLayer*>& picked, RenderFault& fault) {
  for (const std::string& name : wanted) {
    if (std::none_of(scene.layers.begin(), scene.layers.end(),
                     [&](const TiledLayer& layer) { return layer.name == name; })) {
      return Refuse(RenderResult::NoLayer, fault, "the map has no tile layer named \"%s\"", name.c_str());
    }
  }
  for (const TiledLayer& layer : scene.layers) {
    if (!(wanted.empty() ? layer.visible
                         : std::find(wanted.begin(), wanted.end(), layer.name) != wanted.end())) {
      continue;
    }
    if (std::fmod(layer.offsetX, scene.tileWidth) != 0 || std::fmod(layer.offsetY, scene.tileHeight) != 0) {
      return Refuse(RenderResult::BadOffset, fault,
                    "%s is offset by %g, %g pixels, which are not whole cells of %d x %d; move it by whole "
                    "cells, or give it no offset",
                    layer.place.c_str(), layer.offsetX, layer.offsetY, scene.tileWidth, scene.tileHeight);
    }
    if (!layer.tint.empty()) {
      return Refuse(
          RenderResult::Tinted, fault,
          "%s is tinted %s, which is not drawn; clear its Tint Color in Tiled, or leave it out with "
          "--layer",
          layer.place.c_str(), layer.tint.c_str());
    }
    picked.push_back(&layer);
  }
  if (picked.empty()) {
    return Refuse(RenderResult::NoLayer, fault, "the map has no visible tile layer");
  }
  return RenderResult::Drawn;
}

// The drawing's bounds in cells, as Tiled's: the map's, and every drawn layer's where its offset
// moves it past them.
struct Bounds {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

Bounds BoundsOf(const TiledScene& scene, const std::vector<const TiledLayer*>& picked) {
  Bounds bounds{0, 0, scene.width, scene.height};
  for (const TiledLayer* layer : picked) {
    const int moveX = static_cast<int>(layer->offsetX) / scene.tileWidth;
    const int moveY = static_cast<int>(layer->offsetY) / scene.tileHeight;
    bounds.left = std::min(bounds.left, moveX);
    bounds.top = std::min(bounds.top, moveY);
    bounds.right = std::max(bounds.right, scene.width + moveX);
    bounds.bottom = std::max(bounds.bottom, scene.height + moveY);
  }
  return bounds;
}

RenderResult Render(const TiledScene& scene, const ScenePictures& pictures,
                    const std::vector<std::string>& layers, DecodedImage& picture, RenderFault& fault) {
  for (std::size_t i = 0; i < scene.tilesets.size(); ++i) {
    if (const RenderResult result =
            CheckTileset(scene, scene.tilesets[i], pictures.pictures[pictures.ofTileset[i]], fault);
        result != RenderResult::Drawn) {
      return result;
    }
  }
  std::vector<const TiledLayer*> picked;
  if (const RenderResult result = PickLayers(scene, layers, picked, fault); result != RenderResult::Drawn) {
    return result;
  }
  const Bounds bounds = BoundsOf(scene, picked);
  const int across = bounds.right - bounds.left;
  const int down = bounds.bottom - bounds.top;
  const long long width = static_cast<long long>(across) * scene.tileWidth;
  const long long height = static_cast<long long>(down) * scene.tileHeight;
  if (width > kMaxDrawnSide || height > kMaxDrawnSide) {
    return Refuse(RenderResult::TooLarge, fault,
                  "the map is %d x %d cells of %d x %d pixels, a picture of %lld x %lld; it may be at most "
                  "%d x %d pixels (256 x 256 cells of 8 x 8)",
                  across, down, scene.tileWidth, scene.tileHeight, width, height, kMaxDrawnSide,
                  kMaxDrawnSide);
  }
  if (static_cast<long long>(picked.size()) * width * height > kMaxDrawnPixels) {
    return Refuse(
        RenderResult::TooLarge, fault,
        "the map's %llu layers to draw of %lld x %lld pixels take %lld pixels; a map drawn from its "
        "tilesets takes at most %lld (%lld such layers); name fewer with --layer",
        static_cast<unsigned long long>(picked.size()), width, height,
        static_cast<long long>(picked.size()) * width * height, kMaxDrawnPixels,
        kMaxDrawnPixels / (width * height));
  }
  const GidTable table(scene.tilesets);
  Canvas canvas;
  canvas.width = static_cast<int>(width);
  canvas.uRgba.assign(static_cast<std::size_t>(width * height) * 4, 0);
  for (std::uint64_t alpha = 0; alpha < 65536; ++alpha) {
    canvas.unpremultiplyFactors.push_back(UnpremultiplyFactor(alpha));
  }
  for (const TiledLayer* layer : picked) {
    // Qt's painter keeps its opacity in whole 256ths, and blends in 255ths of that.
    const auto opacity = static_cast<std::uint32_t>(std::floor(layer->opacity * 256));
    canvas.opacity = opacity >= 256 ? 255 : opacity * 255 >> 8;
    canvas.uOpaqueBlend.clear();
    if (canvas.opacity != 255) {
      canvas.uOpaqueBlend.resize(std::size_t{256} * 256);
      for (std::uint32_t over = 0; over < 256; ++over) {
        for (std::uint32_t under = 0; under < 256; ++under) {
          const std::uint8_t from[4] = {static_cast<std::uint8_t>(over), 0, 0, 255};
          std::uint8_t to[4] = {static_cast<std::uint8_t>(under), 0, 0, 255};
          Blend(from, to, canvas.opacity, canvas.unpremultiplyFactors);
          canvas.uOpaqueBlend[over << 8 | under] = to[0];
        }
      }
    }
    const int moveX = static_cast<int>(layer->offsetX) / scene.tileWidth - bounds.left;
    const int moveY = static_cast<int>(layer->offsetY) / scene.tileHeight - bounds.top;
    for (std::size_t i = 0; i < layer->gids.size(); ++i) {
      const std::uint32_t gid = layer->gids[i];
      if ((gid & kTileBits) == 0) {
        continue;
      }
      const int x = static_cast<int>(i % static_cast<std::size_t>(scene.width));
      const int y = static_cast<int>(i / static_cast<std::size_t>(scene.width));
      const Cell cell{x, y, x + moveX, y + moveY, layer};
      if (const RenderResult result = DrawCell(scene, table, pictures, gid, cell, canvas, fault);
          result != RenderResult::Drawn) {
        return result;
      }
    }
  }
  picture = DecodedImage{};
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.uPixels = std::move(canvas.uRgba);
  return RenderResult::Drawn;
}

RenderResult NoMemoryFor(const TiledTilesetInfo& tileset, RenderFault& fault) {
  return Refuse(RenderResult::NoMemory, fault, "not enough memory for the picture of %s",
                tileset.place.c_str());
}

} // namespace

bool ReuseTilesetPicture(ScenePictures& pictures, const std::string& file, const TiledTilesetInfo& tileset) {
  for (std::size_t i = 0; i < pictures.files.size(); ++i) {
    if (pictures.files[i] == file && pictures.transparent[i] == tileset.transparent) {
      pictures.ofTileset.push_back(i);
      return true;
    }
  }
  return false;
}

RenderResult AddTilesetPicture(ScenePictures& pictures, const std::string& file, const std::uint8_t* png,
                               std::size_t size, const TiledTilesetInfo& tileset, RenderFault& fault) {
  if (pictures.bytes + static_cast<long long>(size) > kMaxTilesetPictureBytes) {
    return Refuse(RenderResult::BadPicture, fault,
                  "the picture of %s is %llu bytes, which with the %llu other pictures of the map's tilesets "
                  "make %lld bytes; they may make at most %lld MiB",
                  tileset.place.c_str(), static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(pictures.files.size()),
                  pictures.bytes + static_cast<long long>(size), kMaxTilesetPictureBytes >> 20);
  }
  long long width = 0;
  long long height = 0;
  // Refused from the header alone, before the pixels take their memory.
  if (PngSize(png, size, width, height) && width <= kMaxTilesetPicture && height <= kMaxTilesetPicture &&
      pictures.pixels + width * height > kMaxTilesetPixels) {
    return Refuse(RenderResult::BadPicture, fault,
                  "the picture of %s is %lld x %lld pixels, which with the %llu other pictures of the map's "
                  "tilesets make %lld pixels; they may make at most %lld (one picture of 4096 x 4096)",
                  tileset.place.c_str(), width, height,
                  static_cast<unsigned long long>(pictures.files.size()), pictures.pixels + width * height,
                  kMaxTilesetPixels);
  }
  DecodedImage decoded;
  PngFault pngFault;
  const PngResult result = DecodePng(png, size, kMaxTilesetPicture, kMaxTilesetPicture, decoded, pngFault);
  if (result == PngResult::NoMemory) {
    return NoMemoryFor(tileset, fault);
  }
  if (result != PngResult::Done) {
    return Refuse(RenderResult::BadPicture, fault, "the picture of %s: %s%s", tileset.place.c_str(),
                  pngFault.reason,
                  result == PngResult::TooLarge ? "; a tileset's picture is at most 4096 x 4096 pixels" : "");
  }
  const std::size_t held = pictures.pictures.size();
  const std::size_t tilesets = pictures.ofTileset.size();
  try {
    pictures.pictures.push_back(RgbaOf(decoded, tileset.transparent));
    pictures.files.push_back(file);
    pictures.transparent.push_back(tileset.transparent);
    pictures.ofTileset.push_back(held);
  } catch (const std::bad_alloc&) {
    pictures.pictures.resize(held);
    pictures.files.resize(std::min(pictures.files.size(), held));
    pictures.transparent.resize(std::min(pictures.transparent.size(), held));
    pictures.ofTileset.resize(tilesets);
    return NoMemoryFor(tileset, fault);
  }
  pictures.pixels += static_cast<long long>(decoded.width) * decoded.height;
  pictures.bytes += static_cast<long long>(size);
  return RenderResult::Drawn;
}

RenderResult RenderScene(const TiledScene& scene, const ScenePictures& pictures,
                         const std::vector<std::string>& layers, DecodedImage& picture, RenderFault& fault) {
  if (pictures.ofTileset.size() != scene.tilesets.size() ||
      std::any_of(pictures.ofTileset.begin(), pictures.ofTileset.end(),
                  [&](std::size_t index) { return index >= pictures.pictures.size(); })) {
    return Refuse(RenderResult::BadTileset, fault, "the map has %llu tilesets and %llu pictures",
                  static_cast<unsigned long long>(scene.tilesets.size()),
                  static_cast<unsigned long long>(pictures.ofTileset.size()));
  }
  try {
    return Render(scene, pictures, layers, picture, fault);
  } catch (const std::bad_alloc&) {
    return Refuse(RenderResult::NoMemory, fault, "not enough memory for the map's picture");
  }
}
