# The link commands and the menus' dead ends, as a person meets them with keys. In a letter just
# opened: Edycja's last item (Alt+E, Up, Enter) opens "Zamień", not a command that does nothing;
# Format > Znak's ninth item ("Styl odnośnika", where "Kod RTF" stood) opens Lirna's own link
# dialog, and cancelled it leaves the letter unchanged: Alt+X ends Lirna without a question.
# Opened again, the same item with only an address typed makes a link shown as a link (blue
# pixels appear under it), and the saved letter, read back, holds it with the address as its text
# and, as its target, the address a click follows: with its scheme, which other programs need.
source "$(dirname "$0")/driver.sh"

file=$E2E_HOME/Dokumenty/strona.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}' '\pard\plain\f0\fs22 Nasza strona: \par}' >"$file"
box='^Orvella LIRNA$'

# The link command of Format > Znak, by keys: the ninth item of the submenu.
link_item() {
  e2e_key alt+f Right Down Down Down Down Down Down Down Down Return
}

blue() {
  "$OV_E2E_SHOT" "$E2E_TMP/$1.ppm" || e2e_fail "no screenshot $1"
  python3 -B "$(dirname "$0")/blue_pixels.py" "$E2E_TMP/$1.ppm" 0 150 1280 1000
}

original=$(sha1sum <"$file")
e2e_start lirna "$file"
main=$(e2e_wait_window 'Orvella LIRNA.*strona' 60)
e2e_key alt+e Up Return
e2e_wait_window '^Zamień$' 30 >/dev/null
e2e_shot edit-menu-last
e2e_key Escape
e2e_wait_gone '^Zamień$' 30
E2E_WIN=$main
e2e_focus "$main"
link_item
e2e_wait_window '^Hiperłącze$' 30 >/dev/null
e2e_shot link-dialog
e2e_key Escape
e2e_wait_gone '^Hiperłącze$' 30
E2E_WIN=$main
e2e_focus "$main"
e2e_key alt+x
deadline=$((SECONDS + 30))
while kill -0 "$E2E_PID" 2>/dev/null; do
  if [ -n "$(xdotool search --onlyvisible --name "$box" 2>/dev/null || true)" ]; then
    e2e_fail "Lirna asks to save a letter no command changed"
  fi
  ((SECONDS < deadline)) || e2e_fail "Lirna still runs after Alt+X"
  sleep 0.1
done
e2e_wait_exit 5
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"
[ "$(sha1sum <"$file")" = "$original" ] || e2e_fail "the letter changed"

e2e_start lirna "$file"
main=$(e2e_wait_window 'Orvella LIRNA.*strona' 60)
e2e_key ctrl+End
before=$(blue before)
link_item
e2e_wait_window '^Hiperłącze$' 30 >/dev/null
# The text to show stays empty: Tab to the address.
e2e_key Tab
e2e_type 'www.orvella.pl'
e2e_key Return
e2e_wait_gone '^Hiperłącze$' 30
E2E_WIN=$main
e2e_focus "$main"
e2e_key End
after=$(blue after)
e2e_shot link
((after >= before + 30)) || e2e_fail "the link is not shown as a link ($before blue pixels before it, $after after)"
e2e_save ctrl+s "$file"
e2e_quit alt+x
dump=$(e2e_dump "$file")
e2e_expect "$dump" '<Hyperlink HYPERLINK|http://www.orvella.pl>www.orvella.pl</Hyperlink>' \
  "the saved letter holds no link to http://www.orvella.pl with the address as its text"
grep -q 'HYPERLINK http://www.orvella.pl}' "$file" || e2e_fail "the letter's link names no scheme: $(grep -o 'HYPERLINK[^}]*' "$file")"
