#!/usr/bin/env bash
# Sets the workbook reader and the record model beside independent programs on real files. Not
# run by tests or CI.
#  1. Every .xls under the corpus folder and tests/data: each cell the reader reads (formulas by
#     their cached results) against what python3-xlrd reads; numbers agree within 1e-9 relative.
#  2. Every version-8 file among them is written back unchanged through the record model, and
#     what LibreOffice Calc reads of the copy (CSV of every sheet, values as shown) is compared
#     cell by cell with what it reads of the original.
# Prints the counts per file and in total. Needs a build of xls_compare_dump (bench/xls_compare.cmake).
# Usage: bench/xls-compare.sh <build dir> [corpus folder, default ../shared/corpus/xls]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: xls-compare.sh <build dir> [corpus folder]}
corpus=${2:-$root/../shared/corpus/xls}
dump="$build/bench/xls_compare_dump"
[ -x "$dump" ] || { echo "no $dump: build the target xls_compare_dump"; exit 1; }

# The independent readers, from Debian.
if ! /usr/bin/python3 -c 'import xlrd' 2> /dev/null || ! command -v soffice > /dev/null; then
    $([ "$(id -u)" -eq 0 ] || echo sudo) apt-get install -y python3-xlrd libreoffice-calc-nogui
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$corpus" "$root/tests/data" -iname '*.xls' -type f | sort > "$work/files"

/usr/bin/python3 - "$dump" "$work" <<'PYEOF'
import csv, math, os, subprocess, sys
import xlrd

dump, work = sys.argv[1], sys.argv[2]
files = [l.rstrip("\n") for l in open(os.path.join(work, "files"))]

def text(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")

def ours_by_sheet(path):
    run = subprocess.run([dump, "cells", path], capture_output=True, timeout=600)
    out = run.stdout.decode("utf-8", "replace")
    if run.returncode != 0:
        return None, (out.strip() or run.stderr.decode("utf-8", "replace").strip())[-200:]
    cells, sheet = {}, -1
    for line in out.split("\n"):
        f = line.split("\t")
        if f[0] == "sheet":
            sheet = int(f[1])
        elif f[0] == "cell":
            cells[(sheet, int(f[1]), int(f[2]))] = (f[3], f[4] if len(f) > 4 else "")
    return cells, None

def theirs(path):
    try:
        book = xlrd.open_workbook(path, on_demand=False)
    except Exception as e:
        return None, "%s: %s" % (type(e).__name__, e), None
    cells = {}
    for s in range(book.nsheets):
        sheet = book.sheet_by_index(s)
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                t = cell.ctype
                if t in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                    cells[(s, r, c)] = ("n", repr(float(cell.value)))
                elif t == xlrd.XL_CELL_TEXT:
                    cells[(s, r, c)] = ("s", text(cell.value))
                elif t == xlrd.XL_CELL_BOOLEAN:
                    cells[(s, r, c)] = ("b", str(int(cell.value)))
                elif t == xlrd.XL_CELL_ERROR:
                    cells[(s, r, c)] = ("e", xlrd.error_text_from_code.get(cell.value, "#?"))
    return cells, None, book.biff_version

def short(value):
    text = repr(value)
    return text if len(text) <= 90 else text[:80] + "... (%d characters)" % len(text)

def same(a, b):
    if a == b:
        return True
    if a[0] == "n" and b[0] == "n":
        x, y = float(a[1]), float(b[1])
        return x == y or abs(x - y) <= 1e-9 * max(abs(x), abs(y))
    return False

total = agree = refused_both = 0
disagreements = []
version8 = []
print("== reader against xlrd (cells agreeing / cells either reads)")
for path in files:
    name = os.path.relpath(path)
    a, why_a = ours_by_sheet(path)
    b, why_b, version = theirs(path)
    if a is None or b is None:
        print("%-60s ours: %s | xlrd: %s" % (name, "read" if a is not None else "refused (" + why_a + ")",
                                            "read" if b is not None else "refused (" + why_b + ")"))
        if a is None and b is None:
            refused_both += 1
        continue
    if version == 80:
        version8.append(path)
    keys = set(a) | set(b)
    ok = sum(1 for k in keys if k in a and k in b and same(a[k], b[k]))
    total += len(keys)
    agree += ok
    for k in sorted(keys):
        if not (k in a and k in b and same(a[k], b[k])):
            disagreements.append("%s sheet %d R%dC%d: ours %s, xlrd %s" % (name, k[0], k[1] + 1, k[2] + 1,
                                                                          short(a.get(k)), short(b.get(k))))
    print("%-60s %6d / %6d" % (name, ok, len(keys)))
print("total: %d of %d cells agree; %d files refused by both" % (agree, total, refused_both))
for d in disagreements[:60]:
    print("  differs:", d)
if len(disagreements) > 60:
    print("  ... %d more" % (len(disagreements) - 60))

# LibreOffice's reading of each version-8 file and of the record model's copy.
profile = "file://" + os.path.join(work, "profile")
def to_csv(path, folder):
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                    "--outdir", folder, path], capture_output=True, timeout=600)
    sheets = {}
    for f in sorted(os.listdir(folder)):
        with open(os.path.join(folder, f), newline="", encoding="utf-8", errors="replace") as h:
            sheets[f[len(os.path.splitext(os.path.basename(path))[0]):]] = list(csv.reader(h))
    return sheets

def csv_cells(sheets):
    cells = {}
    for sheet, rows in sheets.items():
        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if v != "":
                    cells[(sheet, r, c)] = v
    return cells

print("\n== LibreOffice: original against the record model's copy (cells agreeing / cells either shows)")
files_same = files_total = cells_total = cells_agree = 0
for n, path in enumerate(version8):
    name = os.path.relpath(path)
    copy = os.path.join(work, "copy%d.xls" % n)
    run = subprocess.run([dump, "copy", path, copy], capture_output=True, timeout=600)
    if run.returncode != 0:
        print("%-60s the record model refuses it: %s" % (name, run.stdout.decode("utf-8", "replace").strip()))
        continue
    a = csv_cells(to_csv(path, os.path.join(work, "orig%d" % n)))
    b = csv_cells(to_csv(copy, os.path.join(work, "copycsv%d" % n)))
    keys = set(a) | set(b)
    ok = sum(1 for k in keys if a.get(k) == b.get(k))
    files_total += 1
    files_same += ok == len(keys) and len(a) > 0
    cells_total += len(keys)
    cells_agree += ok
    note = "" if len(a) > 0 else "  (LibreOffice reads nothing of the original)"
    print("%-60s %6d / %6d%s" % (name, ok, len(keys), note))
    for k in sorted(keys):
        if a.get(k) != b.get(k):
            print("  differs: sheet%s R%dC%d: original %s, copy %s" % (k[0], k[1] + 1, k[2] + 1, short(a.get(k)), short(b.get(k))))
            break
print("total: %d of %d copies read the same; %d of %d cells agree" % (files_same, files_total, cells_agree, cells_total))
PYEOF
