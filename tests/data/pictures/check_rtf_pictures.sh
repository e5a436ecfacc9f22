#!/usr/bin/env bash
# Opens the RTF picture groups that the image object writes for the picture fixtures in
# LibreOffice (headless, to PDF) and prints where each picture landed: the width and height
# of its placement in points (goal 2880 x 1440 twips = 144 x 72 points). Not run by the tests
# or CI. Usage: check_rtf_pictures.sh <test build folder>   (default build/test)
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
python3 - "$work"/pdf/*.pdf <<'PY'
import re, sys, zlib
for path in sys.argv[1:]:
    pdf = open(path, 'rb').read()
    placed = []
    for m in re.finditer(rb'stream\r?\n(.*?)\r?\nendstream', pdf, re.S):
        try:
            data = zlib.decompress(m.group(1))
        except zlib.error:
            data = m.group(1)
        for p in re.finditer(rb'([\d.]+) 0 0 ([\d.]+) [-\d.]+ [-\d.]+ cm\s*/\w+ Do', data):
            placed.append('%s x %s pt' % (p.group(1).decode(), p.group(2).decode()))
    print('%-28s %s' % (path.rsplit('/', 1)[-1], ', '.join(placed) or 'no picture placed'))
PY
