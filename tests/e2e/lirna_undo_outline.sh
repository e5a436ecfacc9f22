# An outline preset is undone before the typing that came before it. Lirna opens a letter; a word
# is typed at its end and saved, then Format > Konspekt > "Konspekt numerowany 1, 1.1, 1.1.1"
# (the last submenu's item but one) numbers the outline's nine levels 1., 1.1., 1.1.1. Ctrl+Z
# and Ctrl+S: the letter is the one saved before the preset, the typed word in it (the letter's
# lists are not the outline's, so the preset itself shows in no saved file). The same for
# "Konspekt standardowy" (its last item).
source "$(dirname "$0")/driver.sh"

letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"

# saved NAME: saves the letter, keeps a copy as NAME.rtf and prints its dump.
saved() {
  e2e_save ctrl+s "$letter"
  cp "$letter" "$E2E_OUT/$1.rtf"
  e2e_dump "$letter"
}

e2e_start lirna "$letter"
main=$(e2e_wait_window 'Orvella LIRNA.*list' 60)
e2e_key ctrl+End

# preset NAME UPS: types " NAME" and saves; Format's last item (Konspekt), its item UPS from the
# bottom, Enter; Ctrl+Z. The letter saved then is the letter saved before the preset.
preset() {
  e2e_type ' '"$1"
  e2e_wait_still
  local typed dump
  typed=$(saved "$1-typed")
  e2e_expect "$typed" "$1" "the typed word $1 was not saved"
  E2E_WIN=$main
  e2e_focus "$main"
  e2e_key alt+f Up Right
  for ((i = 0; i < $2; i++)); do e2e_key Up; done
  e2e_wait_still
  e2e_shot "$1-menu"
  e2e_key Return
  E2E_WIN=$main
  e2e_focus "$main"
  e2e_wait_still
  e2e_shot "$1"
  e2e_key ctrl+z
  e2e_wait_still
  e2e_shot "$1-undone"
  dump=$(saved "$1-undone")
  e2e_expect "$dump" "$1" "Ctrl+Z after the preset $1 took back the typed word"
  [ "$dump" = "$typed" ] || {
    diff <(echo "$typed") <(echo "$dump") >&2 || true
    e2e_fail "Ctrl+Z did not give back the letter as it was before the preset $1"
  }
}

preset Numerowany 2
preset Standardowy 1
e2e_quit alt+x
