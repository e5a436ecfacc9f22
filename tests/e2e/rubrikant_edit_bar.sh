# Rubrikant takes entries typed in its edit bar: B2 is clicked, then the bar; "5" and Enter enter
# B2 and move to B3, "=B2*2" and Enter enter B3, "tekst" and Esc leave B4 as it was, "Łódź" and
# Enter enter B4. Ctrl+S saves to .xls and Ctrl+Q quits: each entry is in a cell of its own.
source "$(dirname "$0")/driver.sh"

# Where a fresh profile puts the edit bar, under the tool bars.
bar_x=300 bar_y=146

saved=$E2E_HOME/Dokumenty/pasek.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
e2e_click "$(e2e_cell_x 2)" "$(e2e_cell_y 2)"
e2e_click $bar_x $bar_y
e2e_type '5'
e2e_key Return
e2e_click $bar_x $bar_y
e2e_type '=B2*2'
e2e_key Return
e2e_click $bar_x $bar_y
e2e_type 'tekst'
e2e_key Escape
e2e_click $bar_x $bar_y
e2e_type 'Łódź'
e2e_key Return
e2e_shot entered
e2e_save_as ctrl+s "$saved"
e2e_wait_window 'RUBRIKANT - \[pasek.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$saved")
e2e_expect "$dump" '0!B2: number 5 ' "B2 does not hold 5 entered in the bar"
e2e_expect "$dump" '0!B3: formula =B2*2 -> 10 ' "B3 does not hold =B2*2 entered in the bar"
e2e_expect "$dump" '0!B4: text "Łódź" ' "B4 does not hold the text entered after Esc"
if grep -q '^0!B5:' <<<"$dump"; then e2e_fail "an entry landed in B5"; fi
if grep -qF 'tekst' <<<"$dump"; then e2e_fail "the text left with Esc was entered"; fi
