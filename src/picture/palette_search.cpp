#include "picture/palette_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "picture/colour_distance.h"
#include "picture/row_fit.h"

namespace {

constexpr std::size_t kEntries = kPaletteColours;
constexpr std::size_t kLevelColours = 512;
constexpr std::size_t kRow = kRowPixels;
constexpr int kClusterRounds = 30;
// The most colours the search keeps apart: more than a screen of 256 x 192 pixels can hold.
constexpr std::size_t kMaxColours = 65536;
// The steps stop once neither lowers the sum by more than this share of it, which rounding
// alone could not tell from no change.
constexpr double kLeastGain = 1e-12;

using Entries = std::array<Levels, kEntries>;
using Distances = std::array<double, kEntries>;

// The picture's cells as their distinct colours, colour 0 standing for every transparent cell,
// and its rows as 8 colours each.
struct Colours {
  std::vector<Lab> labs;      // of each colour; colour 0's is not looked at
  std::vector<double> counts; // the cells of each colour
  std::vector<std::uint32_t> rows;
};

// The colour with the low `dropped` bits of each channel left out.
std::uint32_t KeyOf(const Rgba& colour, unsigned dropped) {
  return static_cast<std::uint32_t>(colour.red >> dropped) << 16u |
         static_cast<std::uint32_t>(colour.green >> dropped) << 8u |
         static_cast<std::uint32_t>(colour.blue >> dropped);
}

// The colours, each with the low `dropped` bits of its channels left out, the first of each
// standing for all; false where there are more than kMaxColours.
bool ReadColours(const PictureGrid& grid, unsigned dropped, Colours& colours) {
  colours = Colours{};
  colours.labs.emplace_back();
  colours.counts.push_back(0);
  std::unordered_map<std::uint32_t, std::uint32_t> known;
  colours.rows.reserve(grid.cells.size());
  for (const GridCell& cell : grid.cells) {
    std::uint32_t colour = 0;
    if (cell.colour.alpha != 0) {
      const auto found =
          known.try_emplace(KeyOf(cell.colour, dropped), static_cast<std::uint32_t>(colours.labs.size()));
      if (found.second) {
        if (colours.labs.size() > kMaxColours) {
          return false;
        }
        colours.labs.push_back(LabOf(cell.colour));
        colours.counts.push_back(0);
      }
      colour = found.first->second;
    }
    colours.counts[colour] += 1;
    colours.rows.push_back(colour);
  }
  return true;
}

// A screen's colours are taken as they are; a larger map's may be too many to keep each one's
// distance to every entry, and are then taken with fewer bits until they are few enough.
Colours ColoursOf(const PictureGrid& grid) {
  Colours colours;
  for (unsigned dropped = 0; !ReadColours(grid, dropped, colours); ++dropped) {
  }
  return colours;
}

std::array<Lab, kLevelColours> MsxLabs() {
  std::array<Lab, kLevelColours> labs{};
  for (std::size_t levels = 0; levels < kLevelColours; ++levels) {
    labs[levels] = LabOf(DrawnColour(static_cast<Levels>(levels)));
  }
  return labs;
}

double Square(double x) { return x * x; }

double EuclideanSquared(const Lab& first, const Lab& second) {
  return Square(first.lightness - second.lightness) + Square(first.a - second.a) + Square(first.b - second.b);
}

// A colour of the clustering: the picture's cells of one levels, by their mean.
struct Point {
  Lab lab;
  double weight = 0;
};

std::vector<Point> PointsOf(const PictureGrid& grid) {
  std::array<Point, kLevelColours> sums{};
  for (const GridCell& cell : grid.cells) {
    if (cell.colour.alpha != 0) {
      const Lab lab = LabOf(cell.colour);
      Point& sum = sums[cell.levels];
      sum.lab = {sum.lab.lightness + lab.lightness, sum.lab.a + lab.a, sum.lab.b + lab.b};
      sum.weight += 1;
    }
  }
  std::vector<Point> points;
  for (const Point& sum : sums) {
    if (sum.weight > 0) {
      points.push_back(
          {{sum.lab.lightness / sum.weight, sum.lab.a / sum.weight, sum.lab.b / sum.weight}, sum.weight});
    }
  }
  return points;
}

// The heaviest point first, then each time the point farthest from the centres so far,
// weighted by its cells.
std::vector<Lab> SeedCentres(const std::vector<Point>& points, std::size_t count) {
  std::vector<Lab> centres;
  std::vector<double> nearest(points.size(), std::numeric_limits<double>::max());
  std::size_t next = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    next = points[i].weight > points[next].weight ? i : next;
  }
  while (centres.size() < count) {
    centres.push_back(points[next].lab);
    double farthest = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
      nearest[i] = std::min(nearest[i], EuclideanSquared(points[i].lab, centres.back()));
      if (points[i].weight * nearest[i] > farthest) {
        farthest = points[i].weight * nearest[i];
        next = i;
      }
    }
  }
  return centres;
}

