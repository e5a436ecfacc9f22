# Rubrikant opens a workbook LibreOffice stored with the password "tajne hasło": it asks for the
# password in its own dialog; a password typed with the wrong letter case is answered "Nieprawidłowe
# hasło" and asked again; typed right, the workbook opens with its formulas. Saving it writes no
# encryption, so every save asks "Zapis bez hasła" first: Ctrl+Q's Yes to saving the changes and
# then Enter (No, the default) at that question leave the program running and the file as it was;
# Ctrl+S and Yes save it over the file, which then reads without a password, and the next Ctrl+S
# asks nothing. Esc at the question of a second copy closes its window without a word and the
# program goes on.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
cp "$E2E_DATA/rubrikant/kept_lo_password.xls" "$docs/tajne.xls"
cp "$E2E_DATA/rubrikant/kept_lo_password.xls" "$docs/anulowane.xls"

e2e_start rubrikant "$docs/tajne.xls"
question=$(e2e_wait_window 'Skoroszyt chroniony hasłem' 90)
e2e_type 'Tajne Hasło'
e2e_shot password-typed
e2e_answer "$question" Return
box=$(e2e_next_box 'Nieprawidłowe hasło')
e2e_shot wrong-password
e2e_answer "$box" Return
question=$(e2e_next_box 'Skoroszyt chroniony hasłem' "$question")
e2e_type 'tajne hasło'
e2e_answer "$question" Return
e2e_wait_window 'RUBRIKANT.*tajne' 60 >/dev/null
e2e_shot opened
if [ -n "$(xdotool search --onlyvisible --name 'Błąd|hasł' 2>/dev/null || true)" ]; then
  e2e_fail "a message is still shown after the right password: $(e2e_titles)"
fi

main=$E2E_WIN
original=$(sha256sum <"$docs/tajne.xls")
unchanged() {
  [ "$(sha256sum <"$docs/tajne.xls")" = "$original" ] || e2e_fail "$1"
}

# G1 of the first sheet, a cell the file leaves free.
e2e_key ctrl+Home Right Right Right Right Right Right
e2e_type '7'
e2e_key Return

# Ctrl+Q, Yes to saving the changes, then Enter at the question about the password: nothing is
# written and the program runs on, the workbook still changed.
e2e_key ctrl+q
box=$(e2e_next_box '^Orvella RUBRIKANT$')
e2e_answer "$box" Return
question=$(e2e_next_box 'Zapis bez hasła')
e2e_shot unencrypted-question
e2e_answer "$question" Return
sleep 1
e2e_alive
unchanged "the file was written after No to saving it without the password"
e2e_wait_window 'RUBRIKANT.*tajne\.xls \(\*\)' 10 >/dev/null
e2e_shot kept-changed

# Ctrl+S asks again; Yes ("Tak") saves over the file.
e2e_focus "$main"
e2e_key ctrl+s
question=$(e2e_next_box 'Zapis bez hasła')
unchanged "the file was written before the question was answered"
e2e_answer "$question" alt+t
e2e_wait_dump "$docs/tajne.xls" '^0!G1: number 7'
e2e_shot saved
e2e_expect "$(e2e_dump_cell G1)" 'number 7' "the saved workbook does not read without a password, or lacks the typed 7"
e2e_expect "$(e2e_dump_cell C1)" 'formula =SUM(Lista) -> 66' "C1 is no longer the sum over the name Lista"
e2e_expect "$(e2e_dump_cell C9)" 'formula =TEXT(B3;"yyyy-mm-dd") -> text "2024-02-29"' "C9 is no longer TEXT of the date"
e2e_expect "$(e2e_dump_cell E3)" 'formula =TRANSPOSE(Dane!A1:C1) -> text "3"' "E3 is no longer the array's third element"

# The workbook is an ordinary one now: Ctrl+S saves without a question.
e2e_focus "$main"
e2e_type '8'
e2e_key Return
e2e_save ctrl+s "$docs/tajne.xls"
if [ -n "$(xdotool search --onlyvisible --name 'Zapis bez hasła' 2>/dev/null || true)" ]; then
  e2e_fail "the question came again after a save without the password"
fi
dump=$(e2e_dump "$docs/tajne.xls")
e2e_expect "$(e2e_dump_cell G2)" 'number 8' "the second save lacks the typed 8"
e2e_quit ctrl+q

# Esc at the password question: the window goes without a message; the program stays.
e2e_start rubrikant "$docs/anulowane.xls"
question=$(e2e_wait_window 'Skoroszyt chroniony hasłem' 90)
e2e_answer "$question" Escape
e2e_wait_window '^Orvella™ RUBRIKANT$' 30 >/dev/null
sleep 1
titles=$(e2e_titles)
if grep -qF 'Błąd' <<<"$titles"; then e2e_fail "a cancel was reported as an error: $titles"; fi
if grep -qF 'anulowane' <<<"$titles"; then e2e_fail "the cancelled workbook's window stayed: $titles"; fi
e2e_shot cancelled
e2e_quit ctrl+q
