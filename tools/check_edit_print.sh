#!/bin/sh
# Prints pages FROM to TO of a file to a PDF with ov_edit --print and checks the PDF as another
# program reads it: pdfinfo's page count and, on each sheet, pdftotext's text holding the words
# expected there ("Strona N" on page N of the fixture).
# Usage: check_edit_print.sh OV_EDIT FILE OUT_PDF FROM TO TEXT_OF_SHEET_1 TEXT_OF_SHEET_2 ...
set -eu
ov_edit=$1 file=$2 pdf=$3 from=$4 to=$5
shift 5
rm -f "$pdf"
"$ov_edit" --print "$pdf" "$from" "$to" --exit "$file"
status=0
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
if [ "$pages" != "$#" ]; then echo "PDF pages: $pages, expected $#" >&2; status=1; fi
sheet=1
for want in "$@"; do
    text=$(pdftotext -f "$sheet" -l "$sheet" "$pdf" - | tr -s ' \n' '  ')
    case "$text" in
    *"$want"*) ;;
    *) echo "sheet $sheet: \"$want\" not in: $text" >&2; status=1 ;;
    esac
    sheet=$((sheet + 1))
done
exit $status
