# Wstaw > Wstaw plik... of a text that a Polish Windows program wrote (code page Windows-1250) into
# a new document, as a person does it: the menu by its accelerator, the file named in the dialog.
# Its letters come in as Plik > Otwórz reads them, not as Windows-1252 ("Za¿ó³æ"); saved as RTF and
# read back, the document holds every Polish letter of the file after the typed words. The saved
# file is kept beside the screenshots for tests/data/lirna/check-inserted-text.sh, which asks
# LibreOffice for its letters.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
text=$docs/pangramy.txt
rtf=$docs/wstawiony.rtf
cp "$E2E_DATA/text/polish-cp1250.txt" "$text"
e2e_start lirna
main=$(e2e_wait_window '^Orvella LIRNA' 60)
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
e2e_type 'Wstęp: '
e2e_key Return
# Wstaw: the symbols, the two submenus, then "Wstaw plik...".
e2e_key alt+s Down Down Down Down Down Down
e2e_shot insert-menu
e2e_key Return
e2e_wait_window '^Otwórz$' 30 >/dev/null
e2e_key ctrl+a
e2e_type "$text"
e2e_shot insert-dialog
e2e_key Return
e2e_wait_gone '^Otwórz$' 30
E2E_WIN=$main
e2e_focus "$main"
e2e_wait_still
e2e_shot inserted
e2e_save_as ctrl+s "$rtf"
e2e_wait_window 'Orvella LIRNA.*wstawiony' 30 >/dev/null
e2e_quit alt+x
cp "$rtf" "$E2E_OUT/wstawiony.rtf"

dump=$(e2e_dump "$rtf")
e2e_expect "$dump" 'Wstęp: ' "the typed words were not saved"
e2e_expect "$dump" 'Zażółć gęślą jaźń.' "the first line of the file did not come in with its Polish letters"
e2e_expect "$dump" 'Pchnąć w tę łódź jeża lub ośm skrzyń fig.' "the second line of the file did not come in with its Polish letters"
e2e_expect "$dump" 'Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.' "the third line of the file did not come in with its Polish letters"
if grep -qF '¿' <<<"$dump" || grep -qF '³' <<<"$dump"; then
  e2e_fail "the file came in as Windows-1252"
fi
