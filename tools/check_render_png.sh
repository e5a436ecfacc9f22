#!/bin/sh
# Runs ov_render on a file at each resolution given and checks its PNG pages: as many as
# expected, each of the size given for that resolution, the first with dark text pixels on it.
# Usage: check_render_png.sh OV_RENDER FILE OUTPUT_FOLDER PAGES DPI:WIDTHxHEIGHT...
set -eu
render=$1 file=$2 out=$3 pages=$4
shift 4
status=0
for request in "$@"; do
  dpi=${request%%:*}
  size=${request#*:}
  rm -rf "$out/$dpi"
  "$render" "$file" "$out/$dpi" "$dpi"
  python3 - "$out/$dpi" "$pages" "$size" <<'PY' || status=1
import struct, sys, zlib, os
folder, pages, size = sys.argv[1], int(sys.argv[2]), sys.argv[3]
want_w, want_h = (int(v) for v in size.split("x"))
names = sorted(n for n in os.listdir(folder) if n.startswith("page-") and n.endswith(".png"))
status = 0
if len(names) != pages:
    print(f"{folder}: {len(names)} pages, expected {pages}", file=sys.stderr)
    status = 1

def dark_pixels(path):
    data = open(path, "rb").read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            w, h, depth, color = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[color]
    assert depth == 8, "8-bit samples expected"
    raw, stride, prev, dark, row_at = zlib.decompress(idat), w * channels, bytearray(w * channels), 0, 0
    for _ in range(h):
        kind, line = raw[row_at], bytearray(raw[row_at + 1:row_at + 1 + stride])
        row_at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        dark += sum(1 for x in range(0, stride, channels) if line[x] < 128)
        prev = line
    return w, h, dark

for name in names:
    data = open(os.path.join(folder, name), "rb").read(24)
    w, h = struct.unpack(">II", data[16:24])
    print(f"{folder}/{name}: {w}x{h}")
    if (w, h) != (want_w, want_h):
        print(f"  expected {want_w}x{want_h}", file=sys.stderr)
        status = 1
# The text of the first page, a full page of it, is painted (decoding in Python: one page is enough).
if names:
    w, h, dark = dark_pixels(os.path.join(folder, names[0]))
    print(f"{folder}/{names[0]}: {dark} dark pixels")
    if dark < w * h // 200:
        print("  no text painted", file=sys.stderr)
        status = 1
sys.exit(status)
PY
done
exit $status
