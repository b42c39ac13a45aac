#pragma once

#include "programs/map/arguments.h"
#include <string>
#include <vector>

// Every file the run writes, by what a refusal calls it.
struct Written {
  std::string path;
  const char* what;
  bool tiles;
};

std::vector<std::string> TilesPaths(const Arguments& arguments);

std::vector<Written> WrittenFiles(const Arguments& arguments, const std::vector<std::string>& tilesPaths);

// No output may take the place of a file the run reads, which would be lost on a failure; but
// the tiles may be the base, which is read whole before anything is written.
void RefuseToReplaceRead(const std::vector<Written>& written, const char* read, bool base);

// No output may take the place of a file the run reads, nor of one another, nor of a tile set
// where it writes no tiles.
void RefuseToReplaceWhatIsRead(const Arguments& arguments, const std::vector<Written>& written);
