# Rubrikant's Ctrl+H on amounts typed with a decimal comma: "1,5" replaced by "1,75" with "Zamień
# wszystko" stays a number and the sum below it follows; "12,5" replaced by "13,2" changes an
# amount in złoty and a percentage, each keeping its format; "zł" replaced by "PLN", a match only
# in what the amount's format shows, leaves the amount a number in złoty. Ctrl+S saves as .xls,
# and the copy read back holds numbers, not texts.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/kwoty.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
main=$(e2e_wait_window 'RUBRIKANT.*Bez nazwy' 30)

# A1:A3 1,5, 2,5 and their sum; B1 an amount in złoty, B2 a percentage.
e2e_type '1,5'; e2e_key Return
e2e_type '2,5'; e2e_key Return
e2e_type '=SUM(A1:A2)'; e2e_key Return
e2e_key ctrl+Home Right
e2e_type '12,50 zł'; e2e_key Return
e2e_type '12,5%'; e2e_key Return
e2e_shot typed

# replace_all FIND REPLACEMENT NAME: Ctrl+H from A1, every occurrence replaced, the end message
# (which says how many cells changed) answered.
replace_all() {
  e2e_key ctrl+Home ctrl+h
  e2e_wait_window '^Zamień$' 30 >/dev/null
  # The search field holds the active cell's text, selected: typing takes its place.
  e2e_type "$1"
  e2e_key alt+m
  e2e_type "$2"
  e2e_shot "$3-dialog"
  local before end
  before=$(e2e_windows)
  e2e_key alt+w
  end=$(e2e_wait_new_window "$before")
  e2e_shot "$3-end"
  e2e_answer "$end" Return
  e2e_wait_gone '^Zamień$' 30
  E2E_WIN=$main
  e2e_focus "$main"
}
replace_all '1,5' '1,75' amount
replace_all '12,5' '13,2' formatted
replace_all 'zł' 'PLN' currency
e2e_shot replaced

e2e_save_as ctrl+s "$book"
e2e_wait_window 'RUBRIKANT.*kwoty' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$book")
e2e_expect "$(e2e_dump_cell A1)" 'number 1.75 ' "A1 is not the number 1.75 after the replacement"
e2e_expect "$(e2e_dump_cell A3)" 'formula =SUM(A1:A2) -> 4.25 ' "the sum does not count the replaced 1.75"
e2e_expect "$(e2e_dump_cell B1)" 'number 13.2 ' "B1 is not the number 13.2 after the replacement"
e2e_expect "$(e2e_dump_cell B1)" 'zł' "B1 lost its currency format"
e2e_expect "$(e2e_dump_cell B2)" 'number 0.132 ' "B2 is not the percentage 13,2%"
e2e_expect "$(e2e_dump_cell B2)" 'fmt="0.0%"' "B2 lost its percentage format"
