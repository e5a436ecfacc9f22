# A workbook open already, with a change typed in it, is opened again by a second start: no second
# window comes, the open one comes forward (in front of a new workbook) with its change, and the
# program quits after Ctrl+Q's question about that one change. (The open dialog's road is
# rubrikant/already_open_test.cpp's.)
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
cp "$E2E_DATA/rubrikant/kept_lo.xls" "$docs/budzet.xls"

e2e_start rubrikant "$docs/budzet.xls"
first=$E2E_PID
e2e_wait_window 'RUBRIKANT.*budzet\.xls' 90 >/dev/null
main=$E2E_WIN
e2e_key ctrl+Home Right Right Right Right Right Right
e2e_type '7'
e2e_key Return
e2e_wait_window 'RUBRIKANT.*budzet\.xls \(\*\)' 30 >/dev/null
# A new workbook in front of it.
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT.*Bez nazwy' 30 >/dev/null

# A second start hands the file over and ends.
e2e_start rubrikant "$docs/budzet.xls"
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "the second start ended with status $E2E_STATUS"
E2E_PID=$first
e2e_wait_window 'RUBRIKANT.*budzet\.xls \(\*\)' 30 >/dev/null
e2e_shot from-second-start

# One window of the file; quitting asks about its one change (No), and the file is as it was.
e2e_focus "$main"
e2e_key ctrl+q
box=$(e2e_next_box '^Orvella RUBRIKANT$')
e2e_answer "$box" alt+n
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS"
cmp -s "$docs/budzet.xls" "$E2E_DATA/rubrikant/kept_lo.xls" || e2e_fail "the workbook was written"
