# A bank's statement as a ";"-separated .csv (LibreOffice's saving under pl_PL.UTF-8: quoted texts,
# a ";" and quotes among them, decimal commas) opened by the real program under the Polish
# locale: its values stand in columns, the amounts as numbers. Ctrl+S does not write a binary
# workbook under the .csv's name but asks for a name, as for a converted workbook; the .csv stays
# byte for byte as it was, and the workbook saved as .xls reads back with its values in columns.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
csv=$docs/wyciag.csv
cp "$E2E_DATA/grid/wyciag.csv" "$csv"
e2e_start rubrikant "$csv"
e2e_wait_window 'RUBRIKANT.*wyciag\.csv' 60 >/dev/null
e2e_wait_still
e2e_shot opened

e2e_key ctrl+s
e2e_wait_window '^Zapisz jako$' 30 >/dev/null
e2e_shot asked
cmp "$csv" "$E2E_DATA/grid/wyciag.csv" || e2e_fail "Ctrl+S wrote over wyciag.csv"
e2e_key ctrl+a
e2e_type "$docs/wyciag.xls"
e2e_key Return
e2e_wait_file "$docs/wyciag.xls"
e2e_wait_window 'RUBRIKANT.*wyciag\.xls' 30 >/dev/null
e2e_shot saved
e2e_quit ctrl+q

cmp "$csv" "$E2E_DATA/grid/wyciag.csv" || e2e_fail "wyciag.csv changed"
[ "$(head -c 8 "$docs/wyciag.xls" | od -An -tx1 | tr -d ' \n')" = d0cf11e0a1b11ae1 ] ||
  e2e_fail "wyciag.xls is no .xls workbook"
dump=$(e2e_dump "$docs/wyciag.xls")
e2e_expect "$(e2e_dump_cell A1)" 'text "Data"' "A1 is not the first column's title"
e2e_expect "$(e2e_dump_cell D1)" 'text "Saldo"' "D1 is not the fourth column's title"
e2e_expect "$(e2e_dump_cell B2)" 'text "Czynsz; grudzień"' "B2 is not the quoted text with its \";\""
e2e_expect "$(e2e_dump_cell B3)" 'text "Zakup "Mały" rower"' "B3 lost its quotes"
for expected in C2=-1234.56 D2=2765.44 C3=-499.99 C4=12.5 D4=2277.95; do
  cell=${expected%=*} number=${expected#*=}
  line=$(e2e_dump_cell "$cell")
  [[ $line =~ number\ ${number//./\\.}($|[^0-9]) ]] || e2e_fail "$cell is not the number $number: \"$line\""
done
