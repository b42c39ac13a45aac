// Writes the fuzz targets' seeds: the example tile sets, their previews, a small picture of
// every PNG colour type, broken copies of them, pictures the PNG check refuses, and the
// examples at a few preview scales, each into the corpus of the targets that read it. Run as
// `make_corpus EXAMPLES CORPUS`; the fuzz_corpus target does so.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "png_fixtures.h"
#include "tileset/bload_format.h"
#include "tileset/sc4_format.h"
#include "zx0/zx0_pack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Seed {
  std::string name;
  Bytes bytes;
};

bool Read(const std::string& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

Bytes Changed(Bytes bytes, std::size_t at, std::uint8_t uByte) {
  bytes[at] = uByte;
  return bytes;
}

Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The preview of a tile set's bytes at `scale`, as zandrel-preview writes it.
Bytes PreviewOf(const Bytes& sc4Bytes, int scale) {
  Sc4Bytes sc4{};
  std::copy(sc4Bytes.begin(), sc4Bytes.end(), sc4.begin());
  Bytes png;
  PngFault fault;
  if (EncodePng(DrawTileSet(TileSetOfSc4(sc4), scale), png, fault) != PngResult::Done) {
    std::cerr << "make_corpus: " << fault.reason << "\n";
    std::exit(1);
  }
  return png;
}

// One tile row of a picture at scale 1, 128 x 8, of `layout`'s type: every 8-pixel row two
// values a tile, from `values`, so that most of them import.
Bytes TileRowPicture(PngLayout layout, const std::vector<std::vector<unsigned>>& values,
                     const std::vector<PngChunk>& extra = {}) {
  layout.width = 128;
  layout.height = 8;
  const auto sample = [&values](int x, int y) {
    const std::size_t pair = static_cast<std::size_t>(x / 8) * 2 % values.size();
    return values[(pair + ((x + y) % 3 == 0 ? 1 : 0)) % values.size()];
  };
  std::vector<PngChunk> chunks = {HeaderChunk(layout)};
  chunks.insert(chunks.end(), extra.begin(), extra.end());
  chunks.push_back({"IDAT", ZlibStored(Scanlines(layout, sample))});
  chunks.push_back({"IEND", {}});
  return PngFile(chunks);
}

// An RGB picture of one tile row whose every 8-pixel row holds three colours, which only --fit
// imports.
Bytes ClashingPicture() {
  const PngLayout layout{128, 8, 8, kRgb};
  const std::vector<std::vector<unsigned>> colours = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  const auto sample = [&colours](int x, int y) { return colours[static_cast<std::size_t>(x + y) % 3]; };
  return PngFile({HeaderChunk(layout), {"IDAT", ZlibStored(Scanlines(layout, sample))}, {"IEND", {}}});
}

std::vector<Seed> ColourTypes() {
  const PngChunk palette{"PLTE", {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}};
  const PngChunk alphas{"tRNS", {0, 255, 255}};
  return {
      {"grey-1.png", TileRowPicture({0, 0, 1, kGrey}, {{0}, {1}})},
      {"grey-2.png", TileRowPicture({0, 0, 2, kGrey}, {{0}, {3}, {1}, {2}})},
      {"grey-4.png", TileRowPicture({0, 0, 4, kGrey}, {{0}, {15}, {4}, {9}})},
      {"grey-8-trns.png", TileRowPicture({0, 0, 8, kGrey}, {{0}, {255}, {73}, {146}}, {{"tRNS", {0, 0}}})},
      {"grey-16.png", TileRowPicture({0, 0, 16, kGrey}, {{0}, {65535}})},
      {"rgb-8.png", TileRowPicture({0, 0, 8, kRgb}, {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {36, 36, 36}})},
      {"rgb-16-trns.png",
       TileRowPicture({0, 0, 16, kRgb}, {{65535, 0, 0}, {0, 0, 0}}, {{"tRNS", {0, 0, 0, 0, 0, 0}}})},
      {"palette-1.png", TileRowPicture({0, 0, 1, kPalette}, {{0}, {1}}, {palette})},
      {"palette-2.png", TileRowPicture({0, 0, 2, kPalette}, {{0}, {1}, {2}, {3}}, {palette, alphas})},
      {"palette-4.png", TileRowPicture({0, 0, 4, kPalette}, {{1}, {2}, {3}, {4}, {5}}, {palette, alphas})},
      {"palette-8.png", TileRowPicture({0, 0, 8, kPalette}, {{0}, {5}, {2}, {7}}, {palette})},
      {"grey-alpha-8.png", TileRowPicture({0, 0, 8, kGreyAlpha}, {{0, 0}, {255, 255}, {128, 255}})},
      {"rgba-8.png",
       TileRowPicture({0, 0, 8, kRgbAlpha}, {{0, 0, 0, 0}, {255, 255, 255, 255}, {219, 0, 0, 255}})},
      {"rgba-16.png", TileRowPicture({0, 0, 16, kRgbAlpha}, {{0, 0, 0, 0}, {65535, 0, 65535, 65535}})},
      {"rgba-8-interlaced.png", TileRowPicture({0, 0, 8, kRgbAlpha, true}, {{0, 0, 0, 0}, {0, 255, 0, 255}})},
      {"rgb-8-clashes.png", ClashingPicture()},
  };
}

// Copies of a picture broken in the ways the decoder must refuse.
std::vector<Seed> Broken(const Bytes& png) {
  const PngLayout small{16, 2, 8, kRgb};
  // A stored block of the 98 bytes of the picture whose length's complement is wrong.
  Bytes stream = {0x78, 0x01, 0x01, 0x62, 0x00, 0x62, 0x00};
  stream.resize(stream.size() + 98, 0);
  const Bytes badStream = PngFile({HeaderChunk(small), {"IDAT", stream}, {"IEND", {}}});
  const Bytes huge = PngFile({HeaderChunk({4096, 4096, 8, kRgb}), {"IDAT", ZlibStored({0})}, {"IEND", {}}});
  return {
      {"cut-in-idat.png", Cut(png, png.size() / 2)},
      {"no-iend.png", Cut(png, png.size() - 12)},
      {"ihdr-crc.png", Changed(png, 29, static_cast<std::uint8_t>(png[29] ^ 0xFF))},
      {"idat-crc.png", Changed(png, png.size() - 30, static_cast<std::uint8_t>(png[png.size() - 30] ^ 0x55))},
      {"bad-stream.png", badStream},
      {"too-large.png", huge},
      {"not-png.png", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
      {"signature-only.png", Cut(png, 8)},
  };
}

// Palette pictures whose header, chunks' order, tRNS or image data the shared check refuses.
std::vector<Seed> Refused() {
  const PngLayout layout{128, 8, 4, kPalette};
  const PngChunk palette{"PLTE", {0, 0, 0, 255, 255, 255, 255, 0, 0}};
  const PngChunk end{"IEND", {}};
  const Bytes rows =
      Scanlines(layout, [](int x, int y) { return std::vector<unsigned>{static_cast<unsigned>(x + y) % 3}; });
  const PngChunk data{"IDAT", ZlibStored(rows)};
  PngChunk depth3 = HeaderChunk(layout);
  depth3.data[8] = 3;
  return {
      {"trns-before-plte.png", PngFile({HeaderChunk(layout), {"tRNS", {0}}, palette, data, end})},
      {"trns-too-long.png", PngFile({HeaderChunk(layout), palette, {"tRNS", {0, 0, 0, 0}}, data, end})},
      {"ihdr-depth-3.png", PngFile({depth3, palette, data, end})},
      {"idat-before-plte.png", PngFile({HeaderChunk(layout), data, palette, end})},
      {"excess-data.png",
       PngFile({HeaderChunk(layout), palette, {"IDAT", ZlibStoredThenCopies(rows, 4096)}, end})},
  };
}

// The BLOAD image of a tile set's SC4 bytes, as zandrel-export writes it.
Bytes BloadOf(const Bytes& sc4Bytes) {
  Sc4Bytes sc4{};
  std::copy(sc4Bytes.begin(), sc4Bytes.end(), sc4.begin());
  const BloadBytes bload = BloadBytesOf(TileSetOfSc4(sc4));
  return {bload.begin(), bload.end()};
}

std::vector<Seed> TileSetSeeds(const Bytes& font, const Bytes& fontTvk, const Bytes& bricks,
                               const Bytes& bricksTvk) {
  const Bytes fontBload = BloadOf(font);
  return {
      {"font.bload", fontBload},
      {"bricks.bload", BloadOf(bricks)},
      {"bload-short", Cut(fontBload, fontBload.size() - 1)},
      {"bload-no-header", Changed(fontBload, 4, 0x40)},
      {"bload-thirds", Changed(Changed(fontBload, 7 + 0x0800, 0xFF), 7 + 0x3000, 0x80)},
      {"font.sc4", font},
      {"font.tvk", fontTvk},
      {"bricks.sc4", bricks},
      {"bricks.tvk", bricksTvk},
      {"sc4-short", Cut(font, font.size() - 1)},
      {"sc4-long", Joined(font, {0})},
      {"tvk-short", Cut(fontTvk, fontTvk.size() - 1)},
      {"tvk-no-header", Changed(fontTvk, 1, 'B')},
      {"tvk-filler", Changed(Changed(fontTvk, 4103, 0xFF), fontTvk.size() - 1, 0x80)},
      {"empty", {}},
  };
}

// The packer's input: a version byte (0 the current, 1 classic), then bytes to pack, which are
// also read as a stream.
std::vector<Seed> Zx0Seeds(const Bytes& font, const Bytes& bricks) {
  const Bytes patterns(font.begin() + 32, font.begin() + 32 + 2048);
  const Bytes colours(bricks.begin() + 2080, bricks.begin() + 2080 + 2048);
  const Bytes abcd = {'A', 'B', 'C', 'A', 'B', 'C', 'A', 'B', 'C', 'D'};
  const Bytes abcdStream = PackZx0(abcd.data(), abcd.size());
  const Bytes patternsStream = PackZx0(patterns.data(), patterns.size(), Zx0Version::Classic);
  return {
      {"abcd", Joined({0}, abcd)},
      {"abcd-stream", Joined({0}, abcdStream)},
      {"abcd-stream-cut", Joined({0}, Cut(abcdStream, abcdStream.size() - 1))},
      {"abcd-stream-more", Joined(Joined({0}, abcdStream), {0})},
      {"copy-before-start", Bytes{0, 0xF5, 0x41, 0xFD, 0x55, 0x58}},
      {"font-patterns", Joined({0}, patterns)},
      {"font-patterns-stream-classic", Joined({1}, patternsStream)},
      {"bricks-colours-classic", Joined({1}, colours)},
      {"empty", {}},
  };
}

// The import's input: its option byte, then the palette and base it asks for, then the picture.
Bytes ImportInput(std::uint8_t uOptions, const Bytes& palette, const Bytes& base, const Bytes& png) {
  return Joined(Joined(Joined({uOptions}, palette), base), png);
}

bool WriteAll(const std::string& directory, const std::vector<Seed>& seeds) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  for (const Seed& seed : seeds) {
    if (!Write(directory + "/" + seed.name, seed.bytes)) {
      std::cerr << "make_corpus: cannot write " << directory << "/" << seed.name << "\n";
      return false;
    }
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_corpus EXAMPLES CORPUS\n";
    return 2;
  }
  const std::string examples = argv[1];
  const std::string corpus = argv[2];
  Bytes font;
  Bytes fontTvk;
  Bytes bricks;
  Bytes bricksTvk;
  if (!Read(examples + "/font.sc4", font) || !Read(examples + "/font.tvk", fontTvk) ||
      !Read(examples + "/bricks.sc4", bricks) || !Read(examples + "/bricks.tvk", bricksTvk) ||
      font.size() != kSc4FileSize || bricks.size() != kSc4FileSize) {
    std::cerr << "make_corpus: the examples are not in " << examples << "\n";
    return 1;
  }
  const Bytes fontPreview = PreviewOf(font, 1);
  const Bytes bricksPreview = PreviewOf(bricks, 1);

  std::vector<Seed> pictures = ColourTypes();
  pictures.push_back({"font-1.png", fontPreview});
  pictures.push_back({"bricks-1.png", bricksPreview});
  pictures.push_back({"font-2.png", PreviewOf(font, 2)});
  const Bytes rgb = TileRowPicture({0, 0, 8, kRgb}, {{255, 0, 0}, {0, 0, 255}});
  for (const Seed& broken : Broken(rgb)) {
    pictures.push_back(broken);
  }
  for (const Seed& refused : Refused()) {
    pictures.push_back(refused);
  }

  std::vector<Seed> imports;
  imports.reserve(pictures.size() + 5);
  for (const Seed& picture : pictures) {
    imports.push_back({picture.name, ImportInput(0, {}, {}, picture.bytes)});
  }
  const Bytes fontPalette = Cut(font, kPaletteSize);
  const Bytes clashes = ClashingPicture();
  imports.push_back({"fit-clashes", ImportInput(1, {}, {}, clashes)});
  imports.push_back({"base-font", ImportInput(2, {}, font, fontPreview)});
  imports.push_back({"palette-bricks", ImportInput(4, fontPalette, {}, bricksPreview)});
  imports.push_back({"fit-base-palette", ImportInput(1 | 2 | 4, fontPalette, bricks, clashes)});
  imports.push_back({"scale-two-font", ImportInput(8, {}, {}, fontPreview)});

  // The preview's input: the scale less one, then the SC4 file.
  const std::vector<Seed> previews = {
      {"font-1", Joined({0}, font)},
      {"bricks-4", Joined({3}, bricks)},
      {"font-16", Joined({15}, font)},
      {"bricks-2-as-18", Joined({17}, bricks)},
      {"blank-1", Joined({0}, Bytes(kSc4FileSize, 0))},
  };

  if (!WriteAll(corpus + "/tileset", TileSetSeeds(font, fontTvk, bricks, bricksTvk)) ||
      !WriteAll(corpus + "/preview", previews) || !WriteAll(corpus + "/png", pictures) ||
      !WriteAll(corpus + "/import", imports) || !WriteAll(corpus + "/zx0", Zx0Seeds(font, bricks))) {
    return 1;
  }
  return 0;
}
