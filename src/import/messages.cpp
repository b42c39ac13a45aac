#include "messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

// Paths and arguments go in through %s, so a % in one is printed as it stands.

namespace {

constexpr char kUsage[] =
    "usage: zandrel-import [--base FILE] [--palette FILE] [--fit] [--show-clashes PICTURE.png] INPUT "
    "OUTPUT\n";

} // namespace

void ShowHelp() {
  std::fputs(kUsage, stdout);
  std::fputs("\n"
             "Reads INPUT, a PNG picture of MSX screen 4 tiles as zandrel-preview draws them, or a\n"
             "tile set (an SC4 or a TVK file), and writes it as the tile set OUTPUT: an SC4 file\n"
             "where OUTPUT ends in .sc4, a TVK file where it ends in .tvk. A picture is 128 x s\n"
             "pixels wide, s from 1 to 16, and 8 x s high for each row of 16 tiles, at most 16\n"
             "rows; each tile row of 8 pixels may hold two colours. Nothing is printed on success\n"
             "(status 0), but what --fit changed; on a failure, what failed and why (status 1).\n"
             "\n"
             "  --base FILE                 the tile set the picture was drawn from: its palette,\n"
             "                              and its bytes wherever the picture leaves them as\n"
             "                              they were\n"
             "  --palette FILE              the palette of this SC4 or TVK file\n"
             "  --fit                       take the closest two colours where a row holds more\n"
             "                              or a colour off the palette\n"
             "  --show-clashes PICTURE.png  draw the rows that hold more than two colours or one\n"
             "                              off the palette\n"
             "  -h, --help                  print this help\n"
             "      --version               print the version\n"
             "\n" ZANDREL_MORE "\n",
             stdout);
  FinishStandardOutput();
  std::exit(EXIT_SUCCESS);
}

void ShowVersion() {
  std::fputs("zandrel-import " ZANDREL_VERSION "\n", stdout);
  FinishStandardOutput();
  std::exit(EXIT_SUCCESS);
}

void FailUsage(const char* problem, const char* argument) {
  if (argument != nullptr) {
    Print(stderr, "zandrel-import: %s '%s'\n", problem, argument);
  } else {
    Print(stderr, "zandrel-import: %s\n", problem);
  }
  std::fputs(kUsage, stderr);
  std::exit(EXIT_FAILURE);
}

void Fail(const char* path, const char* reason) {
  Print(stderr, "zandrel-import: %s: %s\n", path, reason);
  std::exit(EXIT_FAILURE);
}

void Tell(const std::string& lines) { Print(stderr, "%s", lines.c_str()); }

void FinishStandardOutput() {
  const int error = FlushStandardOutput();
  if (error != 0) {
    Fail("standard output", std::strerror(error));
  }
}
