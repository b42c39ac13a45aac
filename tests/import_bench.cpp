// Imports a 512 x 512 RGBA picture of noise, 128 x 128 random colours each a 4 x 4 square, with
// --fit: every row clashes, so every row is fitted. Run under callgrind for its instructions.

#include <cstdio>

#include "import_pictures.h"
#include "picture/picture_import.h"

int main() {
  // The same noise every run, and the same bench/import.sh imports.
  const DecodedImage image = RgbaNoise(16);
  ImportOptions options;
  options.fit = true;
  TileSet tiles{};
  ImportReport report;
  const ImportResult result = ImportPicture(image, options, tiles, report);
  std::printf("result %d, %d rows changed\n", static_cast<int>(result), report.rowsChanged);
  return result == ImportResult::Imported ? 0 : 1;
}
