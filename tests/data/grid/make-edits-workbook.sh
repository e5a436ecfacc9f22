#!/usr/bin/env bash
# Remakes edits_lo.xls: a workbook another program calculated and saved, on which the grid's
# tests make edits and compare what the grid shows with a full recalculation of the same cells
# (tests/grid/core/file_edits_test.cpp). LibreOffice Calc writes it as BIFF8 from a flat ODF
# source this script writes, calculating every formula itself. Not run by the tests or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3.
# Usage: tests/data/grid/make-edits-workbook.sh   (writes into the folder of this script)
#
# Sheet "Dane":
#   A1 1, B1 =1/A1, C1 =B1*10; A2 2, B2 =A5*3, C2 =A2+A1; A5 7, B5 =A5+1
#   E1:F3 the lookup table a 1, b 2, c 3; G1 =VLOOKUP("c";E1:F3;2;0)
#   H1:H3 30, 10, 20; I1 =H1*2, I2 =H1+H2, I3 =H2+H3 (sorted by H, I2 reads above row 1)
#   A13 =SUM(Union), A14 =SUM(rectangle1:rectangle2)
#   A20 1, B20 2, C20 100, A21 3, B21 4; C22 5, D22 6, C23 7, D23 8
#   the names rectangle1 ($Dane.$A$20:$B$21), rectangle2 ($Dane.$C$22:$D$23) and Union (both,
#   joined by the union operator); the sheet's print area A1:I23 and its title row 1.
# Sheet "Wynik": B1 =Dane!A1*2.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/edits_lo.fods" <<'PY'
import sys
from xml.sax.saxutils import escape

def cell(v):
    if v is None:
        return '<table:table-cell/>'
    kind, value = v
    if kind == 'f':
        return '<table:table-cell table:formula="of:=%s"/>' % escape(value, {'"': '&quot;'})
    if kind == 's':
        return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(value)
    return '<table:table-cell office:value-type="float" office:value="%s"/>' % value

def rows(cells):
    # cells: {(row, col): value}, 1-based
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
    (1, 1): ('n', 1), (1, 2): ('f', '1/[.A1]'), (1, 3): ('f', '[.B1]*10'),
    (2, 1): ('n', 2), (2, 2): ('f', '[.A5]*3'), (2, 3): ('f', '[.A2]+[.A1]'),
    (5, 1): ('n', 7), (5, 2): ('f', '[.A5]+1'),
    (1, 5): ('s', 'a'), (1, 6): ('n', 1), (2, 5): ('s', 'b'), (2, 6): ('n', 2), (3, 5): ('s', 'c'), (3, 6): ('n', 3),
    (1, 7): ('f', 'VLOOKUP("c";[.E1:.F3];2;0)'),
    (1, 8): ('n', 30), (2, 8): ('n', 10), (3, 8): ('n', 20),
    (1, 9): ('f', '[.H1]*2'), (2, 9): ('f', '[.H1]+[.H2]'), (3, 9): ('f', '[.H2]+[.H3]'),
    (13, 1): ('f', 'SUM(Union)'), (14, 1): ('f', 'SUM(rectangle1:rectangle2)'),
    (20, 1): ('n', 1), (20, 2): ('n', 2), (20, 3): ('n', 100), (21, 1): ('n', 3), (21, 2): ('n', 4),
    (22, 3): ('n', 5), (22, 4): ('n', 6), (23, 3): ('n', 7), (23, 4): ('n', 8),
}
body = rows(dane)
# The title row is the table's header row.
dane_table = ('<table:table table:name="Dane" table:print-ranges="$Dane.$A$1:.$I$23">'
              '<table:table-column table:number-columns-repeated="9"/>'
              '<table:table-header-rows>%s</table:table-header-rows>%s</table:table>'
              % (body[0], ''.join(body[1:])))
wynik_table = ('<table:table table:name="Wynik"><table:table-column table:number-columns-repeated="2"/>'
               '<table:table-row>%s</table:table-row></table:table>'
               % ''.join(cell(v) for v in [None, ('f', '[$Dane.A1]*2')]))
doc = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>%s%s
<table:named-expressions>
 <table:named-range table:name="rectangle1" table:base-cell-address="$Dane.$A$1" table:cell-range-address="$Dane.$A$20:.$B$21"/>
 <table:named-range table:name="rectangle2" table:base-cell-address="$Dane.$A$1" table:cell-range-address="$Dane.$C$22:.$D$23"/>
 <table:named-expression table:name="Union" table:base-cell-address="$Dane.$A$1" table:expression="of:[$Dane.$A$20:.$B$21]~[$Dane.$C$22:.$D$23]"/>
</table:named-expressions>
</office:spreadsheet></office:body></office:document>''' % (dane_table, wynik_table)
open(sys.argv[1], 'w', encoding='utf-8').write(doc)
PY

soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work" \
    "$work/edits_lo.fods" >/dev/null 2>&1
cp "$work/edits_lo.xls" "$here/edits_lo.xls"
