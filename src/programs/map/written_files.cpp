#include "programs/map/written_files.h"

#include "command_line/program.h"
#include "command_line/reasons.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include <optional>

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
  std::vector<Written> written = {{arguments.output, "the output", false}};
  for (const std::string& tiles : tilesPaths) {
    written.push_back({tiles, "the tiles", true});
  }
  if (arguments.metatileTable != nullptr) {
    written.push_back({arguments.metatileTable, "the table of --metatile-table", false});
  }
  if (arguments.clashPicture != nullptr) {
    written.push_back({arguments.clashPicture, "the picture of --show-clashes", false});
  }
  return written;
}

// No output may take the place of a file the run reads, which would be lost on a failure; but
// the tiles may be the base, which is read whole before anything is written.
void RefuseToReplaceRead(const std::vector<Written>& written, const char* read, bool base) {
  for (const Written& output : written) {
    if (!(base && output.tiles) && AreSameFile(output.path.c_str(), read)) {
      Fail(output.path.c_str(), (std::string(output.what) + " would replace a file the run reads").c_str());
    }
  }
}

// No output may take the place of a file the run reads, nor of one another, nor of a tile set
// where it writes no tiles.
void RefuseToReplaceWhatIsRead(const Arguments& arguments, const std::vector<Written>& written) {
  RefuseToReplaceRead(written, arguments.input, false);
  if (arguments.base != nullptr) {
    RefuseToReplaceRead(written, arguments.base, true);
  }
  if (arguments.palette != nullptr) {
    RefuseToReplaceRead(written, arguments.palette, false);
  }
  // A BLOAD screen may replace one; any other output no tile set.
  const auto writing =
      arguments.format == NamesFormat::Bload ? std::optional<TileKind>(TileKind::Bload) : std::nullopt;
  if (const auto reason = TileSetInTheWay(arguments.output, writing, "a name table")) {
    Fail(arguments.output, reason->text);
  }
  for (std::size_t i = 1; i < written.size(); ++i) {
    const char* path = written[i].path.c_str();
    for (std::size_t j = 0; j < i; ++j) {
      if (written[j].path == written[i].path || AreSameFile(path, written[j].path.c_str())) {
        Fail(path, (std::string(written[i].what) + " would replace " + written[j].what).c_str());
      }
    }
    if (written[i].tiles) {
      if (const auto reason = TileSetInTheWay(path, arguments.tilesKind, "the tiles")) {
        Fail(path, reason->text);
      }
    }
  }
}
