// Imports a 512 x 512 RGBA picture of noise, 128 x 128 random colours each a 4 x 4 square, with
// --fit: every row clashes, so every row is fitted. Run under callgrind for its instructions.

#include <cstdio>
#include <random>

#include "import_pictures.h"
#include "picture/picture_import.h"

int main() {
  const int scale = 4;
  DecodedImage image = RgbaPicture(scale, 16);
  std::mt19937 random(16); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same noise every run
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const auto colour = static_cast<unsigned>(random());
      PaintCell(image, scale, x, y,
                Opaque(static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                       static_cast<std::uint8_t>(colour >> 16)));
    }
  }
  ImportOptions options;
  options.fit = true;
  TileSet tiles{};
  ImportReport report;
  const ImportResult result = ImportPicture(image, options, tiles, report);
  std::printf("result %d, %d rows changed\n", static_cast<int>(result), report.rowsChanged);
  return result == ImportResult::Imported ? 0 : 1;
}
