# Rubrikant undoes and redoes changes hundreds of rows apart, as a person makes them by keys: A1
# and a cell ten pages down typed, A1 made bold (Ctrl+B), the far cell cleared (Delete); two undos
# bring the far cell back and take the bold away, one redo makes A1 bold again. Saved with
# Ctrl+S, the workbook reads back as that last state: A1 bold, the far cell still there. Then a
# change right after a dialog left with Esc (Format > Szerokość kolumny..., Esc, Delete on A1)
# marks the caption and Ctrl+Z brings A1 back: saved again, A1 still holds its 1. Last, two
# entries and a Delete typed at once: one Ctrl+Z brings back only what the Delete took.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/cofnij.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT.*Bez nazwy' 30 >/dev/null

e2e_type '1'; e2e_key Return
e2e_key Next Next Next Next Next Next Next Next Next Next
e2e_type '2'; e2e_key Return
e2e_shot typed
e2e_key ctrl+Home
e2e_key ctrl+b
# Back to the far cell the way it was reached: from A2, ten pages down.
e2e_key Down Next Next Next Next Next Next Next Next Next Next
e2e_key Delete
e2e_shot cleared

e2e_key ctrl+z
e2e_key ctrl+z
e2e_key ctrl+y
e2e_shot redone

e2e_key ctrl+s
e2e_wait_window '^(Zapisz|Save)' 30 >/dev/null
e2e_key ctrl+a
e2e_type "$book"
e2e_key Return
e2e_wait_file "$book"
e2e_wait_window 'RUBRIKANT.*cofnij' 30 >/dev/null

dump=$(e2e_dump "$book")
a1=$(grep -m1 '^0!A1: ' <<<"$dump" || true)
far=$(grep -m1 '^0!A[0-9]*: number 2 ' <<<"$dump" || true)
e2e_expect "$a1" 'number 1' "A1 is not the typed 1"
[[ "$a1" != *",s0,"* ]] || e2e_fail "A1 is not bold after the redo: $a1"
[ -n "$far" ] || e2e_fail "the far cell cleared and brought back by the undo is missing"
row=${far#0!A}
row=${row%%:*}
[ "$row" -gt 128 ] || e2e_fail "the far cell is at row $row, not hundreds of rows down"

main=$E2E_WIN
e2e_key ctrl+Home
# Format (the fourth menu from Edycja), "Szerokość kolumny..." its eighth item.
e2e_key alt+e Right Right Right Down Down Down Down Down Down Down Return
dialog=$(e2e_wait_window '^Szerokość kolumny$' 30)
e2e_answer "$dialog" Escape
e2e_focus "$main"
e2e_key Delete
e2e_wait_window 'RUBRIKANT.*cofnij\.xls \(\*\)' 30 >/dev/null
e2e_shot deleted-after-dialog
e2e_key ctrl+z
e2e_save ctrl+s "$book"
e2e_wait_window 'RUBRIKANT.*cofnij\.xls\]' 30 >/dev/null
dump=$(e2e_dump "$book")
e2e_expect "$(grep -m1 '^0!A1: ' <<<"$dump" || true)" 'number 1' "Ctrl+Z did not bring A1 back after the dialog"

# B1 and B2 typed, B2 cleared at once, then Ctrl+Z: each key is a step of its own.
e2e_key Right
e2e_type 'x'; e2e_key Return
e2e_type 'y'; e2e_key Return Up Delete
e2e_key ctrl+z
e2e_shot quick-delete-undone
e2e_save ctrl+s "$book"
e2e_wait_window 'RUBRIKANT.*cofnij\.xls\]' 30 >/dev/null
dump=$(e2e_dump "$book")
e2e_expect "$(grep -m1 '^0!B2: ' <<<"$dump" || true)" 'text "y"' "Ctrl+Z after a quick Delete did not bring B2 back"
e2e_expect "$(grep -m1 '^0!B1: ' <<<"$dump" || true)" 'text "x"' "Ctrl+Z after a quick Delete took back B1's entry too"

e2e_quit ctrl+q
