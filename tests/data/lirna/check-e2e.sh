#!/usr/bin/env bash
# By hand, not in CTest or CI: Lirna as a person uses it, on a virtual display.
#  1. scripts/run lirna letter.rtf (a copy); click into the page, Ctrl+Home, type a word, Ctrl+S.
#     LibreOffice's text of the saved file must hold the lines of letter.expected.txt, in order,
#     the first one beginning with the word.
#  2. Type again, wait for the autosave (one minute), kill the program.
#  3. Start it again: the backup is restored under the old caption and stays on disk until the
#     window is closed; closing it without saving (Alt+X, "No") removes every backup.
#  4. scripts/run lirna misspelled.rtf (a copy); "Opcje" > "Sprawdzaj pisownię podczas pisania"
#     marks the five misspellings of misspelled.expected.txt (five red wavy lines on the screen);
#     a right click on the fourth one ("dziefczyna") and a click on the menu's second item
#     ("dziewczyna"), Ctrl+S: LibreOffice's text of the saved file is its text of the fixture with
#     "dziewczyna" for "dziefczyna".
#     With SPELLING_SHOT=file and MENU_SHOT=file, screenshots of the marks and the open menu.
# Needs xvfb-run, xdotool, soffice. Usage: bash tests/data/lirna/check-e2e.sh [screenshot.png]
# Builds with at most OV_JOBS (3) jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
shot=${1:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$@"
fi
for tool in xdotool soffice; do
  command -v "$tool" >/dev/null || { echo "check-e2e: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d /tmp/lirna-e2e-XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A private home: the settings, backups and the single-instance socket are the test's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/run
folder="$XDG_CONFIG_HOME/Talvo Software/Orvella"
mkdir -p "$folder" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[main]\nAutoSaveTime=1\n' > "$folder/lirna.ini"
cp "$here/letter.rtf" "$work/letter.rtf"
word="Źdźbło"
export OV_JOBS=${OV_JOBS:-3}

fail() { echo "check-e2e: FAIL: $*" >&2; exit 1; }
# The main window's X id, once it shows.
main_window() {
  for _ in $(seq 1 1200); do
    id=$(xdotool search --onlyvisible --name "Orvella LIRNA" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.5
  done
  return 1
}
start() {
  bash "$root/scripts/run" lirna "$@" >"$work/run.log" 2>&1 &
  pid=$!
  win=$(main_window) || { cat "$work/run.log" >&2; fail "no window"; }
  sleep 3
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
}
backups() { find "$folder" -maxdepth 1 -name '*.bak' | sort; }

echo "check-e2e: building and starting Lirna"
start "$work/letter.rtf"
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
sleep 0.5
xdotool key ctrl+Home
xdotool type --delay 80 "$word "
xdotool key ctrl+s
sleep 2

echo "check-e2e: LibreOffice's text of the saved file"
mkdir -p "$work/out"
soffice --headless "-env:UserInstallation=file://$work/lo" --convert-to "txt:Text (encoded):UTF8" \
  --outdir "$work/out" "$work/letter.rtf" >/dev/null 2>&1
[ -s "$work/out/letter.txt" ] || fail "LibreOffice wrote no text"
sed '1s/^/'"$word"' /' "$here/letter.expected.txt" > "$work/expected.txt"
# Every expected line, in order, among LibreOffice's lines (cells, header and footer add others).
python3 - "$work/expected.txt" "$work/out/letter.txt" <<'PY' || fail "saved text differs"
import sys, unicodedata
def norm(line):
    # LibreOffice writes list bullets and indents before the text; spacing and the composed
    # form of letters are not the document's.
    line = unicodedata.normalize("NFC", line.replace("\ufeff", ""))
    return " ".join(line.split()).lstrip("•◦▪–- ")
expected = [norm(l) for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
got = [norm(l) for l in open(sys.argv[2], encoding="utf-8") if l.strip()]
at = 0
for line in expected:
    while at < len(got) and got[at] != line:
        at += 1
    if at == len(got):
        print("missing:", repr(line), "\nLibreOffice read:\n" + "\n".join(repr(g) for g in got))
        sys.exit(1)
    at += 1
PY
echo "check-e2e: saved text holds the word: ok"

echo "check-e2e: waiting for the autosave"
xdotool type --delay 80 "drugie "
for _ in $(seq 1 90); do [ -n "$(backups)" ] && break; sleep 1; done
[ -n "$(backups)" ] || fail "no backup after 90 s"
sleep 1
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
backup=$(backups)
echo "check-e2e: killed after the autosave wrote $(basename "$backup")"

start
title=$(xdotool getwindowname "$win")
echo "check-e2e: after a new start the window says: $title"
[ -n "$shot" ] && import -window root "$shot"
[ -f "$backup" ] || fail "the restored backup went before the window was saved or closed"
xdotool key alt+x
sleep 1
# The save question for the restored, modified document: "No".
question=$(xdotool search --onlyvisible --name "Orvella LIRNA" | grep -v "^$win\$" | head -1 || true)
[ -n "$question" ] || fail "closing the restored document asked nothing"
xdotool windowactivate --sync "$question" 2>/dev/null || true
xdotool key alt+n
for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after No"
pid=
[ -z "$(backups)" ] || fail "backups left after closing unsaved: $(backups)"
echo "check-e2e: recovery restored the document, closing unsaved removed its backups: ok"

echo "check-e2e: spelling in misspelled.rtf"
cp "$here/misspelled.rtf" "$work/misspelled.rtf"
start "$work/misspelled.rtf"
# "Opcje" opened from the keyboard starts on its first item; the fifth is spell-as-you-type.
xdotool key alt+o
sleep 0.5
xdotool key Down Down Down Down Return
sleep 2
[ -n "${SPELLING_SHOT:-}" ] && import -window root "$SPELLING_SHOT"
# The red wavy lines, from top to bottom: one a misspelt word.
marks() {
  import -window "$win" -depth 8 "$work/marks.ppm"
  python3 - "$work/marks.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# A binary PPM: magic, width, height, maximum, then the pixels.
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
red = set()
for y in range(height):
    row = pixels[y * width * 3:(y + 1) * width * 3]
    for x in range(width):
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if r > 180 and g < 90 and b < 90:
            red.add((x, y))
# Group the red pixels into lines: neighbours within 3 pixels belong together.
seen, lines = set(), []
for p in sorted(red, key=lambda p: (p[1], p[0])):
    if p in seen: continue
    stack, group = [p], []
    seen.add(p)
    while stack:
        x, y = stack.pop()
        group.append((x, y))
        for dx in range(-3, 4):
            for dy in range(-3, 4):
                q = (x + dx, y + dy)
                if q in red and q not in seen:
                    seen.add(q)
                    stack.append(q)
    xs = [x for x, _ in group]; ys = [y for _, y in group]
    if max(xs) - min(xs) >= 8:
        lines.append(((min(xs) + max(xs)) // 2, min(ys)))
for x, y in sorted(lines, key=lambda p: (p[1], p[0])):
    print(x, y)
PY
}
mapfile -t found < <(marks)
echo "check-e2e: ${#found[@]} marked words at: ${found[*]}"
[ "${#found[@]}" -eq 5 ] || fail "expected 5 marked words, saw ${#found[@]}"
read -r mx my <<<"${found[3]}"
# Right click just above the wavy line, on the word; the menu opens there, its items below (about
# 22 pixels each; the second is the correction).
xdotool mousemove --window "$win" "$mx" $((my - 6)) click 3
sleep 1
[ -n "${MENU_SHOT:-}" ] && import -window root "$MENU_SHOT"
xdotool mousemove --window "$win" $((mx + 40)) $((my - 6 + 33)) click 1
sleep 1
mapfile -t after < <(marks)
echo "check-e2e: after the correction ${#after[@]} marked words"
[ "${#after[@]}" -eq 4 ] || fail "expected 4 marked words after the correction, saw ${#after[@]}"
xdotool key ctrl+s
sleep 2
mkdir -p "$work/fixture"
cp "$here/misspelled.rtf" "$work/fixture/misspelled.rtf"
for doc in "$work/misspelled.rtf" "$work/fixture/misspelled.rtf"; do
  soffice --headless "-env:UserInstallation=file://$work/lo" --convert-to "txt:Text (encoded):UTF8" \
    --outdir "$(dirname "$doc")/text" "$doc" >/dev/null 2>&1
done
[ -s "$work/text/misspelled.txt" ] || fail "LibreOffice wrote no text of the saved file"
sed 's/dziefczyna/dziewczyna/' "$work/fixture/text/misspelled.txt" > "$work/expected-spelling.txt"
diff <(sed 's/^\xef\xbb\xbf//; s/[[:space:]]*$//' "$work/expected-spelling.txt") \
     <(sed 's/^\xef\xbb\xbf//; s/[[:space:]]*$//' "$work/text/misspelled.txt") \
  || fail "the saved text is not the fixture's with the one correction"
echo "check-e2e: the saved file holds the correction and nothing else changed: ok"
kill "$pid" 2>/dev/null || true
pid=
echo "check-e2e: PASS"
