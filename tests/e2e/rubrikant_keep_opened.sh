# Rubrikant opens a workbook LibreOffice wrote with dates from 1904, defined names, functions
# called by name and an array formula; a number is typed into a free cell and Ctrl+S saves over
# the file: read back, the typed number is there beside every formula the file held, still a
# formula with its result, and the dates keep their numbers.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/kept.xls
mkdir -p "$(dirname "$book")"
cp "$E2E_DATA/rubrikant/kept_lo_1904.xls" "$book"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*kept' 60 >/dev/null
e2e_shot opened
# G1 of the first sheet: a cell the file leaves free.
e2e_key ctrl+Home Right Right Right Right Right Right
e2e_type '7'
e2e_key Return
e2e_key ctrl+s
e2e_wait_dump "$book" '^0!G1: number 7'
e2e_shot saved
e2e_expect "$(e2e_dump_cell G1)" 'number 7' "G1 does not hold the typed 7: the save did not happen"
e2e_expect "$(e2e_dump_cell C1)" 'formula =SUM(Lista) -> 66' "C1 is no longer the sum over the name Lista"
e2e_expect "$(e2e_dump_cell C2)" 'formula =Stawka*2 -> 16' "C2 is no longer the formula over the sheet's name"
e2e_expect "$(e2e_dump_cell C3)" 'formula =DATEDIF(B1' "C3 is no longer DATEDIF"
e2e_expect "$(e2e_dump_cell C3)" '-> 13' "C3 does not count 13 months"
e2e_expect "$(e2e_dump_cell C7)" 'formula =SUM(A1:A5 A3:B3) -> 15' "C7 is no longer the intersection"
e2e_expect "$(e2e_dump_cell C8)" 'formula =YEAR(B3) -> 2024' "C8 does not count the year in the 1904 system"
e2e_expect "$(e2e_dump_cell E3)" 'formula =TRANSPOSE(Dane!A1:C1) -> text "3"' "E3 is no longer the array's third element"
e2e_expect "$(e2e_dump_cell B1)" 'number 42399' "B1 does not keep its date's number from 1904"
e2e_key ctrl+q
e2e_wait_exit 30
