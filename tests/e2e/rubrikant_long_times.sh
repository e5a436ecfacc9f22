# Rubrikant takes a timesheet's hours: "37:30" typed is a duration of 37 hours 30 minutes and
# shows so (not 13:30 of a day), "7:30" a time of the day. F2 and Enter on 37:30 without a change
# keep the day it holds; A3 =A1*24 gives the hours. Ctrl+S saves as .xls, and the copy read back
# holds 1.5625 days in an elapsed-time format.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/godziny.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT.*Bez nazwy' 30 >/dev/null

e2e_type '37:30'; e2e_key Return
e2e_type '7:30'; e2e_key Return
e2e_shot typed
# Edited without a change: the edit bar's text enters again.
e2e_key ctrl+Home F2
e2e_shot editing
e2e_key Return
e2e_key Down
e2e_type '=A1*24'; e2e_key Return
e2e_shot edited

e2e_save_as ctrl+s "$book"
e2e_wait_window 'RUBRIKANT.*godziny' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$book")
e2e_expect "$(e2e_dump_cell A1)" 'number 1.5625 ' "A1 is not 37:30 (1.5625 days) after F2 and Enter"
e2e_expect "$(e2e_dump_cell A1)" 'fmt="[h]:mm"' "A1 has no elapsed-time format"
e2e_expect "$(e2e_dump_cell A2)" 'number 0.3125 ' "A2 is not 7:30"
e2e_expect "$(e2e_dump_cell A2)" 'fmt="h:mm"' "A2 is not a time of the day"
e2e_expect "$(e2e_dump_cell A3)" 'formula =A1*24 -> 37.5 ' "A3 does not give 37.5 hours"
