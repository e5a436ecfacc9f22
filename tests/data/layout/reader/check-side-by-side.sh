#!/bin/sh
# Lays out every RTF file of tests/data with a Release ov_render and with LibreOffice headless
# (tools/render_side_by_side.sh) and keeps the table of both readings beside these fixtures:
# side-by-side.txt, a line a file with the page counts, the lines that start where LibreOffice's do
# ("n/m" of LibreOffice's lines), the list labels ("same" or what differs) and the faces each PDF
# embeds; tools/side_by_side_lines.py computes the lines and labels. Compare it
# with the committed table to see what a change did to pages as a reader sees them. Not run by
# the tests or CI (it needs LibreOffice and takes minutes).
# Usage: check-side-by-side.sh [OV_RENDER] [OUTPUT_FOLDER]
#   OV_RENDER defaults to build/release/tools/ov_render of the repository (configure it with
#   -DCMAKE_BUILD_TYPE=Release and build the target ov_render); the pages go to OUTPUT_FOLDER
#   (a new temporary folder by default).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
render=${1:-$top/build/release/tools/ov_render}
out=${2:-$(mktemp -d)}
[ -x "$render" ] || { echo "no $render: build ov_render in a Release configuration" >&2; exit 2; }
sh "$top/tools/render_side_by_side.sh" "$render" "$out" "$top/tests/data" >/dev/null
cp "$out/summary.txt" "$here/side-by-side.txt"
awk 'NR > 1 {
        n++; if ($2 == $3) same++
        if (split($4, l, "/") == 2) { aligned += l[1]; lines += l[2] }
        if ($5 == "same" || $5 == "none") labels++
    }
    END { printf "%d files, %d with LibreOffice'"'"'s page count, %d of %d lines aligned, %d with the same list labels\n",
          n, same, aligned, lines, labels }' \
    "$here/side-by-side.txt"
echo "pages in $out"
