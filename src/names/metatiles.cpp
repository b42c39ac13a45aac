/*
 * Cuts a name table into equal blocks and numbers the distinct ones through an ordered map keyed
 * by their tile numbers. Results gather in locals and are moved out at the end, so a refusal
 * leaves the caller's metatiles untouched.
 */
#include "names/metatiles.h"

#include <cstddef>
#include <map>
#include <utility>

namespace {

// The tile numbers of the block at `column`, `row` (in blocks), row by row.
std::vector<std::uint8_t> BlockAt(const std::vector<std::uint8_t>& uNames, int width, int blockWidth,
                                  int blockHeight, int column, int row) {
  std::vector<std::uint8_t> uBlock;
  uBlock.reserve(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight));
  for (int y = 0; y < blockHeight; ++y) {
    // With width 32 and blocks of 2 x 2, column 3, row 1, y 1 starts at (1 * 2 + 1) * 32 + 3 * 2 =
    // 102.
    const auto from = uNames.begin() + static_cast<std::ptrdiff_t>(row * blockHeight + y) * width +
                      static_cast<std::ptrdiff_t>(column) * blockWidth;
    uBlock.insert(uBlock.end(), from, from + blockWidth);
  }
  return uBlock;
}

} // namespace

MetatilesResult MakeMetatiles(const std::vector<std::uint8_t>& uNames, int width, int height, int blockWidth,
                              int blockHeight, Metatiles& metatiles, int& count) {
  // Block sides of 0 would divide by zero here, so callers must rule them out.
  if (width % blockWidth != 0 || height % blockHeight != 0) {
    return MetatilesResult::NotWhole;
  }
  Metatiles made;
  made.width = width / blockWidth;
  made.height = height / blockHeight;
  made.blockWidth = blockWidth;
  made.blockHeight = blockHeight;
  std::map<std::vector<std::uint8_t>, int> numbers; // the metatile each block's tiles take
  std::vector<int> blocks;
  blocks.reserve(static_cast<std::size_t>(made.width) * static_cast<std::size_t>(made.height));
  for (int row = 0; row < made.height; ++row) {
    for (int column = 0; column < made.width; ++column) {
      std::vector<std::uint8_t> uBlock = BlockAt(uNames, width, blockWidth, blockHeight, column, row);
      // The size is read before the insertion, so the first block takes 0; a repeated block keeps
      // its earlier number.
      const auto [at, fresh] = numbers.try_emplace(uBlock, static_cast<int>(numbers.size()));
      if (fresh) {
        made.uTable.insert(made.uTable.end(), uBlock.begin(), uBlock.end());
      }
      blocks.push_back(at->second);
    }
  }
  // Checked only after the whole map, so that count is the full total.
  if (numbers.size() > static_cast<std::size_t>(kMaxMetatiles)) {
    count = static_cast<int>(numbers.size());
    return MetatilesResult::TooMany;
  }
  made.count = static_cast<int>(numbers.size());
  // Numbers are at most 255 by now, so narrowing to bytes loses nothing.
  made.uNumbers.assign(blocks.begin(), blocks.end());
  metatiles = std::move(made);
  return MetatilesResult::Made;
}
