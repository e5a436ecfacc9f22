# Rubrikant asks before every save over the file that held what the grid does not carry, after a
# Save As elsewhere too (LibreOffice's drawing_lo.xls: three comments).
# The opening names them; a typed cell and Save As "inny" ask (Tak) and write inny.xls, leaving
# the original as it was. Save As over the original, replaced in the dialog (Tak), asks again:
# Enter (No, the default) writes nothing; the same with Tak writes it, and a further Ctrl+S, with
# nothing left to lose, asks nothing.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
cp "$E2E_DATA/xls/drawing_lo.xls" "$docs/rysunki.xls"
original=$(sha256sum <"$docs/rysunki.xls")
unchanged() {
  [ "$(sha256sum <"$docs/rysunki.xls")" = "$original" ] || e2e_fail "$1"
}
asked='Obiekty, których Rubrikant nie zachowa'

e2e_start rubrikant "$docs/rysunki.xls"
told=$(e2e_wait_window "$asked" 90)
e2e_answer "$told" Return
main=$(e2e_wait_window 'RUBRIKANT.*rysunki\.xls' 30)

# type_below ROW TEXT: TEXT into A<ROW>, a free cell far below the objects.
type_below() {
  e2e_focus "$main"
  e2e_key ctrl+Home
  for _ in $(seq 2 "$1"); do e2e_key Down; done
  e2e_type "$2"
  e2e_key Return
}

# save_as NAME: Plik > Zapisz jako, NAME typed over the name shown (the type stays .xls), Enter.
save_as() {
  e2e_focus "$main"
  e2e_key alt+p
  e2e_key j
  dialog=$(e2e_wait_window '^Zapisz jako' 30)
  e2e_key ctrl+a
  e2e_type "$1"
  e2e_shot "save_as_$1"
  e2e_key Return
}

type_below 30 7
e2e_wait_window 'RUBRIKANT.*rysunki\.xls \(\*\)' 30 >/dev/null
save_as inny
question=$(e2e_next_box "$asked")
e2e_shot asked-before-save-as
e2e_answer "$question" alt+t
e2e_wait_dump "$docs/inny.xls" '^0!A30: number 7'
unchanged "Save As elsewhere wrote the original"

# Over the original: the dialog asks before it replaces the file (Tak), then the question comes
# again, as the original still holds the objects.
type_below 31 8
for answer in Return alt+t; do
  save_as rysunki
  replace=$(e2e_next_box '^Zapisz jako' "$dialog")
  e2e_shot "replace_$answer"
  e2e_answer "$replace" alt+t
  question=$(e2e_next_box "$asked")
  e2e_shot "asked-over-original_$answer"
  if [ "$answer" = Return ]; then
    e2e_answer "$question" Return
    e2e_wait_window 'RUBRIKANT.*inny\.xls \(\*\)' 10 >/dev/null
    unchanged "the original was written after No"
  else
    e2e_answer "$question" alt+t
  fi
done
e2e_wait_dump "$docs/rysunki.xls" '^0!A31: number 8'
e2e_expect "$(e2e_dump_cell A30)" 'number 7' "the saved original lacks the typed 7"

# Nothing is left to lose: Ctrl+S asks nothing.
type_below 32 9
e2e_save ctrl+s "$docs/rysunki.xls"
if [ -n "$(xdotool search --onlyvisible --name 'Obiekty, których' 2>/dev/null || true)" ]; then
  e2e_fail "the question came again after the original was written over"
fi
dump=$(e2e_dump "$docs/rysunki.xls")
e2e_expect "$(e2e_dump_cell A32)" 'number 9' "the last save lacks the typed 9"
e2e_quit ctrl+q
