#pragma once

#include <string>
#include <vector>

#include "test_files.h"

// A screen-4 BLOAD image on the emulated MSX2: openMSX with the C-BIOS ROMs shows it as
// SCREEN 4:BLOAD"FILE",S:COLOR=RESTORE would (msx_screen.tcl), sprites enabled.

// What of openMSX and xvfb-run, which the shots need, this host lacks, or empty.
std::string MissingEmulator();

// The colour indices openMSX shows for the image at `bload`, 256 x 192 row by row, told by the
// palette that starts `sc4` (16 colours that all differ), shot in the directory `dir`; empty,
// with a failure added, where a shot holds a colour of no index.
// `environment` adds to msx_screen.tcl's settings ("ZANDREL_SPRITES_16=1").
std::vector<int> ShownOnMsx(const std::string& bload, const Bytes& sc4, const std::string& dir,
                            const std::vector<std::string>& environment = {});

// The same for the cartridge at `rom` (16 KiB), shot once its CPU waits at a halt of its own.
std::vector<int> ShownByCartridge(const std::string& rom, const Bytes& sc4, const std::string& dir);

// The same for each of the first `pages` pages of a cartridge that shows them one after another,
// each shot at its first halt; empty where the run failed.
std::vector<std::vector<int>> ShownByCartridgePages(const std::string& rom, const Bytes& sc4,
                                                    const std::string& dir, std::size_t pages);
