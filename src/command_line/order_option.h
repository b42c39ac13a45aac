#pragma once

// --order, which zandrel-export and zandrel-import take alike: "own", the tile set's bytes as
// they are (the default), or "pack", each row's bytes chosen to pack smallest.

inline constexpr char kOrderNeeds[] = "an order: own or pack";

// Whether `given`, --order's value or null where it was not given, asks for the pack order;
// any other value than own or pack is a usage error.
bool IsPackOrder(const char* given);
