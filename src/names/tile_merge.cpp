#include "names/tile_merge.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "picture/colour_distance.h"
#include "picture/row_fit.h"

namespace {

constexpr std::size_t kSide = 8;
constexpr std::size_t kPixels = kSide * kSide;
constexpr std::size_t kEntries = kPaletteColours;

using TilePixels = std::array<std::uint8_t, kPixels>;
// For each pixel of a tile and each index, what showing that pixel in that index costs over
// all the cells of a group.
using PixelCosts = std::array<std::array<double, kEntries>, kPixels>;
using EntryDistances = std::array<std::array<double, kEntries>, kEntries>;

// The distance between each two indices' colours; index 0 is transparent.
EntryDistances DistancesOf(const ImportPalette& palette) {
  const PaletteLabs labs = LabsOf(palette);
  EntryDistances distances{};
  for (std::size_t i = 0; i < kEntries; ++i) {
    for (std::size_t j = 0; j < kEntries; ++j) {
      if (i == 0 || j == 0) {
        distances[i][j] = i == j ? 0 : kWrongTransparency;
      } else {
        distances[i][j] = palette.levels[i] == palette.levels[j] ? 0 : Ciede2000(labs[i], labs[j]);
      }
    }
  }
  return distances;
}

TilePixels PixelsOfCell(const MapPicture& map, std::size_t cell) {
  TilePixels pixels{};
  for (std::size_t line = 0; line < kSide; ++line) {
    const RowIndices& row = map.rows[cell * kSide + line];
    for (std::size_t x = 0; x < kSide; ++x) {
      pixels[line * kSide + x] = static_cast<std::uint8_t>(row[x] & 0x0Fu);
    }
  }
  return pixels;
}

// The indices that stand for each colour of the palette: the lowest of each, and 0.
std::vector<std::size_t> DistinctEntries(const ImportPalette& palette) {
  std::vector<std::size_t> entries = {0};
  for (std::size_t i = 1; i < kEntries; ++i) {
    if (std::find(palette.levels.begin() + 1, palette.levels.begin() + static_cast<std::ptrdiff_t>(i),
                  palette.levels[i]) == palette.levels.begin() + static_cast<std::ptrdiff_t>(i)) {
      entries.push_back(i);
    }
  }
  return entries;
}

// The tile of the least cost for `costs`, each row its best pair; answers the cost.
double BestTile(const PixelCosts& costs, const std::vector<std::size_t>& entries, TilePixels* tile) {
  double total = 0;
  for (std::size_t line = 0; line < kSide; ++line) {
    const auto* row = costs.data() + line * kSide;
    double best = std::numeric_limits<double>::max();
    std::size_t bestLow = 0;
    std::size_t bestHigh = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      for (std::size_t j = i; j < entries.size(); ++j) {
        double cost = 0;
        for (std::size_t x = 0; x < kSide && cost < best; ++x) {
          cost += std::min(row[x][entries[i]], row[x][entries[j]]);
        }
        if (cost < best) {
          best = cost;
          bestLow = entries[i];
          bestHigh = entries[j];
        }
      }
    }
    total += best;
    if (tile != nullptr) {
      for (std::size_t x = 0; x < kSide; ++x) {
        (*tile)[line * kSide + x] =
            static_cast<std::uint8_t>(row[x][bestLow] <= row[x][bestHigh] ? bestLow : bestHigh);
      }
    }
  }
  return total;
}

PixelCosts Sum(const PixelCosts& first, const PixelCosts& second) {
  PixelCosts sum{};
  for (std::size_t p = 0; p < kPixels; ++p) {
    for (std::size_t i = 0; i < kEntries; ++i) {
      sum[p][i] = first[p][i] + second[p][i];
    }
  }
  return sum;
}

// Tiles made one, and the cells that show them.
struct Group {
  PixelCosts costs{};
  double cost = 0; // of its best tile
  std::vector<std::size_t> cells;
  bool merged = false;
  bool alive = true;
};

// A merge of two groups and what it adds: exactly, or where not yet worked out, at least, as
// the sum over the pixels of each one's best index alone, which no tile of two colours a row
// beats. A group's version counts its merges, so that a candidate made before one is known.
struct Candidate {
  double added = 0;
  std::size_t first = 0; // below second
  std::size_t second = 0;
  unsigned firstVersion = 0;
  unsigned secondVersion = 0;
  bool exact = false;
};

