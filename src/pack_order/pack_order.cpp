#include "pack_order/pack_order.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include "pack_order/row_options.h"
#include "tileset/sc4_format.h"
#include "zx0/zx0_pack.h"

namespace {

// A ZX0 stream repeats a byte cheaply from the last offset and copies runs of bytes from any
// offset, so the search makes rows like the rows just before them: the row above, and the
// same row of the tile before, 8 rows back. Which way round a row of two colours is best
// depends on the whole table, so it tries a few rules, packs each result and keeps the smallest;
// then it searches how to turn the rows of each pair of colours (see PairTurns and PairSearch),
// packing each try, since a pair's best turn depends on the turns of the others.

// How the rows of two colours are turned: to look most like their neighbours, with the set
// colour the higher or the lower, as they are, or with the set colour PairTurns gives their pair.
enum class Turn { LikeNeighbours, SetHigher, SetLower, AsTheyAre, ByPair };

// A pair of colours a < b as a * 16 + b.
constexpr std::size_t kPairs = 256;

// The colour the rows of each pair of colours are set in, where Turn::ByPair: all of a pair's
// rows one way round, as a tile set drawn with one colour for the letters over another holds
// them however its colours are numbered.
using PairTurns = std::array<std::uint8_t, kPairs>;

// How the rows of one colour are written: with the bytes most like their neighbours', as they
// are, as pattern 0x00 (0xFF) with the hidden nibble of the row above, where they are pattern
// 0x00 or 0xFF over two nibbles turned as the rows of two colours are, which keeps the hidden
// nibble's own order, or with the colour byte of the nearest row of two colours on the same
// line that shows their colour (see LineColours), else like their neighbours: the rows a font
// leaves empty then take the colours of its letters' lines over the same background, and the
// colour table repeats by tile.
enum class Single { LikeNeighbours, AsTheyAre, ClearLikeAbove, SetLikeAbove, TurnedAsPairs, LikeLine };

struct Rule {
  Turn turn;
  Single single;
  std::size_t far; // the second neighbour, rows back, or 0 for the row above only
};

constexpr Rule kRules[] = {
    {Turn::AsTheyAre, Single::LikeNeighbours, 8},
    {Turn::LikeNeighbours, Single::LikeNeighbours, 8},
    {Turn::LikeNeighbours, Single::LikeNeighbours, 0},
    {Turn::SetHigher, Single::LikeNeighbours, 8},
    {Turn::SetLower, Single::LikeNeighbours, 8},
    {Turn::SetHigher, Single::AsTheyAre, 0},
    {Turn::SetLower, Single::AsTheyAre, 0},
    {Turn::LikeNeighbours, Single::AsTheyAre, 8},
    {Turn::SetHigher, Single::ClearLikeAbove, 0},
    {Turn::SetLower, Single::ClearLikeAbove, 0},
    {Turn::SetHigher, Single::SetLikeAbove, 0},
    {Turn::SetLower, Single::SetLikeAbove, 0},
    {Turn::SetHigher, Single::TurnedAsPairs, 0},
    {Turn::SetLower, Single::TurnedAsPairs, 0},
};

TileRow RowOf(const TileSet& tiles, std::size_t i) { return {tiles.uPatterns[i], tiles.uColours[i]}; }

// How many of the row's two bytes equal those of the rows 1 and `far` back in `made`.
int Likeness(const TileSet& made, std::size_t i, TileRow row, std::size_t far) {
  int likeness = 0;
  for (const std::size_t back : {std::size_t{1}, far}) {
    if (back != 0 && i >= back) {
      likeness += (row.uPattern == made.uPatterns[i - back] ? 1 : 0) +
                  (row.uColour == made.uColours[i - back] ? 1 : 0);
    }
  }
  return likeness;
}

unsigned SetColourOf(TileRow row) { return row.uColour & 0x0Fu; }
unsigned ClearColourOf(TileRow row) { return row.uColour >> 4; }

std::size_t PairOf(TileRow row) {
  const unsigned set = SetColourOf(row);
  const unsigned clear = ClearColourOf(row);
  return set < clear ? set * 16 + clear : clear * 16 + set;
}

TileRow TurnedBy(Turn turn, const PairTurns& pairTurns, TileRow row) {
  const bool setHigher = SetColourOf(row) > ClearColourOf(row);
  if ((turn == Turn::SetHigher && !setHigher) || (turn == Turn::SetLower && setHigher) ||
      (turn == Turn::ByPair && SetColourOf(row) != pairTurns[PairOf(row)])) {
    return Inverted(row);
  }
  return row;
}

// For each row of one colour, the colour byte of the nearest row of two colours that shows its
// colour on the same line of a tile (the same row number, 8 rows apart), as the rule turns it:
// before it where there is one, as a copy reaches back, else after; -1 where none is.
std::array<int, kPatternsSize> LineColours(const TileSet& tiles, const Rule& rule,
                                           const PairTurns& pairTurns) {
  std::array<int, kPatternsSize> colours{};
  colours.fill(-1);
  std::array<std::array<int, 16>, 8> last{}; // by line and colour
  for (int pass = 0; pass < 2; ++pass) {
    for (std::array<int, 16>& line : last) {
      line.fill(-1);
    }
    for (std::size_t n = 0; n < kPatternsSize; ++n) {
      const std::size_t i = pass == 0 ? n : kPatternsSize - 1 - n;
      const TileRow own = RowOf(tiles, i);
      const int colour = SingleColourOf(own);
      std::array<int, 16>& line = last[i % 8];
      if (colour < 0) {
        const TileRow turned = TurnedBy(rule.turn, pairTurns, own);
        line[SetColourOf(turned)] = line[ClearColourOf(turned)] = turned.uColour;
      } else if (colours[i] < 0) {
        colours[i] = line[static_cast<std::size_t>(colour)];
      }
    }
  }
  return colours;
}

TileSet OrderedBy(const TileSet& tiles, const Rule& rule, const PairTurns& pairTurns = {}) {
  TileSet made = tiles;
  std::array<int, kPatternsSize> lineColours{};
  if (rule.single == Single::LikeLine) {
    lineColours = LineColours(tiles, rule, pairTurns);
  }
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    const TileRow own = RowOf(tiles, i);
    const int colour = SingleColourOf(own);
    const bool turned =
        colour < 0 || (rule.single == Single::TurnedAsPairs && (own.uColour >> 4) != (own.uColour & 0x0Fu));
    TileRow chosen = turned ? TurnedBy(rule.turn, pairTurns, own) : own;
    if (colour >= 0 && i > 0 &&
        (rule.single == Single::ClearLikeAbove || rule.single == Single::SetLikeAbove)) {
      chosen = SingleColourRowsNear(colour, RowOf(made, i - 1))
                   .rows[rule.single == Single::ClearLikeAbove ? 0 : 1];
    }
    bool onLine = false;
    if (colour >= 0 && rule.single == Single::LikeLine && lineColours[i] >= 0) {
      const auto line = static_cast<std::uint8_t>(lineColours[i]);
      if (ClearColourOf({0, line}) == static_cast<unsigned>(colour)) {
        chosen = {0x00, line};
        onLine = true;
      } else if (SetColourOf({0, line}) == static_cast<unsigned>(colour)) {
        chosen = {0xFF, line};
        onLine = true;
      }
    }
    int likeness = Likeness(made, i, chosen, rule.far);
    const auto consider = [&](TileRow row) {
      const int rowLikeness = Likeness(made, i, row, rule.far);
      if (rowLikeness > likeness) {
        chosen = row;
        likeness = rowLikeness;
      }
    };
    if (colour >= 0 && !onLine &&
        (rule.single == Single::LikeNeighbours || rule.single == Single::LikeLine)) {
      for (const std::size_t back : {std::size_t{1}, rule.far}) {
        if (back != 0 && i >= back) {
          for (const TileRow row : SingleColourRowsNear(colour, RowOf(made, i - back)).rows) {
            consider(row);
          }
        }
      }
    } else if (colour < 0 && rule.turn == Turn::LikeNeighbours) {
      consider(Inverted(own));
    }
    made.uPatterns[i] = chosen.uPattern;
    made.uColours[i] = chosen.uColour;
  }
  return made;
}

