# Lirna's second Save as, as a person meets it: a new document (Ctrl+N), "Zażółć gęślą jaźń. "
# typed and "Łódź" in bold; Ctrl+Shift+S, the third type of the list (Word), the name; "Brak
# konwertera" answered Nie; in the second "Zapisz jako" the text type and the name. The second
# dialog is the first one: the question whether to lose the look in a text file comes, Tak writes
# every Polish letter in the Polish code page, the window is named after the file and Alt+X ends
# the program without asking (the document is saved). No Word file is written.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
file=$docs/polskie.txt
e2e_start lirna
main=$(e2e_wait_window '^Orvella LIRNA' 60)
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
e2e_type 'Zażółć gęślą jaźń. '
e2e_key ctrl+b
e2e_type 'Łódź'
e2e_wait_still
e2e_shot typed

# choose_type_and_name TYPE NAME: in the open "Zapisz jako", the TYPE-th type of the list (from 1)
# by keys and the name, then Enter.
choose_type_and_name() {
  local type=$1 name=$2 i downs=()
  e2e_wait_window '^Zapisz jako' 30 >/dev/null
  for ((i = 1; i < type; i++)); do downs+=(Down); done
  e2e_key Tab Home "${downs[@]}" shift+Tab ctrl+a
  e2e_type "$name"
  e2e_shot "save_as_${type}_$name"
  e2e_key Return
  e2e_wait_gone '^Zapisz jako' 30
}

e2e_focus "$main"
e2e_key ctrl+shift+s
choose_type_and_name 3 polskie
box=$(e2e_next_box '^Brak konwertera')
e2e_shot no-converter
e2e_answer "$box" alt+n

# The second dialog, the program's own: the same types, and the same question for text.
choose_type_and_name 2 polskie
question=$(e2e_next_box '^Orvella LIRNA$')
e2e_shot text-question
e2e_answer "$question" alt+t
E2E_WIN=$main
e2e_focus "$main"
e2e_wait_file "$file"
e2e_wait_still
e2e_shot saved

expected=$E2E_OUT/expected.txt
printf 'Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1. \xa3\xf3d\x9f' >"$expected"
cmp "$file" "$expected" >&2 ||
  e2e_fail "polskie.txt is not the typed words in the Polish code page ($(od -An -tx1 "$file" | head -c 160))"
title=$(xdotool getwindowname "$main")
[[ "$title" == *polskie.txt* ]] || e2e_fail "the window is not named after polskie.txt: $title"
for wrong in polskie.doc polskie.rtf polskie.RTF; do
  [ ! -e "$docs/$wrong" ] || e2e_fail "$wrong was written"
done
# Saved: Alt+X ends the program without a question.
e2e_quit alt+x
