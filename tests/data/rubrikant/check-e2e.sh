#!/usr/bin/env bash
# Not run by the tests or CI: opens a workbook in the real program under a virtual display, types
# into one cell far below the data with xdotool as a person would, saves with Ctrl+S and quits
# with Ctrl+Q; then LibreOffice headless writes the CSV of every sheet of the original and of the
# saved file, and they must be equal but for the typed cell.
#   tests/data/rubrikant/check-e2e.sh [WORKBOOK.xls ...]
#   tests/data/rubrikant/check-e2e.sh --book
# --book starts the program on book.xls through scripts/run and, by keys and mouse, sums the
# amounts of the names sheet (Alt+=), replaces "Warszawa" by "Stolica" in the replace dialog,
# saves and quits; LibreOffice's .fods of the saved file must hold the SUM formula, the
# replaced texts and the four sheets in their order, and every other sheet's CSV must be equal.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
[ $# -gt 0 ] || set -- "$root/tests/data/xls/number_format.xls"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export OV_JOBS=${OV_JOBS:-3}

# Builds once, outside the virtual display.
OV_RELEASE_DIR=${OV_RELEASE_DIR:-build/release} bash -c "cd '$root' && cmake -S . -B \"\$OV_RELEASE_DIR\" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DOV_TESTS=OFF -DOV_BENCH=OFF >/dev/null && cmake --build \"\$OV_RELEASE_DIR\" \
  -j $OV_JOBS --target rubrikant >/dev/null"
program="$root/${OV_RELEASE_DIR:-build/release}/rubrikant/rubrikant"

csv_of() {  # workbook, folder: one CSV per sheet
  mkdir -p "$2"
  soffice -env:UserInstallation="file://$work/lo" --headless --convert-to \
    'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' --outdir "$2" "$1" >/dev/null 2>&1
}

if [ "${1:-}" = "--book" ]; then
  cp "$root/tests/data/rubrikant/book.xls" "$work/book.original.xls"
  cp "$root/tests/data/rubrikant/book.xls" "$work/book.xls"
  # Built before the display starts; scripts/run then finds it up to date.
  (cd "$root" && OV_RELEASE_DIR="${OV_RELEASE_DIR:-build/release}" OV_JOBS=$OV_JOBS QT_QPA_PLATFORM=minimal \
    timeout 1 scripts/run rubrikant >/dev/null 2>&1 || true)
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    cd "$0" && OV_RELEASE_DIR="${OV_RELEASE_DIR:-build/release}" scripts/run rubrikant "$1" & pid=$!
    window=$(xdotool search --sync --onlyvisible --name "RUBRIKANT" | tail -1)
    sleep 6
    xdotool windowfocus --sync "$window" || true
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The sheet tabs share the width under the grid: the third of four is the names sheet.
    xdotool mousemove --window "$window" $((WIDTH * 5 / 8)) $((HEIGHT - 36)) click 1
    sleep 1
    # C2:C14, then Alt+= sums the amounts into C14.
    xdotool key ctrl+Home Down Right Right
    for i in $(seq 1 12); do xdotool key shift+Down; done
    xdotool key alt+equal
    sleep 1
    # Replace dialog: the search text, Tab to the replacement, Alt+W replaces all; Enter closes
    # the end message.
    xdotool key ctrl+Home ctrl+h
    sleep 1
    xdotool type --delay 30 "Warszawa"
    xdotool key Tab
    xdotool type --delay 30 "Stolica"
    xdotool key alt+w
    sleep 1
    xdotool key Return
    sleep 1
    xdotool key Escape
    xdotool windowfocus --sync "$window" || true
    # The screen as the user sees it, when ImageMagick is there and OV_TEST_OUTPUT is set.
    if [ -n "${OV_TEST_OUTPUT:-}" ] && command -v import >/dev/null; then
      mkdir -p "$OV_TEST_OUTPUT" && import -window root "$OV_TEST_OUTPUT/rubrikant_check_e2e_book.png"
    fi
    xdotool key ctrl+s
    sleep 2
    xdotool key ctrl+q
    for i in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
    if kill -0 "$pid" 2>/dev/null; then echo "the program did not end on Ctrl+Q" >&2; kill "$pid"; exit 1; fi
    wait "$pid"
  ' "$root" "$work/book.xls"
  soffice -env:UserInstallation="file://$work/lo" --headless --convert-to fods --outdir "$work/fods" \
    "$work/book.xls" >/dev/null 2>&1
  csv_of "$work/book.original.xls" "$work/csv-original"
  csv_of "$work/book.xls" "$work/csv-saved"
  python3 - "$work/fods/book.fods" "$work/csv-original" "$work/csv-saved" <<'PY'
import csv, os, sys, xml.etree.ElementTree as ET
fods, orig_dir, saved_dir = sys.argv[1:4]
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0", "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
T = "{%s}" % ns["table"]
tables = ET.parse(fods).getroot().findall(".//table:table", ns)
names = [t.get(T + "name") for t in tables]
bad = []
if names != ["Wyniki łączne", "Źródła", "Nazwiska", "Wydruk"]:
    bad.append(f"sheet order {names}")
formulas = [c.get(T + "formula") for t in tables if t.get(T + "name") == "Nazwiska"
            for c in t.iter(T + "table-cell") if c.get(T + "formula")]
if not any(f and "SUM([.C2:.C13])" in f for f in formulas):
    bad.append(f"no SUM of C2:C13 among {formulas}")
def sheets(folder, stem):
    return {f[len(stem):]: list(csv.reader(open(os.path.join(folder, f), encoding="utf-8")))
            for f in sorted(os.listdir(folder)) if f.startswith(stem)}
orig, saved = sheets(orig_dir, "book.original"), sheets(saved_dir, "book")
for sheet, rows in orig.items():
    got = saved.get(sheet)
    if "Nazwiska" in sheet:
        # The replaced places, and the sum of the amounts under them in C14.
        want = [[v.replace("Warszawa", "Stolica") for v in r] for r in rows]
        while len(want) < 14: want.append([])
        want[13] = ["", "", "10313.5"]
        def norm(table):
            width = max(len(r) for r in table)
            table = [r + [""] * (width - len(r)) for r in table]
            while table and not any(table[-1]): table.pop()
            return table
        if norm(got or [[]]) != norm(want): bad.append(f"{sheet}: {norm(got or [[]])} != {norm(want)}")
    elif got != rows:
        bad.append(f"{sheet} differs")
print("\n".join(bad) if bad else "book.xls: sum, replaced texts, sheet order and every other cell as expected")
sys.exit(1 if bad else 0)
PY
  exit $?
fi

status=0
for original in "$@"; do
  name=$(basename "$original" .xls)
  cp "$original" "$work/$name.original.xls"
  cp "$original" "$work/$name.xls"
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$0" "$1" & pid=$!
    window=$(xdotool search --sync --onlyvisible --name "RUBRIKANT" | tail -1)
    sleep 4
    # No window manager runs here: the program window gets the focus directly.
    xdotool windowfocus --sync "$window" || true
    xdotool key ctrl+Home
    for i in $(seq 1 299); do xdotool key Down; done
    xdotool type --delay 30 "Zażółć 2026"
    xdotool key Return
    sleep 1
    xdotool key ctrl+s
    sleep 2
    xdotool key ctrl+q
    for i in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
    if kill -0 "$pid" 2>/dev/null; then echo "the program did not end on Ctrl+Q" >&2; kill "$pid"; exit 1; fi
    wait "$pid"
  ' "$program" "$work/$name.xls"
  csv_of "$work/$name.original.xls" "$work/csv-original"
  csv_of "$work/$name.xls" "$work/csv-saved"
  if python3 - "$work/csv-original" "$work/csv-saved" "$name" <<'PY'
import csv, os, sys
orig_dir, saved_dir, name = sys.argv[1:4]
def sheets(folder, stem):
    files = sorted(f for f in os.listdir(folder) if f.startswith(stem))
    return {f[len(stem):]: list(csv.reader(open(os.path.join(folder, f), encoding="utf-8"))) for f in files}
orig = sheets(orig_dir, name + ".original")
saved = sheets(saved_dir, name)
bad = 0
if sorted(orig) != sorted(saved):
    print(f"{name}: sheets differ: {sorted(orig)} vs {sorted(saved)}"); sys.exit(1)
for sheet in orig:
    a, b = orig[sheet], saved[sheet]
    typed = 0
    for r in range(max(len(a), len(b))):
        ra = a[r] if r < len(a) else []
        rb = b[r] if r < len(b) else []
        for c in range(max(len(ra), len(rb))):
            va = ra[c] if c < len(ra) else ""
            vb = rb[c] if c < len(rb) else ""
            if va == vb: continue
            if (r, c) == (299, 0) and vb == "Zażółć 2026":
                typed += 1
                continue
            bad += 1
            if bad <= 20: print(f"{name}{sheet}: row {r+1} col {c+1}: {va!r} -> {vb!r}")
    print(f"{name}{sheet}: {len(a)} rows compared, typed cell {'found' if typed else 'not on this sheet'}")
sys.exit(1 if bad else 0)
PY
  then echo "$name: equal but for the typed cell"; else echo "$name: DIFFERENT"; status=1; fi
done
exit $status
