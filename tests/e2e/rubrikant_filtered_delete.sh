# Rubrikant's Delete and Ctrl+C on a filtered list act on the rows the filter shows: A1 Nazwisko,
# B1 Kwota and four rows below (Nowak 10, Kowal 20, Nowak 30, Wrona 40); A1:B5 selected, Dane >
# Filtruj... "równa się" Nowak shows the two Nowak rows. Ctrl+C copies them, Delete clears them;
# Usuń filtrowanie shows the rest again, as it was: Nazwisko and Kwota, Kowal 20 and Wrona 40.
# The copy pasted at D7 is the two Nowak rows alone. Saved as .xls, the file read back holds that.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/lista.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
main=$(e2e_wait_window 'RUBRIKANT.*Bez nazwy' 30)

# Tab moves along the row, Enter back under the row's first cell.
for row in 'Nazwisko Kwota' 'Nowak 10' 'Kowal 20' 'Nowak 30' 'Wrona 40'; do
  e2e_type "${row% *}"; e2e_key Tab
  e2e_type "${row#* }"; e2e_key Return
done
e2e_key ctrl+Home shift+Down shift+Down shift+Down shift+Down shift+Right
e2e_wait_still
e2e_shot typed

# Dane is the third menu to the left of Edycja, past Plik and Pomoc: Opcje obliczania...,
# Autosumowanie, Autonumerowanie, Sortuj rosnąco, Sortuj malejąco, Filtruj..., Usuń filtrowanie.
e2e_key alt+e Left Left Left
e2e_wait_still
e2e_key Down Down Down Down Down
e2e_wait_still
e2e_shot data-menu
e2e_key Return
dialog=$(e2e_wait_window '^Filtruj$' 30)
# The condition "równa się" is the first of its list; the value box, editable, comes after it.
e2e_key Tab Tab
e2e_type 'Nowak'
e2e_wait_still
e2e_shot filter-dialog
e2e_answer "$dialog" Return
e2e_focus "$main"
e2e_wait_still
e2e_shot filtered

# The selection is A1:B5 still, its active cell on the first row shown.
e2e_key ctrl+c
e2e_key Delete
e2e_wait_still
e2e_shot deleted

# Dane > Usuń filtrowanie, the last item, over the selection the filter took.
e2e_key alt+e Left Left Left
e2e_wait_still
e2e_key Down Down Down Down Down Down
e2e_wait_still
e2e_shot data-menu-again
e2e_key Return
e2e_wait_still
e2e_shot unfiltered

# From A2 to D7, where the copy goes.
e2e_key Right Right Right Down Down Down Down Down
e2e_key ctrl+v
e2e_wait_still
e2e_shot pasted

e2e_save_as ctrl+s "$book"
e2e_wait_window 'RUBRIKANT.*lista' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$book")
e2e_expect "$(e2e_dump_cell A1)" 'text "Nazwisko"' "the header A1 was cleared though the filter hid it"
e2e_expect "$(e2e_dump_cell B1)" 'text "Kwota"' "the header B1 was cleared though the filter hid it"
e2e_expect "$(e2e_dump_cell A3)" 'text "Kowal"' "A3 was cleared though the filter hid it"
e2e_expect "$(e2e_dump_cell B3)" 'number 20' "B3 was cleared though the filter hid it"
e2e_expect "$(e2e_dump_cell A5)" 'text "Wrona"' "A5 was cleared though the filter hid it"
e2e_expect "$(e2e_dump_cell B5)" 'number 40' "B5 was cleared though the filter hid it"
for cell in A2 B2 A4 B4; do
  [ -z "$(e2e_dump_cell $cell)" ] || e2e_fail "Delete left the shown cell $cell: $(e2e_dump_cell $cell)"
done
e2e_expect "$(e2e_dump_cell D7)" 'text "Nowak"' "the copy's first row is not the first Nowak"
e2e_expect "$(e2e_dump_cell E7)" 'number 10' "the copy's first row is not Nowak 10"
e2e_expect "$(e2e_dump_cell D8)" 'text "Nowak"' "the copy's second row is not the second Nowak"
e2e_expect "$(e2e_dump_cell E8)" 'number 30' "the copy's second row is not Nowak 30 (it held a row the filter hid)"
for cell in D9 E9; do
  [ -z "$(e2e_dump_cell $cell)" ] || e2e_fail "the copy held rows the filter hid: $cell $(e2e_dump_cell $cell)"
done
if grep -qE '^0!row [1-5]: .*hidden' <<<"$dump"; then
  e2e_fail "Usuń filtrowanie left rows hidden: $(grep -E '^0!row [1-5]: ' <<<"$dump" | tr '\n' ' ')"
fi
