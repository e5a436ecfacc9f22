# A letter saved on its data's second record (Jerzy Żółkiewski in the header and the body, the
# data file named in the document) is opened: it shows what its file holds. " i podpis" typed
# at its end and Ctrl+S keep Jerzy. " witam" typed behind the recipient's fields, ⏭ and two
# Ctrl+Z leave the last record's recipient and the letter as it was. "QQQ" typed at the end, ⏮
# and "!": the typing goes on at the end of the text, not into a field, and the header's fields
# follow the record. Ctrl+S, then Ctrl+P to a PDF: the file and the printed page hold the typing
# and the chosen recipient, and the page has no field markers.
source "$(dirname "$0")/driver.sh"

letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/merge/merge-letter.rtf" "$letter"
cp "$E2E_DATA/lirna/merge/merge-data.rtf" "$E2E_HOME/Dokumenty/dane.rtf"
e2e_start lirna "$letter"
e2e_wait_window 'Orvella LIRNA.*list' 60 >/dev/null
e2e_wait_still
e2e_shot opened

# expect_line TEXT PATTERN MESSAGE: a line of the text matches the extended pattern.
expect_line() { grep -qE -- "$2" <<<"$1" || e2e_fail "$3 (no line matches \"$2\")"; }
# The navigator's buttons on the mail-merge tool bar, where a fresh profile puts them.
nav_first() { e2e_click 304 187; }
nav_last() { e2e_click 376 187; }

e2e_key ctrl+End
e2e_type ' i podpis'
e2e_save ctrl+s "$letter"
dump=$(e2e_dump "$letter")
expect_line "$dump" 'Panie <MergeField Imię\|>Jerzy</MergeField> <MergeField Nazwisko\|>Żółkiewski</MergeField>,$' \
  "the saved letter lost its recipient"
expect_line "$dump" 'zamówienie\. i podpis$' "the saved letter lost the typing"
if grep -q 'Zażółć' <<<"$dump"; then e2e_fail "saving changed the letter's recipient to the first record's"; fi

# Typed at the end of the line of the recipient's fields, then ⏭: the fields' values change
# length, and two Ctrl+Z take back the word and the blank typed, nothing else.
e2e_key ctrl+Home
e2e_key End
e2e_type ' witam'
nav_last
e2e_wait_still
e2e_key ctrl+z
e2e_key ctrl+z
e2e_wait_still
e2e_shot undone
e2e_save ctrl+s "$letter"
dump=$(e2e_dump "$letter")
expect_line "$dump" 'Panie <MergeField Imię\|>Ąnna</MergeField> <MergeField Nazwisko\|>Świętochowska</MergeField>,$' \
  "Ctrl+Z after a change of record did not take back the typing alone"
expect_line "$dump" 'zamówienie\. i podpis$' "Ctrl+Z after a change of record took back more than the typing"

e2e_key ctrl+End
e2e_type 'QQQ'
nav_first
e2e_wait_still
e2e_type '!'
e2e_wait_still
e2e_shot merged
e2e_save ctrl+s "$letter"
dump=$(e2e_dump "$letter")
expect_line "$dump" 'Panie <MergeField Imię\|>Zażółć</MergeField> <MergeField Nazwisko\|>Gęślą-Jaźń</MergeField>,$' \
  "the letter does not hold the chosen recipient"
expect_line "$dump" 'zamówienie\. i podpisQQQ!$' "the typing after the record changes is not at the end"
expect_line "$dump" 'Dotyczy: <MergeField Nazwisko\|>Gęślą-Jaźń</MergeField> <MergeField Imię\|>Zażółć</MergeField>$' \
  "the header's fields do not show the chosen record"
if grep -q 'Świętochowska\|Ąnna' <<<"$dump"; then e2e_fail "the typing went into a field: $dump"; fi

pdf=$E2E_HOME/print.pdf
rm -f "$pdf"
e2e_key ctrl+p
e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30 >/dev/null
e2e_key Return
e2e_wait_file "$pdf" 60
text=$(pdftotext -layout "$pdf" - 2>/dev/null || true)
echo "$text" >"$E2E_OUT/printed.txt"
e2e_expect "$text" 'Dotyczy: Gęślą-Jaźń Zażółć' "the printed header does not show the chosen record's values alone"
e2e_expect "$text" 'Szanowny Panie Zażółć Gęślą-Jaźń,' "the printed letter does not show the values alone"
e2e_expect "$text" 'zamówienie. i podpisQQQ!' "the printed letter lost the typing"
if grep -q '[«»]' <<<"$text"; then e2e_fail "the printed letter shows field markers: $text"; fi
e2e_wait_window 'Orvella LIRNA.*list' 30 >/dev/null
e2e_quit alt+x
