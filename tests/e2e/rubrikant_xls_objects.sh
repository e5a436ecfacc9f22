# Rubrikant opens the objects it saved into an .xls as it saved them: a workbook of its own format
# with one object of each kind it draws (a chart of A1:B4, a button, a check box, a combo box, a
# rectangle with a text, an ellipse, a line and a picture; ov_e2e_book) is saved as Excel 5.0
# (Plik > Zapisz jako, the fourth type; the warning that some objects may be lost answered Tak).
# Opened again, the .xls names nothing left out and shows the sheet as the .vts did, pixel for
# pixel. A typed cell far below and Ctrl+S (Tak to the warning) save over it, and opened once
# more the sheet shows the objects still.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
"$OV_E2E_BOOK" "$docs/obiekty.vts" objects "$E2E_DATA/xls/picture.png" || e2e_fail "ov_e2e_book wrote no workbook"
asked='Obiekty, których Rubrikant nie zachowa'

# sheet NAME: a picture of the display, once it holds still, as $E2E_TMP/NAME.ppm and NAME.png.
sheet() {
  e2e_wait_still
  "$OV_E2E_SHOT" "$E2E_TMP/$1.ppm"
  e2e_shot "$1"
}

# same_sheet BEFORE AFTER: rows 1 to 25 of the sheet, its objects among them, look alike in both
# pictures.
same_sheet() {
  local changed
  changed=$(python3 "$(dirname "$0")/changed_pixels.py" "$E2E_TMP/$1.ppm" "$E2E_TMP/$2.ppm" \
    0 "$(e2e_cell_y 1)" 1280 "$(e2e_cell_y 26)")
  [ "$changed" = 0 ] || e2e_fail "$changed pixels of the sheet differ between $1 and $2"
}

# no_question: the opening named nothing the grid leaves out.
no_question() {
  if [ -n "$(xdotool search --onlyvisible --name "$asked" 2>/dev/null || true)" ]; then
    e2e_fail "the opening named objects as left out"
  fi
}

# keep_objects: the warning every save in another format than the grid's own gives of a workbook
# with charts or controls is answered Tak.
keep_objects() {
  local warned
  warned=$(e2e_next_box '^Ostrzeżenie - możliwa utrata danych')
  e2e_shot warned
  e2e_answer "$warned" alt+t
  e2e_focus "$main"
}

e2e_start rubrikant "$docs/obiekty.vts"
main=$(e2e_wait_window 'RUBRIKANT.*obiekty\.vts' 60)
sheet vts

e2e_key alt+p
e2e_key j
e2e_wait_window '^Zapisz jako' 30 >/dev/null
e2e_key Tab Home Down Down Down shift+Tab ctrl+a
e2e_type obiekty
e2e_shot save-as
e2e_key Return
e2e_wait_gone '^Zapisz jako' 30
keep_objects
e2e_wait_file "$docs/obiekty.xls"
e2e_wait_window 'RUBRIKANT.*obiekty\.xls' 30 >/dev/null
e2e_quit ctrl+q

e2e_start rubrikant "$docs/obiekty.xls"
main=$(e2e_wait_window 'RUBRIKANT.*obiekty\.xls' 60)
sheet xls
no_question
same_sheet vts xls

# A30, far below the objects.
e2e_key ctrl+Home
for _ in $(seq 2 30); do e2e_key Down; done
e2e_type '7'
e2e_key Return
e2e_wait_window 'RUBRIKANT.*obiekty\.xls \(\*\)' 30 >/dev/null
e2e_key ctrl+Home
e2e_key ctrl+s
keep_objects
e2e_wait_dump "$docs/obiekty.xls" '^0!A30: number 7'
no_question
e2e_expect "$(e2e_dump_cell A30)" 'number 7' "the saved workbook lacks the typed 7"
e2e_quit ctrl+q

e2e_start rubrikant "$docs/obiekty.xls"
main=$(e2e_wait_window 'RUBRIKANT.*obiekty\.xls' 60)
sheet saved-again
no_question
same_sheet vts saved-again
e2e_quit ctrl+q
