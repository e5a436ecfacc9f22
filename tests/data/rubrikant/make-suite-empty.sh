#!/usr/bin/env bash
# Remakes suite-empty-biff8.xls: what LibreOffice Calc (Debian's libreoffice-calc) hands back
# when it is asked to convert a file it makes an empty workbook of (here an empty file named
# .xls), the stand-in office suite's answer in the tests of damaged workbooks. Not run by the
# tests or CI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/pusty.xls"
soffice --headless -env:UserInstallation="file://$work/prof" --norestore --convert-to 'xls:MS Excel 97' \
  --outdir "$work/out" "$work/pusty.xls" > /dev/null 2>&1
cp "$work/out/pusty.xls" "$here/suite-empty-biff8.xls"
