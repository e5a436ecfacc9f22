#!/usr/bin/env bash
# By hand, not in CTest or CI: Lirna as a person uses it, on a virtual display.
#  1. scripts/run lirna letter.rtf (a copy); click into the page, Ctrl+Home, type a word, Ctrl+S.
#     LibreOffice's text of the saved file must hold the lines of letter.expected.txt, in order,
#     the first one beginning with the word.
#  2. Type again, wait for the autosave (one minute), kill the program.
#  3. Start it again: the backup is restored under the old caption and stays on disk until the
#     window is closed; closing it without saving (Alt+X, "No") removes every backup.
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
echo "check-e2e: PASS"
