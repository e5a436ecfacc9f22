# Lirna shows page numbers on screen as soon as a document opens: page-fields.rtf has
# "Nagłówek \chpgn" in its header and "Strona PAGE z NUMPAGES" in its footer. Ctrl+End (no edit)
# brings page 1's footer and page 2's header into view; read from the screenshot, the footer's
# grey line has four words ("Strona 1 z 2"), not three, and the header's two ("Nagłówek 2").
source "$(dirname "$0")/driver.sh"

doc=$E2E_HOME/Dokumenty/pola.rtf
cp "$E2E_DATA/lirna/page-fields.rtf" "$doc"
e2e_start lirna "$doc"
e2e_wait_window 'Orvella LIRNA.*pola' 60 >/dev/null
e2e_key ctrl+End
# Read from the screen until the view shows one footer and one header with their numbers (it
# scrolls and paints when the program comes to it), for up to 30 s; the last reading fails.
# Inside the pages as a fresh profile shows them, below the ruler and above the status bar.
read_pages() {
  "$OV_E2E_SHOT" "$E2E_TMP/pages.ppm" || e2e_fail "no screenshot"
  lines=$(python3 -B "$(dirname "$0")/grey_words.py" "$E2E_TMP/pages.ppm" 130 230 890 680)
  footer=$(sed -n 1p <<<"$lines")
  header=$(sed -n 2p <<<"$lines")
  [ "$(wc -l <<<"$lines")" = 2 ] && [ "$(cut -d' ' -f2 <<<"$footer")" = 4 ] &&
    [ "$(cut -d' ' -f2 <<<"$header")" = 2 ]
}
deadline=$((SECONDS + 30))
until read_pages || ((SECONDS >= deadline)); do e2e_alive; done
e2e_shot pages
echo "$lines" >"$E2E_OUT/grey_lines.txt"
[ "$(wc -l <<<"$lines")" = 2 ] || e2e_fail "not one footer and one header in view: $lines"
[ "$(cut -d' ' -f2 <<<"$footer")" = 4 ] || e2e_fail "the footer does not show four words: $footer"
[ "$(cut -d' ' -f2 <<<"$header")" = 2 ] || e2e_fail "the header does not show its page number: $header"
e2e_quit alt+x
