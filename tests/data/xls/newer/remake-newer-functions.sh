#!/usr/bin/env bash
# Remakes newer_functions_lo.xls and newer_functions_gnumeric.xls, workbooks whose formulas call
# functions of later versions than the file format's (IFERROR, BETA.DIST, SUMIFS, …) and an old
# add-in function (EDATE). LibreOffice Calc writes BIFF8 from a flat ODF source this script
# writes (the newer functions as hidden function names "_xlfn.…"); Gnumeric reads that file and
# writes BIFF8 of its own (some of them as add-in calls). Not run by the tests or CI; the check
# of kept workbooks (../check-kept-workbooks.sh) reads both.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), gnumeric, python3.
# Usage: tests/data/xls/newer/remake-newer-functions.sh   (writes into the folder of this script)
# The files live in a folder of their own: the reader tests that take every workbook of xls/ compare
# it with LibreOffice's CSV and its cached results with the grid's, which these are not for.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sheet "Nowe": A1:A3 1, 2, 3; column B one formula per row.
/usr/bin/python3 - "$work/newer_functions.fods" <<'PY'
import sys

formulas = [
    'of:=IFERROR(1/[.A1];2)',
    'of:=COM.MICROSOFT.BETA.DIST(0.5;2;3;TRUE())',
    'of:=IF([.A1]>0;IFERROR(1/[.A1];-1);0)',
    'of:=SUMIFS([.A1:.A3];[.A1:.A3];">1")',
    'of:=COUNTIFS([.A1:.A3];">1")',
    'of:=AVERAGEIF([.A1:.A3];">1")',
    'of:=COM.MICROSOFT.NORM.S.DIST(1;TRUE())+IFERROR([.A2];0)',
    'of:=EDATE(40000;1)',
    'of:=COM.MICROSOFT.CONCAT("a";"b")',
    'of:=IFERROR(1/0;"zero")',
]

def esc(text):
    return text.replace('&', '&amp;').replace('"', '&quot;').replace('<', '&lt;').replace('>', '&gt;')

rows = []
for i, formula in enumerate(formulas):
    a = '<table:table-cell office:value-type="float" office:value="%d"/>' % (i + 1) if i < 3 else '<table:table-cell/>'
    rows.append('<table:table-row>%s<table:table-cell table:formula="%s"/></table:table-row>' % (a, esc(formula)))
doc = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Nowe">%s</table:table>
</office:spreadsheet></office:body></office:document>
''' % ''.join(rows)
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    f.write(doc)
PY

soffice -env:UserInstallation="file://$work/profile" --headless --convert-to xls --outdir "$work" \
    "$work/newer_functions.fods" > /dev/null 2>&1
cp "$work/newer_functions.xls" "$here/newer_functions_lo.xls"
ssconvert -T Gnumeric_Excel:excel_biff8 "$work/newer_functions.xls" "$here/newer_functions_gnumeric.xls" 2> /dev/null
echo "Wrote newer_functions_lo.xls, newer_functions_gnumeric.xls"
