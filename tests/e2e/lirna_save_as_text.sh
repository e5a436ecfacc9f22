# Lirna's Save as to plain text of a document with a bold word, as a person meets it: a new
# document (Ctrl+N), "Zwykłe " typed, Ctrl+B, "pogrubione", Ctrl+Shift+S, the second type of the
# list (text), the name. Lirna asks whether to lose the look in the text file; Nie writes nothing
# and the window keeps its "Bez nazwy 1" and its change. The same again answered Tak writes the
# words in the Polish code page, and the window is named after the file.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
file=$docs/notatka.txt
e2e_start lirna
main=$(e2e_wait_window '^Orvella LIRNA' 60)
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
e2e_type 'Zwykłe '
e2e_key ctrl+b
e2e_type 'pogrubione'
e2e_wait_still
e2e_shot typed

# The window's title as the display has it, letter case and all.
title_has() {
  [[ "$(xdotool getwindowname "$main")" == *"$1"* ]]
}

# save_as_text ANSWER: Save as, the text type, the name, Enter; the question is answered with the
# key, and the main window takes the keyboard back.
save_as_text() {
  local question
  e2e_focus "$main"
  e2e_key ctrl+shift+s
  e2e_wait_window '^Zapisz jako' 30 >/dev/null
  e2e_key Tab Home Down shift+Tab ctrl+a
  e2e_type notatka
  e2e_shot "save-as-text-$1"
  e2e_key Return
  e2e_wait_gone '^Zapisz jako' 30
  question=$(e2e_next_box '^Orvella LIRNA$')
  e2e_shot "question-$1"
  e2e_answer "$question" "$1"
  E2E_WIN=$main
  e2e_focus "$main"
  e2e_wait_still
}

save_as_text alt+n
e2e_shot after-no
[ ! -e "$file" ] || e2e_fail "Nie to the question wrote notatka.txt"
title_has 'Bez nazwy 1' || e2e_fail "the window was renamed after Nie: $(xdotool getwindowname "$main")"

save_as_text alt+t
e2e_wait_file "$file"
e2e_shot after-yes
expected=$E2E_OUT/expected.txt
printf 'Zwyk\xb3e pogrubione' >"$expected"
cmp "$file" "$expected" >&2 || e2e_fail "notatka.txt is not the typed words in the Polish code page ($(od -An -tx1 "$file" | head -c 120))"
title_has 'notatka.txt' || e2e_fail "the window is not named after notatka.txt: $(xdotool getwindowname "$main")"

# Written: Alt+X ends the program without a question.
e2e_quit alt+x
