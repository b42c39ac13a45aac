#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "png/image.h"
#include "tiled/tiled_map.h"

// A Tiled map drawn as Tiled draws it: its tile layers one over another, each cell's tile cut
// from its tileset's picture and flipped as its gid says, so that the picture goes on as any
// map picture does, cut into cells of 8 x 8.

// A tileset's picture, at most, each way; and the drawn map's, which is 256 cells of 8.
constexpr int kMaxTilesetPicture = 4096;
constexpr int kMaxDrawnSide = 2048;

// What drawing answers. Each refusal has its reason in RenderFault, naming the place.
//   NoLayer        no visible tile layer, or none of a name asked for
//   BadTileset     a tileset whose tiles are not the map's size, or lie outside its picture
//   BadPicture     a tileset's picture that is no PNG, is damaged or too large
//   BeyondTileset  a cell's gid in no tileset, or past the tiles of the tileset it falls in
//   BadFlip        a cell turned anti-diagonally whose tile is not square
//   TooLarge       a map whose picture would be over kMaxDrawnSide pixels either way
//   NoMemory       the picture does not fit in memory
// clang-format off
enum class [[nodiscard]] RenderResult {
  Drawn, NoLayer, BadTileset, BadPicture, BeyondTileset, BadFlip, TooLarge, NoMemory
};
// clang-format on

struct RenderFault {
  char reason[320] = {};
};

// The picture of `tileset` from the PNG file's `size` bytes, as RGBA.
RenderResult DecodeTilesetPicture(const std::uint8_t* png, std::size_t size, const TiledTilesetInfo& tileset,
                                  RgbaImage& picture, RenderFault& fault);

// Draws `scene`, whose tilesets are all read, with `pictures` (one a tileset, in the scene's
// order), into `picture` (RGBA, transparent where no layer covers a pixel): the tile layers
// named in `layers`, or every visible one where it is empty, bottom first, each pixel of a tile
// that is not wholly transparent covering what is under it. `picture` is written only on Drawn.
RenderResult RenderScene(const TiledScene& scene, const std::vector<RgbaImage>& pictures,
                         const std::vector<std::string>& layers, DecodedImage& picture, RenderFault& fault);
