/*
 * Checks the values read from a Tiled map and turns them into the sizes and records that later
 * steps work with, refusing the first one that breaks a rule with a reason in the fault. A name
 * table's map goes through CheckHeader, then CheckTilesets, which needs the scale found there, and
 * PickLayer, which needs the width and height. A scene goes through CheckSceneHeader before
 * CheckSceneCells, which divides by the cell count, while SceneTilesets gathers its tilesets.
 * Numbers stay in long long until their range is known and only then become int. The text parsers
 * at the top take a strict form and leave their result alone when they return false.
 */
#include "tiled/map_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Quotes a name for a message and writes control characters as hex, so that a tab shows as \x09
// and a line break in a name cannot split the message. Bytes from 0x80 up pass through, which
// keeps UTF-8 names readable.
std::string ShownName(const std::string& name) {
  std::string shown = "\"";
  for (const char c : name) {
    // Where char is signed, a byte of 0x80 or more would be negative and be taken for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // Room for the backslash, the x, two digits and the closing zero.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

// Takes an optional '-' and then digits only, with no '+', space or fraction. Empty text and a
// lone "-" are both refused: the sign is skipped only when something follows it, so "-" fails in
// the digit loop. The digits after the cut-off are still checked, and "1234567890123" is read as
// 123456789012.
bool ParseWhole(const std::string& text, long long& value) {
  std::size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (at == text.size()) {
    return false;
  }
  long long magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') {
      return false;
    }
    // Past any size a map may have, the number need not be kept exactly.
    magnitude = magnitude < 100000000000LL ? magnitude * 10 + (text[at] - '0') : magnitude;
  }
  value = text[0] == '-' ? -magnitude : magnitude;
  return true;
}

// Checks the whole text against the form of a decimal number before strtod sees it, because strtod
// alone would also take leading spaces, hex, "inf" and "nan", and would stop quietly at trailing
// characters.
bool ParseNumber(const std::string& text, double& value) {
  std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
  // Moves `at` past a run of digits and returns how many there were, which may be none.
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      ++at;
    }
    return at - start;
  };
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers but "."
  // is not.
  std::size_t whole = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    whole += digits();
  }
  if (whole == 0) {
    return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    // The sign is optional, but at least one digit must follow: "1e" and "1e+" are refused.
    at += at < text.size() && (text[at] == '-' || text[at] == '+') ? 1 : 0;
    if (digits() == 0) {
      return false;
    }
  }
  if (at != text.size()) {
    return false;
  }
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

namespace {

// An offset past this, in pixels, moves a layer off any map, whose picture is at most 2048
// pixels a side.
constexpr double kMaxOffset = 1e6;

} // namespace

