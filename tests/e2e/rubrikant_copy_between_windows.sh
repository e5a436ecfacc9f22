# Cells copied in one workbook window and pasted in another keep what a copy within one window
# keeps: in "Bez nazwy 1" A1 10, A2 20, A3 =A1+A2, B1 3,14159 in the format 0.00 (Format >
# Format liczbowy), B2 a date in "d mmmm yyyy" (Format > Format liczb...), D1 0,23 named
# "stawka" (Wstaw > Definiuj nazwę...) and D2 =A3*stawka; A1:D3 copied with Ctrl+C, a new
# workbook made, Ctrl+V at its C5. Saved as .xls without a word about formulas it could not
# write, the copy holds both formulas with their references moved (the name came along), the
# full number and both formats.
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/kopia.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
first=$E2E_WIN
e2e_type '10'; e2e_key Return
e2e_type '20'; e2e_key Return
e2e_type '=A1+A2'; e2e_key Return
e2e_key ctrl+Home Right
e2e_type '3,14159'; e2e_key Return
e2e_type '15.03.2023'; e2e_key Return
# B1 in 0.00: Format (the fourth menu from Edycja), "Format liczbowy" its third item.
e2e_key Up Up
e2e_key alt+e Right Right Right Down Down Return
# B2 in "d mmmm yyyy": Format, "Format liczb..." its ninth item, the code typed.
e2e_key Down
e2e_key alt+e Right Right Right Down Down Down Down Down Down Down Down Return
dialog=$(e2e_wait_window '^Format liczbowy$' 30)
e2e_key Tab ctrl+a
e2e_type 'd mmmm yyyy'
e2e_answer "$dialog" Return
e2e_focus "$first"
# D1 0,23 named "stawka": Wstaw (two menus right of Edycja), its first item.
e2e_key ctrl+Home Right Right Right
e2e_type '0,23'; e2e_key Return Up
e2e_key alt+e Right Right Return
dialog=$(e2e_wait_window '^Definiowanie nazwy$' 30)
e2e_type 'stawka'
e2e_answer "$dialog" Return
e2e_focus "$first"
e2e_key Down
e2e_type '=A3*stawka'; e2e_key Return
e2e_wait_still
e2e_shot source

e2e_key ctrl+Home shift+Down shift+Down shift+Right shift+Right shift+Right
e2e_key ctrl+c
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 2\]' 30 >/dev/null
e2e_key Down Down Down Down Right Right
e2e_key ctrl+v
e2e_wait_still
e2e_shot pasted

e2e_save_as ctrl+s "$saved"
e2e_wait_window 'RUBRIKANT - \[kopia.xls\]' 30 >/dev/null
# The first workbook was never saved: No to its question.
e2e_key ctrl+q
question=$(e2e_next_box '^Orvella RUBRIKANT$' "")
e2e_answer "$question" alt+n
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS"

dump=$(e2e_dump "$saved")
e2e_expect "$(e2e_dump_cell C5)" 'number 10' "C5 is not the copied 10"
e2e_expect "$(e2e_dump_cell C7)" 'formula =C5+C6 -> 30' "C7 is not the copied formula with its references moved"
e2e_expect "$(e2e_dump_cell D5)" 'number 3.14159 ' "D5 is not the full copied number"
e2e_expect "$(e2e_dump_cell D5)" 'fmt="0.00"' "D5 lost its format 0.00"
e2e_expect "$(e2e_dump_cell D6)" 'number 45000 ' "D6 is not the copied date"
e2e_expect "$(e2e_dump_cell D6)" 'fmt="d mmmm yyyy"' "D6 lost its date format"
e2e_expect "$(e2e_dump_cell F5)" 'number 0.23 ' "F5 is not the copied 0,23"
# stawka is defined in the copy as in the first workbook (Arkusz1!$D$1, empty there).
e2e_expect "$(e2e_dump_cell F6)" 'formula =C7*stawka -> 0' "F6 is not the named formula with its references moved"
