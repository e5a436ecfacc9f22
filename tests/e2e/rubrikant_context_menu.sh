# Rubrikant's grid has a context menu and follows the mouse wheel: 1, 2, 3 are typed into A1:A3;
# a right click on A2 opens the menu, whose "Usuń wiersze" deletes row 2; one notch of the wheel
# down moves the active cell five rows, where 7 is typed; the menu's "Edytuj tekst komórki" on A1
# opens its entry, and 5 is typed after it. Ctrl+S saves to .xls and Ctrl+Q quits.
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/menu.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
e2e_type '1'
e2e_key Return
e2e_type '2'
e2e_key Return
e2e_type '3'
e2e_key Return
# The menu takes the keys once it shows; the grid takes the wheel once it has closed.
before=$(e2e_windows)
e2e_click "$(e2e_cell_x 1)" "$(e2e_cell_y 2)" 3
menu=$(e2e_wait_new_window "$before")
e2e_shot menu
# From the end of the menu: "Usuń kolumny", then "Usuń wiersze".
e2e_key Up Up Return
e2e_wait_closed "$menu"
# A2 is active after the deletion; a notch of the wheel down moves to A7.
e2e_click "$(e2e_cell_x 3)" "$(e2e_cell_y 6)" 5
e2e_type '7'
e2e_key Return
before=$(e2e_windows)
e2e_click "$(e2e_cell_x 1)" "$(e2e_cell_y 1)" 3
menu=$(e2e_wait_new_window "$before")
# The first item: "Edytuj tekst komórki".
e2e_key Down Return
e2e_wait_closed "$menu"
e2e_type '5'
e2e_key Return
e2e_shot edited
e2e_save_as ctrl+s "$saved"
e2e_wait_window 'RUBRIKANT - \[menu.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$saved")
e2e_expect "$dump" '0!A1: number 15 ' "A1 was not edited after Edytuj tekst komórki"
e2e_expect "$dump" '0!A2: number 3 ' "row 2 was not deleted from the context menu"
e2e_expect "$dump" '0!A7: number 7 ' "the wheel did not move the active cell five rows"
if grep -q '^0!A3:' <<<"$dump"; then e2e_fail "A3 still holds a value after the row was deleted"; fi