// No colour, or opaque white in any letter case and with or without the '#', leaves a picture as
// it is and so does not tint. "#80ffffff" does count as a tint, for its alpha. The form of the
// colour is not checked here; LookWithin does that for a layer's own.
bool Tints(const std::string& colour) {
  std::string lower;
  for (const char c : colour) {
    lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return !lower.empty() && lower != "#ffffff" && lower != "#ffffffff" && lower != "ffffff" &&
         lower != "ffffffff";
}

// Combines a layer's own look with the one around it. Only `own` is checked, so `outer` must
// already have passed; `look` is written only after all the checks.
MapResult LookWithin(const LayerLook& outer, const LayerLook& own, const std::string& place, LayerLook& look,
                     MapFault& fault) {
  // Written as a negated range so that a NaN, for which every comparison is false, is refused too.
  // The offsets below are tested the same way.
  if (!(own.opacity >= 0 && own.opacity <= 1)) {
    return Refuse(MapResult::Malformed, fault, "%s has an opacity of %g, not from 0 to 1", place.c_str(),
                  own.opacity);
  }
  if (!(std::fabs(own.offsetX) <= kMaxOffset && std::fabs(own.offsetY) <= kMaxOffset)) {
    return Refuse(MapResult::Malformed, fault, "%s is offset by %g, %g pixels, off any map", place.c_str(),
                  own.offsetX, own.offsetY);
  }
  const std::string& tint = own.tint;
  // The hex digits without the '#'. As they end the text, tint.size() - digits is where they
  // start: 1 after a '#', otherwise 0.
  const std::size_t digits = !tint.empty() && tint[0] == '#' ? tint.size() - 1 : tint.size();
  if (!tint.empty() &&
      ((digits != 6 && digits != 8) ||
       tint.find_first_not_of("0123456789abcdefABCDEF", tint.size() - digits) != std::string::npos)) {
    return Refuse(MapResult::Malformed, fault, "%s: its tint colour %s is not #rrggbb or #aarrggbb",
                  place.c_str(), ShownName(tint).c_str());
  }
  // Hidden if either is hidden. Opacities multiply, so 0.5 within 0.5 gives 0.25, and offsets add
  // up. An own colour that does not tint lets the outer one through.
  look.visible = outer.visible && own.visible;
  look.tint = Tints(own.tint) ? own.tint : outer.tint;
  look.opacity = outer.opacity * own.opacity;
  look.offsetX = outer.offsetX + own.offsetX;
  look.offsetY = outer.offsetY + own.offsetY;
  return MapResult::Read;
}

namespace {

// A gid's low 28 bits number the tile, the top four its flips and rotation, so the tileset's
// last gid may be at most this.
constexpr long long kMaxGid = 0x0FFFFFFF;
// The highest first gid at which the set's last tile still lies within kMaxGid, clear of the flip
// bits that NamesOfData tests for.
constexpr long long kMaxFirstGid = kMaxGid - (kTileCount - 1);

// `what` completes the sentence "PLACE gives no ...", so it is passed without an article.
MapResult Missing(const std::string& place, const char* what, MapFault& fault) {
  return Refuse(MapResult::Malformed, fault, "%s gives no %s", place.c_str(), what);
}

// A tileset's count and columns as it gives them, or for an old tileset (TMX 1.0) as Tiled
// counts them from its picture: as many as fit whole between the margins (kept below a million
// each way, far past any tileset, so the count cannot overflow).
MapResult CountTiles(const TilesetEntry& tileset, long long tileWidth, long long tileHeight, long long& count,
                     long long& columns, MapFault& fault) {
  const char* place = tileset.place.c_str();
  count = tileset.tileCount.value;
  columns = tileset.columns.value;
  // Both must be given to be believed; if one is absent, both are counted from the picture.
  // Returning here also means that margin and spacing have not been looked at, so a caller that
  // uses them must check them itself.
  if (tileset.tileCount.given && tileset.columns.given) {
    return MapResult::Read;
  }
  if (!tileset.imageWidth.given || !tileset.imageHeight.given) {
    return Missing(tileset.place,
                   "tile count and columns, nor the width and height of its image to count them", fault);
  }
  const long long margin = tileset.margin.value;
  const long long spacing = tileset.spacing.value;
  if (margin < 0 || spacing < 0) {
    return Refuse(MapResult::Malformed, fault, "%s has a margin of %lld and a spacing of %lld, below 0",
                  place, margin, spacing);
  }
  // A row of n tiles has only n - 1 gaps, so one spacing is added before dividing. A side of 145
  // with tiles of 8, margin 1 and spacing 1 gives (145 - 2 + 1) / 9 = 16. A picture smaller than
  // its margins comes to 0. The tile size must be at least 1, which both callers see to, or the
  // division could be by 0.
  const auto fitting = [&](long long side, long long tile) {
    return std::clamp((side - 2 * margin + spacing) / (tile + spacing), 0LL, 1000000LL);
  };
  columns = fitting(tileset.imageWidth.value, tileWidth);
  count = fitting(tileset.imageHeight.value, tileHeight) * columns;
  return MapResult::Read;
}

} // namespace

// Sets the map's width, height and scale, all three or none. The kind of map is tested before its
// numbers, so an infinite map is refused for being infinite, whatever size it gives.
MapResult CheckHeader(const MapHeader& header, TiledMap& map, MapFault& fault) {
  const char* place = header.place.c_str();
  if (header.orientation != "orthogonal") {
    return Refuse(MapResult::NotOrthogonal, fault,
                  "%s is %s, not orthogonal; only an orthogonal map is a name table", place,
                  header.orientation.empty() ? "of no orientation" : ShownName(header.orientation).c_str());
  }
  if (header.infinite) {
    return Refuse(MapResult::Infinite, fault,
                  "%s is infinite; untick Infinite in the map's properties in Tiled to give it a fixed size",
                  place);
  }
  if (!header.width.given || !header.height.given) {
    return Missing(header.place, "width and height", fault);
  }
  if (header.width.value < 1 || header.height.value < 1) {
    return Refuse(MapResult::Malformed, fault, "%s is %lld x %lld cells, which holds no cell", place,
                  header.width.value, header.height.value);
  }
  if (header.width.value > kMaxCells || header.height.value > kMaxCells) {
    return Refuse(MapResult::TooLarge, fault, "%s is %lld x %lld cells; a map is at most %d x %d", place,
                  header.width.value, header.height.value, kMaxCells, kMaxCells);
  }
  if (!header.tileWidth.given || !header.tileHeight.given) {
    return Missing(header.place, "tile width and height", fault);
  }
  const long long tile = header.tileWidth.value;
  // Equal sides are tested first, so the remaining tests need only look at one of them.
  if (tile != header.tileHeight.value || tile < 8 || tile > 8LL * kMaxScale || tile % 8 != 0) {
    return Refuse(MapResult::BadTileset, fault,
                  "%s has tiles of %lld x %lld pixels; they must be square, of 8 times 1 to %d pixels", place,
                  tile, header.tileHeight.value, kMaxScale);
  }
  // The limits above are what make these casts lossless. Tiles of 16 x 16 pixels give a scale of
  // 2.
  map.width = static_cast<int>(header.width.value);
  map.height = static_cast<int>(header.height.value);
  map.scale = static_cast<int>(tile / 8);
  return MapResult::Read;
}

// `scale` is the one CheckHeader found, so the tileset's tiles must be exactly as large as the
// map's.
MapResult CheckTilesetShape(const TilesetEntry& tileset, int scale, MapFault& fault) {
  const char* place = tileset.place.c_str();
  if (!tileset.tileWidth.given || !tileset.tileHeight.given) {
    return Missing(tileset.place, "tile width and height", fault);
  }
  const long long tile = 8LL * scale;
  if (tileset.tileWidth.value != tile || tileset.tileHeight.value != tile) {
    return Refuse(MapResult::BadTileset, fault,
                  "%s has tiles of %lld x %lld pixels, not the map's %lld x %lld", place,
                  tileset.tileWidth.value, tileset.tileHeight.value, tile, tile);
  }
  long long count = 0;
  long long columns = 0;
  if (const MapResult result = CountTiles(tileset, tile, tile, count, columns, fault);
      result != MapResult::Read) {
    return result;
  }
  // Count and columns may have been worked out from the picture, so a tileset that gives neither
  // is held to the same shape.
  if (count != kTileCount || columns != kTileColumns) {
    return Refuse(MapResult::BadTileset, fault,
                  "%s has %lld tiles in %lld columns; a tile set's tileset has %d in %d, as zandrel-map "
                  "--tileset writes it",
                  place, count, columns, kTileCount, kTileColumns);
  }
  return MapResult::Read;
}

// A name is one byte counted from a single first gid, so exactly one tileset is allowed. Needs
// map.scale from CheckHeader.
MapResult CheckTilesets(const std::vector<TilesetEntry>& tilesets, TiledMap& map, MapFault& fault) {
  if (tilesets.size() != 1) {
    return Refuse(MapResult::BadTileset, fault, "the map has %llu tilesets; it must have one, of %d tiles",
                  static_cast<unsigned long long>(tilesets.size()), kTileCount);
  }
  const TilesetEntry& tileset = tilesets[0];
  if (!tileset.firstGid.given || tileset.firstGid.value < 1 || tileset.firstGid.value > kMaxFirstGid) {
    return Refuse(MapResult::Malformed, fault, "%s gives no first gid from 1 to %lld", tileset.place.c_str(),
                  kMaxFirstGid);
  }
  // Only a tileset held in the map itself can be measured here. One with a source gives its shape
  // in its own file, so just the source is passed on.
  if (tileset.source.empty()) {
    const MapResult shape = CheckTilesetShape(tileset, map.scale, fault);
    if (shape != MapResult::Read) {
      return shape;
    }
  }
  map.tilesetSource = tileset.source;
  return MapResult::Read;
}

// Without a `wanted` name the map must have a single tile layer; with one, exactly one layer of
// that name. `index` is written at the first match, before the later checks, so it counts only
// after Read.
MapResult PickLayer(const std::vector<LayerEntry>& layers, const char* wanted, const TiledMap& map,
                    std::size_t& index, MapFault& fault) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (wanted == nullptr || layers[i].name == wanted) {
      // A second match is refused rather than passed over, and `index` still holds the first one,
      // so the message can name both.
      if (found == 1) {
        return wanted == nullptr
                   ? Refuse(MapResult::TwoLayers, fault,
                            "the map has more than one tile layer (%s, %s); name the one to read",
                            layers[index].place.c_str(), layers[i].place.c_str())
                   : Refuse(MapResult::TwoLayers, fault, "the map has two tile layers named %s (%s, %s)",
                            ShownName(wanted).c_str(), layers[index].place.c_str(), layers[i].place.c_str());
      }
      index = i;
      found = 1;
    }
  }
  if (found == 0) {
    return wanted == nullptr ? Refuse(MapResult::NoLayer, fault, "the map has no tile layer")
                             : Refuse(MapResult::NoLayer, fault, "the map has no tile layer named %s",
                                      ShownName(wanted).c_str());
  }
  const LayerEntry& layer = layers[index];
  if (!layer.width.given || !layer.height.given) {
    return Missing(layer.place, "width and height", fault);
  }
  // NamesOfData works from the map's size alone, so a layer of another size has to be refused
  // here.
  if (layer.width.value != map.width || layer.height.value != map.height) {
    return Refuse(MapResult::CellCount, fault, "%s is %lld x %lld cells, not the map's %d x %d",
                  layer.place.c_str(), layer.width.value, layer.height.value, map.width, map.height);
  }
  return MapResult::Read;
}

