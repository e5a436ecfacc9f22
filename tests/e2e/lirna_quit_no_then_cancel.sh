# Lirna quits with two changed documents: Alt+X, No for the first and Cancel (Escape) for the
# second leave the program running with both still changed. Alt+X asks about both again (the
# "No" dropped nothing); Yes saves the first into its file, No for the second ends the program
# with status 0.
source "$(dirname "$0")/driver.sh"

letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
# Message boxes are titled as the program alone.
box='^Orvella LIRNA$'

e2e_start lirna "$letter"
main=$(e2e_wait_window 'Orvella LIRNA.*list' 60)
e2e_key ctrl+Home
e2e_type 'Zmiana '
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy' 30 >/dev/null
e2e_type 'Nowy dokument'
e2e_shot changed

# Alt+X: No for the letter, Cancel for the new document. Nothing closes, nothing is saved.
before=$(e2e_file_stamp "$letter")
E2E_WIN=$main
e2e_key alt+x
question=$(e2e_next_box "$box")
e2e_shot first-question
e2e_answer "$question" alt+n
other=$(e2e_next_box "$box" "$question")
e2e_shot second-question
e2e_answer "$other" Escape
e2e_wait_gone "$box" 30
sleep 1
e2e_alive
e2e_shot runs-on
[ "$(e2e_file_stamp "$letter")" = "$before" ] || e2e_fail "the letter was saved without a Yes"

# Both still changed: Alt+X asks about the letter again; Yes saves it, No drops the new one.
E2E_WIN=$main
e2e_focus "$main"
e2e_key alt+x
again=$(e2e_next_box "$box")
e2e_shot asked-again
e2e_answer "$again" Return
other=$(e2e_next_box "$box" "$again")
e2e_answer "$other" alt+n
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"
e2e_expect "$(e2e_dump "$letter")" 'Zmiana ' "the letter's change was not saved at the second quit"
