#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The layers a line of a frame takes: sprites laid on each other at the same place, each with
// one colour on the line, where a pixel shows the OR of the colours of the layers whose
// pattern bit is set there. A line's colours are a set of colour numbers 1 to 15, held as a
// mask with bit c for colour c (bit 0 unused).

using ColourSet = std::uint16_t;

// Colours 1 to 15 make any colour the OR of at most four of 1, 2, 4 and 8.
constexpr int kMostLayersNeeded = 4;

// The fewest layers whose colours give every colour of `colours` as the OR of some of them:
// 0 for no colour. Exact: every choice of up to four colours is tried once, for all sets.
int MinimumLayers(ColourSet colours);

// The layer colours of one way to write a line: colour 0 for a layer that shows nothing there.
using LayerColours = std::array<std::uint8_t, kMostLayersNeeded>;

// Every way to write `colours` in `layers` layers (at least MinimumLayers) with the fewest
// colours: each set of MinimumLayers colours that gives them all, placed on the layers in
// every order, the others 0. In a fixed order: sets by rising mask, places by rising layer.
std::vector<LayerColours> LineChoices(ColourSet colours, int layers);

// The pattern bits of layer colour `colour` on a line of `pixels` (colour indices): set where
// the pixel's colour holds every bit of it, so that each pixel shows the OR of all the layer
// colours that fit in it, which is its own colour for a choice of LineChoices.
std::uint16_t LayerRow(const std::uint8_t* pixels, int width, std::uint8_t colour);

// The colours of `width` pixels, 0 (transparent) left out.
ColourSet ColoursOf(const std::uint8_t* pixels, int width);
