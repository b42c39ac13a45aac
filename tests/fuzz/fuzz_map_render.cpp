// Any bytes as a Tiled map in XML, drawn: the first byte picks the layers asked for and the
// size of the pictures given for its tilesets, which stand in for the files a map names. A map
// drawn must be a picture of its cells (and of those its layers' offsets move to), every pixel
// transparent or one of its tilesets' at some opacity; every refusal must give a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "map_render/map_render.h"

namespace {

// A picture of `side` x `side` pixels, each opaque and red, or transparent.
RgbaImage Picture(int side) {
  RgbaImage picture;
  picture.width = side;
  picture.height = side;
  for (int i = 0; i < side * side; ++i) {
    const std::uint8_t alpha = i % 3 == 0 ? 0 : 255;
    picture.uRgba.insert(picture.uRgba.end(), {alpha, 0, 0, alpha});
  }
  return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  TiledScene scene;
  MapFault mapFault;
  if (ReadTiledScene(data + 1, size - 1, TiledSyntax::Xml, scene, mapFault) != MapResult::Read) {
    if (mapFault.reason[0] == 0) {
      std::abort();
    }
    return 0;
  }
  // A tileset named by its file is taken as one of 8 x 8 tiles in 4 columns.
  for (TiledTilesetInfo& tileset : scene.tilesets) {
    if (!tileset.source.empty()) {
      tileset.tileWidth = 8;
      tileset.tileHeight = 8;
      tileset.count = 16;
      tileset.columns = 4;
    }
  }
  const int side = 8 << (data[0] & 3u);
  ScenePictures pictures;
  pictures.pictures.push_back(Picture(side));
  pictures.ofTileset.assign(scene.tilesets.size(), 0);
  std::vector<std::string> layers;
  if ((data[0] & 4u) != 0 && !scene.layers.empty()) {
    layers.push_back(scene.layers[0].name);
  }
  DecodedImage drawn;
  RenderFault fault;
  if (RenderScene(scene, pictures, layers, drawn, fault) != RenderResult::Drawn) {
    if (fault.reason[0] == 0) {
      std::abort();
    }
    return 0;
  }
  // The map's cells, and more where a layer's offset moves it past them.
  const bool whole = !drawn.indexed && drawn.width >= scene.width * scene.tileWidth &&
                     drawn.height >= scene.height * scene.tileHeight && drawn.width % scene.tileWidth == 0 &&
                     drawn.height % scene.tileHeight == 0 &&
                     drawn.uPixels.size() ==
                         static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height) * 4;
  if (!whole) {
    std::abort();
  }
  for (std::size_t at = 0; at < drawn.uPixels.size(); at += 4) {
    // Red at any opacity, or nothing.
    const bool clear = drawn.uPixels[at] == 0 && drawn.uPixels[at + 3] == 0;
    const bool red = drawn.uPixels[at] != 0 && drawn.uPixels[at + 3] != 0;
    if ((!clear && !red) || drawn.uPixels[at + 1] != 0 || drawn.uPixels[at + 2] != 0) {
      std::abort();
    }
  }
  return 0;
}
