#!/usr/bin/env bash
# Prints src/cartridge/cartridge_code.cpp: z80/cartridge.asm, z80/load_tables.asm and the
# runtime included, as pasmo assembles it; or, given "sprites",
# src/cartridge/sprite_cartridge_code.cpp of z80/sprites_cartridge.asm; or, given "level",
# src/cartridge/level_cartridge_code.cpp of z80/level_cartridge.asm. The build takes the bytes
# from there, so that it needs no assembler; the tests check that they are still these.
#   z80/cartridge_code.sh >src/cartridge/cartridge_code.cpp
#   z80/cartridge_code.sh sprites >src/cartridge/sprite_cartridge_code.cpp
#   z80/cartridge_code.sh level >src/cartridge/level_cartridge_code.cpp
set -euo pipefail
cd "$(dirname "$0")"
case ${1:-} in
"") source=cartridge.asm header=cartridge_code.h name=kCartridgeCode ;;
sprites) source=sprites_cartridge.asm header=sprite_cartridge_code.h name=kSpriteCartridgeCode ;;
level) source=level_cartridge.asm header=level_cartridge_code.h name=kLevelCartridgeCode ;;
*) echo "usage: z80/cartridge_code.sh [sprites|level]" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pasmo "$source" "$work/code.bin" >&2
echo "// z80/$source as pasmo assembles it, at 4000h, made by z80/cartridge_code.sh."
echo "#include \"cartridge/$header\""
echo
echo '// clang-format off'
echo "const std::size_t ${name}Size = $(wc -c <"$work/code.bin");"
echo
echo "const std::uint8_t ${name}[] = {"
od -An -v -tu1 -w16 "$work/code.bin" | sed 's/  */ /g; s/^ //; s/ $//; s/ /, /g; s/$/,/; s/^/    /'
echo '};'
echo '// clang-format on'
