# A row typed in a new workbook as people type one: "Razem", then Tab over three cells that are
# not being edited, "=SUM(E2:E5)" in E6 and Enter, which goes to the next row under "Razem"; the
# next entry lands in A7. Saved and read back, the sum is in E6, not in the cell where the Tab run
# began.
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/tabulator.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
# E2:E5 hold the numbers summed.
e2e_key ctrl+Home Right Right Right Right Down
for n in 1 2 3 4; do
  e2e_type "$n"
  e2e_key Return
done
e2e_key ctrl+Home Down Down Down Down Down
e2e_type 'Razem'
e2e_key Tab Tab Tab Tab
e2e_type '=SUM(E2:E5)'
e2e_key Return
e2e_type 'dalej'
e2e_key Return
e2e_shot typed
e2e_save_as ctrl+s "$saved"
e2e_wait_window 'RUBRIKANT - \[tabulator.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$saved")
e2e_expect "$(e2e_dump_cell A6)" 'text "Razem"' "A6 does not hold Razem"
e2e_expect "$(e2e_dump_cell E6)" 'formula =SUM(E2:E5) -> 10' "the sum is not in E6"
e2e_expect "$(e2e_dump_cell A7)" 'text "dalej"' "Enter after the Tab run did not go to A7"
if [ -n "$(e2e_dump_cell B6)" ]; then e2e_fail "B6 holds something: $(e2e_dump_cell B6)"; fi
