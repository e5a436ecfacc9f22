# Rubrikant keeps the cell being typed into on screen: column B made wider than the window
# (Format > Szerokość kolumny...), A2 clicked and Right pressed five times, F2 is active and the view has scrolled to
# show it whole: what is typed then shows in the grid's cells, not only in the edit bar above
# them. The entry lands in F2 of the saved file.
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/szeroka.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
main=$E2E_WIN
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

e2e_save_as ctrl+s "$saved"
e2e_wait_window 'RUBRIKANT - \[szeroka.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$saved")
e2e_expect "$(e2e_dump_cell F2)" 'text "widoczny"' "F2 does not hold what was typed"
