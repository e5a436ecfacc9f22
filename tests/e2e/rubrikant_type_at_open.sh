# Rubrikant opens a workbook and the first key typed goes where the user sees the cursor: A1 of the
# first sheet, not the last cell the opening copied, out of sight. A number typed at once and saved
# with Ctrl+S is read back in A1, and the sum over A1:A5 follows it.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/od_razu.xls
mkdir -p "$(dirname "$book")"
cp "$E2E_DATA/rubrikant/kept_lo_1904.xls" "$book"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*od_razu' 60 >/dev/null
e2e_shot opened
e2e_type '9'
e2e_key Return
e2e_key ctrl+s
e2e_wait_dump "$book" '^0!A1: number 9 '
e2e_shot saved
e2e_expect "$(e2e_dump_cell A1)" 'number 9 ' "A1 does not hold the 9 typed at once: it went to another cell"
e2e_expect "$(e2e_dump_cell A2)" 'number 8 ' "A2 changed"
e2e_expect "$(e2e_dump_cell C1)" 'formula =SUM(Lista) -> 71' "the sum over A1:A5 does not follow the typed 9"
e2e_key ctrl+q
e2e_wait_exit 30
