# Spelling as you type in Lirna, switched on from the "Opcje" menu, marks the five misspelt words
# of a document with red wavy lines; a correction taken from the context menu of one of them
# goes into the text (one mark fewer), and Ctrl+S saves the document with that word corrected and
# the others as they were.
source "$(dirname "$0")/driver.sh"

doc=$E2E_HOME/Dokumenty/bledy.rtf
cp "$E2E_DATA/lirna/misspelled.rtf" "$doc"
e2e_start lirna "$doc"
e2e_wait_window 'Orvella LIRNA.*bledy' 60 >/dev/null
win=$E2E_WIN

# The marks on the screen now, one "x y" line each (the main window lies at the display's corner).
marks() {
  "$OV_E2E_SHOT" "$E2E_TMP/marks.ppm"
  python3 -B "$(dirname "$0")/spell_marks.py" "$E2E_TMP/marks.ppm"
}
# wait_marks N: waits until N marks show.
wait_marks() {
  local deadline=$((SECONDS + 30))
  while (($(marks | wc -l) != $1)); do
    ((SECONDS < deadline)) || e2e_fail "expected $1 marked words, saw $(marks | wc -l)"
    sleep 0.5
  done
}

# "Opcje" opened from the keyboard starts on its first item; the fifth is spell-as-you-type.
e2e_key alt+o Down Down Down Down Return
wait_marks 5
e2e_shot marked
mapfile -t found < <(marks)
read -r mx my <<<"${found[3]}"
# A right click on the fourth word ("dziefczyna"), just above its mark; its corrections open
# below the click, the first one ("dziewczyna") the menu's second item.
before=$(e2e_windows)
e2e_click "$mx" $((my - 6)) 3
menu=$(e2e_wait_new_window "$before")
e2e_shot menu
e2e_click $((mx + 40)) $((my - 6 + 33))
e2e_wait_closed "$menu"
wait_marks 4
e2e_wait_window 'Orvella LIRNA.*bledy' 30 >/dev/null
e2e_save ctrl+s "$doc"
text=$(e2e_dump "$doc")
e2e_expect "$text" dziewczyna "the correction was not saved"
for word in żeką hleb ksiąszkę gura; do
  e2e_expect "$text" "$word" "a word not corrected changed"
done
if grep -qF dziefczyna <<<"$text"; then e2e_fail "the misspelt word is still saved"; fi
e2e_quit alt+x
