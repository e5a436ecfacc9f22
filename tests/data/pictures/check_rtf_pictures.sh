#!/usr/bin/env bash
# Opens the RTF picture groups that the image object writes for the picture fixtures in
# LibreOffice (headless) and prints where each picture landed, for a goal size of 2880 x 1440
# twips: from the PDF, the placement of each bitmap in points (144 x 72; a metafile's shapes are
# paths, so only a bitmap inside it shows there); from the first page rendered at 96 pixels per
# inch, the box of everything not white in pixels (192 x 96, a little less for a drawing with
# a white margin). Not run by the tests or CI.
# Usage: check_rtf_pictures.sh <test build folder>   (default build/test)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/test}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/rtf" "$work/pdf"
OV_RTF_PICTURE_DIR="$work/rtf" "$build/tests/engine/model/test_model" \
  --gtest_filter='ImageObjectTest.RTFPictureGroupsReadBackToTheSamePictures' > /dev/null
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/pdf" \
  "$work"/rtf/*.rtf > /dev/null 2>&1
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to png --outdir "$work/png" \
  "$work"/rtf/*.rtf > /dev/null 2>&1
python3 - "$work"/pdf/*.pdf "$work"/png/*.png <<'PY'
import re, struct, sys, zlib

def placements(path):
    pdf = open(path, 'rb').read()
    placed = []
    for m in re.finditer(rb'stream\r?\n(.*?)\r?\nendstream', pdf, re.S):
        try:
            data = zlib.decompress(m.group(1))
        except zlib.error:
            data = m.group(1)
        for p in re.finditer(rb'([\d.]+) 0 0 ([\d.]+) [-\d.]+ [-\d.]+ cm\s*/\w+ Do', data):
            placed.append('%s x %s pt' % (p.group(1).decode(), p.group(2).decode()))
    return ', '.join(placed) or 'no bitmap placed'

def ink_box(path):
    d = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(d):
        n, kind = struct.unpack('>I4s', d[pos:pos + 8])
        body = d[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            w, h, _, ctype = struct.unpack('>IIBB', body[:10])
        elif kind == b'IDAT':
            idat += body
    bpp = {0: 1, 2: 3, 4: 2, 6: 4}[ctype]
    raw, stride, prev, i = zlib.decompress(idat), w * bpp, bytearray(w * bpp), 0
    xs, ys = [], []
    for y in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(w):
            if min(line[x * bpp:x * bpp + min(bpp, 3)]) < 240:
                xs.append(x)
                ys.append(y)
        prev = line
    return '%d x %d px' % (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if xs else 'nothing drawn'

for path in sys.argv[1:]:
    name = path.rsplit('/', 1)[-1]
    print('%-28s %s' % (name, placements(path) if name.endswith('.pdf') else ink_box(path)))
PY
