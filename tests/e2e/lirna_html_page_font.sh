# A letter in Times New Roman saved by Lirna as an HTML page ("Zapisz jako", the fourth type) and
# opened again: the page prints in that face (its serif stand-in on this machine), not in the
# sans-serif face of text that names no font.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
letter=$docs/czcionka.rtf
page=$docs/czcionka.html
pdf=$E2E_HOME/print.pdf
printf '%s\n' '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\froman Times New Roman;}}' \
  '\pard\plain\f0\fs24 Zwyk\u322?y akapit listu.\par Drugi akapit.\par}' >"$letter"

e2e_start lirna "$letter"
e2e_wait_window 'Orvella LIRNA.*czcionka' 60 >/dev/null
e2e_key ctrl+shift+s
e2e_wait_window '^Zapisz jako' 30 >/dev/null
e2e_key Tab Home Down Down Down shift+Tab ctrl+a
e2e_type czcionka
e2e_key Return
e2e_wait_gone '^Zapisz jako' 30
e2e_wait_file "$page"
e2e_wait_window '^Orvella LIRNA' 30 >/dev/null
e2e_quit alt+x
grep -q "font-family:'Times New Roman'" "$page" || e2e_fail "the page names no Times New Roman: $(head -c 600 "$page")"

e2e_start lirna "$page"
e2e_wait_window 'Orvella LIRNA.*czcionka' 60 >/dev/null
e2e_wait_still
e2e_shot reopened
e2e_key ctrl+p
e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30 >/dev/null
e2e_key Return
e2e_wait_file "$pdf" 60
e2e_expect "$(pdftotext -layout "$pdf" - 2>/dev/null || true)" 'Zwykły akapit listu.' "the page printed no first paragraph"
fonts=$(pdffonts "$pdf" 2>/dev/null) || e2e_fail "pdffonts cannot read the printed page"
e2e_log "$fonts"
e2e_expect "$fonts" 'LiberationSerif' "the reopened page printed in no Times New Roman"
if grep -q 'Sans' <<<"$fonts"; then e2e_fail "the reopened page printed in a sans-serif face: $fonts"; fi
e2e_wait_window 'Orvella LIRNA.*czcionka' 30 >/dev/null
e2e_quit alt+x
