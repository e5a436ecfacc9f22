#!/usr/bin/env bash
# Remakes sheet_order_21_lo.xls, sheet_order_312_lo.xls and sheet_name_long_lo.xls (with their
# sheets' CSV): workbooks LibreOffice Calc writes with the grid's own sheet names in another
# order, and with a sheet name longer than the grid takes, from a flat ODF source this script
# writes. Not run by the tests or CI.
#   sheet_order_21_lo   sheets Arkusz2, Arkusz1
#   sheet_order_312_lo  sheets Arkusz3, Arkusz1, Arkusz2
#   sheet_name_long_lo  sheets "Zestawienie kosztów za pierwszy kwartał roku" (44 characters), Arkusz1
# On every sheet A1 holds the sheet's name, A2 its place in the file (1, 2, ...), and B1 a
# formula over the next sheet (the last over the first): =<next>!A2*10.
# The tests in tests/rubrikant/workbook_import_test.cpp open them: change both together.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3.
# Usage: tests/data/xls/remake-sheet-orders.sh   (writes into the folder of this script)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import sys

def table(names, i):
    name, next_name = names[i], names[(i + 1) % len(names)]
    return ('<table:table table:name="%s"><table:table-column table:number-columns-repeated="2"/>'
            '<table:table-row><table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'
            '<table:table-cell table:formula="of:=[$%s.A2]*10"/></table:table-row>'
            '<table:table-row><table:table-cell office:value-type="float" office:value="%d"/></table:table-row>'
            '</table:table>' % (name, name, next_name, i + 1))

for file, names in (("sheet_order_21_lo", ["Arkusz2", "Arkusz1"]),
                    ("sheet_order_312_lo", ["Arkusz3", "Arkusz1", "Arkusz2"]),
                    ("sheet_name_long_lo", ["Zestawienie kosztów za pierwszy kwartał roku", "Arkusz1"])):
    doc = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>%s</office:spreadsheet></office:body></office:document>
''' % ''.join(table(names, i) for i in range(len(names)))
    with open("%s/%s.fods" % (sys.argv[1], file), "w", encoding="utf-8") as f:
        f.write(doc)
PY
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to 'xls:MS Excel 97' --outdir "$work/out" "$work"/sheet_*_lo.fods >/dev/null
cp "$work"/out/sheet_*_lo.xls "$here/"
# LibreOffice's reading of every sheet, which the reader's tests compare cell by cell.
mkdir -p "$work/out-csv" "$here/csv"
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir "$work/out-csv" "$here"/sheet_*_lo.xls >/dev/null
cp "$work/out-csv/"sheet_*_lo-*.csv "$here/csv/"
ls -l "$here"/sheet_*_lo.xls "$here/csv/"sheet_*_lo-*.csv
