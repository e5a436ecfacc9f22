# Printing another program's workbook to a PDF file as a person does: Ctrl+P in Rubrikant and the
# print dialog's file printer taken with Enter. LibreOffice's header in its codes for a font and a
# size, the sheet, the date and the file's name (&L&"Times New Roman,Bold"&12&A&CWydrukowano
# &D&R&F) prints the sheet's name, "Wydrukowano" with the day's date in the Polish form and the
# file's name, word for word as LibreOffice prints it, and no code; the footer "Strona 1 z 1".
source "$(dirname "$0")/driver.sh"

pdf=$E2E_HOME/print.pdf
rm -f "$pdf"
cp "$E2E_DATA/rubrikant/headers.xls" "$E2E_HOME/Dokumenty/koszty.xls"
day=$(date +%d.%m.%Y)
e2e_start rubrikant "$E2E_HOME/Dokumenty/koszty.xls"
e2e_wait_window 'RUBRIKANT.*koszty' 60 >/dev/null
e2e_wait_still
e2e_shot rubrikant-opened
e2e_key ctrl+p
e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30 >/dev/null
e2e_key Return
e2e_wait_file "$pdf" 60
text=$(pdftotext -layout "$pdf" - 2>/dev/null || true)
e2e_log "printed: $text"
header=$(grep -m1 '[^[:space:]]' <<<"$text" || true)
# Printed before midnight or after it.
grep -qF "Wydrukowano $day" <<<"$header" || day=$(date +%d.%m.%Y)
e2e_expect "$header" "Wydrukowano $day" "the header has no date of the printing"
# LibreOffice's reading, the day it was made taken for today.
words() { tr -s '[:space:]' ' ' <<<"$1" | sed 's/^ //; s/ $//'; }
expected=$(words "$(head -1 "$E2E_DATA/rubrikant/headers-lo.txt" | sed -E "s/[0-9]{2}\.[0-9]{2}\.[0-9]{4}/$day/")")
[ "$(words "$header")" = "$expected" ] || e2e_fail "the header printed \"$(words "$header")\", LibreOffice \"$expected\""
e2e_expect "$text" "Strona 1 z 1" "the footer printed no \"Strona 1 z 1\""
if grep -qE '&|"|Times|Bold' <<<"$text"; then e2e_fail "a header code printed as text: $text"; fi
e2e_wait_window 'RUBRIKANT.*koszty' 30 >/dev/null
e2e_key ctrl+q
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "rubrikant ended with status $E2E_STATUS"
