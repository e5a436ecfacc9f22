#!/usr/bin/env bash
# Remakes formula_*.xls, workbooks whose formulas cover the token kinds the formula decoder
# turns into text, and formula_texts.txt, the text the tests expect for each formula (English
# separators). LibreOffice Calc writes BIFF8 from a flat ODF source this script writes; Gnumeric
# reads that file and writes BIFF8 and BIFF5 of its own. Not run by the tests or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), gnumeric, python3.
# Usage: tests/data/xls/remake-formula-fixtures.sh   (writes into the folder of this script)
#
# The tests in tests/workbook/reader/formula_fixture_test.cpp read these files: change both
# together.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sheet "Dane": A1:A3 1, 2, 3 and B1:B3 10, 11, 12; column C one formula per row, from row 1.
# Sheet "Q1 Sprzedaż": A1 5, A2 6. The name Stawka is Dane!$A$2.
# Each line: the formula as the ODF source writes it, a tab, the text the decoder must give.
/usr/bin/python3 - "$work/formulas.fods" "$here/formula_texts.txt" <<'PY'
import sys

formulas = [
    ('of:=SUM([.A1:.A3])', 'SUM(A1:A3)'),
    ("of:=['Q1 Sprzedaż'.A1]+1", "'Q1 Sprzedaż'!A1+1"),
    ('of:=IF([.A1]>1;"ab""c";FALSE())', 'IF(A1>1,"ab""c",FALSE)'),
    ('of:=SUM({1;2|3;4})', 'SUM({1,2;3,4})'),
    ('of:=VLOOKUP([.A1];[.A1:.B3];2;0)', 'VLOOKUP(A1,A1:B3,2,0)'),
    ('of:=VLOOKUP([.A1];[.A1:.B3];2)', 'VLOOKUP(A1,A1:B3,2)'),
    ('of:=MID("abcdef";2;3)', 'MID("abcdef",2,3)'),
    ('of:=-[.A1]%', '-A1%'),
    ('of:=SUM(([.A1:.A2]~[.A3]))', 'SUM((A1:A2,A3))'),
    ('of:=SUM([.A1:.A3]![.A2:.B2])', 'SUM(A1:A3 A2:B2)'),
    ('of:=INDEX([.A1:.B3];2;1)', 'INDEX(A1:B3,2,1)'),
    ('of:=DATEDIF(DATE(2020;1;1);DATE(2021;3;1);"m")', 'DATEDIF(DATE(2020,1,1),DATE(2021,3,1),"m")'),
    ('of:=SUM([$Dane.A1:.A3])', 'SUM(Dane!A1:A3)'),
    ('of:=[.A1]*2', 'A1*2'),
    ('of:=[.A2]*2', 'A2*2'),
    ('of:=[.A3]*2', 'A3*2'),
    ('of:=1.5E+20+0.001', '1.5E+20+0.001'),
    ('of:=#N/A', '#N/A'),
    ('of:=Stawka*2', 'Stawka*2'),
    ("of:=SUM(['Q1 Sprzedaż'.A1:.A2])", "SUM('Q1 Sprzedaż'!A1:A2)"),
    ('of:=AND(TRUE();NOT(FALSE()))', 'AND(TRUE,NOT(FALSE))'),
    ('of:=2^3&"x"', '2^3&"x"'),
    ('of:=RAND()<>0', 'RAND()<>0'),
    ('of:=$B$1-B$2+$B3', '$B$1-B$2+$B3'),
    ('of:=ROUND(PI();2)', 'ROUND(PI(),2)'),
]

def esc(text):
    return text.replace('&', '&amp;').replace('"', '&quot;').replace('<', '&lt;').replace('>', '&gt;')

rows = []
for i, (formula, _) in enumerate(formulas):
    a = ('<table:table-cell office:value-type="float" office:value="%d"/>' % (i + 1)) if i < 3 else '<table:table-cell/>'
    b = ('<table:table-cell office:value-type="float" office:value="%d"/>' % (i + 10)) if i < 3 else '<table:table-cell/>'
    rows.append('<table:table-row>%s%s<table:table-cell table:formula="%s"/></table:table-row>' % (a, b, esc(formula)))

doc = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:named-expressions><table:named-range table:name="Stawka" table:base-cell-address="$Dane.$A$1"
 table:cell-range-address="$Dane.$A$2"/></table:named-expressions>
<table:table table:name="Dane">%s</table:table>
<table:table table:name="Q1 Sprzedaż">
<table:table-row><table:table-cell office:value-type="float" office:value="5"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="6"/></table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document>
''' % ''.join(rows)
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    f.write(doc)
with open(sys.argv[2], 'w', encoding='utf-8') as f:
    f.write('# Row (from 0) of column C of sheet Dane, a tab, the formula text.\n')
    for i, (_, text) in enumerate(formulas):
        f.write('%d\t%s\n' % (i, text))
PY

soffice -env:UserInstallation="file://$work/profile" --headless --convert-to xls --outdir "$work" \
    "$work/formulas.fods" >/dev/null 2>&1
cp "$work/formulas.xls" "$here/formula_lo_biff8.xls"
ssconvert -T Gnumeric_Excel:excel_biff8 "$work/formulas.xls" "$here/formula_gnumeric_biff8.xls" 2>/dev/null
ssconvert -T Gnumeric_Excel:excel_biff7 "$work/formulas.xls" "$here/formula_gnumeric_biff5.xls" 2>/dev/null
echo "Wrote formula_lo_biff8.xls, formula_gnumeric_biff8.xls, formula_gnumeric_biff5.xls, formula_texts.txt"
