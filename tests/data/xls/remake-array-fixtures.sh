#!/usr/bin/env bash
# Remakes arrays_*.xls, workbooks of what real files hold and readers stumbled on: array
# formulas side by side whose results are texts, Booleans, errors and empty texts, formulas
# whose result is a reference, an add-in function (EDATE, an external name of the add-in
# SUPBOOK), LOOKUP over an unsorted vector, and a number format and a font name with Polish
# letters. LibreOffice Calc writes BIFF8 from a flat ODF source this script writes (it caches
# array results as numbers only); Gnumeric recalculates that file and writes BIFF8 and BIFF5
# (code page 1250, under a Polish locale) of its own, with every result kind. Not run by the
# tests or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), gnumeric, python3, locales.
# Usage: tests/data/xls/remake-array-fixtures.sh   (writes into the folder of this script)
#
# Sheet "Tablice": A1:A3 1, -2, 3; array formulas B1:B3 IF(A1:A3>0,"tak","nie"), C1:C3
# A1:A3>0, D1:D3 IF(A1:A3>0,A1:A3,1/0), E1:E3 IF(A1:A3>0,"","x") (each block's ARRAY record
# comes between the cells of the others); F2 =Dane!B2:B15, G2 =Jedna (the name of Dane!$B$3),
# H2 =EDATE(DATE(2020,1,31),1), I2 =LOOKUP(2,{3;1;5;2;0}), F20 =Dane!B2:B15 (outside the
# rows: #VALUE!), J1 3.5 in the number format 0.00" zł" and the font "Żółta". Sheet "Dane": A1 "x",
# B2:B15 10, 20, ... 140. The tests in tests/workbook/reader/array_fixture_test.cpp and
# tests/workbook/adapter/fixture_office_test.cpp read these files: change both together.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/arrays.fods" <<'PY'
import sys
from xml.sax.saxutils import escape

def cell(v):
    if v is None:
        return '<table:table-cell/>'
    if isinstance(v, tuple) and v[0] == 'f':
        return '<table:table-cell table:formula="of:=%s"/>' % escape(v[1], {'"': '&quot;'})
    if isinstance(v, tuple) and v[0] == 'a':
        return ('<table:table-cell table:formula="of:=%s" table:number-matrix-rows-spanned="%d" '
                'table:number-matrix-columns-spanned="1"/>' % (escape(v[1], {'"': '&quot;'}), v[2]))
    if isinstance(v, tuple) and v[0] == 'zl':
        return ('<table:table-cell table:style-name="zl" office:value-type="float" office:value="%s"/>' % v[1])
    if isinstance(v, str):
        return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(v)
    return '<table:table-cell office:value-type="float" office:value="%s"/>' % v

def table(name, rows):
    return '<table:table table:name="%s">%s</table:table>' % (
        name, ''.join('<table:table-row>%s</table:table-row>' % ''.join(cell(c) for c in r) for r in rows))

tablice = [
    [1, ('a', 'IF([.A1:.A3]>0;"tak";"nie")', 3), ('a', '[.A1:.A3]>0', 3),
     ('a', 'IF([.A1:.A3]>0;[.A1:.A3];1/0)', 3), ('a', 'IF([.A1:.A3]>0;"";"x")', 3), None, None, None, None,
     ('zl', '3.5')],
    [-2, None, None, None, None, ('f', '[$Dane.B2:.B15]'), ('f', 'Jedna'), ('f', 'EDATE(DATE(2020;1;31);1)'),
     ('f', 'LOOKUP(2;{3;1;5;2;0})')],
    [3],
] + [[]] * 16 + [[None, None, None, None, None, ('f', '[$Dane.B2:.B15]')]]
dane = [['x']] + [[None, i * 10] for i in range(1, 15)]
doc = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:font-face-decls><style:font-face style:name="Żółta" svg:font-family="Żółta"/></office:font-face-decls>
<office:automatic-styles>
 <number:number-style style:name="N1"><number:number number:decimal-places="2" number:min-integer-digits="1"/>
  <number:text> zł</number:text></number:number-style>
 <style:style style:name="zl" style:family="table-cell" style:data-style-name="N1">
  <style:text-properties style:font-name="Żółta" fo:font-size="11pt"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:named-expressions><table:named-range table:name="Jedna" table:base-cell-address="$Dane.$A$1"
 table:cell-range-address="$Dane.$B$3"/></table:named-expressions>
%s%s
</office:spreadsheet></office:body></office:document>''' % (table('Tablice', tablice), table('Dane', dane))
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    f.write(doc)
PY

soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work" \
    "$work/arrays.fods" >/dev/null 2>&1
cp "$work/arrays.xls" "$here/arrays_lo.xls"
mkdir -p "$work/locale"
localedef -i pl_PL -f UTF-8 "$work/locale/pl_PL.UTF-8"
polish() { LOCPATH="$work/locale" LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 "$@"; }
polish ssconvert --recalc -T Gnumeric_Excel:excel_biff8 "$work/arrays.xls" "$here/arrays_gnumeric_biff8.xls" 2>/dev/null
# Through Gnumeric's own format, so that the BIFF5 copy takes the locale's code page (1250)
# rather than the source's.
polish ssconvert --recalc "$work/arrays.xls" "$work/arrays.gnumeric" 2>/dev/null
polish ssconvert -T Gnumeric_Excel:excel_biff7 "$work/arrays.gnumeric" "$here/arrays_gnumeric_biff5.xls" 2>/dev/null
# LibreOffice's CSV of every sheet, the second reading of workbook_fixture_test.cpp.
mkdir -p "$here/csv"
for f in arrays_lo arrays_gnumeric_biff8 arrays_gnumeric_biff5; do
    out="$work/csv-$f"
    mkdir -p "$out"
    soffice -env:UserInstallation="file://$work/profile" --headless \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$out" "$here/$f.xls" >/dev/null 2>&1
    for c in "$out"/*.csv; do cp "$c" "$here/csv/$f-${c##*-}"; done
done
echo "Wrote arrays_lo.xls, arrays_gnumeric_biff8.xls, arrays_gnumeric_biff5.xls"
