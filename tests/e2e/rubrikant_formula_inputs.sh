# Rubrikant opens a workbook LibreOffice calculated and saved (Dane: A1 1, B1 =1/A1, C1 =B1*10;
# Wynik: B1 =Dane!A1*2; sums over a name of two ranges and over the range between two names). A1
# is typed 0 and Ctrl+S saves over the file: read back, B1 and C1 hold #DIV/0!, not the file's 1
# and 10. A1 is typed 4 and saved again: B1 holds 0,25, C1 2,5 and Wynik!B1 8, every one still a
# formula, and the sums over the names are formulas with their results.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/wejscia.xls
mkdir -p "$(dirname "$book")"
cp "$E2E_DATA/grid/edits_lo.xls" "$book"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*wejscia' 60 >/dev/null
e2e_shot opened
e2e_key ctrl+Home
e2e_type '0'
e2e_key Return
e2e_wait_still
e2e_shot zero
e2e_key ctrl+s
e2e_wait_dump "$book" '^0!A1: number 0'
e2e_expect "$(e2e_dump_cell A1)" 'number 0' "A1 does not hold the typed 0: the save did not happen"
e2e_expect "$(e2e_dump_cell B1)" 'formula =1/A1 -> error #DIV/0!' "B1 does not divide by the typed 0"
e2e_expect "$(e2e_dump_cell C1)" 'formula =B1*10 -> error #DIV/0!' "C1 does not read B1's error"
e2e_key ctrl+Home
e2e_type '4'
e2e_key Return
e2e_wait_still
e2e_shot four
e2e_key ctrl+s
e2e_wait_dump "$book" '^0!A1: number 4'
e2e_expect "$(e2e_dump_cell A1)" 'number 4' "A1 does not hold the typed 4: the second save did not happen"
e2e_expect "$(e2e_dump_cell B1)" 'formula =1/A1 -> 0.25' "B1 does not follow A1 back from the error"
e2e_expect "$(e2e_dump_cell C1)" 'formula =B1*10 -> 2.5' "C1 does not follow B1"
e2e_expect "$(grep -m1 '^1!B1: ' <<<"$dump")" 'formula =Dane!A1*2 -> 8' "Wynik!B1 does not follow Dane!A1"
e2e_expect "$(e2e_dump_cell A13)" 'formula =SUM(Union) -> 36' "A13 is no longer the sum over the name Union"
e2e_expect "$(e2e_dump_cell A14)" 'formula =SUM(rectangle1:rectangle2) -> 136' "A14 is no longer the sum between the names"
e2e_quit ctrl+q
