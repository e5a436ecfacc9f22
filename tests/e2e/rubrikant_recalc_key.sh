# F9 with automatic calculation off (Dane > Opcje obliczania...): on rule_lo.xls (A1 2, D1 =1/A1,
# E1 =D1*10, C1 =IFERROR(1/A1;"dz0")) A1 is typed 0; the formulas wait, then F9 calculates them,
# and Ctrl+S writes what F9 gave: D1 and E1 #DIV/0!, C1 (a function the grid does not compute)
# #NAME?, not the file's 0,5.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/obliczenia.xls
mkdir -p "$(dirname "$book")"
cp "$E2E_DATA/grid/rule_lo.xls" "$book"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*obliczenia' 60 >/dev/null
main=$E2E_WIN
# Dane is the third menu to the left of Edycja, past Plik and Pomoc; "Opcje obliczania...", its
# first item, is chosen as the menu opens.
e2e_key alt+e Left Left Left
e2e_wait_still
e2e_shot menu
e2e_key Return
dialog=$(e2e_wait_window '^Przeliczanie$' 30)
e2e_shot dialog-opened
e2e_answer "$dialog" space Return
e2e_focus "$main"
e2e_key ctrl+Home
e2e_type '0'
e2e_key Return
e2e_wait_still
e2e_shot typed
e2e_key F9
e2e_wait_still
e2e_shot recalculated
e2e_save ctrl+s "$book"
e2e_wait_dump "$book" '^0!A1: number 0'
e2e_expect "$(e2e_dump_cell A1)" 'number 0' "A1 does not hold the typed 0: the save did not happen"
e2e_expect "$(e2e_dump_cell D1)" 'formula =1/A1 -> error #DIV/0!' "F9 did not calculate D1"
e2e_expect "$(e2e_dump_cell E1)" 'formula =D1*10 -> error #DIV/0!' "F9 did not calculate E1"
e2e_expect "$(e2e_dump_cell C1)" 'error #NAME?' "C1 keeps a value that no longer follows A1"
e2e_quit ctrl+q
