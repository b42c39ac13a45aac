#include "messages.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "report/reasons.h"

// Paths and arguments go in through %s, so a % in one is printed as it stands.

namespace {

constexpr char kUsage[] = "usage: zandrel-preview [--scale N] INPUT OUTPUT.png\n";

} // namespace

void End(int status) {
  const int error = FlushStandardOutput();
  if (error != 0) {
    Print(stderr, "zandrel-preview: standard output: %s\n", ReasonOf(FileFault{error}));
    std::exit(EXIT_FAILURE);
  }
  std::exit(status);
}

void ShowHelp() {
  std::fputs(kUsage, stdout);
  std::fputs("\n"
             "Draws the 256 tiles of the MSX screen 4 tile set in INPUT, an SC4 file (4128 bytes)\n"
             "or a TVK file (4392 bytes), as the PNG picture OUTPUT.png: 16 tiles across and down,\n"
             "each of 8 x 8 pixels, colour 0 transparent. Nothing is printed on success (status 0);\n"
             "on a failure one line says what failed and why (status 1).\n"
             "\n"
             "  --scale N      draw each pixel as an N x N square, N from 1 to 16 (default 4)\n"
             "  -h, --help     print this help\n"
             "      --version  print the version\n"
             "\n" ZANDREL_MORE "\n",
             stdout);
  End(EXIT_SUCCESS);
}

void ShowVersion() {
  std::fputs("zandrel-preview " ZANDREL_VERSION "\n", stdout);
  End(EXIT_SUCCESS);
}

void FailUsage(const char* problem, const char* argument) {
  if (argument != nullptr) {
    Print(stderr, "zandrel-preview: %s '%s'\n", problem, argument);
  } else {
    Print(stderr, "zandrel-preview: %s\n", problem);
  }
  std::fputs(kUsage, stderr);
  End(EXIT_FAILURE);
}

void Fail(const char* path, const char* reason) {
  Print(stderr, "zandrel-preview: %s: %s\n", path, reason);
  End(EXIT_FAILURE);
}
