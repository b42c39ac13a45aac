#include "pack_order/pack_order.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pack_order/row_options.h"
#include "tileset/sc4_format.h"
#include "zx0/zx0_pack.h"

namespace {

// A ZX0 stream repeats a byte cheaply from the last offset and copies runs of bytes from any
// offset, so the search makes rows like the rows just before them: the row above, and the
// same row of the tile before, 8 rows back. Which way round a row of two colours is best
// depends on the whole table, so it tries a few rules, packs each result and keeps the smallest;
// then it turns the rows of one pair of colours at a time (see PairTurns), keeping each turn
// that packs smaller.

// How the rows of two colours are turned: to look most like their neighbours, with the set
// colour the higher or the lower, as they are, or with the set colour PairTurns gives their pair.
enum class Turn { LikeNeighbours, SetHigher, SetLower, AsTheyAre, ByPair };

// A pair of colours a < b as a * 16 + b.
constexpr std::size_t kPairs = 256;

// The colour the rows of each pair of colours are set in, where Turn::ByPair: all of a pair's
// rows one way round, as a tile set drawn with one colour for the letters over another holds
// them however its colours are numbered.
using PairTurns = std::array<std::uint8_t, kPairs>;

// The most pairs' turns the search tries, those of the pairs of the most rows first: each costs
// a packing of both tables, about 15 ms here.
constexpr std::size_t kMostPairTries = 48;

// How the rows of one colour are written: with the bytes most like their neighbours', as they
// are, as pattern 0x00 (0xFF) with the hidden nibble of the row above, or, where they are
// pattern 0x00 or 0xFF over two nibbles, turned as the rows of two colours are, which keeps
// the hidden nibble's own order.
enum class Single { LikeNeighbours, AsTheyAre, ClearLikeAbove, SetLikeAbove, TurnedAsPairs };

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

TileSet OrderedBy(const TileSet& tiles, const Rule& rule, const PairTurns& pairTurns = {}) {
  TileSet made = tiles;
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
    int likeness = Likeness(made, i, chosen, rule.far);
    const auto consider = [&](TileRow row) {
      const int rowLikeness = Likeness(made, i, row, rule.far);
      if (rowLikeness > likeness) {
        chosen = row;
        likeness = rowLikeness;
      }
    };
    if (colour >= 0 && rule.single == Single::LikeNeighbours) {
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

// The tile set with the rows of each pair of colours all one way round, from the way most of
// them are in `start`: each pair's rows turned the other way in turn, kept where that packs
// smaller, and the pairs gone over again while a turn was kept. `size` is what it packs to.
TileSet TurnedByPairs(const TileSet& tiles, const TileSet& start, std::size_t& size) {
  constexpr Rule kByPair{Turn::ByPair, Single::LikeNeighbours, 8};
  PairTurns pairTurns{};
  const std::vector<std::size_t> pairs = PairsOf(start, pairTurns);
  TileSet turned = OrderedBy(tiles, kByPair, pairTurns);
  size = PackedTablesSize(turned);
  std::size_t tries = 0;
  for (bool kept = true; kept && tries < kMostPairTries;) {
    kept = false;
    for (std::size_t p = 0; p < pairs.size() && tries < kMostPairTries; ++p, ++tries) {
      const std::size_t pair = pairs[p];
      pairTurns[pair] = OtherOf(pair, pairTurns[pair]);
      const TileSet made = OrderedBy(tiles, kByPair, pairTurns);
      const std::size_t madeSize = PackedTablesSize(made);
      if (madeSize < size) {
        turned = made;
        size = madeSize;
        kept = true;
      } else {
        pairTurns[pair] = OtherOf(pair, pairTurns[pair]);
      }
    }
  }
  return turned;
}

} // namespace

TileSet PackOrderOf(const TileSet& tiles) {
  TileSet best = tiles;
  std::size_t bestSize = PackedTablesSize(tiles);
  const auto keep = [&](const TileSet& made) {
    const std::size_t size = PackedTablesSize(made);
    if (size < bestSize) {
      best = made;
      bestSize = size;
    }
  };
  for (const Rule& rule : kRules) {
    keep(OrderedBy(tiles, rule));
  }
  std::size_t turnedSize = 0;
  const TileSet turned = TurnedByPairs(tiles, best, turnedSize);
  if (turnedSize < bestSize) {
    best = turned;
  }
  return best;
}
