#!/usr/bin/env bash
# Not run by the tests or CI: shows the results a workbook caches for its formula cells beside
# what LibreOffice headless (which calculates them again) and Gnumeric show for the same cells.
# A formula that calls a macro function of the file cannot be calculated by either program:
# they show #VALUE! or #NAME? where the file caches the macro's last result, which Rubrikant
# keeps (as a value: it runs no macros either).
#   tests/data/rubrikant/check-cached-results.sh [WORKBOOK.xls [SHEET]]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
book=${1:-$root/tests/data/xls/number_format.xls}
sheet=${2:-Implied}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$book" "$work/book.xls"
soffice -env:UserInstallation="file://$work/lo" --headless --convert-to \
  'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' --outdir "$work" \
  "$work/book.xls" >/dev/null 2>&1
ssconvert -S "$work/book.xls" "$work/gnumeric_%s.csv" >/dev/null 2>&1 || true
echo "== LibreOffice, sheet $sheet"
head -12 "$work/book-$sheet.csv"
echo "== Gnumeric, sheet $sheet"
head -12 "$work/gnumeric_$sheet.csv" 2>/dev/null || echo "(no such sheet)"
echo "== Cached results of the file's formula cells (first 12): row, column, result"
python3 - "$work/book.xls" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
# FORMULA records (0x0006) whose result is a text: the text follows in a STRING record (0x0207).
# The scan reads records where they lie in the compound file; a record split across sectors is
# passed over, which is enough to see what the file caches.
shown, at = 0, 0
while shown < 12:
    at = data.find(b'\x06\x00', at)
    if at < 0 or at + 24 > len(data):
        break
    length, row, col = struct.unpack_from('<HHH', data, at + 2)
    result = data[at + 10:at + 18]
    end = at + 4 + length
    if 20 < length < 300 and result[6:8] == b'\xff\xff' and result[0] == 0 and end + 7 <= len(data):
        rec, size = struct.unpack_from('<HH', data, end)
        if rec == 0x0207:
            chars, wide = struct.unpack_from('<HB', data, end + 4)
            raw = data[end + 7:end + 7 + chars * (2 if wide & 1 else 1)]
            text = raw.decode('utf-16-le' if wide & 1 else 'latin-1')
            print(row + 1, chr(ord('A') + col) if col < 26 else col, repr(text))
            shown += 1
    at += 2
PY
