#!/usr/bin/env bash
# What zandrel-map costs. Builds the release preset, then prints the instructions valgrind's
# callgrind counts for whole runs (start-up, reading, decoding, numbering and writing) of
# zandrel-map on a 256 x 192 screen picture (32 x 24 cells of bricks' tiles, every cell its own
# place in the tile set) and on a Tiled map of 256 x 256 cells in CSV, and of zandrel-import on
# the bricks picture at scale 1, 128 x 128, the largest picture of tiles at that scale. Fails
# where a tool is missing, a run fails, or the screen costs more than 3 times the import.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in valgrind python3; do
  command -v $tool >/dev/null || { echo "bench/map.sh needs $tool" >&2; exit 1; }
done

cmake --preset release >/dev/null
cmake --build --preset release --target zandrel-map zandrel-import zandrel-preview >/dev/null
bin=$PWD/build/release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/zandrel-preview" --scale 1 examples/bricks.sc4 "$work/tiles.png"
"$bin/zandrel-map" --tileset "$work/bricks.tsx" --scale 1 examples/bricks.sc4
cd "$work"
# The screen: 32 x 24 cells, cell (x, y) tile (x + 7 y) mod 256 of the tile set's picture.
python3 - <<'PYTHON'
import struct, zlib

def chunks(data):
    out = bytearray()
    for kind, body in data:
        out += struct.pack(">I", len(body)) + kind + body
        out += struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    return bytes(out)

def read_png(path):
    data = open(path, "rb").read()
    at, parts = 8, {}
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        parts.setdefault(kind, b"")
        parts[kind] += data[at + 8:at + 8 + length]
        at += 12 + length
    return parts

parts = read_png("tiles.png")
width, height, depth = struct.unpack(">IIB", parts[b"IHDR"][:9])
raw = zlib.decompress(parts[b"IDAT"])
stride = (width * depth + 7) // 8
lines = [raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)] for y in range(height)]
assert depth == 4 and all(raw[y * (stride + 1)] == 0 for y in range(height)), "the preview's rows are unfiltered"

def pixel(x, y):
    byte = lines[y][x // 2]
    return byte >> 4 if x % 2 == 0 else byte & 15

rows = bytearray()
for y in range(192):
    rows.append(0)
    line = []
    for x in range(256):
        tile = (x // 8 + 7 * (y // 8)) % 256
        line.append(pixel(tile % 16 * 8 + x % 8, tile // 16 * 8 + y % 8))
    rows += bytes((line[i] << 4) | line[i + 1] for i in range(0, 256, 2))
header = struct.pack(">IIBBBBB", 256, 192, 4, 3, 0, 0, 0)
other = [(k, parts[k]) for k in (b"PLTE", b"tRNS") if k in parts]
open("screen.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunks([(b"IHDR", header)] + other +
                                                             [(b"IDAT", zlib.compress(bytes(rows))), (b"IEND", b"")]))
csv = ",\n".join(",".join(str((x + 7 * y) % 256 + 1) for x in range(256)) for y in range(256))
open("level.tmx", "w").write(
    '<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.8" orientation="orthogonal" width="256" height="256" '
    'tilewidth="8" tileheight="8" infinite="0">\n<tileset firstgid="1" source="bricks.tsx"/>\n'
    '<layer id="1" name="level" width="256" height="256">\n<data encoding="csv">\n' + csv + "\n</data>\n</layer>\n</map>\n")
PYTHON

# The instructions of a whole run of the command, as callgrind counts them.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

echo "whole runs (callgrind):"
printf '  %-58s %14s\n' run instructions
screen=$(instructions "$bin/zandrel-map" --tiles screen.sc4 screen.png screen.nam)
printf '  %-58s %14s\n' "zandrel-map, a 256 x 192 screen picture" "$screen"
level=$(instructions "$bin/zandrel-map" level.tmx level.nam)
printf '  %-58s %14s\n' "zandrel-map, a Tiled map of 256 x 256 cells (CSV)" "$level"
import=$(instructions "$bin/zandrel-import" tiles.png tiles.sc4)
printf '  %-58s %14s\n' "zandrel-import, a 128 x 128 picture of tiles" "$import"
[[ $(wc -c <level.nam) == 65536 && $(wc -c <screen.nam) == 768 ]] || { echo "a run wrote no whole name table" >&2; exit 1; }
((screen <= 3 * import)) || { echo "the screen takes $screen instructions, more than 3 x $import" >&2; exit 1; }
