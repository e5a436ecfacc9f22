# Comma-separated texts of two shapes opened by the real program under the Polish locale, each
# saved as .xls from the name Ctrl+S asks for and read back: lata.csv, two columns of whole
# numbers at "," under a header split as its rows are (each year and amount a number of its own,
# not 2024,15), and a bank's statement at ";" under a title, closed by four summary lines (each
# amount one number, not cut in two at its decimal comma; each summary line one cell).
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
printf 'rok,kwota\r\n2024,1500\r\n2025,1700\r\n2026,1650\r\n' >"$docs/lata.csv"
printf '%s\r\n' 'Wyciąg z rachunku nr 12/2026' '' 'Data;Opis;Kwota;Saldo' \
  '01.12.2026;"Czynsz; grudzień";-1234,56;2765,44' '05.12.2026;Zakup roweru;-499,99;2265,45' \
  '10.12.2026;Wpłata: zwrot, nadpłata;12,50;2277,95' '' 'Saldo początkowe: 4000,00' 'Suma obciążeń: -1734,55' \
  'Suma uznań: 12,50' 'Saldo końcowe: 2277,95' >"$docs/wyciag-sumy.csv"

# open_and_save NAME: opens NAME.csv, saves it as NAME.xls and quits; $dump is the workbook read back.
open_and_save() {
  e2e_start rubrikant "$docs/$1.csv"
  e2e_wait_window "RUBRIKANT.*$1\\.csv" 60 >/dev/null
  e2e_wait_still
  e2e_shot "$1-opened"
  e2e_save_as ctrl+s "$docs/$1.xls"
  e2e_wait_window "RUBRIKANT.*$1\\.xls" 30 >/dev/null
  e2e_quit ctrl+q
  dump=$(e2e_dump "$docs/$1.xls")
}

# expect_numbers CELL=NUMBER...: each cell of $dump holds the number.
expect_numbers() {
  local expected cell number line
  for expected in "$@"; do
    cell=${expected%=*} number=${expected#*=}
    line=$(e2e_dump_cell "$cell")
    [[ $line =~ number\ ${number//./\\.}($|[^0-9]) ]] || e2e_fail "$cell is not the number $number: \"$line\""
  done
}

open_and_save lata
e2e_expect "$(e2e_dump_cell A1)" 'text "rok"' "A1 is not the first column's title"
e2e_expect "$(e2e_dump_cell B1)" 'text "kwota"' "B1 is not the second column's title"
expect_numbers A2=2024 B2=1500 A3=2025 B3=1700 A4=2026 B4=1650

open_and_save wyciag-sumy
e2e_expect "$(e2e_dump_cell A1)" 'text "Wyciąg z rachunku nr 12/2026"' "A1 is not the title line"
e2e_expect "$(e2e_dump_cell D3)" 'text "Saldo"' "D3 is not the fourth column's title"
e2e_expect "$(e2e_dump_cell B4)" 'text "Czynsz; grudzień"' "B4 is not the quoted text with its \";\""
e2e_expect "$(e2e_dump_cell A8)" 'text "Saldo początkowe: 4000,00"' "A8 is not the first summary line"
e2e_expect "$(e2e_dump_cell A11)" 'text "Saldo końcowe: 2277,95"' "A11 is not the last summary line"
expect_numbers C4=-1234.56 D4=2765.44 C5=-499.99 D5=2265.45 C6=12.5 D6=2277.95
for cell in E4 B8 B11; do
  [ -z "$(e2e_dump_cell "$cell")" ] || e2e_fail "$cell holds a piece of a line: \"$(e2e_dump_cell "$cell")\""
done
