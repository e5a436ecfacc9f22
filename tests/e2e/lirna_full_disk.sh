# Lirna saves on a disk that fills: the letter (9 KiB) cannot be written where no file may grow
# past 4 KiB. Ctrl+S shows the failure in a message box, the program runs on with the document
# still changed, the file on disk is as it was and no temporary file is left beside it. Then No
# to the save question at Alt+X ends Lirna with status 0.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
letter=$docs/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
original=$(sha1sum <"$letter")
# Message boxes are titled as the program alone.
box='^Orvella LIRNA$'

E2E_FILE_LIMIT=4 e2e_start lirna "$letter"
main=$(e2e_wait_window 'Orvella LIRNA.*list' 60)
e2e_key ctrl+Home
e2e_type 'Zmiana '
e2e_key ctrl+s
failure=$(e2e_next_box "$box")
e2e_shot failure
e2e_answer "$failure" Return
e2e_wait_gone "$box" 30
sleep 1
e2e_alive
e2e_shot runs-on
[ "$(sha1sum <"$letter")" = "$original" ] || e2e_fail "the letter on disk changed"
[ "$(ls "$docs")" = "list.rtf" ] || e2e_fail "files left beside the letter: $(ls "$docs")"

# Still changed: Alt+X asks to save it; No ends the program.
E2E_WIN=$main
e2e_focus "$main"
e2e_key alt+x
question=$(e2e_next_box "$box")
e2e_answer "$question" alt+n
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"
[ "$(sha1sum <"$letter")" = "$original" ] || e2e_fail "the letter on disk changed"