// The pairs of colours of the rows of two colours, those of the most rows first, and the
// colour each is set in by most of its rows in `tiles` (the higher where as many are each way).
std::vector<std::size_t> PairsOf(const TileSet& tiles, PairTurns& pairTurns) {
  std::array<int, kPairs> rows{};
  std::array<int, kPairs> setLower{};
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    const TileRow row = RowOf(tiles, i);
    if (SingleColourOf(row) < 0) {
      const std::size_t pair = PairOf(row);
      ++rows[pair];
      setLower[pair] += SetColourOf(row) < ClearColourOf(row) ? 1 : 0;
    }
  }
  std::vector<std::size_t> pairs;
  for (std::size_t pair = 0; pair < kPairs; ++pair) {
    if (rows[pair] > 0) {
      pairs.push_back(pair);
      pairTurns[pair] = static_cast<std::uint8_t>(2 * setLower[pair] > rows[pair] ? pair >> 4 : pair & 0x0Fu);
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [&rows](std::size_t a, std::size_t b) { return rows[a] > rows[b]; });
  return pairs;
}

// The other colour of the pair.
std::uint8_t OtherOf(std::size_t pair, std::uint8_t colour) {
  return static_cast<std::uint8_t>(colour == (pair >> 4) ? pair & 0x0Fu : pair >> 4);
}

} // namespace

std::size_t PackedTablesSize(const TileSet& tiles) {
  const Sc4Bytes sc4 = Sc4BytesOf(tiles);
  std::size_t size = 0;
  for (const Block& block : kSc4Layout) {
    if (block.content == Content::Patterns || block.content == Content::Colours) {
      size += PackedSizeZx0(sc4.data() + block.offset, block.size);
    }
  }
  return size;
}

