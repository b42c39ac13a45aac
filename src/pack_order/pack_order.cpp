#include "pack_order/pack_order.h"

#include "pack_order/row_options.h"
#include "tileset/sc4_format.h"
#include "zx0/zx0_pack.h"

namespace {

// A ZX0 stream repeats a byte cheaply from the last offset and copies runs of bytes from any
// offset, so the search makes rows like the rows just before them: the row above, and the
// same row of the tile before, 8 rows back. Which way round a row of two colours is best
// depends on the whole table, so it tries a few rules, packs each result and keeps the smallest.

// How the rows of two colours are turned: to look most like their neighbours, with the set
// colour the higher or the lower, or as they are.
enum class Turn { LikeNeighbours, SetHigher, SetLower, AsTheyAre };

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

TileRow TurnedBy(Turn turn, TileRow row) {
  const bool setHigher = (row.uColour & 0x0Fu) > (row.uColour >> 4);
  if ((turn == Turn::SetHigher && !setHigher) || (turn == Turn::SetLower && setHigher)) {
    return Inverted(row);
  }
  return row;
}

TileSet OrderedBy(const TileSet& tiles, const Rule& rule) {
  TileSet made = tiles;
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    const TileRow own = RowOf(tiles, i);
    const int colour = SingleColourOf(own);
    const bool turned =
        colour < 0 || (rule.single == Single::TurnedAsPairs && (own.uColour >> 4) != (own.uColour & 0x0Fu));
    TileRow chosen = turned ? TurnedBy(rule.turn, own) : own;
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
  return best;
}
