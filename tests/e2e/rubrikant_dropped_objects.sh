# Rubrikant opens a workbook with objects the grid does not carry (LibreOffice's drawing_lo.xls:
# three comments beside a text box, a rectangle, a line and a picture, which the grid shows): the
# opening names them in a warning. A typed cell and Ctrl+S ask before the file is written without them; Enter (No, the
# default) writes nothing and leaves the workbook changed; Ctrl+S and Yes ("Tak") save it, and the
# next Ctrl+S asks nothing.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
cp "$E2E_DATA/xls/drawing_lo.xls" "$docs/rysunki.xls"
original=$(sha256sum <"$docs/rysunki.xls")
unchanged() {
  [ "$(sha256sum <"$docs/rysunki.xls")" = "$original" ] || e2e_fail "$1"
}

e2e_start rubrikant "$docs/rysunki.xls"
told=$(e2e_wait_window 'Obiekty, których Rubrikant nie zachowa' 90)
e2e_shot told-at-opening
e2e_answer "$told" Return
e2e_wait_window 'RUBRIKANT.*rysunki\.xls' 30 >/dev/null
main=$E2E_WIN

# A free cell far below the objects.
e2e_key ctrl+Home
for _ in $(seq 1 29); do e2e_key Down; done
e2e_type '7'
e2e_key Return
e2e_wait_window 'RUBRIKANT.*rysunki\.xls \(\*\)' 30 >/dev/null

e2e_key ctrl+s
question=$(e2e_next_box 'Obiekty, których Rubrikant nie zachowa')
e2e_shot asked-before-save
unchanged "the file was written before the question was answered"
e2e_answer "$question" Return
e2e_focus "$main"
e2e_wait_window 'RUBRIKANT.*rysunki\.xls \(\*\)' 10 >/dev/null
unchanged "the file was written after No"

e2e_key ctrl+s
question=$(e2e_next_box 'Obiekty, których Rubrikant nie zachowa')
e2e_answer "$question" alt+t
e2e_wait_dump "$docs/rysunki.xls" '^0!A30: number 7'
e2e_expect "$(e2e_dump_cell A30)" 'number 7' "the saved workbook lacks the typed 7"

# Nothing is left to lose: the next save asks nothing.
e2e_focus "$main"
e2e_type '8'
e2e_key Return
e2e_save ctrl+s "$docs/rysunki.xls"
if [ -n "$(xdotool search --onlyvisible --name 'Obiekty, których' 2>/dev/null || true)" ]; then
  e2e_fail "the question came again after the objects were gone"
fi
dump=$(e2e_dump "$docs/rysunki.xls")
e2e_expect "$(e2e_dump_cell A31)" 'number 8' "the second save lacks the typed 8"
e2e_quit ctrl+q
