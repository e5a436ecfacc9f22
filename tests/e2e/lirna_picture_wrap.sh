# A picture in a line of a letter, as a person lets text flow round it: clicked, then the context
# menu's "Otaczanie obrazka" > "Tekst przylegający". The picture stays where it stood on the
# screen (its yellow circle does not move), and the saved letter, read back, holds it beside its
# paragraph with text on both sides; "Tekst z góry i z dołu" then puts it back in its line, where
# it stood, and the letter saved again holds it there.
source "$(dirname "$0")/driver.sh"

file=$E2E_HOME/Dokumenty/obrazek.rtf
hex=$(od -An -v -tx1 "$OV_E2E_DATA/pictures/picture_alpha.png" | tr -d ' \n')
{
  printf '%s\n' '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0 Arial;}}'
  printf '%s' '\pard\plain\f0\fs22 Ala ma kota i psa, a obrazek stoi tu: {\pict\pngblip\picwgoal1440\pichgoal960 '
  printf '%s' "$hex"
  printf '%s\n' "} i dalej idzie tekst akapitu, kt\\'f3ry zajmuje kilka wierszy obok obrazka i pod nim.\\par}"
} >"$file"

# The box of the picture's yellow circle on the display now.
circle() {
  e2e_wait_still
  "$OV_E2E_SHOT" "$E2E_TMP/$1.ppm" || e2e_fail "no screenshot $1"
  e2e_shot "$1"
  python3 -B "$(dirname "$0")/picture_box.py" "$E2E_TMP/$1.ppm"
}

# The wrapping item of the context menu on the picture at the box's middle: the first item's
# submenu, its first (1) or second (2) item.
wrap_item() {
  local X Y
  read -r left top right bottom <<<"$1"
  eval "$(xdotool getwindowgeometry --shell "$E2E_WIN" | grep -E '^(X|Y)=')"
  local x=$(((left + right) / 2 - X)) y=$(((top + bottom) / 2 - Y))
  e2e_click "$x" "$y"
  e2e_click "$x" "$y" 3
  e2e_wait_still
  e2e_shot "menu-$2"
  if [ "$2" = 1 ]; then e2e_key Down Right Return; else e2e_key Down Right Down Return; fi
  # The caret to the end: the picture is measured unselected, as it was first.
  e2e_key ctrl+End
}

e2e_start lirna "$file"
main=$(e2e_wait_window 'Orvella LIRNA.*obrazek' 60)
E2E_WIN=$main
inline=$(circle inline)
[ -n "$inline" ] || e2e_fail "the picture is not shown"
wrap_item "$inline" 2
E2E_WIN=$main
beside=$(circle beside)
[ "$beside" = "$inline" ] || e2e_fail "the picture moved from $inline to $beside when text went beside it"
e2e_save ctrl+s "$file"
dump=$(e2e_dump "$file")
e2e_expect "$dump" 'Wrap:4;' "the saved letter holds no picture with text on both sides"
wrap_item "$beside" 1
E2E_WIN=$main
back=$(circle back)
[ "$back" = "$inline" ] || e2e_fail "the picture back in its line stands at $back, not at $inline"
e2e_save ctrl+s "$file"
e2e_quit alt+x
dump=$(e2e_dump "$file")
grep -qF 'Wrap:4;' <<<"$dump" && e2e_fail "the picture put back in its line is still saved beside its paragraph"
true
