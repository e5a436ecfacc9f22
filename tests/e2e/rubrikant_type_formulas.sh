# Rubrikant opens a new workbook and formulas are typed by keys into its first cells, Shift and
# all ("=1+2", "=A1*2", "=SUM(A1:A2)"), once straight in the cell and once after F2, which Ctrl+Z
# takes back and Ctrl+Y puts in again; Ctrl+S saves
# to .xls through the save dialog and Ctrl+Q quits: the program lives through the typing, the
# saved formulas read back with their results, the title names the program once, and it ends
# with status 0.
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/formuly.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
# The title names the program once, before the workbook's name.
title=$(xdotool getwindowname "$E2E_WIN")
[ "$title" = "Orvella™ RUBRIKANT - [Bez nazwy 1]" ] || e2e_fail "the window's title is \"$title\""
# A new workbook starts at A1 with the keys on the grid.
e2e_type '=1+2'
e2e_key Return
e2e_type '=A1*2'
e2e_key Return
e2e_type '=SUM(A1:A2)'
e2e_key Return
# F2 edits A4's entry in its cell: what is typed after F2 goes on from what is there.
e2e_type '=7'
e2e_key Return Up F2
e2e_type '*(A3-1)'
e2e_key Return
# Ctrl+Z takes the last entry back and Ctrl+Y puts it in again (the program reads the keys in
# the order they come: each entry is in before the undo).
e2e_key ctrl+z
e2e_wait_still
e2e_shot undone
e2e_key ctrl+y
e2e_alive
e2e_shot typed
e2e_save_as ctrl+s "$saved"
e2e_wait_window 'RUBRIKANT - \[formuly.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$saved")
e2e_expect "$dump" '0!A1: formula =1+2 -> 3' "A1 does not hold =1+2 with its result"
e2e_expect "$dump" '0!A2: formula =A1*2 -> 6' "A2 does not hold =A1*2 with its result"
e2e_expect "$dump" '0!A3: formula =SUM(A1:A2) -> 9' "A3 does not hold =SUM(A1:A2) with its result"
e2e_expect "$dump" '0!A4: formula =7*(A3-1) -> 56' "A4 does not hold the formula finished after F2"
