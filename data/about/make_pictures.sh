#!/usr/bin/env bash
# Remakes the pictures of the about box and splash screen with ImageMagick: main.png, the
# 277 x 197 background with the suite's name, and bottom.png, the 277 x 4 strip along its bottom.
# Not run by the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Debian names the ImageMagick 6 program convert-im6.q16 too; take it first.
convert=$(command -v convert-im6.q16 || command -v convert)
font=$(fc-match -f '%{file}' 'Liberation Sans:bold')
"$convert" -size 277x197 gradient:'#f4f7fb'-'#c9d8ea' \
  -fill '#1f4e8c' -draw 'rectangle 0,0 276,56' \
  -font "$font" -fill white -pointsize 30 -annotate +20+40 'Orvella' \
  -pointsize 12 -fill '#dbe6f5' -annotate +140+40 'Lirna · Rubrikant' \
  -depth 8 -define png:exclude-chunks=date,time -strip "$here/main.png"
"$convert" -size 277x4 gradient:'#1f4e8c'-'#6f9bd1' -rotate 90 -resize 277x4! \
  -depth 8 -define png:exclude-chunks=date,time -strip "$here/bottom.png"
identify "$here/main.png" "$here/bottom.png"
