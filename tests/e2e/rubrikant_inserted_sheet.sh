# A workbook of two sheets made the ordinary way opens again: Ctrl+N, 5 in A1 of Arkusz1, Wstaw >
# Arkusz (the new sheet goes before the active one: the tabs read Arkusz2, Arkusz1), a formula
# over the other sheet typed there, Zapisz jako budżet.xls, Ctrl+Q; the program started on the
# file opens it (it said "nieznany format pliku" once, as the sheets took the grid's names in
# another order) with both sheets and the formula, which an entry beside it and Ctrl+S show.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/budżet.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
e2e_type '5'
e2e_key Return
# Wstaw > Arkusz: from Edycja two menus right, the sixth item (after Definiuj nazwę..., Kolumny,
# Wiersze and the two page-break items).
e2e_key alt+e Right Right Down Down Down Down Down
e2e_wait_still
e2e_shot insert-menu
e2e_key Return
e2e_wait_still
e2e_type '=Arkusz1!A1*2'
e2e_key Return
e2e_shot inserted
e2e_save_as ctrl+s "$book"
e2e_wait_window 'RUBRIKANT - \[budżet.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$book")
e2e_expect "$dump" '0!sheet: name="Arkusz2"' "the inserted sheet is not the first, Arkusz2"
e2e_expect "$dump" '1!sheet: name="Arkusz1"' "the first sheet is not the second, Arkusz1"
e2e_expect "$dump" '0!A1: formula =Arkusz1!A1*2 -> 10' "Arkusz2!A1 does not hold the formula over Arkusz1"

# Opened again: no error, both sheets; B1 of the first reads the formula beside it.
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT - \[budżet.xls\]' 90 >/dev/null
e2e_wait_still
e2e_shot opened
[ -z "$(e2e_titles | grep -i 'błąd' || true)" ] || e2e_fail "the opening ended in an error: $(e2e_titles)"
e2e_key ctrl+Home Right
e2e_type '=A1+1'
e2e_key Return
e2e_save ctrl+s "$book"
e2e_wait_window 'RUBRIKANT - \[budżet.xls\]' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$book")
e2e_expect "$dump" '0!sheet: name="Arkusz2"' "the reopened workbook's first sheet is not Arkusz2"
e2e_expect "$dump" '1!sheet: name="Arkusz1"' "the reopened workbook's second sheet is not Arkusz1"
e2e_expect "$dump" '1!A1: number 5 ' "Arkusz1!A1 lost its 5"
e2e_expect "$dump" '0!A1: formula =Arkusz1!A1*2 -> 10' "the formula over Arkusz1 was lost"
e2e_expect "$dump" '0!B1: formula =A1+1 -> 11' "the formula's value is not there to read"
