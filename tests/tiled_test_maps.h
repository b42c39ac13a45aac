#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Tiled maps written out by hand for the readers' tests: a map of 3 x 2 cells of 8-pixel tiles
// unless told otherwise, its tileset held inside, each piece a line of its own so that the
// places the readers name are known: in XML the map is line 2, the tileset line 3, the first
// layer line 4.

// The gids' bytes as a layer holds them, four each, least significant first; and as base64.
std::vector<std::uint8_t> GidBytes(const std::vector<std::uint32_t>& gids);
std::string Base64(const std::vector<std::uint32_t>& gids);
std::string Base64Bytes(const std::vector<std::uint8_t>& bytes);

// XML: the <map> element with `attributes`, then `body`.
std::string Tmx(const std::string& body, const std::string& attributes = "");
std::string TmxTileset(int firstGid = 1, int tile = 8, int count = 256, int columns = 16);
std::string TmxLayer(const std::string& name, const std::string& data, const std::string& encoding = "csv",
                     const std::string& extra = "", int width = 3, int height = 2);

// JSON: the map's object with `members` added, and the map's own values replaced by `header`.
std::string Tmj(const std::string& members, const std::string& header = "");
std::string TmjTileset(int firstGid = 1, int tile = 8, int count = 256, int columns = 16);
std::string TmjLayer(const std::string& name, const std::string& data, const std::string& extra = "",
                     int width = 3, int height = 2);
