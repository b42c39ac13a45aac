#include "tiled_test_maps.h"

std::vector<std::uint8_t> GidBytes(const std::vector<std::uint32_t>& gids) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t gid : gids) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<std::uint8_t>(gid >> shift));
    }
  }
  return bytes;
}

std::string Base64(const std::vector<std::uint32_t>& gids) { return Base64Bytes(GidBytes(gids)); }

std::string Base64Bytes(const std::vector<std::uint8_t>& bytes) {
  static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                (left > 2 ? bytes[i + 2] : 0);
    text += kDigits[group >> 18];
    text += kDigits[(group >> 12) & 63];
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

std::string Tmx(const std::string& body, const std::string& attributes) {
  const std::string map =
      attributes.empty() ? R"(orientation="orthogonal" width="3" height="2" tilewidth="8" tileheight="8")"
                         : attributes;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" " + map + " infinite=\"0\">\n" +
         body + "</map>\n";
}

std::string TmxTileset(int firstGid, int tile, int count, int columns) {
  return "<tileset firstgid=\"" + std::to_string(firstGid) + R"(" name="t" tilewidth=")" +
         std::to_string(tile) + "\" tileheight=\"" + std::to_string(tile) + "\" tilecount=\"" +
         std::to_string(count) + "\" columns=\"" + std::to_string(columns) + "\"/>\n";
}

std::string TmxLayer(const std::string& name, const std::string& data, const std::string& encoding,
                     const std::string& extra, int width, int height) {
  const std::string encodingAttribute = encoding.empty() ? "" : " encoding=\"" + encoding + "\"";
  return R"(<layer id="1" name=")" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\">\n<data" + encodingAttribute + extra + ">\n" + data +
         "\n</data>\n</layer>\n";
}

std::string Tmj(const std::string& members, const std::string& header) {
  const std::string map =
      header.empty() ? R"("orientation":"orthogonal", "width":3, "height":2, "tilewidth":8, "tileheight":8)"
                     : header;
  return "{\n\"type\":\"map\", \"infinite\":false, " + map + ",\n" + members + "\n}\n";
}

std::string TmjTileset(int firstGid, int tile, int count, int columns) {
  return R"("tilesets":[{"firstgid":)" + std::to_string(firstGid) + R"(, "name":"t", "tilewidth":)" +
         std::to_string(tile) + ", \"tileheight\":" + std::to_string(tile) +
         ", \"tilecount\":" + std::to_string(count) + ", \"columns\":" + std::to_string(columns) + "}]";
}

std::string TmjLayer(const std::string& name, const std::string& data, const std::string& extra, int width,
                     int height) {
  return R"({"type":"tilelayer", "name":")" + name + R"(", "width":)" + std::to_string(width) +
         ", \"height\":" + std::to_string(height) + ", \"data\":" + data + extra + "}";
}
