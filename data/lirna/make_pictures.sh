#!/usr/bin/env bash
# Remakes Lirna's picture in the empty main window, background.png (220 x 64): the suite's and the
# program's names in soft colours. Needs ImageMagick; not run by the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Debian names the ImageMagick 6 program convert-im6.q16 too; take it first.
convert=$(command -v convert-im6.q16 || command -v convert)
bold=$(fc-match -f '%{file}' 'Liberation Sans:bold')
regular=$(fc-match -f '%{file}' 'Liberation Sans')
"$convert" -size 220x64 xc:none \
  -font "$bold" -fill '#9fb3cc' -pointsize 34 -annotate +4+38 'Orvella' \
  -font "$regular" -fill '#b7c6d9' -pointsize 15 -annotate +140+38 'LIRNA' \
  -fill '#c9d8ea' -draw 'rectangle 4,48 216,50' \
  -depth 8 -define png:exclude-chunks=date,time -strip "$here/background.png"
identify "$here/background.png"
