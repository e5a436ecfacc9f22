#!/usr/bin/env bash
# Remakes headers.xls, LibreOffice Calc's saving (version 8) of headers.fods: a sheet "Koszty"
# whose header has the sheet's name in Times New Roman Bold 12 on the left (written as
# &L&"Times New Roman,Bold"&12&A), "Wydrukowano" and the date in the centre (&CWydrukowano &D)
# and the file's name on the right (&R&F), and a footer "Strona &P z &N"; and headers-lo.txt,
# what pdftotext -layout reads from LibreOffice's printing of it under pl_PL.UTF-8 as koszty.xls
# (the date is the day the script ran). Needs Debian's libreoffice-calc and poppler-utils; not
# run by the tests or CI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
office() { soffice --headless -env:UserInstallation="file://$work/prof" --norestore "$@" > /dev/null 2>&1; }
office --convert-to 'xls:MS Excel 97' --outdir "$work" "$here/headers.fods"
cp "$work/headers.xls" "$here/"
mkdir "$work/print"
cp "$work/headers.xls" "$work/print/koszty.xls"
LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 office --convert-to pdf --outdir "$work/print" "$work/print/koszty.xls"
pdftotext -layout "$work/print/koszty.pdf" - | sed 's/[[:space:]]*$//' | grep -v '^$' > "$here/headers-lo.txt"
