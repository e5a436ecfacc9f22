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
sleep 1
e2e_shot pages
"$OV_E2E_SHOT" "$E2E_TMP/pages.ppm" || e2e_fail "no screenshot"
# Inside the pages as a fresh profile shows them, below the ruler and above the status bar.
lines=$(python3 -B "$(dirname "$0")/grey_words.py" "$E2E_TMP/pages.ppm" 130 230 890 680)
echo "$lines" >"$E2E_OUT/grey_lines.txt"
footer=$(sed -n 1p <<<"$lines")
header=$(sed -n 2p <<<"$lines")
[ "$(wc -l <<<"$lines")" = 2 ] || e2e_fail "not one footer and one header in view: $lines"
[ "$(cut -d' ' -f2 <<<"$footer")" = 4 ] || e2e_fail "the footer does not show four words: $footer"
[ "$(cut -d' ' -f2 <<<"$header")" = 2 ] || e2e_fail "the header does not show its page number: $header"
e2e_quit alt+x
