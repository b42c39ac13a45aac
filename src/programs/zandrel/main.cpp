#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_line/program.h"
#include "command_line/quoted.h"
#include "command_line/reasons.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "run_files/run_files.h"
#include "tileset/sc4_loader.h"
#include "tileset/tile_set_loader.h"
#include "tileset/tvk_format.h"

// Every message goes to standard output, as the second line after the banner; the reason
// behind a failure follows on standard error as "zandrel: PATH: REASON", as cp and gzip
// give theirs. Paths go in through %s, so a % in one is printed as it stands, and quoted
// where they hold a control character, which a terminal would act on.

const Program kProgram = {
    "zandrel",
    "Command syntax is: Zandrel Infile.sc4 Outfile.tvk\n",
    "Converts the MSX screen 4 tile set in Infile.sc4, a file of exactly 4128 bytes,\n"
    "into the 4392-byte Tavik 1.2 TVK file Outfile.tvk, which may be the same file.\n"
    "Nothing more is printed on success (status 0); on a failure one line says what\n"
    "failed, and one more on standard error says why (status 1).\n"
    "\n"
    "  -h, --help     print this help\n"
    "      --version  print the version\n",
};

namespace {

[[noreturn]] void ShowUsage() {
  std::fputs(kProgram.usage, stdout);
  End(EXIT_FAILURE);
}

// A TVK file given for the SC4 file is a slip the import mends.
[[noreturn]] void FailNotSc4(const char* path, const FileFault& fault) {
  if (fault.size == static_cast<std::int64_t>(kTvkFileSize) && TileSetKindAt(path) == TileKind::Tvk) {
    Fail(path, "is a TVK file, not an SC4 file; zandrel-import makes an SC4 file of it");
  }
  Fail(path, WrongFormatReason(fault, TileFormats::Sc4).text);
}

void Load(const char* path, TileSet& tiles) {
  FileFault fault;
  switch (LoadSc4File(path, tiles, fault)) {
  case LoadResult::Loaded:
    return;
  case LoadResult::CannotOpen:
    Print(stdout, "Unable to open SC4 file %s\n", Quoted(path).c_str());
    Fail(path, ReasonOf(fault));
  case LoadResult::NotSc4:
  case LoadResult::NotTvk:
  case LoadResult::NotTileSet:
    std::fputs("Input file is not a SC4 file.\n", stdout);
    FailNotSc4(path, fault);
  case LoadResult::CannotRead:
    Print(stdout, "Unable to read SC4 file %s\n", Quoted(path).c_str());
    Fail(path, ReasonOf(fault));
  }
}

// A TVK file may replace a TVK file, and the input itself; never another SC4 file, as
// `zandrel *.sc4` would do to the second of two, nor a file of another kind.
void RefuseToReplaceAnotherSc4(const char* input, const char* output) {
  if (AreSameFile(input, output)) {
    return;
  }
  if (const auto reason = InTheWay(output, WritesTileSet(TileKind::Tvk), "a TVK file")) {
    Print(stdout, "Unable to create TVK file %s\n", Quoted(output).c_str());
    Fail(output, reason->text);
  }
}

void Write(const char* path, const TileSet& tiles) {
  FileFault fault;
  std::size_t failed = 0;
  switch (WriteOutputsOrFault(
      {{path, "the output", "a TVK file", WritesTileSet(TileKind::Tvk), TileSetBytes(TileKind::Tvk, tiles)}},
      failed, fault)) {
  case WriteResult::Written:
    return;
  case WriteResult::CannotCreate:
    Print(stdout, "Unable to create TVK file %s\n", Quoted(path).c_str());
    break;
  case WriteResult::CannotWrite:
    Print(stdout, "Unable to write TVK file %s\n", Quoted(path).c_str());
    break;
  }
  Fail(path, ReasonOf(fault));
}

// Only the single argument asks for these, so any other run converts as it always has.
void AnswerHelpOrVersion(const char* arg) {
  if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
    ShowHelp();
  }
  if (std::strcmp(arg, "--version") == 0) {
    ShowVersion();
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
  char** paths = TakeArguments(argc, argv);
  TileSet tiles;
  Load(paths[1], tiles);
  RefuseToReplaceAnotherSc4(paths[1], paths[2]);
  // The banner goes first where the output is standard output itself, or the file behind it.
  (void)FlushStandardOutput();
  Write(paths[2], tiles);
  End(EXIT_SUCCESS);
}
