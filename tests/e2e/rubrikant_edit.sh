# Rubrikant as a person fills a sheet by keys: numbers, a date and formulas typed into cells,
# an input changed (its dependents follow), the numbers sorted and a row inserted from the menus,
# the insertion undone with Ctrl+Z and done again with Ctrl+Y, and the workbook saved with Ctrl+S
# as .xls: the saved cells, formulas and values read back by the workbook reader.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/arkusz.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT.*Bez nazwy' 30 >/dev/null

# A1:A3 3, 1, 2; B1 their sum, B2 twice the first; C1 a date.
e2e_type '3'; e2e_key Return
e2e_type '1'; e2e_key Return
e2e_type '2'; e2e_key Return
e2e_key ctrl+Home Right
e2e_type '=SUM(A1:A3)'; e2e_key Return
e2e_type '=A1*2'; e2e_key Return
e2e_key ctrl+Home Right Right
e2e_type '31.12.2024'; e2e_key Return
e2e_shot typed

# Sorted ascending (Dane > Sortuj rosnąco): A1:A3 1, 2, 3.
e2e_key ctrl+Home shift+Down shift+Down
e2e_key alt+o Right Down Down Down Return
# An input changed: A1 10, so B1 is 15 and B2 20.
e2e_key ctrl+Home
e2e_type '10'; e2e_key Return
e2e_shot changed

# A row inserted above the first (Wstaw > Wiersze), undone, done again.
e2e_key ctrl+Home
e2e_key alt+e Right Right Down Down Return
e2e_key ctrl+z
e2e_key ctrl+y
e2e_shot inserted

e2e_key ctrl+s
e2e_wait_window '^(Zapisz|Save)' 30 >/dev/null
e2e_key ctrl+a
e2e_type "$book"
e2e_key Return
e2e_wait_file "$book"
e2e_wait_window 'RUBRIKANT.*arkusz' 30 >/dev/null
e2e_shot saved

dump=$(e2e_dump "$book")
cell() { grep -m1 "^0!$1: " <<<"$dump" || true; }
e2e_expect "$(cell A2)" 'number 10' "A2 (the first input, moved down by the inserted row) is not 10"
e2e_expect "$(cell A3)" 'number 2' "A3 is not the sorted 2"
e2e_expect "$(cell A4)" 'number 3' "A4 is not the sorted 3"
e2e_expect "$(cell B2)" 'formula =SUM(A2:A4) -> 15' "B2 is not the sum of its moved cells with the changed input"
e2e_expect "$(cell B3)" 'formula =A2*2 -> 20' "B3 is not the typed formula following the changed input"
e2e_expect "$(cell C2)" 'number 45657' "C2 is not the date 31.12.2024"
[ -z "$(cell A1)" ] || e2e_fail "the inserted row is not empty: $(cell A1)"

e2e_quit ctrl+q
