#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "png/image.h"
#include "tiled/tiled_map.h"

// A Tiled map drawn as Tiled draws it: its tile layers one over another, each cell's tile cut
// from its tileset's picture and flipped as its gid says, each layer blended at its opacity and
// moved by its offset, so that the picture goes on as any map picture does, cut into cells of
// 8 x 8.

// A tileset's picture, at most, each way; and the drawn map's, which is 256 cells of 8.
constexpr int kMaxTilesetPicture = 4096;
constexpr int kMaxDrawnSide = 2048;
// The pixels of all the tilesets' pictures, at most, each file counted once however many
// tilesets name it: one picture of 4096 x 4096, 64 MiB as RGBA.
constexpr long long kMaxTilesetPixels = 1LL << 24;
// The bytes of all the tilesets' picture files, at most, each counted once: as much as one input
// file may hold.
constexpr long long kMaxTilesetPictureBytes = 64LL << 20;
// The pixels drawn, at most: the drawn layers times the map's picture, 4 layers of 2048 x 2048
// (256 x 256 cells of 8 x 8), which take under half a second where each pixel is blended at an
// opacity over another from a tileset's picture of 4096 x 4096.
constexpr long long kMaxDrawnPixels = 1LL << 24;

// What drawing answers. Each refusal has its reason in RenderFault, naming the place.
//   NoLayer        no visible tile layer, or none of a name asked for
//   BadTileset     a tileset whose tiles are not the map's size, or lie outside its picture
//   BadPicture     a tileset's picture that is no PNG, is damaged or too large, or pictures of
//                  more than kMaxTilesetPixels or kMaxTilesetPictureBytes in all
//   BeyondTileset  a cell's gid in no tileset, or past the tiles of the tileset it falls in
//   BadFlip        a cell turned anti-diagonally whose tile is not square
//   BadOffset      a drawn layer offset by other than whole cells
//   Tinted         a drawn layer tinted in a colour, which Tiled multiplies its pixels by
//   TooLarge       a map whose picture would be over kMaxDrawnSide pixels either way, or whose
//                  drawn layers would take more than kMaxDrawnPixels
//   NoMemory       the picture does not fit in memory
// clang-format off
enum class [[nodiscard]] RenderResult {
  Drawn, NoLayer, BadTileset, BadPicture, BeyondTileset, BadFlip, BadOffset, Tinted, TooLarge, NoMemory
};
// clang-format on

struct RenderFault {
  char reason[320] = {};
};

// The tilesets' pictures of a scene, each file decoded once, however many tilesets name it.
struct ScenePictures {
  std::vector<RgbaImage> pictures;    // each file's, as RGBA, its transparent colour made transparent
  std::vector<std::string> files;     // their names, as the caller gave them
  std::vector<long> transparent;      // the colour each was made transparent in, or -1
  std::vector<std::size_t> ofTileset; // each tileset's picture, in the scene's order
  long long pixels = 0;               // of all the pictures
  long long bytes = 0;                // of all their files
};

// Takes the picture of the next tileset, `tileset`, from `file` where it is decoded already
// (the same name and transparent colour); false where it is not.
bool ReuseTilesetPicture(ScenePictures& pictures, const std::string& file, const TiledTilesetInfo& tileset);

// Decodes the picture of the next tileset, `tileset`, from the PNG file `file`'s `size` bytes,
// within kMaxTilesetPixels and kMaxTilesetPictureBytes of all the pictures; `pictures` grows only
// on Drawn.
RenderResult AddTilesetPicture(ScenePictures& pictures, const std::string& file, const std::uint8_t* png,
                               std::size_t size, const TiledTilesetInfo& tileset, RenderFault& fault);

// Draws `scene`, whose tilesets are all read, with `pictures` (one a tileset, in the scene's
// order), into `picture` (RGBA, transparent where no layer covers a pixel): the tile layers
// named in `layers`, or every visible one where it is empty, bottom first, each at its opacity
// over what is under it as Tiled blends it. The picture holds the map's cells and, as Tiled's
// own does, the cells a layer's offset moves it to past them. `picture` is written only on
// Drawn.
RenderResult RenderScene(const TiledScene& scene, const ScenePictures& pictures,
                         const std::vector<std::string>& layers, DecodedImage& picture, RenderFault& fault);
