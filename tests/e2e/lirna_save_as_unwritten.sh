# Lirna's Save as to a type no converter here writes, as a person meets it: a changed
# proba-word.rtf, Ctrl+Shift+S, the third type of the list (Word), the name; the question to
# fetch converters ("Brak konwertera") says the type cannot be written, No, then Escape in the
# second "Zapisz jako". Nothing was written, so the window keeps its name (not proba-word.RTF)
# and its change, and Ctrl+S writes proba-word.rtf without a dialog. A new document (Ctrl+N) put
# through the same Save as keeps its "Bez nazwy 1", no file of the name typed is written, and
# Alt+X asks about it; No ends the program.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
file=$docs/proba-word.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$file"
e2e_start lirna "$file"
main=$(e2e_wait_window 'Orvella LIRNA.*proba-word' 60)
e2e_key ctrl+Home
e2e_type 'Dopisek '
before=$(e2e_file_stamp "$file")

# The window's title as the display has it, letter case and all (xdotool's search ignores case).
title_has() {
  [[ "$(xdotool getwindowname "$main")" == *"$1"* ]]
}
title_has 'proba-word.rtf' || e2e_fail "the window is not titled proba-word.rtf: $(xdotool getwindowname "$main")"

e2e_key ctrl+shift+s
e2e_wait_window '^Zapisz jako' 30 >/dev/null
e2e_key Tab Home Down Down shift+Tab ctrl+a
e2e_type proba-word
e2e_shot save-as-word
e2e_key Return
question=$(e2e_next_box '^Brak konwertera$')
e2e_shot no-converter
e2e_answer "$question" alt+n
second=$(e2e_next_box '^Zapisz jako')
e2e_shot second-save-as
e2e_answer "$second" Escape
e2e_wait_gone '^Zapisz jako' 30
E2E_WIN=$main
e2e_focus "$main"
e2e_wait_still
e2e_shot after-escape

title_has 'proba-word.rtf' || e2e_fail "the window was renamed: $(xdotool getwindowname "$main")"
for written in proba-word.doc proba-word.RTF; do
  [ ! -e "$docs/$written" ] || e2e_fail "$written was written"
done
[ "$(e2e_file_stamp "$file")" = "$before" ] || e2e_fail "proba-word.rtf was written by a save that was cancelled"

# Ctrl+S writes the file the window names, without asking for a name.
e2e_save ctrl+s "$file"
e2e_shot saved
[ -z "$(xdotool search --onlyvisible --name '^Zapisz jako' 2>/dev/null || true)" ] ||
  e2e_fail "Ctrl+S asked for a name"
[ ! -e "$docs/proba-word.RTF" ] || e2e_fail "Ctrl+S wrote proba-word.RTF"
e2e_expect "$(e2e_dump "$file")" 'Dopisek Zażółć' "Ctrl+S did not write the change into proba-word.rtf"

# A new document, never saved: the window is not named after a file that was not written.
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
e2e_type 'Nowy dokument'
e2e_key ctrl+shift+s
e2e_wait_window '^Zapisz jako' 30 >/dev/null
e2e_key Tab Home Down Down shift+Tab ctrl+a
e2e_type nowy-word
e2e_key Return
question=$(e2e_next_box '^Brak konwertera$')
e2e_answer "$question" alt+n
second=$(e2e_next_box '^Zapisz jako')
e2e_shot new-second-save-as
e2e_answer "$second" Escape
e2e_wait_gone '^Zapisz jako' 30
E2E_WIN=$main
e2e_focus "$main"
e2e_wait_still
e2e_shot new-after-escape
title_has 'Bez nazwy 1' || e2e_fail "the new document's window was renamed: $(xdotool getwindowname "$main")"
for written in nowy-word.doc nowy-word.RTF; do
  [ ! -e "$docs/$written" ] || e2e_fail "$written was written"
done

# Alt+X asks about the new document only (the letter is saved); No ends the program.
e2e_key alt+x
box=$(e2e_next_box '^Orvella LIRNA$')
e2e_shot close-question
e2e_answer "$box" alt+n
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"
