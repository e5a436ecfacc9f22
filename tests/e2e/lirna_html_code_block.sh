# An HTML page with a code block, edited as a person does it: a click after the block's text, End
# and a letter. The page shows every other line as it did (the screenshots alike outside the
# block's line), prints every line's words as they stand, and the saved page holds the letter in
# its code block.
source "$(dirname "$0")/driver.sh"

page=$E2E_HOME/Dokumenty/blok.html
pdf=$E2E_HOME/print.pdf
printf '%s' '<h1>Nagłówek pierwszy</h1><p>Akapit z kodem w linii i tekstem.</p><pre><code>blok kodu</code></pre>' >"$page"

e2e_start lirna "$page"
main=$(e2e_wait_window 'Orvella LIRNA.*blok' 60)
E2E_WIN=$main
e2e_wait_still
"$OV_E2E_SHOT" "$E2E_TMP/before.ppm" || e2e_fail "no screenshot before"
e2e_shot before
lines=$(python3 -B "$(dirname "$0")/page_lines.py" "$E2E_TMP/before.ppm") || e2e_fail "no page shown"
e2e_log "$lines"
read -r _ page_left page_top page_right page_bottom < <(grep '^page ' <<<"$lines")
[ "$(grep -c '^line ' <<<"$lines")" = 3 ] || e2e_fail "the page does not show three lines: $lines"
read -r _ first_top _ first_left _ < <(grep -m1 '^line ' <<<"$lines")
read -r _ code_top code_bottom _ code_right < <(grep '^line ' <<<"$lines" | tail -n 1)

# A click after the block's text, End, a letter.
eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y)=')"
e2e_click $((code_right + 6 - X)) $(((code_top + code_bottom) / 2 - Y))
e2e_key End
e2e_type X
e2e_wait_still
"$OV_E2E_SHOT" "$E2E_TMP/after.ppm" || e2e_fail "no screenshot after"
e2e_shot after
# The block's line after the letter, with the caret standing in it now.
after_lines=$(python3 -B "$(dirname "$0")/page_lines.py" "$E2E_TMP/after.ppm") || e2e_fail "no page shown"
e2e_log "$after_lines"
read -r _ after_top after_bottom _ < <(grep '^line ' <<<"$after_lines" | tail -n 1)
code_top=$((after_top < code_top ? after_top : code_top))
code_bottom=$((after_bottom > code_bottom ? after_bottom : code_bottom))

# changed PART LEFT TOP RIGHT BOTTOM: fails when pixels of that part of the page changed.
changed() {
  local n
  n=$(python3 -B "$(dirname "$0")/changed_pixels.py" "$E2E_TMP/before.ppm" "$E2E_TMP/after.ppm" "${@:2}") ||
    e2e_fail "the screenshots could not be compared"
  [ "$n" = 0 ] || e2e_fail "$n pixels of the page $1 changed when a letter was typed in the code block"
}
# The caret stood at the start of the first line when the page opened: its column is left out.
changed "left of the text" "$page_left" "$page_top" $((first_left - 3)) "$page_bottom"
changed "above the code block" $((first_left + 3)) "$page_top" "$page_right" $((code_top - 2))
changed "below the code block" $((first_left + 3)) $((code_bottom + 3)) "$page_right" "$page_bottom"
[ "$(python3 -B "$(dirname "$0")/changed_pixels.py" "$E2E_TMP/before.ppm" "$E2E_TMP/after.ppm" \
  "$page_left" "$code_top" "$page_right" $((code_bottom + 1)))" != 0 ] || e2e_fail "the typed letter is not shown"

# Printed, every line's words as they stand.
e2e_key ctrl+p
e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30 >/dev/null
e2e_key Return
e2e_wait_file "$pdf" 60
text=$(pdftotext -layout "$pdf" - 2>/dev/null || true)
for words in 'Nagłówek pierwszy' 'Akapit z kodem w linii i tekstem.' 'blok koduX'; do
  e2e_expect "$text" "$words" "the page printed no \"$words\""
done

e2e_wait_window 'Orvella LIRNA.*blok' 30 >/dev/null
e2e_save ctrl+s "$page"
e2e_quit alt+x
dump=$(e2e_dump "$page")
e2e_expect "$dump" 'blok koduX' "the saved page holds no \"blok koduX\""
e2e_expect "$dump" 'Akapit z kodem w linii i tekstem.' "the saved page lost its paragraph"
