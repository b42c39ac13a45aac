#!/usr/bin/env bash
# What zandrel-map costs on three hostile Tiled maps, each well-formed and small on disk but
# costly to draw: 30 tilesets naming one 4096 x 4096 picture of a few KB; 15,000 layers of
# 256 x 256 cells compressed with zlib in one TMJ; 2,000 tilesets and 1,000 layers, each cell
# in the last tileset; 2,000 tilesets naming one tileset file of 7 MB; and beside them the
# costliest map the bounds let through to the drawing.
# Each is read with --tiles, so that a map that draws is made into its name table and tiles.
# For each it prints the input's size, the run's status and first line of
# message, its peak memory and its time, as `/usr/bin/time -v` measures them, beside the bounds
# every map input keeps (256 MiB, 1 s). The program measured is build/release's zandrel-map,
# or the one given as the first argument (an older build, say, to compare). A benchmark, not a
# test: it fails only where a tool is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in python3 /usr/bin/time; do
  command -v $tool >/dev/null || { echo "bench/map_hostile.sh needs $tool" >&2; exit 1; }
done
if [[ $# -ge 1 ]]; then
  program=$(realpath "$1")
else
  cmake --preset release >/dev/null
  cmake --build --preset release --target zandrel-map >/dev/null
  program=$PWD/build/release/zandrel-map
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PYTHON'
import base64, json, random, struct, zlib

def png(width, height, rgba):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    row = b"\0" + bytes(rgba) * width
    raw = zlib.compress(row * height, 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))

def layer(i, width, height, gid):
    cells = struct.pack("<I", gid) * (width * height)
    return {"type": "tilelayer", "name": "l%d" % i, "width": width, "height": height, "encoding": "base64",
            "compression": "zlib", "data": base64.b64encode(zlib.compress(cells, 9)).decode()}

def tmj(name, width, height, tilesets, layers):
    with open(name, "w") as out:
        json.dump({"type": "map", "orientation": "orthogonal", "renderorder": "right-down",
                   "infinite": False, "width": width, "height": height, "tilewidth": 8,
                   "tileheight": 8, "tilesets": tilesets, "layers": layers}, out)

# One picture of 4096 x 4096, 30 tilesets of its 262,144 tiles of 8 x 8.
open("huge.png", "wb").write(png(4096, 4096, (40, 80, 120, 255)))
tiles = 512 * 512
tmj("pictures.tmj", 32, 24,
    [{"firstgid": 1 + i * tiles, "name": "t%d" % i, "tilewidth": 8, "tileheight": 8, "tilecount": tiles,
      "columns": 512, "image": "huge.png", "imagewidth": 4096, "imageheight": 4096} for i in range(30)],
    [layer(0, 32, 24, 1 + 29 * tiles)])

# 15,000 layers of 256 x 256 cells, one tileset.
open("small.png", "wb").write(png(8, 8, (200, 40, 40, 255)))
small = {"firstgid": 1, "name": "s", "tilewidth": 8, "tileheight": 8, "tilecount": 1, "columns": 1,
         "image": "small.png", "imagewidth": 8, "imageheight": 8}
tmj("layers.tmj", 256, 256, [small], [layer(i, 256, 256, 1) for i in range(15000)])

# 2,000 tilesets of one tile and 1,000 layers of 32 x 24 cells, every cell the last tileset's.
tmj("tilesets.tmj", 32, 24, [dict(small, firstgid=1 + i, name="s%d" % i) for i in range(2000)],
    [layer(i, 32, 24, 2000) for i in range(1000)])

# 2,000 tilesets naming one tileset file of 7 MB (a long comment before the tileset).
with open("padded.tsx", "w") as out:
    out.write('<?xml version="1.0"?>\n<!--' + "-" * (7 << 20) + '-->\n<tileset name="s" tilewidth="8" '
              'tileheight="8" tilecount="1" columns="1"><image source="small.png" width="8" height="8"/>'
              '</tileset>\n')
tmj("files.tmj", 32, 24, [{"firstgid": 1 + i, "source": "padded.tsx"} for i in range(2000)],
    [layer(0, 32, 24, 2000)])

# The costliest map the bounds let through: one picture of 4096 x 4096 pixels of noise, 30 layers
# of 256 x 256 cells of tiles at random, 4 of them drawn, each at half opacity over the last.
random.seed(1)
noise = bytes(random.getrandbits(8) for _ in range(4096 * 4 + 64))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
rows = b"".join(b"\0" + noise[y % 61:y % 61 + 4096 * 4] for y in range(4096))
open("noise.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4096, 4096, 8, 6, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))
def noisy(i):
    cells = b"".join(struct.pack("<I", random.randrange(1, 262145)) for _ in range(256 * 256))
    return {"type": "tilelayer", "name": "l%d" % i, "width": 256, "height": 256, "opacity": 0.5,
            "visible": i < 4, "encoding": "base64", "compression": "zlib",
            "data": base64.b64encode(zlib.compress(cells, 1)).decode()}
tmj("bounds.tmj", 256, 256,
    [{"firstgid": 1, "name": "n", "tilewidth": 8, "tileheight": 8, "tilecount": tiles, "columns": 512,
      "image": "noise.png", "imagewidth": 4096, "imageheight": 4096}], [noisy(i) for i in range(30)])
PYTHON

printf '%-14s %10s %6s %12s %9s  %s\n' map bytes status "peak KiB" seconds "message"
for map in pictures.tmj layers.tmj tilesets.tmj files.tmj bounds.tmj; do
  status=0
  /usr/bin/time -v -o time.txt "$program" --tiles out.sc4 "$map" out.nam 2>err.txt || status=$?
  peak=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' time.txt)
  elapsed=$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' time.txt)
  seconds=$(awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; printf "%.2f", s }' <<<"$elapsed")
  printf '%-14s %10d %6d %12d %9s  %s\n' "$map" "$(stat -c %s "$map")" "$status" "$peak" "$seconds" \
    "$(head -c 150 err.txt | head -1)"
done
echo "bounds: every map input under 262144 KiB and 1 s"
