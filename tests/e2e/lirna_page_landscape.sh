# The page turned across in "Ustawienia strony", as a person does it with keys. In an upright A4
# letter, "Pozioma" (Alt+M) makes the size boxes read 29,70 cm wide and 21,00 cm high (each box
# read by copying its text, after "Format" is set to a size of one's own so that the boxes take
# the keyboard); OK and Ctrl+S write a page 16838 twips wide and 11906 high marked landscape, as
# other programs read it, and the letter read back holds it. Opened again, the dialog shows the
# page across, "Pionowa" (Alt+P) turns the boxes back to 21,00 × 29,70, and the saved letter is
# upright again.
source "$(dirname "$0")/driver.sh"

file=$E2E_HOME/Dokumenty/strona.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\paperw11906\paperh16838\margl1417\margr1417\margt1417\margb1417' \
  '\pard\plain\f0\fs22 Strona do obracania.\par}' >"$file"
dialog='^Ustawienia strony$'

# Format > "Rozmiar strony", the menu's first item after "Znak".
page_setup() {
  E2E_WIN=$main
  e2e_focus "$main"
  e2e_key alt+f Down Return
  e2e_wait_window "$dialog" 30 >/dev/null
}

# box_text KEY: the text of the box the label's accelerator reaches, copied as a person copies it.
box_text() {
  local deadline=$((SECONDS + 15)) text
  printf 'nic' | xclip -selection clipboard -i
  e2e_key "$1" ctrl+a ctrl+c
  while ((SECONDS < deadline)); do
    text=$(xclip -o -selection clipboard 2>/dev/null || true)
    if [ -n "$text" ] && [ "$text" != nic ]; then
      echo "$text"
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the box of $1 gave nothing to copy"
}

# expect_boxes WIDTH HEIGHT: the size boxes as they read; "Format" becomes a size of one's own
# first (the list's first entry), which frees the boxes without changing them.
expect_boxes() {
  local width height
  e2e_key alt+f Home
  width=$(box_text alt+s)
  height=$(box_text alt+w)
  [ "$width" = "$1 cm" ] && [ "$height" = "$2 cm" ] ||
    e2e_fail "the size boxes read \"$width\" × \"$height\", not $1 cm × $2 cm"
}

# expect_page WIDTH HEIGHT ACROSS: the page the saved letter gives other programs (paperw, paperh,
# and landscape when ACROSS is 1), and the same page read back by Lirna's reader.
expect_page() {
  local rtf dump
  rtf=$(tr -d '\r\n' <"$file")
  e2e_expect "$rtf" "\\paperw$1\\paperh$2" "the saved letter's page is not $1 × $2 twips"
  if [ "$3" = 1 ]; then
    e2e_expect "$rtf" '\landscape' "the saved letter's page is not marked landscape"
  elif grep -qF '\landscape' <<<"$rtf"; then
    e2e_fail "the saved upright letter is marked landscape"
  fi
  dump=$(e2e_dump "$file")
  # Read back, the paper is kept upright and turned by the orientation.
  e2e_expect "$dump" "Page landscape:$3;paperw:$(($1 < $2 ? $1 : $2));paperh:$(($1 < $2 ? $2 : $1));" \
    "the letter read back has another page"
}

e2e_start lirna "$file"
main=$(e2e_wait_window 'Orvella LIRNA.*strona' 60)
page_setup
e2e_shot upright
# A mnemonic presses its button visibly, the click following a moment later.
e2e_key alt+m
e2e_wait_still
e2e_shot across
expect_boxes 29,70 21,00
e2e_shot across-boxes
e2e_key Return
e2e_wait_gone "$dialog" 30
E2E_WIN=$main
e2e_focus "$main"
e2e_save ctrl+s "$file"
e2e_quit alt+x
# Kept for a check by hand with other programs.
cp "$file" "$E2E_OUT/across.rtf"
expect_page 16838 11906 1

e2e_start lirna "$file"
main=$(e2e_wait_window 'Orvella LIRNA.*strona' 60)
page_setup
e2e_shot reopened
expect_boxes 29,70 21,00
e2e_key alt+p
e2e_wait_still
e2e_shot upright-again
expect_boxes 21,00 29,70
e2e_key Return
e2e_wait_gone "$dialog" 30
E2E_WIN=$main
e2e_focus "$main"
e2e_save ctrl+s "$file"
e2e_quit alt+x
expect_page 11906 16838 0
