#pragma once

#include "programs/map/arguments.h"
#include "run_files/run_files.h"
#include <string>
#include <vector>

// Every file the run writes, by what a refusal calls it.
struct Written {
  std::string path;
  const char* what;
  bool tiles;
  Writes writes;               // what it is, for the rule of what it may replace
  std::string kind;            // what a file of another kind in its way is told it is
  const char* edits = nullptr; // for the tiles, the base, which they may be written over
};

std::vector<std::string> TilesPaths(const Arguments& arguments);

std::vector<Written> WrittenFiles(const Arguments& arguments, const std::vector<std::string>& tilesPaths);

// No output may take the place of a file the run reads, which would be lost on a failure; but
// the tiles may be the base, which is read whole before anything is written. `what` is what the
// file is to the run: "the tiles would replace t.tsx, the Tiled tileset the map names".
void RefuseToReplaceRead(const std::vector<Written>& written, const char* read, const char* what, bool base);

// No output may take the place of a file the run reads, nor of one another, nor of a file of
// another kind.
void RefuseToReplaceWhatIsRead(const Arguments& arguments, const std::vector<Written>& written);

// The outputs to write, their bytes still to be given.
std::vector<RunOutput> OutputsOf(const std::vector<Written>& written);