// The least added first, then the lowest pair.
struct Later {
  bool operator()(const Candidate& x, const Candidate& y) const {
    if (x.added != y.added) {
      return x.added > y.added;
    }
    return x.first != y.first ? x.first > y.first : x.second > y.second;
  }
};

// The merges, least added first: a candidate is worked out exactly only when its bound comes
// to the top, so that most pairs never are.
class Merge {
public:
  Merge(std::vector<Group>& groups, const std::vector<std::size_t>& entries)
      : groups_(groups), entries_(entries), versions_(groups.size(), 0) {
    for (std::size_t a = 0; a < groups.size(); ++a) {
      for (std::size_t b = a + 1; b < groups.size(); ++b) {
        queue_.push(Bound(a, b));
      }
    }
  }

  // Merges the two groups whose merge adds least; answers what it added.
  double MergeBest() {
    for (;;) {
      Candidate top = queue_.top();
      queue_.pop();
      if (!groups_[top.first].alive || !groups_[top.second].alive ||
          versions_[top.first] != top.firstVersion || versions_[top.second] != top.secondVersion) {
        continue;
      }
      if (!top.exact) {
        top.added = BestTile(Sum(groups_[top.first].costs, groups_[top.second].costs), entries_, nullptr) -
                    groups_[top.first].cost - groups_[top.second].cost;
        top.exact = true;
        queue_.push(top);
        continue;
      }
      Join(top.first, top.second);
      return top.added;
    }
  }

private:
  Candidate Bound(std::size_t a, std::size_t b) const {
    double sum = 0;
    for (std::size_t p = 0; p < kPixels; ++p) {
      double best = std::numeric_limits<double>::max();
      for (const std::size_t i : entries_) {
        best = std::min(best, groups_[a].costs[p][i] + groups_[b].costs[p][i]);
      }
      sum += best;
    }
    return {sum - groups_[a].cost - groups_[b].cost, a, b, versions_[a], versions_[b], false};
  }

  void Join(std::size_t a, std::size_t b) {
    Group& kept = groups_[a];
    kept.costs = Sum(kept.costs, groups_[b].costs);
    kept.cost = BestTile(kept.costs, entries_, nullptr);
    kept.cells.insert(kept.cells.end(), groups_[b].cells.begin(), groups_[b].cells.end());
    kept.merged = true;
    ++versions_[a];
    groups_[b].alive = false;
    groups_[b].cells.clear();
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      if (groups_[g].alive && g != a) {
        queue_.push(Bound(std::min(a, g), std::max(a, g)));
      }
    }
  }

  std::vector<Group>& groups_;
  const std::vector<std::size_t>& entries_;
  std::vector<unsigned> versions_;
  std::priority_queue<Candidate, std::vector<Candidate>, Later> queue_;
};

// How far the rows of the cells from `first` to `end` lie from the drawing: the summed distance
// of each pixel to the colour it is drawn in (`drawn`, or where that is empty the pixel of
// `before`), over the opaque pixels of the drawing.
class DrawingDistance {
public:
  DrawingDistance(const ImportPalette& palette, const std::vector<Rgba>& drawn, const MapPicture& before)
      : labs_(LabsOf(palette)), drawn_(drawn), before_(before), entryDistances_(DistancesOf(palette)) {}

  double Mean(const std::vector<RowIndices>& rows, std::size_t first, std::size_t end) {
    double sum = 0;
    std::size_t opaque = 0;
    for (std::size_t row = first * kSide; row < end * kSide; ++row) {
      for (std::size_t x = 0; x < kSide; ++x) {
        const std::size_t index = rows[row][x] & 0x0Fu;
        if (drawn_.empty()) {
          const std::size_t was = before_.rows[row][x] & 0x0Fu;
          sum += entryDistances_[was][index];
          opaque += was != 0 ? 1 : 0;
          continue;
        }
        const Rgba& colour = drawn_[row * kSide + x];
        if (colour.alpha == 0) {
          sum += index == 0 ? 0 : kWrongTransparency;
          continue;
        }
        ++opaque;
        sum += index == 0 ? kWrongTransparency : DistancesTo(colour)[index];
      }
    }
    return opaque == 0 ? 0 : sum / static_cast<double>(opaque);
  }

private:
  // The distance of a colour to each entry, worked out once a colour.
  const std::array<double, kEntries>& DistancesTo(const Rgba& colour) {
    const auto key = static_cast<std::uint32_t>(colour.red << 16u | colour.green << 8u | colour.blue);
    const auto found = known_.try_emplace(key);
    if (found.second) {
      const Lab lab = LabOf(colour);
      for (std::size_t i = 1; i < kEntries; ++i) {
        found.first->second[i] = Ciede2000(lab, labs_[i]);
      }
    }
    return found.first->second;
  }

