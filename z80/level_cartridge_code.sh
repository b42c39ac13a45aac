#!/usr/bin/env bash
# Prints src/cartridge/level_cartridge_code.cpp: z80/level_cartridge.asm, z80/load_tables.asm
# and the runtime included, as pasmo assembles it. The build takes the bytes from there, so that
# it needs no assembler; the tests check that they are still these.
#   z80/level_cartridge_code.sh >src/cartridge/level_cartridge_code.cpp
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pasmo level_cartridge.asm "$work/code.bin" >&2
echo '// z80/level_cartridge.asm as pasmo assembles it, at 4000h, made by z80/level_cartridge_code.sh.'
echo '#include "cartridge/level_cartridge_code.h"'
echo
echo '// clang-format off'
echo "const std::size_t kLevelCartridgeCodeSize = $(wc -c <"$work/code.bin");"
echo
echo 'const std::uint8_t kLevelCartridgeCode[] = {'
od -An -v -tu1 -w16 "$work/code.bin" | sed 's/  */ /g; s/^ //; s/ $//; s/ /, /g; s/$/,/; s/^/    /'
echo '};'
echo '// clang-format on'
