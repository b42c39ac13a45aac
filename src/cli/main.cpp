#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "report/reasons.h"
#include "tileset/tile_files.h"

// Every message goes to standard output, as the second line after the banner; the reason
// behind a failure follows on standard error as "zandrel: PATH: REASON", as cp and gzip
// give theirs. Paths go in through %s, so a % in one is printed as it stands.

namespace {

constexpr char kUsage[] = "Command syntax is: Zandrel Infile.sc4 Outfile.tvk\n";

// Every run ends here: a standard output that failed fails the run, whatever it did besides.
[[noreturn]] void End(int status) {
  const int error = FlushStandardOutput();
  if (error != 0) {
    Print(stderr, "zandrel: standard output: %s\n", ReasonOf(FileFault{error}));
    std::exit(EXIT_FAILURE);
  }
  std::exit(status);
}

[[noreturn]] void ShowUsage() {
  std::fputs(kUsage, stdout);
  End(EXIT_FAILURE);
}

// The message comes first on the terminal, where both streams meet.
[[noreturn]] void Fail(const char* path, const char* reason) {
  (void)FlushStandardOutput(); // a failure is kept for End to report
  Print(stderr, "zandrel: %s: %s\n", path, reason);
  End(EXIT_FAILURE);
}

void Load(const char* path, TileSet& tiles) {
  FileFault fault;
  switch (LoadSc4File(path, tiles, fault)) {
  case LoadResult::Loaded:
    return;
  case LoadResult::CannotOpen:
    Print(stdout, "Unable to open SC4 file %s\n", path);
    Fail(path, ReasonOf(fault));
  case LoadResult::NotSc4:
    std::fputs("Input file is not a SC4 file.\n", stdout);
    Fail(path, WrongFormatReason(fault, TileFormats::Sc4).text);
  case LoadResult::CannotRead:
    Print(stdout, "Unable to read SC4 file %s\n", path);
    Fail(path, ReasonOf(fault));
  }
}

void Write(const char* path, const TileSet& tiles) {
  FileFault fault;
  switch (WriteTvkFile(path, tiles, fault)) {
  case WriteResult::Written:
    return;
  case WriteResult::CannotCreate:
    Print(stdout, "Unable to create TVK file %s\n", path);
    break;
  case WriteResult::CannotWrite:
    Print(stdout, "Unable to write TVK file %s\n", path);
    break;
  }
  Fail(path, ReasonOf(fault));
}

// Only the single argument asks for these, so any other run converts as it always has.
void AnswerHelpOrVersion(const char* arg) {
  if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
    std::fputs(kUsage, stdout);
    std::fputs("\n"
               "Converts the MSX screen 4 tile set in Infile.sc4, a file of exactly 4128 bytes,\n"
               "into the 4392-byte Tavik 1.2 TVK file Outfile.tvk, which may be the same file.\n"
               "Nothing more is printed on success (status 0); on a failure one line says what\n"
               "failed, and one more on standard error says why (status 1).\n"
               "\n"
               "  -h, --help     print this help\n"
               "      --version  print the version\n"
               "\n" ZANDREL_MORE "\n",
               stdout);
    End(EXIT_SUCCESS);
  }
  if (std::strcmp(arg, "--version") == 0) {
    std::fputs("zandrel " ZANDREL_VERSION "\n", stdout);
    End(EXIT_SUCCESS);
  }
}

} // namespace

int main(int argc, char* argv[]) {
  std::fputs("MSX SC4 to TVK (Tavik 1.2) converter.\n", stdout);
  if (argc == 2) {
    AnswerHelpOrVersion(argv[1]);
  }
  if (argc < 3) {
    ShowUsage();
  }
  bool fellBack = false;
  char** paths = Utf8Arguments(argc, argv, fellBack);
  if (fellBack) {
    Print(stderr, "zandrel: %s\n", kArgumentFallback);
  }
  TileSet tiles;
  Load(paths[1], tiles);
  // The banner goes first where the output is standard output itself, or the file behind it.
  (void)FlushStandardOutput();
  Write(paths[2], tiles);
  End(EXIT_SUCCESS);
}
