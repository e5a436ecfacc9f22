#!/usr/bin/env bash
# Checks the workbooks the record model's tests write with outside readers. Not run by the tests
# or CI. It runs test_xls_adapter with OV_XLS_WRITTEN_DIR set, so that the tests keep what they
# write (each fixture written back unchanged, the edited and the built workbooks), and then:
#  - LibreOffice Calc converts each original and its written copy to CSV (every sheet, values as
#    shown) and the two must agree; it must open the edited and built files;
#  - python3-xlrd dumps (xlrd-dump.py: values, formats, widths, heights, merges) must agree;
#  - python3-olefile must list the same streams with equal bytes except the workbook stream;
#  - Gnumeric's ssconvert must read every written file.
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
    --gtest_filter='*WriteBack*:*RowEdits*' > "$work/test.log" 2>&1 || fail "test_xls_adapter (see its log)"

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

count=$(ls "$work"/written/*.xls 2>/dev/null | wc -l)
echo "$count written workbooks checked, $failures failures"
[ "$failures" -eq 0 ]
