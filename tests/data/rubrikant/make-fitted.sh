#!/usr/bin/env bash
# Remakes fitted.xls, LibreOffice Calc's saving (version 8) of a sheet "Arkusz1" of 2,000 rows by
# 3 columns (row r: the text "w<r>", the number r, the text "Pozycja <r>") whose page style fits
# the printout to 1 page wide by 1 page tall (the file keeps the fit flag and 1 x 1 as LibreOffice
# writes them), the header the sheet's name, the footer "Strona <page>"; and fitted-lo.txt, what
# LibreOffice's printing of it to PDF under pl_PL.UTF-8 holds, as pdfinfo and pdftotext read it:
# its pages, and how many rows ("w<r>") it prints. Needs Debian's libreoffice-calc and
# poppler-utils; not run by the tests or CI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
office() { soffice --headless -env:UserInstallation="file://$work/prof" --norestore "$@" > /dev/null 2>&1; }
{
  cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:scale-to-X="1" style:scale-to-Y="1"/><style:header-style/><style:footer-style/></style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Default" style:page-layout-name="pm1">
   <style:header><text:p><text:sheet-name/></text:p></style:header>
   <style:footer><text:p>Strona <text:page-number/></text:p></style:footer>
  </style:master-page>
 </office:master-styles>
 <office:body>
  <office:spreadsheet>
   <table:table table:name="Arkusz1">
HEAD
  for ((r = 1; r <= 2000; ++r)); do
    printf '    <table:table-row><table:table-cell office:value-type="string"><text:p>w%d</text:p></table:table-cell>' "$r"
    printf '<table:table-cell office:value-type="float" office:value="%d"><text:p>%d</text:p></table:table-cell>' "$r" "$r"
    printf '<table:table-cell office:value-type="string"><text:p>Pozycja %d</text:p></table:table-cell></table:table-row>\n' "$r"
  done
  cat <<'TAIL'
   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
TAIL
} > "$work/fitted.fods"
office --convert-to 'xls:MS Excel 97' --outdir "$work" "$work/fitted.fods"
cp "$work/fitted.xls" "$here/"
mkdir "$work/print"
cp "$work/fitted.xls" "$work/print/"
LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 office --convert-to pdf --outdir "$work/print" "$work/print/fitted.xls"
{
  echo "pages $(pdfinfo "$work/print/fitted.pdf" | sed -n 's/^Pages:[[:space:]]*//p')"
  echo "rows $(pdftotext "$work/print/fitted.pdf" - | grep -E '^w[0-9]+$' | sort -u | wc -l)"
} > "$here/fitted-lo.txt"
