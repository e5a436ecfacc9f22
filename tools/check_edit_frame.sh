#!/bin/sh
# Runs ov_edit --rulers --preview --info --grab --exit on a file and checks the document window's
# frame: the ruler painted its scale (enough dark pixels for its numbers and ticks) and the
# preview shows the editor's pages. The grab is kept in $OV_TEST_OUTPUT for a person to look at.
# Usage: check_edit_frame.sh OV_EDIT FILE GRAB_NAME PAGES MIN_RULER_DARK_PIXELS
set -eu
ov_edit=$1 file=$2 name=$3 want_pages=$4 min_dark=$5
folder=${OV_TEST_OUTPUT:-.}
mkdir -p "$folder"
grab="$folder/$name"
out=$("$ov_edit" --rulers --preview --info --grab "$grab" --exit "$file")
echo "$out"
status=0
pages=$(echo "$out" | sed -n 's/^pages: //p')
preview=$(echo "$out" | sed -n 's/^preview pages: //p')
dark=$(echo "$out" | sed -n 's/^ruler dark pixels: //p')
if [ "$pages" != "$want_pages" ]; then echo "pages: $pages, expected $want_pages" >&2; status=1; fi
if [ "$preview" != "$want_pages" ]; then echo "preview pages: $preview, expected $want_pages" >&2; status=1; fi
if [ -z "$dark" ] || [ "$dark" -lt "$min_dark" ]; then
    echo "ruler dark pixels: $dark, expected at least $min_dark (no scale painted?)" >&2; status=1
fi
if [ ! -s "$grab" ]; then echo "no picture in $grab" >&2; status=1; fi
exit $status
