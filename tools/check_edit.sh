#!/bin/sh
# Runs ov_edit --info --grab --exit on a file and compares its counts with the expected ones
# ("pages N" and "words N" lines): the words must be equal, the pages within the tolerance.
# Usage: check_edit.sh OV_EDIT FILE EXPECTED GRAB_PNG PAGE_TOLERANCE
set -eu
out=$("$1" --info --grab "$4" --exit "$2")
echo "$out"
pages=$(echo "$out" | sed -n 's/^pages: //p')
words=$(echo "$out" | sed -n 's/^words: //p')
want_pages=$(sed -n 's/^pages //p' "$3")
want_words=$(sed -n 's/^words //p' "$3")
status=0
if [ "$words" != "$want_words" ]; then echo "words: $words, expected $want_words" >&2; status=1; fi
diff=$((pages - want_pages))
if [ "${diff#-}" -gt "$5" ]; then echo "pages: $pages, expected $want_pages (+-$5)" >&2; status=1; fi
if [ ! -s "$4" ]; then echo "no picture in $4" >&2; status=1; fi
exit $status
