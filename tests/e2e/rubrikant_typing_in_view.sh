# Rubrikant keeps the cell being typed into on screen. A double click on row 5 of the column
# that shows only in part at the window's right edge (O in a new workbook) edits that cell,
# though its first click scrolls another under the pointer. Column B made wider than the window
# (Format > Szerokość kolumny...), A2 clicked and Right pressed five times, F2 is active and the
# view has scrolled to show it whole: what is typed then shows in the grid's cells, not only in
# the edit bar above them. Row 3 given no height (Format > Wysokość wiersza..., 0) while A3 is
# active takes the active cell to A4: what is typed lands there, not in the hidden A3. The
# entries land in those cells of the saved file.
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/szeroka.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
main=$E2E_WIN
eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y)=')"

# The double click on row 5, halfway into the shown part of the last column.
e2e_wait_still
"$OV_E2E_SHOT" "$E2E_TMP/fresh.ppm"
read -r edge edge_x < <(python3 "$(dirname "$0")/edge_cell.py" "$E2E_TMP/fresh.ppm" \
  $((X + $(e2e_cell_x 1))) $((Y + $(e2e_cell_y 5))) right) || e2e_fail "no column shows in part at the right"
edge=$(python3 -c "import sys; n = int(sys.argv[1]); print(chr(64 + n))" "$edge")
xdotool mousemove --window "$main" --sync $((edge_x - X)) "$(e2e_cell_y 5)"
xdotool click --repeat 2 --delay 120 1
e2e_wait_still
e2e_shot double-click
e2e_type 'podwójnie'
e2e_key Return ctrl+Home
# B1, then Format (the fourth menu from Edycja), "Szerokość kolumny..." its eighth item.
e2e_key Right
e2e_key alt+e Right Right Right Down Down Down Down Down Down Down Return
dialog=$(e2e_wait_window '^Szerokość kolumny$' 30)
e2e_shot width-dialog
e2e_key ctrl+a
e2e_type '120'
e2e_answer "$dialog" Return
e2e_focus "$main"

e2e_click "$(e2e_cell_x 1)" "$(e2e_cell_y 2)"
e2e_key Right Right Right Right Right
e2e_wait_still
"$OV_E2E_SHOT" "$E2E_TMP/moved.ppm"
e2e_shot moved
e2e_type 'widoczny'
e2e_wait_still
"$OV_E2E_SHOT" "$E2E_TMP/typed.ppm"
e2e_shot typed
# The cells of the window: right of the row numbers, below the column letters (A2 is clicked
# at its middle, 64 pixels wide and 17 high), as far as the window's first rows reach.
eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y)=')"
left=$((X + $(e2e_cell_x 1) - 31)) top=$((Y + $(e2e_cell_y 1) - 8))
changed=$(python3 "$(dirname "$0")/changed_pixels.py" "$E2E_TMP/moved.ppm" "$E2E_TMP/typed.ppm" \
  "$left" "$top" $((left + 1100)) $((top + 300)))
[ "$changed" -gt 20 ] || e2e_fail "what was typed does not show in the grid's cells ($changed pixels changed there)"
e2e_key Return

# Row 3 of no height under the active cell.
e2e_key ctrl+Home Down Down
e2e_key alt+e Right Right Right Down Down Down Down Down Down Return
dialog=$(e2e_wait_window '^Wysokość wiersza$' 30)
e2e_key ctrl+a
e2e_type '0'
e2e_answer "$dialog" Return
e2e_focus "$main"
e2e_type 'pod'
e2e_key Return
e2e_wait_still
e2e_shot hidden-row

e2e_save_as ctrl+s "$saved"
e2e_wait_window 'RUBRIKANT - \[szeroka.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$saved")
e2e_expect "$(e2e_dump_cell F2)" 'text "widoczny"' "F2 does not hold what was typed"
e2e_expect "$(e2e_dump_cell ${edge}5)" 'text "podwójnie"' "${edge}5, double-clicked at the edge, does not hold what was typed"
[ "$(grep -c 'text "podwójnie"' <<<"$dump")" = 1 ] || e2e_fail "what was typed after the double click is in another cell too"
e2e_expect "$(e2e_dump_cell A4)" 'text "pod"' "A4 does not hold what was typed after row 3 lost its height"
[ -z "$(e2e_dump_cell A3)" ] || e2e_fail "the hidden A3 took an entry: $(e2e_dump_cell A3)"
