#!/bin/sh
# Runs ov_edit --info --state --grab --exit on a file and checks what the full editor shows:
# the page count, enough dark pixels for the text in the grab, and the commands pressed at the
# cursor (each expected "G:I" among the "down:" line). The grab is kept in $OV_TEST_OUTPUT
# (else beside the build) for a person to look at.
# Usage: check_edit_state.sh OV_EDIT FILE GRAB_NAME PAGES MIN_DARK_PIXELS G:I...
set -eu
ov_edit=$1 file=$2 name=$3 want_pages=$4 min_dark=$5
shift 5
folder=${OV_TEST_OUTPUT:-.}
mkdir -p "$folder"
grab="$folder/$name"
out=$("$ov_edit" --info --state --grab "$grab" --exit "$file")
echo "$out"
status=0
pages=$(echo "$out" | sed -n 's/^pages: //p')
dark=$(echo "$out" | sed -n 's/^dark pixels: //p')
down=$(echo "$out" | sed -n 's/^down://p')
if [ "$pages" != "$want_pages" ]; then echo "pages: $pages, expected $want_pages" >&2; status=1; fi
if [ -z "$dark" ] || [ "$dark" -lt "$min_dark" ]; then
    echo "dark pixels: $dark, expected at least $min_dark (no text painted?)" >&2; status=1
fi
for command in "$@"; do
    case " $down " in
    *" $command "*) ;;
    *) echo "command $command not shown pressed (down:$down)" >&2; status=1 ;;
    esac
done
if [ ! -s "$grab" ]; then echo "no picture in $grab" >&2; status=1; fi
exit $status