MapResult CheckSceneHeader(const MapHeader& header, TiledScene& scene, MapFault& fault) {
  // The rules of a name table's map but for the tile size, which a scene's tiles are cut into
  // cells of 8 x 8 from.
  MapHeader square = header;
  // An 8 x 8 tile size stands in for the real one so that CheckHeader's rule of square tiles
  // passes. The real size is tested below, where 16 x 24 is allowed.
  square.tileWidth = {true, 8};
  square.tileHeight = {true, 8};
  TiledMap map;
  if (const MapResult result = CheckHeader(square, map, fault); result != MapResult::Read) {
    return result;
  }
  if (!header.tileWidth.given || !header.tileHeight.given) {
    return Missing(header.place, "tile width and height", fault);
  }
  const long long width = header.tileWidth.value;
  const long long height = header.tileHeight.value;
  if (width < 8 || height < 8 || width > kMaxTileSide || height > kMaxTileSide || width % 8 != 0 ||
      height % 8 != 0) {
    return Refuse(MapResult::BadTileset, fault,
                  "%s has tiles of %lld x %lld pixels; each side must be a multiple of 8 from 8 to %d",
                  header.place.c_str(), width, height, kMaxTileSide);
  }
  scene.width = map.width;
  scene.height = map.height;
  scene.tileWidth = static_cast<int>(width);
  scene.tileHeight = static_cast<int>(height);
  return MapResult::Read;
}

