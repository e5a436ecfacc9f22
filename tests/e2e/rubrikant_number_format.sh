# The number format dialog (Format > Format liczb...) on a new workbook's A1 holding 10,5: it
# lists the usual formats and shows the cell through the code; the code "#,##0.00 "zł"" is typed
# in its own convention (a point before the decimals, a comma between thousands), as other
# programs read it. Saved as .xls, the file holds that code as typed, not one converted to the
# Polish separators.
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/format.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
main=$E2E_WIN
e2e_type '10,5'
e2e_key Return Up
# Format is the fourth menu from Edycja; "Format liczb..." its ninth item.
e2e_key alt+e Right Right Right Down Down Down Down Down Down Down Down Return
dialog=$(e2e_wait_window '^Format liczbowy$' 30)
e2e_shot dialog-opened
# From the list to the code.
e2e_key Tab ctrl+a
e2e_type '#,##0.00 "zł"'
e2e_shot code-typed
e2e_answer "$dialog" Return
e2e_focus "$main"
e2e_shot formatted
e2e_save_as ctrl+s "$saved"
e2e_wait_window 'RUBRIKANT - \[format.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$saved")
e2e_expect "$(e2e_dump_cell A1)" 'number 10.5 ' "A1 does not hold 10.5"
e2e_expect "$(e2e_dump_cell A1)" 'fmt="#,##0.00 "zł""' "A1's code is not the one typed"
