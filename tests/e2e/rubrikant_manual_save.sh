# Ctrl+S with automatic calculation off (Dane > Opcje obliczania...): on rule_lo.xls (A1 2, D1
# =1/A1, E1 =D1*10) A1 is typed 8 and the formulas wait; the save calculates them first and
# writes the manual mode: read back, D1 0,125 and E1 1,25, not the stale 0,5 and 5. Opened again,
# the workbook is in manual calculation still: A1 typed 4 and saved again, the file says manual
# (an opening in automatic calculation would have saved that) and holds 0,25.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/wartosci.xls
mkdir -p "$(dirname "$book")"
cp "$E2E_DATA/grid/rule_lo.xls" "$book"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*wartosci' 60 >/dev/null
main=$E2E_WIN
# Dane is the third menu to the left of Edycja, past Plik and Pomoc; "Opcje obliczania...", its
# first item, is chosen as the menu opens.
e2e_key alt+e Left Left Left
e2e_wait_still
e2e_key Return
dialog=$(e2e_wait_window '^Przeliczanie$' 30)
e2e_shot dialog-opened
e2e_answer "$dialog" space Return
e2e_focus "$main"
e2e_key ctrl+Home
e2e_type '8'
e2e_key Return
e2e_wait_still
e2e_shot typed
e2e_save ctrl+s "$book"
e2e_wait_dump "$book" '^0!A1: number 8'
e2e_wait_still
e2e_shot saved
e2e_expect "$(e2e_dump_cell A1)" 'number 8' "A1 does not hold the typed 8: the save did not happen"
e2e_expect "$(e2e_dump_cell D1)" 'formula =1/A1 -> 0.125' "the save wrote D1's stale result"
e2e_expect "$(e2e_dump_cell E1)" 'formula =D1*10 -> 1.25' "the save wrote E1's stale result"
e2e_expect "$dump" 'calculation: manual' "the save did not write the manual calculation"
e2e_quit ctrl+q

e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*wartosci' 60 >/dev/null
e2e_shot reopened
e2e_key ctrl+Home
e2e_type '4'
e2e_key Return
e2e_wait_still
e2e_save ctrl+s "$book"
e2e_wait_dump "$book" '^0!A1: number 4'
e2e_expect "$(e2e_dump_cell A1)" 'number 4' "A1 does not hold the typed 4: the second save did not happen"
e2e_expect "$(e2e_dump_cell D1)" 'formula =1/A1 -> 0.25' "the second save wrote D1's stale result"
e2e_expect "$dump" 'calculation: manual' "the workbook opened again in automatic calculation"
e2e_quit ctrl+q
