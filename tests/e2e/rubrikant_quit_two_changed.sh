# Rubrikant quits with two changed workbooks: Ctrl+Q asks about each before any window closes;
# No for the first and Cancel (Escape) for the second leave the program running with both
# workbooks still changed. Ctrl+Q asks about both again, and Yes saves each under its own name:
# both files hold what was typed into them, and the program ends with status 0.
source "$(dirname "$0")/driver.sh"

first=$E2E_HOME/Dokumenty/jeden.xls
second=$E2E_HOME/Dokumenty/dwa.xls

# Message boxes are titled as the program alone.
box='^Orvella RUBRIKANT$'

e2e_start rubrikant
main=$(e2e_wait_window 'RUBRIKANT' 60)
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT.*Bez nazwy 1' 30 >/dev/null
e2e_type '111'; e2e_key Return
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT.*Bez nazwy 2' 30 >/dev/null
e2e_type '222'; e2e_key Return
e2e_shot changed

# Ctrl+Q: No for the first, Cancel for the second. Nothing closes and the program runs on.
e2e_key ctrl+q
question=$(e2e_next_box "$box" "")
e2e_shot first-question
e2e_answer "$question" alt+n
other=$(e2e_next_box "$box" "$question")
e2e_shot second-question
e2e_answer "$other" Escape
e2e_wait_gone '^Orvella RUBRIKANT$' 30
sleep 1
e2e_alive
e2e_shot runs-on
[ ! -e "$first" ] && [ ! -e "$second" ] || e2e_fail "a workbook was saved without a Yes"

# Both are still changed: Ctrl+Q asks about both again, and each Yes saves its workbook.
E2E_WIN=$main
e2e_focus "$main"
e2e_key ctrl+q
question=$(e2e_next_box "$box" "")
# Yes (Return) to each question opens the save dialog.
e2e_save_as Return "$first"
e2e_next_box "$box" "$question" >/dev/null
e2e_shot asked-again
e2e_save_as Return "$second"
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "Rubrikant ended with status $E2E_STATUS"

dump=$(e2e_dump "$first")
e2e_expect "$(grep -m1 '^0!A1: ' <<<"$dump" || true)" 'number 111' "the first workbook lost its change"
dump=$(e2e_dump "$second")
e2e_expect "$(grep -m1 '^0!A1: ' <<<"$dump" || true)" 'number 222' "the second workbook lost its change"