namespace {

// The colour a tileset's picture shows as transparent: six hex digits, a # before them or not,
// as Tiled writes it in XML and in JSON.
MapResult TransparentOf(const TilesetEntry& tileset, long& colour, MapFault& fault) {
  // -1 means no transparent colour. It is set first, so it also stands after a refusal.
  colour = -1;
  const std::string& text = tileset.transparent;
  if (text.empty()) {
    return MapResult::Read;
  }
  const std::size_t start = text[0] == '#' ? 1 : 0;
  // A lone "#" leaves 0 digits and is refused by the count.
  if (text.size() - start != 6 ||
      text.find_first_not_of("0123456789abcdefABCDEF", start) != std::string::npos) {
    return Refuse(MapResult::Malformed, fault,
                  "%s: its picture's transparent colour %s is not six hex digits, as rrggbb",
                  tileset.place.c_str(), ShownName(text).c_str());
  }
  long value = 0;
  for (std::size_t at = start; at < text.size(); ++at) {
    const char c = text[at];
    // The characters are known to be hex digits by now, so anything past '9' is a letter. Setting
    // bit 0x20 makes it lower case: 'F' becomes 'f' and gives 15.
    value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  colour = value;
  return MapResult::Read;
}

} // namespace

// Fills in the part of a record that describes the tileset itself; firstGid, source and place are
// left to the caller. Unlike CheckTilesetShape it takes any count and columns within range, and
// tiles that need not be square.
MapResult TilesetInfoOf(const TilesetEntry& tileset, TiledTilesetInfo& info, MapFault& fault) {
  const char* place = tileset.place.c_str();
  if (!tileset.tileWidth.given || !tileset.tileHeight.given) {
    return Missing(tileset.place, "tile width and height", fault);
  }
  const long long width = tileset.tileWidth.value;
  const long long height = tileset.tileHeight.value;
  // Must come before CountTiles, which divides by the tile size plus the spacing.
  if (width < 1 || height < 1 || width > kMaxTileSide || height > kMaxTileSide) {
    return Refuse(MapResult::BadTileset, fault, "%s has tiles of %lld x %lld pixels; each side is 1 to %d",
                  place, width, height, kMaxTileSide);
  }
  long long count = 0;
  long long columns = 0;
  if (const MapResult result = CountTiles(tileset, width, height, count, columns, fault);
      result != MapResult::Read) {
    return result;
  }
  // A count from the picture can reach a million times a million, and given values have passed no
  // check yet. kMaxGid fits in an int, so after this test the casts below lose nothing.
  if (count < 0 || columns < 0 || count > kMaxGid || columns > kMaxGid || tileset.margin.value < 0 ||
      tileset.spacing.value < 0 || tileset.margin.value > kMaxGid || tileset.spacing.value > kMaxGid) {
    return Refuse(MapResult::BadTileset, fault,
                  "%s has %lld tiles in %lld columns, a margin of %lld and a "
                  "spacing of %lld, which no tileset has",
                  place, count, columns, tileset.margin.value, tileset.spacing.value);
  }
  info.tileWidth = static_cast<int>(width);
  info.tileHeight = static_cast<int>(height);
  info.count = static_cast<int>(count);
  info.columns = static_cast<int>(columns);
  info.margin = static_cast<int>(tileset.margin.value);
  info.spacing = static_cast<int>(tileset.spacing.value);
  info.image = tileset.image;
  // The picture's size is optional here: one not given, or out of range, becomes 0 rather than a
  // refusal.
  const auto side = [](const Count& given) {
    return given.given && given.value > 0 && given.value <= kMaxGid ? static_cast<int>(given.value) : 0;
  };
  info.imageWidth = side(tileset.imageWidth);
  info.imageHeight = side(tileset.imageHeight);
  return TransparentOf(tileset, info.transparent, fault);
}

// Adds one record for each tileset, in the map's order. Those before a refused one stay in
// scene.tilesets, so the list is whole only after Read.
MapResult SceneTilesets(const std::vector<TilesetEntry>& tilesets, TiledScene& scene, MapFault& fault) {
  if (tilesets.empty()) {
    return Refuse(MapResult::BadTileset, fault, "the map has no tileset");
  }
  for (const TilesetEntry& tileset : tilesets) {
    // The limit is kMaxGid, not kMaxFirstGid, because a scene's tilesets need not have kTileCount
    // tiles.
    if (!tileset.firstGid.given || tileset.firstGid.value < 1 || tileset.firstGid.value > kMaxGid) {
      return Refuse(MapResult::Malformed, fault, "%s gives no first gid from 1 to %lld",
                    tileset.place.c_str(), kMaxGid);
    }
    TiledTilesetInfo info;
    info.firstGid = static_cast<std::uint32_t>(tileset.firstGid.value);
    info.source = tileset.source;
    info.place = tileset.place;
    // A tileset with a source gets only its first gid, source and place here; the other fields
    // keep their starting values.
    if (tileset.source.empty()) {
      if (const MapResult result = TilesetInfoOf(tileset, info, fault); result != MapResult::Read) {
        return result;
      }
    }
    scene.tilesets.push_back(std::move(info));
  }
  return MapResult::Read;
}

// Bounds the cells of all tile layers together: three layers of 100 x 100 count as 30000. A map
// with no layers counts 0 and passes.
MapResult CheckSceneCells(const std::vector<LayerEntry>& layers, const TiledScene& scene, MapFault& fault) {
  // Multiplied as long long. CheckSceneHeader must have run first: it makes both sides at least 1,
  // so the division by `cells` in the message cannot be by 0.
  const long long cells = static_cast<long long>(scene.width) * scene.height;
  const long long all = cells * static_cast<long long>(layers.size());
  if (all > kMaxSceneCells) {
    return Refuse(MapResult::TooLarge, fault,
                  "the map's %llu tile layers of %d x %d cells hold %lld cells; a map drawn from its "
                  "tilesets holds at most %lld in all (%lld layers of %d x %d)",
                  static_cast<unsigned long long>(layers.size()), scene.width, scene.height, all,
                  kMaxSceneCells, kMaxSceneCells / cells, scene.width, scene.height);
  }
  return MapResult::Read;
}
