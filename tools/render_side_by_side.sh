#!/bin/sh
# Renders every RTF file of the shared corpus and of tests/data twice - with ov_render and with
# LibreOffice headless - and puts the pages side by side (ours left, LibreOffice's right) into
# one PNG a page pair, for a person to compare what a reader sees. Prints a table (summary.txt in
# the output folder) of the page counts, the lines that start where LibreOffice's do, the list
# labels and the faces each PDF embeds; side_by_side_lines.py beside this script explains the
# lines and labels columns. Not run by the tests or CI: it needs LibreOffice, poppler-utils
# (pdftoppm, pdffonts, pdftotext) and python3, and takes minutes; without ImageMagick's convert
# the page pairs are left out and the table is made all the same.
#
# Usage: tools/render_side_by_side.sh OV_RENDER OUTPUT_FOLDER [FILE_OR_FOLDER...]
#   With no files: the shared corpus (OV_CORPUS, or shared/corpus/rtf in the folder above the
#   repository's or the one above that) and tests/data.
#   OV_RENDER is the built tool, e.g. build/release/tools/ov_render.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 OV_RENDER OUTPUT_FOLDER [FILE_OR_FOLDER...]" >&2
    exit 2
fi
render=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
    corpus=${OV_CORPUS:-}
    for c in "$top/../shared/corpus/rtf" "$top/../../shared/corpus/rtf"; do
        [ -n "$corpus" ] || [ ! -d "$c" ] || corpus=$(realpath "$c")
    done
    [ -n "$corpus" ] || { echo "no corpus found: set OV_CORPUS" >&2; exit 2; }
    set -- "$corpus" "$top/tests/data"
fi
for tool in soffice pdftoppm pdffonts pdftotext python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
pairs=no
convert -version 2>/dev/null | grep -q ImageMagick && pairs=yes
mkdir -p "$out"
profile="$out/.lo-profile"
summary="$out/summary.txt"
printf '%-60s %6s %6s %9s  %-24s %s\n' "file" "ours" "lo" "aligned" "labels" "faces: ours | lo" >"$summary"
# The faces a PDF embeds, without the subset prefix, sorted, comma-separated.
faces() {
    [ -s "$1" ] || { echo "-"; return; }
    pdffonts "$1" 2>/dev/null | tail -n +3 | awk '{print $1}' | sed 's/^[A-Z]*+//' | sort -u | paste -sd, -
}

find "$@" -type f -iname '*.rtf' | sort | while read -r file; do
    name=$(echo "$file" | sed "s|^.*/corpus/|corpus/|; s|^$top/||; s|[/ ]|_|g; s|\.[Rr][Tt][Ff]$||")
    dir="$out/$name"
    rm -rf "$dir"
    mkdir -p "$dir/ours" "$dir/lo"
    ours=fail
    if timeout 120 "$render" "$file" "$dir/ours" 72 >"$dir/ours.log" 2>&1; then
        ours=$(ls "$dir/ours" | grep -c '^page-.*\.png$' || true)
    fi
    lo=fail
    cp "$file" "$dir/lo/source.rtf"
    if timeout 180 soffice -env:UserInstallation=file://"$profile" --headless --convert-to pdf \
        --outdir "$dir/lo" "$dir/lo/source.rtf" >"$dir/lo.log" 2>&1 && [ -s "$dir/lo/source.pdf" ]; then
        pdftoppm -r 72 -png "$dir/lo/source.pdf" "$dir/lo/page"
        lo=$(ls "$dir/lo" | grep -c '^page-.*\.png$' || true)
    fi
    rm -f "$dir/lo/source.rtf"
    # Page pairs: ours-k beside lo-k; a page only one side has stands alone.
    k=1
    while [ "$pairs" = yes ]; do
        a=$(printf '%s/ours/page-%03d.png' "$dir" "$k")
        b=$(ls "$dir/lo"/page-*.png 2>/dev/null | sed -n "${k}p")
        [ -f "$a" ] || [ -n "$b" ] || break
        set --
        [ -f "$a" ] && set -- "$@" "$a"
        [ -n "$b" ] && set -- "$@" "$b"
        convert "$@" -background '#808080' -splice 8x0 +append "$(printf '%s/side-%03d.png' "$dir" "$k")"
        k=$((k + 1))
    done
    lines=$(python3 "$top/tools/side_by_side_lines.py" "$dir/ours/document.pdf" "$dir/lo/source.pdf")
    printf '%-60s %6s %6s %9s  %-24s %s | %s\n' "$name" "$ours" "$lo" "${lines%% *}" "${lines#* }" \
        "$(faces "$dir/ours/document.pdf")" "$(faces "$dir/lo/source.pdf")" | tee -a "$summary"
done
rm -rf "$profile"
