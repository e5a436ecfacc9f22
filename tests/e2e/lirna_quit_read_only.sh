# Lirna quits while a changed document's folder takes no file: Yes to the save question, the
# save fails with a message, and the program runs on with the document still changed (Alt+X asks
# again); the file on disk is as it was. Then No to both questions ends Lirna with status 0.
source "$(dirname "$0")/driver.sh"

folder=$E2E_HOME/Dokumenty/tylko-odczyt
mkdir -p "$folder"
cp "$E2E_DATA/lirna/letter.rtf" "$folder/list.rtf"
original=$(sha1sum <"$folder/list.rtf")
# A read-only folder; permissions do not stop root, an immutable folder does.
chmod a-w "$folder"
if [ "$(id -u)" = 0 ]; then chattr +i "$folder" || e2e_fail "cannot make $folder read-only"; fi
trap 'status=$?; chattr -i "$folder" 2>/dev/null || true; chmod u+w "$folder" || true; (exit $status); e2e_cleanup' EXIT
touch "$folder/proba" 2>/dev/null && e2e_fail "$folder takes new files"

# The id of the next message box (titled as the program alone) other than the one given.
next_box() {
  local other=$1 deadline=$((SECONDS + 30)) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name '^Orvella LIRNA$' 2>/dev/null | tail -n 1 || true)
    if [ -n "$id" ] && [ "$id" != "$other" ]; then
      E2E_WIN=$id
      e2e_focus "$id"
      echo "$id"
      return 0
    fi
    e2e_alive
    sleep 0.1
  done
  e2e_fail "no message box (windows: $(e2e_titles))"
}

e2e_start lirna "$folder/list.rtf"
main=$(e2e_wait_window 'Orvella LIRNA.*list' 60)
e2e_key ctrl+Home
e2e_type 'Zmiana '
e2e_key ctrl+n
sleep 1
e2e_type 'Nowy dokument'
e2e_shot changed

# Alt+X, Yes: the save cannot make its file.
e2e_key alt+x
question=$(next_box "")
e2e_shot question
e2e_key Return
failure=$(next_box "$question")
e2e_shot failure
e2e_key Return
e2e_wait_gone '^Orvella LIRNA$' 30
sleep 1
e2e_alive
e2e_shot runs-on
[ "$(sha1sum <"$folder/list.rtf")" = "$original" ] || e2e_fail "the file on disk changed"

# Still changed: Alt+X asks again; No to both ends the program.
E2E_WIN=$main
e2e_focus "$main"
e2e_key alt+x
again=$(next_box "")
e2e_shot asked-again
e2e_key alt+n
second=$(next_box "$again")
e2e_key alt+n
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"
[ "$(sha1sum <"$folder/list.rtf")" = "$original" ] || e2e_fail "the file on disk changed"
