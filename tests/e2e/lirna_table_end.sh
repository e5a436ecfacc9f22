# A letter that ends in a table. Opened, it is not changed: Alt+X ends Lirna at once, asking
# nothing. Opened again, Ctrl+End and the keys type below the table; the saved letter, read
# back, holds the typed words in a paragraph after the table's last cell.
source "$(dirname "$0")/driver.sh"

file=$E2E_HOME/Dokumenty/tabela.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}' '\pard\plain\f0\fs22 Zestawienie:\par' \
  '\trowd\cellx2000\cellx4000 \intbl A1\cell \intbl B1\cell \row' \
  '\trowd\cellx2000\cellx4000 \intbl A2\cell \intbl B2\cell \row}' >"$file"
box='^Orvella LIRNA$'

# wait_exit_unasked: the program ends without showing a message box first. The main window
# (E2E_WIN) is no box, though with the letter closed on the way out its title is the program's
# alone, as a box's is.
wait_exit_unasked() {
  local deadline=$((SECONDS + 30)) boxes
  while kill -0 "$E2E_PID" 2>/dev/null; do
    boxes=$(xdotool search --onlyvisible --name "$box" 2>/dev/null | grep -vx "$E2E_WIN" || true)
    if [ -n "$boxes" ]; then
      e2e_fail "Lirna asks before ending: the opened letter counts as changed"
    fi
    ((SECONDS < deadline)) || e2e_fail "Lirna still runs after Alt+X"
    sleep 0.1
  done
  e2e_wait_exit 5
  [ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"
}

original=$(sha1sum <"$file")
e2e_start lirna "$file"
e2e_wait_window 'Orvella LIRNA.*tabela' 60 >/dev/null
e2e_shot opened
e2e_key alt+x
wait_exit_unasked
[ "$(sha1sum <"$file")" = "$original" ] || e2e_fail "the letter changed without a save"

e2e_start lirna "$file"
e2e_wait_window 'Orvella LIRNA.*tabela' 60 >/dev/null
e2e_key ctrl+End
e2e_type 'Pod tabelą'
e2e_shot typed
e2e_save ctrl+s "$file"
e2e_quit alt+x
dump=$(e2e_dump "$file")
# The typed words follow the table's last cell, and not inside any cell.
after=$(grep -A200 -F 'B2' <<<"$dump" || true)
e2e_expect "$after" 'Pod tabelą' "the words typed after Ctrl+End are not below the table"
cell=$(grep -F 'Pod tabelą' <<<"$dump" || true)
grep -qF 'B2Pod' <<<"$dump" && e2e_fail "the words went into the last cell: $cell"
true
