# Rubrikant opens a workbook LibreOffice wrote whose column B wraps its text; a long text typed
# into B2 (a row the file sizes automatically) grows the row to show every line, the same text in
# B3 (a row of a height of its own) leaves that row as it was, and Ctrl+S saves over the file:
# read back, row 2 is as tall as its lines and row 3 keeps its 0.3 inch.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/zawijanie.xls
mkdir -p "$(dirname "$book")"
cp "$E2E_DATA/rubrikant/wrap.xls" "$book"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*zawijanie' 60 >/dev/null
e2e_shot opened

text='Pierwsza linia tekstu, potem druga i jeszcze trzecia linia'
e2e_key ctrl+Home Down Right
e2e_type "$text"
e2e_key Return
e2e_type "$text"
e2e_key Return
e2e_shot typed

e2e_save ctrl+s "$book"
dump=$(e2e_dump "$book")
e2e_shot saved
cell() { grep -m1 "^0!$1: " <<<"$dump" || true; }
row_height() { sed -n "s/^0!row $1: height=\([0-9]*\).*/\1/p" <<<"$dump"; }
e2e_expect "$(cell B2)" "text \"$text\"" "B2 does not hold the typed text: the save did not happen"
e2e_expect "$(cell B3)" "text \"$text\"" "B3 does not hold the typed text"
grown=$(row_height 2)
[ -n "$grown" ] && [ "$grown" -ge 40 ] || e2e_fail "row 2 did not grow to its wrapped text: ${grown:-no} height"
[ "$(row_height 3)" = 22 ] || e2e_fail "row 3 lost its own height of 0.3 inch: $(row_height 3)"
[ -z "$(row_height 4)" ] || [ "$(row_height 4)" -le 13 ] || e2e_fail "row 4 grew: $(row_height 4)"

e2e_quit ctrl+q
