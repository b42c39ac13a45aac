#include "tables/export_formats.h"

#include <random>

#include "expected_bload.h"
#include "tileset/sc4_format.h"
#include "zx0/zx0_pack.h"
#include "zx0/zx0_unpack.h"

namespace {

TileSet TilesOf(const Bytes& bytes) {
  Sc4Bytes sc4{};
  std::copy(bytes.begin(), bytes.end(), sc4.begin());
  return TileSetOfSc4(sc4);
}

Bytes RandomSc4(unsigned seed) {
  std::mt19937 random(seed);
  Bytes sc4(kSc4Size);
  for (std::uint8_t& uByte : sc4) {
    uByte = static_cast<std::uint8_t>(random());
  }
  return sc4;
}

Bytes BytesOf(const FileBytes& file) { return {file.data.get(), file.data.get() + file.size}; }

Bytes Part(const Bytes& bytes, std::size_t at, std::size_t size) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
          bytes.begin() + static_cast<std::ptrdiff_t>(at + size)};
}

// The raw tables and the image are the SC4 file's blocks where video memory has them.
TEST(ExportFormatsTest, WritesTheRawTablesAndTheImageByteForByte) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const Bytes sc4 = RandomSc4(seed);
    const TileSet tiles = TilesOf(sc4);
    EXPECT_EQ(BytesOf(ExportBytes(ExportFormat::Chr, tiles, "t")), Part(sc4, kSc4PatternsAt, 2048));
    EXPECT_EQ(BytesOf(ExportBytes(ExportFormat::Clr, tiles, "t")), Part(sc4, kSc4ColoursAt, 2048));
    EXPECT_EQ(BytesOf(ExportBytes(ExportFormat::Pal, tiles, "t")), Part(sc4, 0, 32));
    EXPECT_EQ(BytesOf(ExportBytes(ExportFormat::Bload, tiles, "t")), ExpectedBload(sc4));
  }
}

// Each text format holds the three tables' bytes, named by NAME, and only ASCII.
TEST(ExportFormatsTest, WritesEachTextFormatOfTheThreeTablesUnderItsName) {
  const TileSet tiles = TilesOf(RandomSc4(4));
  const std::pair<ExportFormat, std::vector<std::string>> cases[] = {
      {ExportFormat::Asm,
       {"\nfont_patterns:\n", "\nfont_colours:\n", "\nfont_palette:\n", "font_palette_size: equ 32\n"}},
      {ExportFormat::Sdas, {"\n_font_patterns::\n", "\n_font_colours::\n", "\n_font_palette::\n"}},
      {ExportFormat::C,
       {"const unsigned char font_patterns[2048] = {", "const unsigned char font_colours[2048] = {",
        "const unsigned char font_palette[32] = {"}},
      {ExportFormat::H,
       {"extern const unsigned char font_colours[2048];", "#define font_patterns_size 2048\n"}},
  };
  for (const auto& [format, parts] : cases) {
    SCOPED_TRACE(NameOf(format).name);
    const std::string text = TextOf(ExportBytes(format, tiles, "font"));
    for (const std::string& part : parts) {
      EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                            [](char c) { return c == '\n' || c == '\t' || (c >= ' ' && c <= '~'); }));
  }
}

// Packed, each raw table is the packer's stream of that table in the version asked for, and
// unpacks to the table; the text formats hold the same streams.
TEST(ExportFormatsTest, PacksEachTableAsOneStreamOfTheVersionAsked) {
  const Bytes sc4 = RandomSc4(5);
  const TileSet tiles = TilesOf(sc4);
  const std::pair<ExportFormat, Bytes> raw[] = {
      {ExportFormat::Chr, Part(sc4, kSc4PatternsAt, 2048)},
      {ExportFormat::Clr, Part(sc4, kSc4ColoursAt, 2048)},
      {ExportFormat::Pal, Part(sc4, 0, 32)},
  };
  for (const Zx0Version version : {Zx0Version::Current, Zx0Version::Classic}) {
    SCOPED_TRACE(static_cast<int>(version));
    for (const auto& [format, table] : raw) {
      SCOPED_TRACE(NameOf(format).name);
      const Bytes packed = BytesOf(ExportBytes(format, tiles, "t", version));
      EXPECT_EQ(packed, PackZx0(table.data(), table.size(), version));
      const Zx0Unpacked unpacked = UnpackZx0(packed.data(), packed.size(), version, table.size());
      EXPECT_EQ(unpacked.outcome, Zx0Outcome::Unpacked);
      EXPECT_EQ(unpacked.bytes, table);
    }
    const std::string header = TextOf(ExportBytes(ExportFormat::H, tiles, "t", version));
    const std::size_t patterns = PackZx0(raw[0].second.data(), 2048, version).size();
    EXPECT_NE(header.find("#define t_patterns_zx0_size " + std::to_string(patterns) + "\n"),
              std::string::npos);
    EXPECT_NE(header.find("#define t_patterns_size 2048\n"), std::string::npos);
  }
}

TEST(ExportFormatsTest, ChoosesAFormatByItsNameOrByAnEndingInAnyCase) {
  const std::pair<const char*, std::optional<ExportFormat>> names[] = {
      {"chr", ExportFormat::Chr}, {"bload", ExportFormat::Bload}, {"sdas", ExportFormat::Sdas},
      {"h", ExportFormat::H},     {"CHR", std::nullopt},          {"", std::nullopt},
      {"asm ", std::nullopt},
  };
  for (const auto& [name, format] : names) {
    EXPECT_EQ(FormatNamed(name), format) << name;
  }
  const std::pair<const char*, std::optional<ExportFormat>> paths[] = {
      {"a.chr", ExportFormat::Chr}, {"A.CLR", ExportFormat::Clr}, {"a.Pal", ExportFormat::Pal},
      {"a.asm", ExportFormat::Asm}, {"a.Z80", ExportFormat::Asm}, {"a.S", ExportFormat::Sdas},
      {"a.c", ExportFormat::C},     {"d.c/a.H", ExportFormat::H}, {"a.sc4", std::nullopt},
      {"a.bload", std::nullopt},    {"chr", std::nullopt},        {"a.chr.bak", std::nullopt},
      {"a.cc", std::nullopt},       {"", std::nullopt},
  };
  for (const auto& [path, format] : paths) {
    EXPECT_EQ(FormatOfEnding(path), format) << path;
  }
}

} // namespace
