#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The layers a line of a frame takes: sprites laid on each other at the same place, each with
// one colour on the line, where a pixel shows the OR of the colours of the layers whose
// pattern bit is set there. A line's colours are a set of colour numbers 1 to 15, held as a
// mask with bit c for colour c (bit 0 unused).
//
// A palette may hold one colour at several entries, so that more ORs give it: a pixel of that
// colour may show as any of them, and a line takes the fewest layers over all those choices.

using ColourSet = std::uint16_t;

constexpr int kLineColours = 16; // colour numbers 0 to 15

// Colours 1 to 15 make any colour the OR of at most four of 1, 2, 4 and 8.
constexpr int kMostLayersNeeded = 4;

// For each entry, every entry from 1 to 15 that shows its colour, itself among them (entry 0
// none: it shows nothing).
using SameColours = std::array<ColourSet, kLineColours>;

// A palette whose entries all differ.
SameColours DistinctColours();

// The fewest layers of every set of colours on a palette: built once a palette, as the search
// for every set at once takes a fraction of a millisecond.
struct LayerTable {
  SameColours same{};
  std::vector<std::uint8_t> uLayers; // by set of colours 1 to 15, bit c - 1 for colour c
};

LayerTable MakeLayerTable(const SameColours& same);

// The fewest layers whose colours give every colour of `colours` as the OR of some of them, or
// as the OR of some of them equal to one of that colour's entries: 0 for no colour. Exact:
// every choice of up to four colours is tried once, for all sets.
int MinimumLayers(const LayerTable& table, ColourSet colours);
int MinimumLayers(ColourSet colours); // on a palette whose entries all differ

// The layer colours of one way to write a line: colour 0 for a layer that shows nothing there.
using LayerColours = std::array<std::uint8_t, kMostLayersNeeded>;

// For each colour of a line the entry it shows as: itself, or another of its colour.
using ShownAs = std::array<std::uint8_t, kLineColours>;

struct LineWay {
  LayerColours colours{};
  ShownAs uShownAs{};
};

// Every way to write `colours` in `layers` layers (at least MinimumLayers) with the fewest
// colours: each set of MinimumLayers colours that gives them all, placed on the layers in
// every order, the others 0; each colour shown as its lowest entry that the set gives. In a
// fixed order: sets by rising mask, places by rising layer.
std::vector<LineWay> LineChoices(const LayerTable& table, ColourSet colours, int layers);
std::vector<LineWay> LineChoices(ColourSet colours, int layers);

// The pattern bits of layer colour `colour` on a line of `pixels` (colour indices): set where
// the entry the pixel shows as holds every bit of it, so that each pixel shows the OR of all
// the layer colours that fit in it, which is that entry for a way of LineChoices.
std::uint16_t LayerRow(const std::uint8_t* pixels, int width, const ShownAs& shownAs, std::uint8_t colour);

// The colours of `width` pixels, 0 (transparent) left out.
ColourSet ColoursOf(const std::uint8_t* pixels, int width);
