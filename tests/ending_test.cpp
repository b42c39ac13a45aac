#include "text/ending.h"

#include <gtest/gtest.h>

namespace {

struct EndingCase {
  const char* text;
  const char* ending;
  bool ends;
};

TEST(EndsWith, IgnoresTheCaseOfTheTextOnly) {
  const EndingCase cases[] = {
      {"castle.sc4", ".sc4", true},
      {"CASTLE.SC4", ".sc4", true},
      {"Castle.Sc4", ".sc4", true},
      {".sc4", ".sc4", true},
      {"sc4", ".sc4", false},
      {"castle.sc4x", ".sc4", false},
      {"castle.tvk", ".sc4", false},
      {"", ".sc4", false},
      {"anything", "", true},
      {"map.JSON", ".json", true},
      {"a.sc4", ".SC4", false}, // the ending is given in lower case
      {"caf\xC3\xA9.sc4", ".sc4", true},
      {"x.s\xC3\x84", ".s\xC3\xA4", false},
  };
  for (const EndingCase& c : cases) {
    EXPECT_EQ(EndsWith(c.text, c.ending), c.ends) << c.text << " / " << c.ending;
  }
}

} // namespace
