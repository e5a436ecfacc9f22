#!/usr/bin/env bash
# Checks what Rubrikant keeps of real workbooks with outside readers. Not run by the tests or CI.
# Each .xls of this folder and of functions/ is opened as Rubrikant opens it, recalculated and
# saved with the grid's .xls save (tools/ov_kept_copy); then the original and its copy are read
#  - by python3-xlrd: each cell's type and value, dates as the dates they mean;
#  - by LibreOffice Calc, through its flat ODF export: each cell's shown text, whether it is a
#    formula, and its date;
# and compared cell by cell (check-kept-workbooks.py). The table of results goes to standard
# output, one line per file and reader, with the first differences below it (a cell saved as a
# value, not a formula, is named too); the last run's table is kept in check-kept-workbooks.txt.
# A difference is not always a fault: programs disagree on some results (LOOKUP over an unsorted
# vector) and cache some otherwise (LibreOffice caches array results as numbers only).
#
# Files of versions before 8 reach the grid through the office suite's conversion, as in the
# program: LibreOffice must be installed for the copies too.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3-xlrd.
# Usage: tests/data/xls/check-kept-workbooks.sh <build dir>   (e.g. build/test; needs ov_kept_copy)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: check-kept-workbooks.sh <build dir>}
tool="$build/tools/ov_kept_copy"
[ -x "$tool" ] || { echo "no $tool: build the target ov_kept_copy" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

mkdir -p "$work/orig" "$work/copy" "$work/fods-orig" "$work/fods-copy"
opened=()
for original in "$here"/*.xls "$here"/*.XLS "$here"/functions/*.xls; do
    [ -f "$original" ] || continue
    name=${original#"$here/"}
    flat=${name//\//_}
    flat=${flat%.*}
    if ! "$tool" "$original" "$work/copy/$flat.xls" > "$work/$flat.log" 2>&1 || [ ! -f "$work/copy/$flat.xls" ]; then
        echo "$name: not opened ($(grep -m1 'question:' "$work/$flat.log" | cut -c1-100))"
        continue
    fi
    grep '^saved as a value:' "$work/$flat.log" | sed "s|^|$name: |"
    cp "$original" "$work/orig/$flat.xls"
    opened+=("$name")
done

# LibreOffice's flat ODF of every original and every copy, one run of it for each kind.
for kind in orig copy; do
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to fods --outdir "$work/fods-$kind" \
        "$work/$kind"/*.xls > /dev/null 2>&1
done

failures=0
for name in "${opened[@]}"; do
    flat=${name//\//_}
    flat=${flat%.*}
    original="$here/$name"
    copy="$work/copy/$flat.xls"
    if /usr/bin/python3 -c 'import xlrd, sys; xlrd.open_workbook(sys.argv[1])' "$original" > /dev/null 2>&1; then
        line=$(/usr/bin/python3 "$here/check-kept-workbooks.py" xlrd "$original" "$copy" 2>&1)
    else
        line="original not read by xlrd"
    fi
    echo "$name xlrd: $line"
    a="$work/fods-orig/$flat.fods" b="$work/fods-copy/$flat.fods"
    if [ -f "$a" ] && [ -f "$b" ]; then
        line=$(/usr/bin/python3 "$here/check-kept-workbooks.py" fods "$a" "$b" 2>&1)
    else
        line="LibreOffice did not read the original or the copy"
    fi
    echo "$name LibreOffice: $line"
    case "$line" in cells\ *) ;; *) failures=$((failures + 1)) ;; esac
done
echo "${#opened[@]} workbooks opened and saved; $failures that LibreOffice could not compare"
