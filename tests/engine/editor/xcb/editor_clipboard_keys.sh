#!/usr/bin/env bash
# The editor on a real X server (run under xvfb-run, the xcb platform). By default: an HTML offer
# of another program pastes, and the RTF a copy offers is what a direct save writes. With
# --typing: Polish typed on a Polish keyboard layout, key by key as a person types it (AltGr for
# the Polish letters), is saved exactly as typed. Every failure is reported; nothing is skipped.
# usage: editor_clipboard_keys.sh <ov_edit> <scratch folder> [--typing]
# (with --typing under xvfb-run -s "-noreset ...", see polish_layout)
set -euo pipefail
ov_edit=$1
work=$2
typing=${3:-}
export QT_QPA_PLATFORM=xcb
# The sentence typed is cut into characters, not bytes.
export LC_ALL=C.UTF-8
rm -rf "$work" && mkdir -p "$work"
cd "$work"
for tool in xclip xdotool setxkbmap xkbcomp iconv; do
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

if [[ $typing != --typing ]]; then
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

else
# Sends one character as the keys a Polish (programmer's) layout has for it: Shift for capitals,
# AltGr (the level-3 key) for the Polish letters. Every key named is on the layout, so xdotool
# never has to borrow a spare keycode for it.
type_char() {
  local c=$1 key="" shift="" altgr=""
  case $c in
    ą) key=a altgr=1 ;; ć) key=c altgr=1 ;; ę) key=e altgr=1 ;; ł) key=l altgr=1 ;; ń) key=n altgr=1 ;;
    ó) key=o altgr=1 ;; ś) key=s altgr=1 ;; ź) key=x altgr=1 ;; ż) key=z altgr=1 ;;
    Ą) key=a altgr=1 shift=1 ;; Ć) key=c altgr=1 shift=1 ;; Ę) key=e altgr=1 shift=1 ;;
    Ł) key=l altgr=1 shift=1 ;; Ń) key=n altgr=1 shift=1 ;; Ó) key=o altgr=1 shift=1 ;;
    Ś) key=s altgr=1 shift=1 ;; Ź) key=x altgr=1 shift=1 ;; Ż) key=z altgr=1 shift=1 ;;
    " ") key=space ;; ",") key=comma ;; ".") key=period ;; "!") key=1 shift=1 ;;
    [a-z]) key=$c ;;
    [A-Z]) key=${c,,} shift=1 ;;
    *) echo "FAIL: no key for '$c' in this check"; return 1 ;;
  esac
  local down=() up=()
  [[ -n $altgr ]] && { down+=(keydown ISO_Level3_Shift); up=(keyup ISO_Level3_Shift "${up[@]}"); }
  [[ -n $shift ]] && { down+=(keydown Shift_L); up=(keyup Shift_L "${up[@]}"); }
  xdotool "${down[@]}" key "$key" "${up[@]}"
  sleep 0.03
}

# Switches the server to the Polish layout and waits until the keymap the server hands out has
# the Polish letters, so that no key is sent under the old one. The server must run with -noreset:
# else it resets, and with it the layout, as soon as setxkbmap (its only client) disconnects.
polish_layout() {
  setxkbmap pl
  for _ in $(seq 1 100); do
    setxkbmap -query | grep -qE '^layout: +pl$' &&
      xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -q aogonek && return 0
    sleep 0.1
  done
  return 1
}

sentence="Zażółć gęślą jaźń, ŻÓŁW!"
polish_layout || fail "the server did not take the Polish layout (is it running with -noreset?)"
"$ov_edit" --save typed.uni start.rtf &
editor=$!
if window=$(window_of "$editor"); then
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  focused=""
  for _ in $(seq 1 50); do
    focused=$(xdotool getwindowfocus 2>/dev/null || true)
    [[ $focused == "$window" ]] && break
    sleep 0.1
  done
  [[ $focused == "$window" ]] || fail "the editor's window did not take the focus"
  sleep 0.3
  xdotool key ctrl+End
  for ((i = 0; i < ${#sentence}; ++i)); do type_char "${sentence:i:1}" || failures=$((failures + 1)); done
  # The keys are queued in the server; the editor reads them before the stop arrives.
  sleep 1
else
  fail "ov_edit showed no window to type into"
fi
stop "$editor"
setxkbmap us
typed=$(text_of typed.uni | tr -d '\r' | sed -e '/^$/d')
[[ $typed == "Początek: $sentence" ]] || fail "typed text not saved as typed: '$typed'"

fi

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all editor checks on X passed"
