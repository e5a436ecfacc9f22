#!/usr/bin/env bash
# Remakes the ";"-separated statements that two spreadsheet programs write under the Polish
# locale, for the tests of how Rubrikant chooses a text's separator: wyciag-lo.csv, LibreOffice
# Calc's saving (texts in quotes, every line filled with separators to the last column), and
# wyciag-gnumeric.csv, Gnumeric's (ssconvert, amounts with their decimal comma in quotes, LF line
# ends), of one sheet this script writes as flat ODF: a title line and an empty one above the
# table, a ";", a comma, quotes and a line break in its texts, dates, amounts with two decimals,
# an empty field, and the closing balance below it. Not run by the tests or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), gnumeric, locales (pl_PL.UTF-8).
# Usage: tests/data/grid/make-separated-texts.sh   (writes into the folder of this script)
#
# tests/grid/core/text_separator_test.cpp checks the files against the values written below:
# change both together.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8

text() { printf '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' "$1"; }
lines() { printf '<table:table-cell office:value-type="string"><text:p>%s</text:p><text:p>%s</text:p></table:table-cell>' "$1" "$2"; }
number() { printf '<table:table-cell office:value-type="float" office:value="%s"/>' "$1"; }
amount() { printf '<table:table-cell office:value-type="float" office:value="%s" table:style-name="amount"/>' "$1"; }
date() { printf '<table:table-cell office:value-type="date" office:date-value="%s" table:style-name="date"/>' "$1"; }
empty() { printf '<table:table-cell/>'; }
row() { printf '<table:table-row>%s</table:table-row>\n' "$*"; }
{
  cat <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:number-style style:name="twoPlaces"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1"/></number:number-style>
<number:date-style style:name="dayMonthYear"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<style:style style:name="amount" style:family="table-cell" style:data-style-name="twoPlaces"/>
<style:style style:name="date" style:family="table-cell" style:data-style-name="dayMonthYear"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Wyciąg">
XML
  row "$(text 'Wyciąg z rachunku nr 12/2026')"
  row "$(empty)"
  row "$(text Nr)$(text Data)$(text Opis)$(text Kwota)$(text Saldo)"
  row "$(number 1)$(date 2026-12-01)$(text 'Czynsz; grudzień')$(amount -1234.56)$(amount 2765.44)"
  row "$(number 2)$(date 2026-12-05)$(text 'Zakup &quot;Mały&quot; rower')$(amount -499.99)$(amount 2265.45)"
  row "$(number 3)$(date 2026-12-10)$(text 'Wpłata: zwrot, nadpłata')$(amount 12.5)$(amount 2277.95)"
  row "$(number 4)$(date 2026-12-15)$(lines 'Przelew' 'z drugą linią')$(amount 1500)$(amount 3777.95)"
  row "$(number 5)$(date 2026-12-20)$(empty)$(amount -7.3)$(amount 3770.65)"
  row "$(empty)"
  row "$(text 'Saldo końcowe:')$(empty)$(empty)$(empty)$(amount 3770.65)"
  printf '</table:table></office:spreadsheet></office:body></office:document>\n'
} >"$work/wyciag.fods"

# LibreOffice: ";" (59), texts in quotes (34), UTF-8 (76), from the first line.
soffice --headless -env:UserInstallation="file://$work/profile" --norestore \
  --convert-to "csv:Text - txt - csv (StarCalc):59,34,76,1" --outdir "$work/lo" "$work/wyciag.fods" >/dev/null 2>&1
mv "$work/lo/wyciag.csv" "$here/wyciag-lo.csv"
# Gnumeric reads no flat ODF: it reads LibreOffice's .ods of the same sheet.
soffice --headless -env:UserInstallation="file://$work/profile" --norestore \
  --convert-to ods --outdir "$work/lo" "$work/wyciag.fods" >/dev/null 2>&1
ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=; format=preserve locale=pl_PL.UTF-8 quoting-mode=auto' \
  "$work/lo/wyciag.ods" "$here/wyciag-gnumeric.csv" 2>/dev/null