std::size_t NearestCentre(const Lab& lab, const std::vector<Lab>& centres) {
  std::size_t best = 0;
  for (std::size_t c = 1; c < centres.size(); ++c) {
    if (EuclideanSquared(lab, centres[c]) < EuclideanSquared(lab, centres[best])) {
      best = c;
    }
  }
  return best;
}

// Weighted k-means over the points, each centre then the MSX2 colour of the least summed
// distance to its points, for the entries from `first` on.
Entries ClusteredEntries(const PictureGrid& grid, const std::array<Lab, kLevelColours>& msx,
                         std::size_t first) {
  const std::vector<Point> points = PointsOf(grid);
  Entries entries{};
  if (points.empty() || first >= kEntries) {
    return entries;
  }
  std::vector<Lab> centres = SeedCentres(points, std::min(points.size(), kEntries - first));
  std::vector<std::size_t> cluster(points.size(), 0);
  for (int round = 0; round < kClusterRounds; ++round) {
    std::vector<Point> sums(centres.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      cluster[i] = NearestCentre(points[i].lab, centres);
      Point& sum = sums[cluster[i]];
      const double w = points[i].weight;
      sum.lab = {sum.lab.lightness + w * points[i].lab.lightness, sum.lab.a + w * points[i].lab.a,
                 sum.lab.b + w * points[i].lab.b};
      sum.weight += w;
    }
    for (std::size_t c = 0; c < centres.size(); ++c) {
      if (sums[c].weight > 0) {
        centres[c] = {sums[c].lab.lightness / sums[c].weight, sums[c].lab.a / sums[c].weight,
                      sums[c].lab.b / sums[c].weight};
      }
    }
  }
  for (std::size_t c = 0; c < centres.size(); ++c) {
    double best = std::numeric_limits<double>::max();
    for (std::size_t levels = 0; levels < kLevelColours; ++levels) {
      double sum = 0;
      for (std::size_t i = 0; i < points.size(); ++i) {
        sum += cluster[i] == c ? points[i].weight * Ciede2000(points[i].lab, msx[levels]) : 0;
      }
      if (sum < best) {
        best = sum;
        entries[c + first] = static_cast<Levels>(levels);
      }
    }
  }
  return entries;
}

// The alternation: each colour's distance to each entry, each row's pair, and which entry
// each row's cells are shown in.
class Search {
public:
  // Entries below `firstFree` keep the colours they are set to.
  Search(const Colours& colours, const std::array<Lab, kLevelColours>& msx, std::size_t firstFree = 1)
      : colours_(colours), msx_(msx), firstFree_(firstFree) {
    distances_.assign(colours.labs.size(), Distances{});
    distances_[0].fill(kWrongTransparency);
    distances_[0][0] = 0;
    for (std::size_t colour = 1; colour < distances_.size(); ++colour) {
      distances_[colour][0] = kWrongTransparency;
    }
    shownIn_.assign(colours.rows.size(), 0);
  }

  void SetEntry(std::size_t entry, Levels levels) {
    entries_[entry] = levels;
    for (std::size_t colour = 1; colour < distances_.size(); ++colour) {
      distances_[colour][entry] = Ciede2000(colours_.labs[colour], msx_[levels]);
    }
  }

  const Entries& entries() const { return entries_; }

  // Every row at its best pair, as FitRow picks it; answers the sum.
  double FitRows() {
    double total = 0;
    for (std::size_t start = 0; start < colours_.rows.size(); start += kRow) {
      total += FitRow(start);
    }
    return total;
  }

  // Every entry that cells are shown in takes the colour of the least summed distance to
  // them, found by stepping to a better neighbour in levels; the others the colour nearest
  // the cell shown worst. Answers whether any entry changed.
  bool MoveEntries() {
    std::array<std::vector<std::uint32_t>, kEntries> shown;
    std::vector<double> worst(colours_.labs.size(), 0);
    for (std::size_t at = 0; at < colours_.rows.size(); ++at) {
      const std::uint32_t colour = colours_.rows[at];
      shown[shownIn_[at]].push_back(colour);
      worst[colour] = std::max(worst[colour], distances_[colour][shownIn_[at]]);
    }
    bool changed = false;
    std::vector<std::size_t> unused;
    for (std::size_t entry = firstFree_; entry < kEntries; ++entry) {
      if (shown[entry].empty()) {
        unused.push_back(entry);
      } else {
        changed = MoveEntry(entry, shown[entry]) || changed;
      }
    }
    for (const std::size_t entry : unused) {
      const auto colour =
          static_cast<std::size_t>(std::max_element(worst.begin(), worst.end()) - worst.begin());
      if (colour == 0 || worst[colour] == 0) {
        break;
      }
      worst[colour] = 0;
      const Levels levels = NearestMsx(colours_.labs[colour]);
      if (levels != entries_[entry]) {
        SetEntry(entry, levels);
        changed = true;
      }
    }
    return changed;
  }

private:
  double FitRow(std::size_t start) {
    std::array<const Distances*, kRow> row{};
    for (std::size_t x = 0; x < kRow; ++x) {
      row[x] = &distances_[colours_.rows[start + x]];
    }
    std::size_t bestLow = 0;
    std::size_t bestHigh = 0;
    double bestCost = std::numeric_limits<double>::max();
    for (std::size_t low = 0; low < kEntries; ++low) {
      for (std::size_t high = low; high < kEntries; ++high) {
        double cost = 0;
        for (const Distances* d : row) {
          cost += std::min((*d)[low], (*d)[high]);
        }
        if (cost < bestCost) {
          bestLow = low;
          bestHigh = high;
          bestCost = cost;
        }
      }
    }
    for (std::size_t x = 0; x < kRow; ++x) {
      shownIn_[start + x] =
          static_cast<std::uint8_t>((*row[x])[bestLow] <= (*row[x])[bestHigh] ? bestLow : bestHigh);
    }
    return bestCost;
  }

