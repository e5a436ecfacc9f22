# A format set in a dialog is undone before the typing that came before it. Lirna opens a letter;
# " Dopisane" is typed at its end, Ctrl+A, Format > "Akapit..." sets "Po" to 2 cm and OK. Ctrl+Z
# and Ctrl+S: the saved letter holds the typed word and no spacing of 2 cm (1134 twips); Ctrl+Y
# and Ctrl+S: the spacing is back. Then Format > "Rozmiar strony" sets the left margin to 5 cm:
# Ctrl+Z gives the letter's 1440 twips back and keeps the word and the spacing, Ctrl+Y the
# 2835 twips of 5 cm. Each undo and redo leaves the letter changed, as each Ctrl+S writes it.
source "$(dirname "$0")/driver.sh"

letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
spaced='SpaceAfter=1134'

# format_dialog KEYS TITLE: opens the Format menu's item that the keys reach and waits for it.
format_dialog() {
  E2E_WIN=$main
  e2e_focus "$main"
  e2e_key alt+f "$@"
  e2e_wait_window "$dialog" 30 >/dev/null
}

# confirm: OK by Enter, and the keyboard back in the letter.
confirm() {
  e2e_key Return
  e2e_wait_gone "$dialog" 30
  E2E_WIN=$main
  e2e_focus "$main"
  e2e_wait_still
}

# saved NAME: saves the letter, keeps a copy as NAME.rtf and prints its dump.
saved() {
  e2e_save ctrl+s "$letter"
  cp "$letter" "$E2E_OUT/$1.rtf"
  e2e_dump "$letter"
}

e2e_start lirna "$letter"
main=$(e2e_wait_window 'Orvella LIRNA.*list' 60)
e2e_key ctrl+End
e2e_type ' Dopisane'
e2e_shot typed

# The paragraph dialog: Format's second item.
dialog='^Format akapitu$'
e2e_key ctrl+a
format_dialog Down Down Return
e2e_key alt+o ctrl+a
e2e_type '2'
e2e_shot paragraph-dialog
confirm
e2e_shot spaced
e2e_key ctrl+z
e2e_wait_still
e2e_shot spacing-undone
dump=$(saved spacing-undone)
e2e_expect "$dump" 'Dopisane' "Ctrl+Z after the paragraph dialog took back the typed word"
if grep -qF "$spaced" <<<"$dump"; then e2e_fail "Ctrl+Z left the spacing of the paragraph dialog"; fi
e2e_key ctrl+y
e2e_wait_still
e2e_shot spacing-redone
dump=$(saved spacing-redone)
e2e_expect "$dump" "$spaced" "Ctrl+Y did not bring the spacing back"
e2e_expect "$dump" 'Dopisane' "Ctrl+Y lost the typed word"

# Page setup: Format's first item, the left margin by its accelerator.
dialog='^Ustawienia strony$'
format_dialog Down Return
e2e_key alt+l ctrl+a
e2e_type '5'
e2e_shot page-dialog
confirm
e2e_shot margin
e2e_key ctrl+z
e2e_wait_still
e2e_shot margin-undone
dump=$(saved margin-undone)
e2e_expect "$dump" 'margl:1440;' "Ctrl+Z after page setup left the new margin"
e2e_expect "$dump" "$spaced" "Ctrl+Z after page setup took back the spacing before it"
e2e_expect "$dump" 'Dopisane' "Ctrl+Z after page setup took back the typed word"
e2e_key ctrl+y
e2e_wait_still
e2e_shot margin-redone
dump=$(saved margin-redone)
e2e_expect "$dump" 'margl:2835;' "Ctrl+Y did not bring the margin back"
e2e_quit alt+x
