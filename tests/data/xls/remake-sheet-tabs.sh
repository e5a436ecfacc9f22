#!/usr/bin/env bash
# Remakes sheet_tabs_lo.xls: a workbook LibreOffice Calc writes with a hidden sheet and a sheet
# tab of its own colour, which the grid keeps for the save. Not run by the tests or CI.
#   "Dane"    A1 1, visible
#   "Stawki"  A1 2, hidden
#   "Kolor"   A1 3, visible, its tab red
# The tests in tests/rubrikant/kept_workbook_test.cpp and dropped_objects_test.cpp read them:
# change both together.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3.
# Usage: tests/data/xls/remake-sheet-tabs.sh   (writes into the folder of this script)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/sheet_tabs_lo.fods" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:tableooo="http://openoffice.org/2009/table" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="ta1" style:family="table"><style:table-properties table:display="true"/></style:style>
 <style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>
 <style:style style:name="ta3" style:family="table"><style:table-properties table:display="true" tableooo:tab-color="#ff0000"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
 <table:table table:name="Dane" table:style-name="ta1"><table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row></table:table>
 <table:table table:name="Stawki" table:style-name="ta2"><table:table-row><table:table-cell office:value-type="float" office:value="2"/></table:table-row></table:table>
 <table:table table:name="Kolor" table:style-name="ta3"><table:table-row><table:table-cell office:value-type="float" office:value="3"/></table:table-row></table:table>
</office:spreadsheet></office:body></office:document>
XML
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work" \
    "$work/sheet_tabs_lo.fods" >/dev/null 2>&1
cp "$work/sheet_tabs_lo.xls" "$here/sheet_tabs_lo.xls"
# LibreOffice's reading of every sheet, which the reader's tests compare cell by cell.
mkdir -p "$work/out-csv" "$here/csv"
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir "$work/out-csv" "$here/sheet_tabs_lo.xls" >/dev/null 2>&1
cp "$work/out-csv/"sheet_tabs_lo-*.csv "$here/csv/"
