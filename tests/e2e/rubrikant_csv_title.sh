# A bank's statement as banks hand it out (wyciag-tytul.csv: a title line and an empty one above a
# ";"-separated table, the closing balance below it, none of them with a ";") opened by the real
# program under the Polish locale: the table stands in its columns, each amount one number, not
# cut in two at its decimal comma. Saved as .xls from the name Ctrl+S asks for, it reads back
# with the same columns.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
csv=$docs/wyciag-tytul.csv
cp "$E2E_DATA/grid/wyciag-tytul.csv" "$csv"
e2e_start rubrikant "$csv"
e2e_wait_window 'RUBRIKANT.*wyciag-tytul\.csv' 60 >/dev/null
e2e_wait_still
e2e_shot opened

e2e_save_as ctrl+s "$docs/wyciag.xls"
e2e_wait_window 'RUBRIKANT.*wyciag\.xls' 30 >/dev/null
e2e_shot saved
e2e_quit ctrl+q

cmp "$csv" "$E2E_DATA/grid/wyciag-tytul.csv" || e2e_fail "wyciag-tytul.csv changed"
dump=$(e2e_dump "$docs/wyciag.xls")
e2e_expect "$(e2e_dump_cell A1)" 'text "Wyciąg z rachunku nr 12/2026"' "A1 is not the title line"
e2e_expect "$(e2e_dump_cell A3)" 'text "Data"' "A3 is not the first column's title"
e2e_expect "$(e2e_dump_cell D3)" 'text "Saldo"' "D3 is not the fourth column's title"
e2e_expect "$(e2e_dump_cell B4)" 'text "Czynsz; grudzień"' "B4 is not the quoted text with its \";\""
e2e_expect "$(e2e_dump_cell A7)" 'text "Saldo końcowe: 2277,95"' "A7 is not the closing balance line"
for cell in B1 B7 E4; do
  [ -z "$(e2e_dump_cell "$cell")" ] || e2e_fail "$cell holds a piece of a line: \"$(e2e_dump_cell "$cell")\""
done
for expected in C4=-1234.56 D4=2765.44 C5=-499.99 C6=12.5 D6=2277.95; do
  cell=${expected%=*} number=${expected#*=}
  line=$(e2e_dump_cell "$cell")
  [[ $line =~ number\ ${number//./\\.}($|[^0-9]) ]] || e2e_fail "$cell is not the number $number: \"$line\""
done
