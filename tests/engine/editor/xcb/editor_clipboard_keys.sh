#!/usr/bin/env bash
# The editor on a real X server (run under xvfb-run, the xcb platform): an HTML offer of another
# program pastes; the RTF a copy offers is what a direct save writes; Polish typed by another
# program on a Polish keyboard layout is saved as typed (only with --typing: xdotool's typing of
# letters it has to map first is not reliable enough for CI). Every failure is reported; nothing
# is skipped.
# usage: editor_clipboard_keys.sh <ov_edit> <scratch folder> [--typing]
set -euo pipefail
ov_edit=$1
work=$2
typing=${3:-}
export QT_QPA_PLATFORM=xcb
rm -rf "$work" && mkdir -p "$work"
cd "$work"
for tool in xclip xdotool setxkbmap; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps installs it)"; exit 1; }
done
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits (up to 20 s) until a program's window is mapped, and prints its id.
window_of() {
  local pid=$1 id=""
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Stops a program of ours the way a session ends it (it saves on the way out) and waits for it.
stop() {
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" || true
}

# The UTF-16 text the editor saves (.uni), as UTF-8.
text_of() { iconv -f UTF-16 -t UTF-8 "$1" 2>/dev/null || true; }

printf '{\\rtf1\\ansi Pocz\\u261?tek: \\par}' > start.rtf
printf '{\\rtf1\\ansi\\ansicpg1250 Zwyk\\u322?y {\\b pogrubiony} tekst.\\par Drugi akapit.\\par}' > doc.rtf

# 1. Another program offers HTML only; the editor pastes it at the end of the text.
printf '<meta charset="utf-8"><p>Wklejony <b>tekst</b> z \xc5\xbc\xc3\xb3\xc5\x82wiem</p>' |
  xclip -selection clipboard -i -t text/html
"$ov_edit" --paste --save pasted.uni --exit start.rtf
text_of pasted.uni > pasted.txt
grep -q "Początek: Wklejony tekst z żółwiem" pasted.txt || fail "the HTML offer did not paste: $(cat pasted.txt)"

# 2. The editor copies all; what another program reads as text/rtf is what a direct save writes.
"$ov_edit" --save direct.rtf --exit doc.rtf
"$ov_edit" --copy-all doc.rtf &
editor=$!
window_of "$editor" >/dev/null || fail "ov_edit showed no window"
offered=""
for _ in $(seq 1 50); do
  offered=$(xclip -selection clipboard -o -t TARGETS 2>/dev/null || true)
  grep -q "application/x-orvella-vozadez" <<<"$offered" && break
  sleep 0.1
done
xclip -selection clipboard -o -t text/rtf > copied.rtf || fail "no text/rtf on the clipboard"
xclip -selection clipboard -o -t UTF8_STRING > copied.txt || fail "no text on the clipboard"
stop "$editor"
grep -q "text/rtf" <<<"$offered" || fail "text/rtf was not offered: $offered"
cmp -s copied.rtf direct.rtf || fail "text/rtf differs from a direct save ($(wc -c < copied.rtf) / $(wc -c < direct.rtf) bytes)"
grep -q "Zwykły pogrubiony tekst." copied.txt || fail "the text offered is not the document's: $(cat copied.txt)"

# 3. On a Polish layout another program types Polish into the editor; the saved text has it.
if [[ $typing == --typing ]]; then
setxkbmap pl
"$ov_edit" --save typed.uni start.rtf &
editor=$!
if window=$(window_of "$editor"); then
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.3
  xdotool key --window "$window" ctrl+End
  xdotool type --delay 120 "Zażółć gęślą jaźń, ŻÓŁW!"
  sleep 0.5
else
  fail "ov_edit showed no window to type into"
fi
stop "$editor"
setxkbmap us
text_of typed.uni > typed.txt
grep -q "Początek: Zażółć gęślą jaźń, ŻÓŁW!" typed.txt || fail "typed text not saved: $(cat typed.txt 2>/dev/null)"
fi

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all editor checks on X passed"