namespace {

// The most packings the search of the pairs' turns makes, over all its starts, which bounds its
// time: each packs both tables, some 4 to 9 ms here.
constexpr int kMostPairPackings = 120;

struct Packed {
  TileSet tiles;
  std::size_t size;
};

// Every pair's rows turned to set the colour that shows fewer pixels in the rows of two colours
// of the whole tile set (the higher where as many): the background of a font shows in every row
// of its letters, whatever their colours, and most of each row's pixels. (Where a font has two
// backgrounds, a letters' colour may show in more rows than one of them, not in more pixels.)
PairTurns RarerColourSet(const TileSet& tiles, const std::vector<std::size_t>& pairs) {
  std::array<int, 16> pixels{};
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    const TileRow row = RowOf(tiles, i);
    if (SingleColourOf(row) < 0) {
      int set = 0;
      for (unsigned bits = row.uPattern; bits != 0; bits &= bits - 1) {
        ++set;
      }
      pixels[SetColourOf(row)] += set;
      pixels[ClearColourOf(row)] += 8 - set;
    }
  }
  PairTurns turns{};
  for (const std::size_t pair : pairs) {
    const std::size_t low = pair >> 4;
    const std::size_t high = pair & 0x0Fu;
    turns[pair] = static_cast<std::uint8_t>(pixels[low] < pixels[high] ? low : high);
  }
  return turns;
}

// Searches the pairs' turns from a few starts, each time flipping one pair at a time, keeping
// each flip that packs smaller, over the pairs again until none does; the smallest found wins.
class PairSearch {
public:
  PairSearch(const TileSet& tiles, std::vector<std::size_t> pairs)
      : tiles_(tiles), pairs_(std::move(pairs)) {}

  // From `turns`, the rows of one colour written as `single` says, with at most `packings`
  // packings; `best` is kept where this finds smaller. A start tried before is not tried again.
  void From(PairTurns turns, Single single, int packings, Packed& best) {
    if (Tried(turns, single)) {
      return;
    }
    starts_.push_back({turns, single});
    const int end = packings_ + packings;
    const Rule rule{Turn::ByPair, single, 8};
    std::size_t size = 0;
    if (!Size(rule, turns, end, size, best)) {
      return;
    }
    for (bool kept = true; kept;) {
      kept = false;
      for (const std::size_t pair : pairs_) {
        turns[pair] = OtherOf(pair, turns[pair]);
        std::size_t flipped = 0;
        if (!Size(rule, turns, end, flipped, best)) {
          return;
        }
        if (flipped < size) {
          size = flipped;
          kept = true;
        } else {
          turns[pair] = OtherOf(pair, turns[pair]);
        }
      }
    }
  }

  int Packings() const { return packings_; }

private:
  struct Start {
    PairTurns turns;
    Single single;
  };

  bool Tried(const PairTurns& turns, Single single) const {
    return std::any_of(starts_.begin(), starts_.end(), [&](const Start& start) {
      return start.single == single && std::all_of(pairs_.begin(), pairs_.end(), [&](std::size_t pair) {
               return start.turns[pair] == turns[pair];
             });
    });
  }

  // What the turns pack to, `best` kept where smaller; false once `end` packings are spent.
  bool Size(const Rule& rule, const PairTurns& turns, int end, std::size_t& size, Packed& best) {
    if (packings_ >= end) {
      return false;
    }
    ++packings_;
    const TileSet made = OrderedBy(tiles_, rule, turns);
    size = PackedTablesSize(made);
    if (size < best.size) {
      best = {made, size};
    }
    return true;
  }

  const TileSet& tiles_;
  const std::vector<std::size_t> pairs_;
  std::vector<Start> starts_;
  int packings_ = 0;
};

} // namespace

TileSet PackOrderOf(const TileSet& tiles) {
  Packed best{tiles, PackedTablesSize(tiles)};
  for (const Rule& rule : kRules) {
    const TileSet made = OrderedBy(tiles, rule);
    const std::size_t size = PackedTablesSize(made);
    if (size < best.size) {
      best = {made, size};
    }
  }
  // The pairs' turns start where the background of a font, or the ground of a tile set, is
  // clear, the rows of one colour written by their line and by their neighbours, then from
  // the turns most rows have in the smallest so far.
  PairTurns majority{};
  std::vector<std::size_t> pairs = PairsOf(best.tiles, majority);
  const PairTurns rarerSet = RarerColourSet(tiles, pairs);
  PairSearch search(tiles, std::move(pairs));
  const struct {
    const PairTurns& turns;
    Single single;
  } starts[] = {
      {rarerSet, Single::LikeLine},
      {rarerSet, Single::LikeNeighbours},
      {majority, Single::LikeNeighbours},
  };
  // Each start gets its share of the packings left, what one leaves going to those after it.
  for (std::size_t s = 0; s < std::size(starts); ++s) {
    const int share = (kMostPairPackings - search.Packings()) / static_cast<int>(std::size(starts) - s);
    search.From(starts[s].turns, starts[s].single, share, best);
  }
  return best.tiles;
}
