#include "tables/text_tables.h"

#include <gtest/gtest.h>

namespace {

// Two small tables: one of a unit a row and a short last row, one of four units a row.
const std::vector<Table> kTables = {
    {"patterns", {0x00, 0x01, 0x7F, 0x80, 0xA5, 0x5A, 0xFE, 0xFF, 0x10, 0x0F}, "tile", 8},
    {"palette", {0x77, 0x07, 0x00, 0x01, 0x10, 0x00, 0x01, 0x00, 0x70, 0x00}, "colour", 2},
};

TEST(TextTablesTest, WritesAssemblerForTheCommonAssemblers) {
  EXPECT_EQ(TextOf(TablesText(TextStyle::Asm, "t", kTables)),
            "; t: an MSX screen 4 tile set as video memory holds it, made by zandrel-export\n"
            "\n"
            "t_patterns_size: equ 10\n"
            "t_palette_size: equ 10\n"
            "\n"
            "t_patterns:\n"
            "\tdb 000h,001h,07Fh,080h,0A5h,05Ah,0FEh,0FFh ; tile 0\n"
            "\tdb 010h,00Fh ; tile 1\n"
            "\n"
            "t_palette:\n"
            "\tdb 077h,007h,000h,001h,010h,000h,001h,000h ; colour 0\n"
            "\tdb 070h,000h ; colour 4\n");
}

TEST(TextTablesTest, WritesAssemblerForSdasz80WithGlobalLabels) {
  EXPECT_EQ(TextOf(TablesText(TextStyle::Sdas, "t", kTables)),
            "; t: an MSX screen 4 tile set as video memory holds it, made by zandrel-export\n"
            "\n"
            "\t.module t\n"
            "\t.area _CODE\n"
            "\n"
            "_t_patterns_size == 10\n"
            "_t_palette_size == 10\n"
            "\n"
            "_t_patterns::\n"
            "\t.db 0x00,0x01,0x7F,0x80,0xA5,0x5A,0xFE,0xFF ; tile 0\n"
            "\t.db 0x10,0x0F ; tile 1\n"
            "\n"
            "_t_palette::\n"
            "\t.db 0x77,0x07,0x00,0x01,0x10,0x00,0x01,0x00 ; colour 0\n"
            "\t.db 0x70,0x00 ; colour 4\n");
}

TEST(TextTablesTest, WritesCDefinitionsAndTheirHeader) {
  EXPECT_EQ(TextOf(TablesText(TextStyle::C, "t", kTables)),
            "/* t: an MSX screen 4 tile set as video memory holds it, made by zandrel-export. */\n"
            "\n"
            "const unsigned char t_patterns[10] = {\n"
            "\t0x00, 0x01, 0x7F, 0x80, 0xA5, 0x5A, 0xFE, 0xFF, /* tile 0 */\n"
            "\t0x10, 0x0F, /* tile 1 */\n"
            "};\n"
            "\n"
            "const unsigned char t_palette[10] = {\n"
            "\t0x77, 0x07, 0x00, 0x01, 0x10, 0x00, 0x01, 0x00, /* colour 0 */\n"
            "\t0x70, 0x00, /* colour 4 */\n"
            "};\n");
  EXPECT_EQ(TextOf(TablesText(TextStyle::H, "my_Tiles2", kTables)),
            "/* my_Tiles2: an MSX screen 4 tile set as video memory holds it, made by zandrel-export. */\n"
            "#ifndef MY_TILES2_H\n"
            "#define MY_TILES2_H\n"
            "\n"
            "#define my_Tiles2_patterns_size 10\n"
            "#define my_Tiles2_palette_size 10\n"
            "\n"
            "extern const unsigned char my_Tiles2_patterns[10];\n"
            "extern const unsigned char my_Tiles2_palette[10];\n"
            "\n"
            "#endif\n");
}

// A unit of more bytes than a row is named on the row it starts on only, as a name table's row
// of 32 names will be.
TEST(TextTablesTest, NamesEachUnitOnTheRowItStartsOn) {
  const std::vector<Table> tables = {{"names", std::vector<std::uint8_t>(40, 0), "row", 32}};
  const std::string text = TextOf(TablesText(TextStyle::Sdas, "n", tables));
  EXPECT_EQ(text.substr(text.find("::\n") + 3), "\t.db 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00 ; row 0\n"
                                                "\t.db 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00\n"
                                                "\t.db 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00\n"
                                                "\t.db 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00\n"
                                                "\t.db 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00 ; row 1\n");
}

// A packed table is named by its packing, with its own size and the size it unpacks to, in
// every style; its rows are numbered by the stream's bytes. Those that are not packed keep
// their names.
TEST(TextTablesTest, NamesAPackedTableAndBothItsSizes) {
  const std::vector<Table> tables = {
      {"patterns", {0x96, 0x00, 0x88, 0xFE, 0x8E, 0x00, 0xEF, 0xF0, 0x03, 0x95}, "byte", 1, "zx0", 2048},
      kTables[1],
  };
  EXPECT_EQ(TextOf(TablesText(TextStyle::Asm, "t", tables)),
            "; t: an MSX screen 4 tile set as video memory holds it, each table packed as a ZX0 stream, made "
            "by zandrel-export\n"
            "\n"
            "t_patterns_zx0_size: equ 10\n"
            "t_patterns_size: equ 2048\n"
            "t_palette_size: equ 10\n"
            "\n"
            "t_patterns_zx0:\n"
            "\tdb 096h,000h,088h,0FEh,08Eh,000h,0EFh,0F0h ; byte 0\n"
            "\tdb 003h,095h ; byte 8\n"
            "\n"
            "t_palette:\n"
            "\tdb 077h,007h,000h,001h,010h,000h,001h,000h ; colour 0\n"
            "\tdb 070h,000h ; colour 4\n");
  const std::string sdas = TextOf(TablesText(TextStyle::Sdas, "t", tables));
  for (const char* line : {"_t_patterns_zx0_size == 10\n", "_t_patterns_size == 2048\n",
                           "\n_t_patterns_zx0::\n", "\n_t_palette::\n"}) {
    EXPECT_NE(sdas.find(line), std::string::npos) << line;
  }
  EXPECT_NE(
      TextOf(TablesText(TextStyle::C, "t", tables)).find("const unsigned char t_patterns_zx0[10] = {\n"),
      std::string::npos);
  EXPECT_EQ(TextOf(TablesText(TextStyle::H, "t", tables)),
            "/* t: an MSX screen 4 tile set as video memory holds it, each table packed as a ZX0 stream, "
            "made by zandrel-export. */\n"
            "#ifndef T_H\n"
            "#define T_H\n"
            "\n"
            "#define t_patterns_zx0_size 10\n"
            "#define t_patterns_size 2048\n"
            "#define t_palette_size 10\n"
            "\n"
            "extern const unsigned char t_patterns_zx0[10];\n"
            "extern const unsigned char t_palette[10];\n"
            "\n"
            "#endif\n");
}

} // namespace
