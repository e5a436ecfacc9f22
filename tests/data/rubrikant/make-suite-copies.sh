#!/usr/bin/env bash
# Remakes *_suite.xls: the version-8 copies LibreOffice Calc makes of version-5 fixtures, as
# Rubrikant has the office suite convert such a file when opening it. kept_workbook_test.cpp
# gives them to the opening through the stand-in suite. Remake them when their sources change
# (remake-array-fixtures.sh, remake-formula-fixtures.sh, remake-fixtures.sh; biff5_number_format.xls
# is a real file).
# Not run by the tests or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc).
# Usage: tests/data/rubrikant/make-suite-copies.sh   (writes into the folder of this script)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in arrays_gnumeric_biff5 formula_gnumeric_biff5 biff5_number_format fixture_book_gnumeric_biff5; do
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to 'xls:MS Excel 97' \
        --outdir "$work" "$here/../xls/$name.xls" > /dev/null 2>&1
    cp "$work/$name.xls" "$here/${name}_suite.xls"
    echo "Wrote ${name}_suite.xls"
done
