#!/usr/bin/env bash
# Remakes rule_lo.xls: formulas whose results the grid keeps from the file, as the one rule on
# files' results says, beside formulas it calculates (tests/grid/core/file_rule_test.cpp).
# LibreOffice Calc writes it as BIFF8 from a flat ODF source this script writes, calculating
# every formula itself; rule_lo.xls.txt is its reading of the cells (through xlrd) with the
# inputs changed, for the values the grid's calculation is compared with. Not run by the tests
# or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3, python3-xlrd.
# Usage: tests/data/grid/make-rule-workbook.sh   (writes into the folder of this script)
#
# Sheet "Dane":
#   A1 2 (the input), B1 {=IFERROR(1/A1;"x")} (an array formula of a newer function),
#   C1 =IFERROR(1/A1;"dz0"), D1 =1/A1, E1 =D1*10
#   A3:A6 1, 2, 3, 4; B3:B6 1, 2, 3, 4; C3 =SUMIFS(A3:A6;A3:A6;">1"), C4 =COUNTIFS(A3:A6;">1")
#   A8 =CELL("filename"), B8 =INFO("numfile"), C8 =CELL("address";A1)
#   A10:C10 "a", =INDIRECT("A1")*10, 7; D10 =VLOOKUP("a";A10:D10;3;0) (a lookup over its own
#   row, with an INDIRECT cell in it)
#   A12 =Stawka*3, with the name Stawka ($Dane.$A$1)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

write_fods() {  # $1 the file, $2 A1's value, $3 A3's value
/usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys
from xml.sax.saxutils import escape

a1, a3 = sys.argv[2], sys.argv[3]

def cell(v):
    if v is None:
        return '<table:table-cell/>'
    kind, value = v
    if kind in ('f', 'a'):
        matrix = ' table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="1"' if kind == 'a' else ''
        return '<table:table-cell table:formula="of:=%s"%s/>' % (escape(value, {'"': '&quot;'}), matrix)
    if kind == 's':
        return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(value)
    return '<table:table-cell office:value-type="float" office:value="%s"/>' % value

def rows(cells):
    last_row = max(r for r, c in cells)
    out = []
    for r in range(1, last_row + 1):
        cols = [c for rr, c in cells if rr == r]
        if not cols:
            out.append('<table:table-row><table:table-cell/></table:table-row>')
            continue
        out.append('<table:table-row>%s</table:table-row>'
                   % ''.join(cell(cells.get((r, c))) for c in range(1, max(cols) + 1)))
    return out

dane = {
    (1, 1): ('n', a1), (1, 2): ('a', 'IFERROR(1/[.A1];"x")'), (1, 3): ('f', 'IFERROR(1/[.A1];"dz0")'),
    (1, 4): ('f', '1/[.A1]'), (1, 5): ('f', '[.D1]*10'),
    (3, 1): ('n', a3), (4, 1): ('n', 2), (5, 1): ('n', 3), (6, 1): ('n', 4),
    (3, 2): ('n', 1), (4, 2): ('n', 2), (5, 2): ('n', 3), (6, 2): ('n', 4),
    (3, 3): ('f', 'SUMIFS([.A3:.A6];[.A3:.A6];">1")'), (4, 3): ('f', 'COUNTIFS([.A3:.A6];">1")'),
    (8, 1): ('f', 'CELL("filename")'), (8, 2): ('f', 'INFO("numfile")'), (8, 3): ('f', 'CELL("address";[.A1])'),
    (10, 1): ('s', 'a'), (10, 2): ('f', 'INDIRECT("A1")*10'), (10, 3): ('n', 7),
    (10, 4): ('f', 'VLOOKUP("a";[.A10:.D10];3;0)'),
    (12, 1): ('f', 'Stawka*3'),
}
table = ('<table:table table:name="Dane"><table:table-column table:number-columns-repeated="5"/>%s</table:table>'
         % ''.join(rows(dane)))
doc = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>%s
<table:named-expressions>
 <table:named-range table:name="Stawka" table:base-cell-address="$Dane.$A$1" table:cell-range-address="$Dane.$A$1"/>
</table:named-expressions>
</office:spreadsheet></office:body></office:document>''' % table
open(sys.argv[1], 'w', encoding='utf-8').write(doc)
PY
}

convert() {  # $1 the .fods
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work" \
        "$1" >/dev/null 2>&1
}

# LibreOffice's values: as the file holds them, and with A1 50 and A3 10.
write_fods "$work/rule_lo.fods" 2 1
convert "$work/rule_lo.fods"
write_fods "$work/changed.fods" 50 10
convert "$work/changed.fods"
cp "$work/rule_lo.xls" "$here/rule_lo.xls"
/usr/bin/python3 - "$work/rule_lo.xls" "$work/changed.xls" > "$here/rule_lo.xls.txt" <<'PY'
import sys
import xlrd
print('# LibreOffice\'s values of rule_lo.xls: as saved (A1 2, A3 1), and with A1 50 and A3 10.')
books = [xlrd.open_workbook(p).sheet_by_index(0) for p in sys.argv[1:]]
for r in range(books[0].nrows):
    for c in range(books[0].ncols):
        values = [repr(b.cell_value(r, c)) if r < b.nrows and c < b.ncols else '' for b in books]
        if any(v not in ('', "''") for v in values):
            print('%s%d\t%s' % (chr(ord('A') + c), r + 1, '\t'.join(values)))
PY
