#pragma once

#include "programs/map/arguments.h"

// Writes OUT.png and OUT.tsx, which names it.
void MakeTileset(const Arguments& arguments);
