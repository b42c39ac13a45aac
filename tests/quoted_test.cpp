#include "command_line/quoted.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotedTest, QuotesOnlyNamesWithControlCharactersAsAShellReadsThemBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain.sc4", "plain.sc4"},
      {"with space's %s.sc4", "with space's %s.sc4"},
      {"caf\xC3\xA9.sc4", "caf\xC3\xA9.sc4"},
      {"a\nb", "'a'$'\\n''b'"},
      {"\n", "$'\\n'"},
      {"tab\t", "'tab'$'\\t'"},
      {"\x1b[2J", "$'\\033''[2J'"},
      {"bell\a\b\v\f\r", R"('bell'$'\a\b\v\f\r')"},
      {"del\x7F", "'del'$'\\177'"},
      {"it's\x01", "'it'\\''s'$'\\001'"},
  };
  for (const auto& [text, quoted] : cases) {
    EXPECT_EQ(Quoted(text), quoted) << text;
  }
}

} // namespace
