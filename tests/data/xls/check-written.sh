#!/usr/bin/env bash
# Checks the workbooks the record model's tests write with outside readers. Not run by the tests
# or CI. It runs test_xls_adapter with OV_XLS_WRITTEN_DIR set, so that the tests keep what they
# write (each fixture written back unchanged, the edited and the built workbooks), and then:
#  - LibreOffice Calc converts each original and its written copy to CSV (every sheet, values as
#    shown) and the two must agree; it must open the edited and built files;
#  - python3-xlrd dumps (xlrd-dump.py: values, formats, widths, heights, merges) must agree;
#  - python3-olefile must list the same streams with equal bytes except the workbook stream;
#  - Gnumeric's ssconvert must read every written file;
#  - in LibreOffice's flat ODF export of the files with edited rows, the moved formulas must read
#    as the table of cases below says (references moved, deleted ones #REF!), and the copies of
#    an inserted sheet must refer to themselves.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), gnumeric, python3-xlrd,
# python3-olefile. Usage: tests/data/xls/check-written.sh <build dir>   (e.g. build/test)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: check-written.sh <build dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/written" "$work/csv"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

OV_XLS_WRITTEN_DIR="$work/written" "$build/tests/workbook/adapter/test_xls_adapter" \
    --gtest_filter='*WriteBack*:*RowEdit*:*Edit*' > "$work/test.log" 2>&1 || fail "test_xls_adapter (see its log)"

# CSV of every sheet through LibreOffice, with a profile of our own.
to_csv() {  # file, output folder
    mkdir -p "$2"
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to \
        'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$2" "$1" > /dev/null 2>&1
}

for copy in "$work"/written/*.xls; do
    name=$(basename "$copy")
    original="$here/$name"
    if [ -f "$original" ]; then
        to_csv "$original" "$work/csv/orig-$name"
        to_csv "$copy" "$work/csv/copy-$name"
        if ! diff -r "$work/csv/orig-$name" "$work/csv/copy-$name" > /dev/null; then
            fail "LibreOffice CSV of $name differs from the original's"
        fi
        if ! diff <(/usr/bin/python3 "$here/xlrd-dump.py" "$original" 2>&1) <(/usr/bin/python3 "$here/xlrd-dump.py" "$copy" 2>&1) > /dev/null; then
            fail "xlrd dump of $name differs from the original's"
        fi
        /usr/bin/python3 - "$original" "$copy" <<'PYEOF' || fail "olefile: streams of $name differ"
import sys, olefile
a, b = (olefile.OleFileIO(p) for p in sys.argv[1:3])
def streams(f):
    return {"/".join(p): f.openstream(p).read() for p in f.listdir(streams=True, storages=False)}
sa, sb = streams(a), streams(b)
key = lambda s: {k.lower(): v for k, v in s.items()}
sa, sb = key(sa), key(sb)
bad = set(sa) ^ set(sb) | {k for k in sa if k in sb and k != "workbook" and sa[k] != sb[k]}
if bad:
    print("differing streams:", sorted(bad))
    sys.exit(1)
PYEOF
    else
        to_csv "$copy" "$work/csv/copy-$name"
        ls "$work/csv/copy-$name"/*.csv > /dev/null 2>&1 || fail "LibreOffice does not open $name"
        /usr/bin/python3 "$here/xlrd-dump.py" "$copy" > /dev/null 2>&1 || fail "xlrd does not read $name"
    fi
    ssconvert "$copy" "$work/ssconvert-$name.csv" > /dev/null 2>&1 || fail "ssconvert does not read $name"
done

# Formula texts after row edits, through LibreOffice's flat ODF: file, cell, then the texts the
# formula must hold (LibreOffice's own notation, "[.B6]" for B6 of the same sheet).
formulas() {  # file -> lines "sheet cell formula"
    local out="$work/fods-$(basename "$1" .xls)"
    mkdir -p "$out"
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to fods --outdir "$out" "$1" \
        > /dev/null 2>&1
    /usr/bin/python3 - "$out/$(basename "$1" .xls).fods" <<'PYEOF'
import sys, xml.etree.ElementTree as ET
T = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
def col_name(n):
    s = ""
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s
for sheet in ET.parse(sys.argv[1]).getroot().iter("{%s}table" % T):
    row = 0
    for tr in sheet.iter("{%s}table-row" % T):
        repeat_r = int(tr.get("{%s}number-rows-repeated" % T, "1"))
        col = 0
        for cell in tr:
            if not cell.tag.endswith("table-cell") and not cell.tag.endswith("covered-table-cell"):
                continue
            repeat_c = int(cell.get("{%s}number-columns-repeated" % T, "1"))
            f = cell.get("{%s}formula" % T)
            if f:
                print(sheet.get("{%s}name" % T), "%s%d" % (col_name(col), row + 1), f)
            col += repeat_c
        row += repeat_r
PYEOF
}
expect_formula() {  # file, cell, texts...
    local file="$work/written/$1" cell=$2 line
    shift 2
    [ -f "$file" ] || { fail "$1 was not written"; return; }
    line=$(formulas "$file" | awk -v c="$cell" '$2 == c { print; exit }')
    [ -n "$line" ] || { fail "$1: no formula in $cell"; return; }
    for text in "$@"; do
        [[ "$line" == *"$text"* ]] || fail "$1: $cell reads '$line', lacks '$text'"
    done
}
# The formula of row 41 refers to B6, A3:C9 and B21 before the edit (see the RowEdits cases).
expect_formula rowedit_delete_4_3.xls A38 '#REF!' '[.A3:.C6]' '[.B18]'
expect_formula rowedit_delete_30_6.xls A35 '[.B6]' '[.A3:.C9]' '[.B21]'
expect_formula rowedit_delete_0_1.xls A40 '[.B5]' '[.A2:.C8]' '[.B20]'
expect_formula rowedit_copy_0_3.xls A47 '[.B6]' '[.A3:.C9]' '[.B21]'
# Inserted sheets: row 31 of each copy sums A1:B5 of its own sheet.
expect_formula edit_sheets_inserted_recmodel_lo.xls A31 "\$Sheet.A1:.B5"
if [ -f "$work/written/edit_sheets_inserted_recmodel_lo.xls" ]; then
    formulas "$work/written/edit_sheets_inserted_recmodel_lo.xls" | grep -q '^Sheet1 A31 .*\$Sheet1\.A1:\.B5' ||
        fail "edit_sheets_inserted_recmodel_lo.xls: the second copy does not refer to itself"
fi

count=$(ls "$work"/written/*.xls 2>/dev/null | wc -l)
echo "$count written workbooks checked, $failures failures"
[ "$failures" -eq 0 ]
