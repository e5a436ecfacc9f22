# Lirna prints to a PDF file on a disk that fills: the letter's PDF cannot be written where no
# file may grow past 4 KiB. Ctrl+P, Enter in the print dialog and Tak to replacing the older
# print show the failure in a message
# box, the old PDF stays as it was, no unfinished file is left beside it, and Lirna runs on; the
# letter was not changed, so Alt+X ends it with status 0.
source "$(dirname "$0")/driver.sh"

letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
# The file printer writes print.pdf in the home folder; an older print is there.
pdf=$E2E_HOME/print.pdf
printf '%%PDF-1.4\n%% an older print\n' >"$pdf"
original=$(sha1sum <"$pdf")
box='^Orvella LIRNA$'

E2E_FILE_LIMIT=4 e2e_start lirna "$letter"
main=$(e2e_wait_window 'Orvella LIRNA.*list' 60)
e2e_key ctrl+p
dialog=$(e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30)
e2e_shot print-dialog
e2e_key Return
# The dialog asks before it replaces the old print: Tak.
question=$(e2e_next_box '^(Print|Drukuj|Drukowanie)' "$dialog")
e2e_shot replace-question
e2e_answer "$question" alt+t
failure=$(e2e_next_box "$box")
e2e_shot failure
[ "$(sha1sum <"$pdf")" = "$original" ] || e2e_fail "the old PDF was overwritten by a failed print"
e2e_answer "$failure" Return
e2e_wait_gone "$box" 30
e2e_alive
[ "$(sha1sum <"$pdf")" = "$original" ] || e2e_fail "the old PDF changed"
left=$(cd "$E2E_HOME" && ls -A | grep -F 'print.pdf' | grep -vx 'print.pdf' || true)
[ -z "$left" ] || e2e_fail "files left beside the PDF: $left"

E2E_WIN=$main
e2e_focus "$main"
e2e_quit alt+x
