#!/usr/bin/env bash
# Remakes the texts of a bank statement that Rubrikant opens as other programs write them, each
# LibreOffice Calc's saving under pl_PL.UTF-8 (decimal commas) of a flat ODF sheet this script
# writes: wyciag.csv, values separated by ";" in UTF-8, texts in quotes (a ";" and quotes among
# them), as Polish banks write their statements; wyciag-1250.txt, tab-separated in Windows-1250;
# wyciag-utf16.txt, tab-separated UTF-16 little-endian with its byte-order mark (a Windows
# "Unicode text"), and wyciag-utf16be.txt, the same big-endian (iconv's). wyciag-tytul.csv is
# wyciag.csv as banks hand it out: a title line and an empty one above the table, the closing
# balance below it, none of them holding the ";" of the table's lines. lista.txt is a shopping
# list of texts (amounts written as text) saved with ";" and every text in quotes, under a name
# that Rubrikant reads at tabs.
# Not run by the tests or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), libc-bin (iconv).
# Usage: tests/data/grid/make-texts.sh   (writes into the folder of this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

text() { printf '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' "$1"; }
number() { printf '<table:table-cell office:value-type="float" office:value="%s"/>' "$1"; }
row() { printf '<table:table-row>%s</table:table-row>\n' "$*"; }
{
  cat <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Wyciąg">
XML
  row "$(text Data)$(text Opis)$(text Kwota)$(text Saldo)"
  row "$(text 2026-12-01)$(text 'Czynsz; grudzień')$(number -1234.56)$(number 2765.44)"
  row "$(text 2026-12-05)$(text 'Zakup &quot;Mały&quot; rower')$(number -499.99)$(number 2265.45)"
  row "$(text 2026-12-10)$(text 'Wpłata: zwrot, nadpłata')$(number 12.5)$(number 2277.95)"
  printf '</table:table></office:spreadsheet></office:body></office:document>\n'
} >"$work/wyciag.fods"

{
  cat <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Lista">
XML
  row "$(text Nazwa)$(text Kwota)"
  row "$(text Chleb)$(text 4,50)"
  row "$(text Mleko)$(text 3,20)"
  row "$(text Jajka)$(text 12,00)"
  printf '</table:table></office:spreadsheet></office:body></office:document>\n'
} >"$work/lista.fods"

# convert FILTER-OPTIONS NAME [SHEET]: the sheet (wyciag, or SHEET) saved as text with the options
# (separator, quote and character set codes: 59 ";", 9 a tab, 34 '"', 76 UTF-8, 33 Windows-1250,
# 65535 UTF-16; 1045 the Polish locale, true every text in quotes) under NAME.
convert() {
  local sheet=${3:-wyciag}
  mkdir -p "$work/out"
  LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 soffice --headless -env:UserInstallation="file://$work/profile" --norestore \
    --convert-to "csv:Text - txt - csv (StarCalc):$1" --outdir "$work/out" "$work/$sheet.fods" >/dev/null 2>&1
  mv "$work/out/$sheet.csv" "$here/$2"
}
convert 59,34,76,1 wyciag.csv
convert 9,34,33,1 wyciag-1250.txt
convert 9,34,65535,1 wyciag-utf16.txt
{ printf '\xFE\xFF'; tail -c +3 "$here/wyciag-utf16.txt" | iconv -f UTF-16LE -t UTF-16BE; } >"$here/wyciag-utf16be.txt"
{ printf 'Wyci\xC4\x85g z rachunku nr 12/2026\n\n'; cat "$here/wyciag.csv"; printf 'Saldo ko\xC5\x84cowe: 2277,95\n'; } \
  >"$here/wyciag-tytul.csv"
convert 59,34,76,1,,1045,true lista.txt lista
