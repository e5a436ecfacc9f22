#!/usr/bin/env bash
# Remakes wrap.xls, LibreOffice Calc's saving (version 8) of wrap.fods: texts in column A, column B
# formatted to wrap its text and empty, rows 1, 2 and 4 of the optimal height (written as 12.8
# points, without a height of their own) and row 3 of a height of its own (0.3 in). Needs
# Debian's libreoffice-calc; not run by the tests or CI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soffice --headless -env:UserInstallation="file://$work/prof" --norestore \
  --convert-to 'xls:MS Excel 97' --outdir "$work" "$here/wrap.fods" > /dev/null 2>&1
cp "$work/wrap.xls" "$here/"
