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

# Message boxes are titled as the program alone.
box='^Orvella LIRNA$'

e2e_start lirna "$folder/list.rtf"
main=$(e2e_wait_window 'Orvella LIRNA.*list' 60)
e2e_key ctrl+Home
e2e_type 'Zmiana '
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
e2e_type 'Nowy dokument'
e2e_shot changed

# Alt+X, Yes: the save cannot make its file.
e2e_key alt+x
question=$(e2e_next_box "$box" "")
e2e_shot question
e2e_answer "$question" Return
failure=$(e2e_next_box "$box" "$question")
e2e_shot failure
e2e_answer "$failure" Return
e2e_wait_gone '^Orvella LIRNA$' 30
sleep 1
e2e_alive
e2e_shot runs-on
[ "$(sha1sum <"$folder/list.rtf")" = "$original" ] || e2e_fail "the file on disk changed"

# Still changed: Alt+X asks again; No to both ends the program.
E2E_WIN=$main
e2e_focus "$main"
e2e_key alt+x
again=$(e2e_next_box "$box" "")
e2e_shot asked-again
e2e_answer "$again" alt+n
second=$(e2e_next_box "$box" "$again")
e2e_answer "$second" alt+n
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"
[ "$(sha1sum <"$folder/list.rtf")" = "$original" ] || e2e_fail "the file on disk changed"
