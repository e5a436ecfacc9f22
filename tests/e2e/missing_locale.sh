# Both programs on a machine where the desktop's locale (LANG=pl_PL.UTF-8) is not installed: they
# say nothing of it and work as under C.UTF-8: Polish words typed in Lirna are saved, and in
# Rubrikant a price typed with a decimal comma keeps its decimals in the saved workbook.
source "$(dirname "$0")/driver.sh"

# The C library looks for locales only in a folder that holds C.UTF-8 alone.
[ -d /usr/lib/locale/C.utf8 ] || e2e_fail "this machine has no C.UTF-8 in /usr/lib/locale"
export LOCPATH=$E2E_TMP/locales
mkdir -p "$LOCPATH"
ln -s /usr/lib/locale/C.utf8 "$LOCPATH/C.utf8"
locale 2>&1 >/dev/null | grep -q 'Cannot set' || e2e_fail "the locale $LANG is still found"

letter=$E2E_HOME/Dokumenty/list.rtf
e2e_start lirna
e2e_wait_window '^Orvella LIRNA' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
e2e_type 'Zażółć 2,50'
e2e_shot lirna
e2e_save_as ctrl+s "$letter"
e2e_wait_window 'Orvella LIRNA.*list' 30 >/dev/null
e2e_quit alt+x
e2e_expect "$(e2e_dump "$letter")" 'Zażółć 2,50' "the letter read back lacks the typed words"

book=$E2E_HOME/Dokumenty/cena.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT.*Bez nazwy' 30 >/dev/null
e2e_type '2,50'
e2e_key Return
e2e_save_as ctrl+s "$book"
e2e_wait_window 'RUBRIKANT.*cena' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$book")
line=$(e2e_dump_cell A1)
[[ $line =~ number\ 2\.5($|[^0-9]) ]] || e2e_fail "A1 is not 2.5: \"$line\""
for log in "$E2E_OUT"/lirna-*.log "$E2E_OUT"/rubrikant-*.log; do
  if grep -qiE 'locale|UTF-8|codec' "$log"; then
    e2e_fail "$(basename "$log") speaks of the locale: $(grep -iE 'locale|UTF-8|codec' "$log" | head -n 3)"
  fi
done
