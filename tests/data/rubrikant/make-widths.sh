#!/usr/bin/env bash
# Remakes the fixture of column widths and wrapped text from widths.fods (Calibri 11 as the
# default font: a long date in a wide column, a general number of many decimals, a typed date
# and a number in columns of the default width, a wrapped cell in a tall row, a 16-point text in
# a row of the optimal height): widths.xls is LibreOffice Calc's saving of it (version 8),
# widths.pdf LibreOffice's printing of widths.xls, and widths.bbox what pdftotext -bbox reads
# from that PDF: where LibreOffice puts each word (points, 0.5 in margins, no header or footer).
# Needs Debian's libreoffice-calc, fonts-crosextra-carlito and poppler-utils; not run by the
# tests or CI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
office() { soffice --headless -env:UserInstallation="file://$work/prof" --norestore "$@" > /dev/null 2>&1; }
office --convert-to 'xls:MS Excel 97' --outdir "$work" "$here/widths.fods"
office --convert-to pdf --outdir "$work" "$work/widths.xls"
cp "$work/widths.xls" "$work/widths.pdf" "$here/"
pdftotext -bbox "$here/widths.pdf" - | grep '<word ' > "$here/widths.bbox"