  PaletteLabs labs_;
  const std::vector<Rgba>& drawn_;
  const MapPicture& before_;
  EntryDistances entryDistances_;
  std::map<std::uint32_t, std::array<double, kEntries>> known_;
};

// Merges the tiles of the cells of rows `top` to `top + height`; false where there are too
// many to start from.
bool MergeBank(MapPicture& map, const MapPicture& before, int top, int height, int maxTiles, std::size_t bank,
               MergeReport& report) {
  const EntryDistances distances = DistancesOf(map.palette);
  const std::vector<std::size_t> entries = DistinctEntries(map.palette);
  std::array<std::uint8_t, kEntries> uLowest{};
  for (std::size_t i = 1; i < kEntries; ++i) {
    uLowest[i] =
        static_cast<std::uint8_t>(*std::find_if(entries.begin() + 1, entries.end(), [&](std::size_t e) {
          return map.palette.levels[e] == map.palette.levels[i];
        }));
  }
  std::vector<Group> groups;
  std::map<TilePixels, std::size_t> known;
  const auto width = static_cast<std::size_t>(map.width);
  const std::size_t first = static_cast<std::size_t>(top) * width;
  const std::size_t end = first + static_cast<std::size_t>(height) * width;
  for (std::size_t cell = first; cell < end; ++cell) {
    TilePixels pixels = PixelsOfCell(map, cell);
    for (std::uint8_t& uIndex : pixels) {
      uIndex = uLowest[uIndex];
    }
    const auto found = known.try_emplace(pixels, groups.size());
    if (found.second) {
      groups.emplace_back();
      if (groups.size() > static_cast<std::size_t>(kMaxMergedTiles)) {
        report.before[bank] = static_cast<int>(groups.size());
        return false;
      }
    }
    Group& group = groups[found.first->second];
    group.cells.push_back(cell);
    for (std::size_t p = 0; p < kPixels; ++p) {
      for (std::size_t i = 0; i < kEntries; ++i) {
        group.costs[p][i] += distances[pixels[p]][i];
      }
    }
  }
  report.before[bank] = static_cast<int>(groups.size());
  report.after[bank] = report.before[bank];
  if (groups.size() <= static_cast<std::size_t>(maxTiles)) {
    return true;
  }
  DrawingDistance drawing(map.palette, before.drawn, before);
  report.meanBefore[bank] = drawing.Mean(map.rows, first, end);
  // Cells of one tile cost nothing shown as it, which is one of the tiles of least cost.
  Merge merge(groups, entries);
  for (std::size_t count = groups.size(); count > static_cast<std::size_t>(maxTiles); --count) {
    static_cast<void>(merge.MergeBest());
  }
  for (const Group& group : groups) {
    if (group.alive && group.merged) {
      TilePixels tile{};
      static_cast<void>(BestTile(group.costs, entries, &tile));
      for (const std::size_t cell : group.cells) {
        for (std::size_t line = 0; line < kSide; ++line) {
          std::copy_n(tile.begin() + static_cast<std::ptrdiff_t>(line * kSide), kSide,
                      map.rows[cell * kSide + line].begin());
        }
      }
    }
  }
  report.after[bank] = maxTiles;
  report.meanAfter[bank] = drawing.Mean(map.rows, first, end);
  return true;
}

} // namespace

MergeResult MergeTiles(MapPicture& map, int bankCount, int maxTiles, MergeReport& report) {
  report = MergeReport{};
  report.bankCount = bankCount;
  if (bankCount != 1 && (map.width != kScreenWidth || map.height != kScreenHeight)) {
    return MergeResult::NotAScreen;
  }
  // The drawing is the map's, and is not copied.
  MapPicture merged;
  merged.width = map.width;
  merged.height = map.height;
  merged.palette = map.palette;
  merged.rows = map.rows;
  const MapPicture& original = map;
  for (int bank = 0; bank < bankCount; ++bank) {
    const int top = bankCount == 1 ? 0 : bank * kBankHeight;
    const int height = bankCount == 1 ? map.height : kBankHeight;
    if (!MergeBank(merged, original, top, height, maxTiles, static_cast<std::size_t>(bank), report)) {
      return MergeResult::TooManyTiles;
    }
  }
  map.rows = std::move(merged.rows);
  return MergeResult::Merged;
}
