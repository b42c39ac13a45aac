#include "tables/identifier.h"

#include <gtest/gtest.h>

namespace {

TEST(IdentifierTest, TakesLettersDigitsAndUnderscoresNotStartingWithADigit) {
  for (const char* good : {"a", "_", "tiles", "Font_8x8", "_2", "z9"}) {
    EXPECT_TRUE(IsIdentifier(good)) << good;
  }
  for (const char* bad : {"", "8x8", "my-tiles", "a b", "caf\xC3\xA9", "a.b", "a$"}) {
    EXPECT_FALSE(IsIdentifier(bad)) << bad;
  }
}

TEST(IdentifierTest, MakesTheStemOfAFileNameAnIdentifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"tiles.asm", "tiles"},       {"dir/Font.C", "Font"},       {"a.b/c", "c"},
      {"d\\win.h", "win"},          {"tiles.sc4.s", "tiles_sc4"}, {"8x8 font.z80", "_8x8_font"},
      {"caf\xC3\xA9.asm", "caf__"}, {"noending", "noending"},     {"dir/.asm", ""},
      {"my-tiles.c", "my_tiles"},
  };
  for (const auto& [path, name] : cases) {
    EXPECT_EQ(IdentifierOfPath(path), name) << path;
    EXPECT_TRUE(*name == '\0' || IsIdentifier(name)) << name;
  }
}

} // namespace
