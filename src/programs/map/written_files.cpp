#include "programs/map/written_files.h"

#include "command_line/program.h"
#include "command_line/quoted.h"
#include "names/name_table.h"
#include "platform/file_system.h"

namespace {

// "tiles.sc4" as "tiles-2.sc4" for bank 2.
std::string BankFileName(const char* path, int bank) {
  const std::string name = path;
  const std::size_t dot = name.size() - 4; // the ending is .sc4 or .tvk
  return name.substr(0, dot) + "-" + std::to_string(bank) + name.substr(dot);
}

} // namespace

std::vector<std::string> TilesPaths(const Arguments& arguments) {
  std::vector<std::string> paths;
  if (arguments.tiles == nullptr) {
    return paths;
  }
  if (arguments.banks == 1) {
    paths.emplace_back(arguments.tiles);
  } else {
    for (int bank = 1; bank <= kMaxBanks; ++bank) {
      paths.push_back(BankFileName(arguments.tiles, bank));
    }
  }
  return paths;
}

std::vector<Written> WrittenFiles(const Arguments& arguments, const std::vector<std::string>& tilesPaths) {
  const FileKind bytes = arguments.format == NamesFormat::Bload ? FileKind::ScreenBload
                         : arguments.format == NamesFormat::Rom ? FileKind::Cartridge
                                                                : FileKind::Data;
  const char* subject = arguments.format == NamesFormat::Bload ? "a screen-4 BLOAD image"
                        : arguments.format == NamesFormat::Rom ? "an MSX cartridge"
                                                               : "a name table";
  std::vector<Written> written = {{arguments.output, "the output", false,
                                   WritesFormat("zandrel-map", TextStyleOf(arguments.format), bytes),
                                   WhatIsWritten(subject, TextStyleOf(arguments.format))}};
  const Writes tilesKind = WritesTileSet(arguments.tilesKind);
  for (const std::string& tiles : tilesPaths) {
    written.push_back({tiles, "the tiles", true, tilesKind,
                       arguments.tilesKind == TileKind::Sc4 ? "an SC4 tile set" : "a TVK tile set",
                       arguments.base});
  }
  if (arguments.metatileTable != nullptr) {
    written.push_back({arguments.metatileTable, "the table of --metatile-table", false,
                       Writes{FileKind::Data}, "a metatile table"});
  }
  if (arguments.clashPicture != nullptr) {
    written.push_back({arguments.clashPicture, "the picture of --show-clashes", false, Writes{FileKind::Png},
                       "a PNG picture"});
  }
  return written;
}

// No output may take the place of a file the run reads, which would be lost on a failure; but
// the tiles may be the base, which is read whole before anything is written.
void RefuseToReplaceRead(const std::vector<Written>& written, const char* read, const char* what, bool base) {
  for (const Written& output : written) {
    if (!(base && output.tiles) && AreSameFile(output.path.c_str(), read)) {
      Fail(output.path.c_str(),
           (std::string(output.what) + " would replace " + Quoted(read) + ", " + what).c_str());
    }
  }
}

// No output may take the place of a file the run reads, nor of one another, nor of a tile set
// where it writes no tiles.
void RefuseToReplaceWhatIsRead(const Arguments& arguments, const std::vector<Written>& written) {
  RefuseToReplaceRead(written, arguments.input, "the input", false);
  if (arguments.base != nullptr) {
    RefuseToReplaceRead(written, arguments.base, "the base", true);
  }
  if (arguments.palette != nullptr) {
    RefuseToReplaceRead(written, arguments.palette, "the palette file", false);
  }
  for (const char* sheet : arguments.sprites) {
    RefuseToReplaceRead(written, sheet, "a sprite sheet", false);
  }
  RefuseOutputsInTheWay(OutputsOf(written));
}

std::vector<RunOutput> OutputsOf(const std::vector<Written>& written) {
  std::vector<RunOutput> outputs;
  outputs.reserve(written.size());
  for (const Written& file : written) {
    outputs.push_back({file.path, file.what, file.kind, file.writes, {}, file.edits});
  }
  return outputs;
}
