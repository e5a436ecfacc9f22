# Rubrikant opens a workbook LibreOffice calculated and saved (rule_lo.xls: A1 2; B1 the array
# formula {=IFERROR(1/A1;"x")}, C1 =IFERROR(1/A1;"dz0"), D1 =1/A1; A8 =CELL("filename"), B8
# =INFO("numfile"); D10 a lookup over its own row with an INDIRECT cell; A12 =Stawka*3 over a
# name). 5 typed into an unrelated cell and Ctrl+S: read back, every formula still holds the
# file's value, where the grid's own calculation of most of them gives an error. A1 typed 50 and
# saved again: what reads A1 follows it (D1 0,02, A12 150), and the functions the grid does not
# compute show #NAME?, not the file's stale 0,5.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/wyniki.xls
mkdir -p "$(dirname "$book")"
cp "$E2E_DATA/grid/rule_lo.xls" "$book"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*wyniki' 60 >/dev/null
e2e_shot opened
# H1, away from everything the formulas read.
e2e_key ctrl+Home Right Right Right Right Right Right Right
e2e_type '5'
e2e_key Return
e2e_wait_still
e2e_shot unrelated
e2e_save ctrl+s "$book"
e2e_wait_dump "$book" '^0!H1: number 5'
e2e_expect "$(e2e_dump_cell H1)" 'number 5' "H1 does not hold the typed 5: the save did not happen"
# The dump shows an array formula's kept number as the text it reads.
e2e_expect "$(e2e_dump_cell B1)" '"0,5"' "the array formula lost the file's 0,5"
e2e_expect "$(e2e_dump_cell C1)" 'number 0.5' "C1 lost the file's 0,5"
e2e_expect "$(e2e_dump_cell D1)" 'formula =1/A1 -> 0.5' "D1 does not hold 0,5"
e2e_expect "$(e2e_dump_cell A8)" 'rule_lo.fods' "CELL(\"filename\") lost the file's value"
e2e_expect "$(e2e_dump_cell B8)" '-> 1' "INFO(\"numfile\") lost the file's value"
e2e_expect "$(e2e_dump_cell D10)" 'formula =VLOOKUP("a";A10:D10;3;0) -> 7' "the lookup over its own row lost the file's 7"
e2e_expect "$(e2e_dump_cell A12)" 'formula =Stawka*3 -> 6' "A12 does not hold 6"
e2e_key ctrl+Home
e2e_type '50'
e2e_key Return
e2e_wait_still
e2e_shot input
e2e_save ctrl+s "$book"
e2e_wait_dump "$book" '^0!A1: number 50'
e2e_expect "$(e2e_dump_cell A1)" 'number 50' "A1 does not hold the typed 50: the second save did not happen"
e2e_expect "$(e2e_dump_cell B1)" '#NAME?' "the array formula keeps a value that no longer follows A1"
e2e_expect "$(e2e_dump_cell C1)" 'error #NAME?' "C1 keeps a value that no longer follows A1"
e2e_expect "$(e2e_dump_cell D1)" 'formula =1/A1 -> 0.02' "D1 does not follow A1"
e2e_expect "$(e2e_dump_cell A12)" 'formula =Stawka*3 -> 150' "A12 does not follow A1 through the name"
e2e_expect "$(e2e_dump_cell D10)" 'formula =VLOOKUP("a";A10:D10;3;0) -> 7' "the lookup over its own row lost the file's 7"
e2e_quit ctrl+q