  Levels NearestMsx(const Lab& lab) const {
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t levels = 0; levels < kLevelColours; ++levels) {
      const double distance = Ciede2000(lab, msx_[levels]);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = levels;
      }
    }
    return static_cast<Levels>(best);
  }

  bool MoveEntry(std::size_t entry, std::vector<std::uint32_t>& shown) {
    std::sort(shown.begin(), shown.end());
    // The colours shown in the entry, each once with its cells.
    std::vector<std::pair<std::uint32_t, double>> weighted;
    for (const std::uint32_t colour : shown) {
      if (!weighted.empty() && weighted.back().first == colour) {
        weighted.back().second += 1;
      } else {
        weighted.emplace_back(colour, 1);
      }
    }
    std::array<double, kLevelColours> costs{};
    costs.fill(-1);
    const auto cost = [&](Levels levels) {
      if (costs[levels] < 0) {
        double sum = 0;
        for (const auto& [colour, count] : weighted) {
          sum += count * Ciede2000(colours_.labs[colour], msx_[levels]);
        }
        costs[levels] = sum;
      }
      return costs[levels];
    };
    Levels best = entries_[entry];
    // Colour 0 is transparent and never shown in an entry above 0, so no colour here is 0.
    for (bool stepped = true; stepped;) {
      stepped = false;
      const Levels from = best;
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dg = -1; dg <= 1; ++dg) {
          for (int db = -1; db <= 1; ++db) {
            const int r = RedLevel(from) + dr;
            const int g = GreenLevel(from) + dg;
            const int b = BlueLevel(from) + db;
            if (r < 0 || r > 7 || g < 0 || g > 7 || b < 0 || b > 7) {
              continue;
            }
            const Levels next = PackLevels(r, g, b);
            if (cost(next) < cost(best)) {
              best = next;
              stepped = true;
            }
          }
        }
      }
    }
    if (best == entries_[entry]) {
      return false;
    }
    SetEntry(entry, best);
    return true;
  }

  const Colours& colours_;
  const std::array<Lab, kLevelColours>& msx_;
  std::size_t firstFree_;
  Entries entries_{};
  std::vector<Distances> distances_;
  std::vector<std::uint8_t> shownIn_;
};

} // namespace

PaletteChoice SearchPalette(const PictureGrid& grid, const std::vector<Levels>& kept) {
  const Colours colours = ColoursOf(grid);
  const std::array<Lab, kLevelColours> msx = MsxLabs();
  const std::size_t firstFree = 1 + std::min(kept.size(), kEntries - 1);
  Search search(colours, msx, firstFree);
  Entries start = ClusteredEntries(grid, msx, firstFree);
  std::copy_n(kept.begin(), firstFree - 1, start.begin() + 1);
  for (std::size_t entry = 1; entry < kEntries; ++entry) {
    search.SetEntry(entry, start[entry]);
  }
  PaletteChoice choice;
  choice.levels = start;
  choice.startDistance = search.FitRows();
  choice.distance = choice.startDistance;
  while (search.MoveEntries()) {
    const double distance = search.FitRows();
    if (distance > choice.distance) {
      break; // only rounding can raise it; the palette before stands
    }
    const bool lower = distance < choice.distance * (1 - kLeastGain);
    choice.levels = search.entries();
    choice.distance = distance;
    if (!lower) {
      break;
    }
  }
  return choice;
}

double PaletteDistance(const PictureGrid& grid, const std::array<Levels, kPaletteColours>& levels) {
  const Colours colours = ColoursOf(grid);
  const std::array<Lab, kLevelColours> msx = MsxLabs();
  Search search(colours, msx);
  for (std::size_t entry = 1; entry < kEntries; ++entry) {
    search.SetEntry(entry, levels[entry]);
  }
  return search.FitRows();
}
