#pragma once

// The two streams: Current (version 2) stores the high part of each offset's code inverted,
// Classic (version 1), which older Z80 unpackers read, stores it plain. Nothing else differs,
// so a table packs to the same size in either.
enum class Zx0Version { Classic = 1, Current = 2 };
