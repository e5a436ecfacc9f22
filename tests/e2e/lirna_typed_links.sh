# With "Wykrywaj odnośniki internetowe" on, a mail and a web address typed in a new document,
# each followed by words: saved as RTF and as HTML, each address is one link, and its target
# carries its scheme, which other programs need to follow it.
source "$(dirname "$0")/driver.sh"

settings="$XDG_CONFIG_HOME/Talvo Software/Orvella"
mkdir -p "$settings"
printf '[main]\nDetectHyperlinks=1\n' >"$settings/lirna.ini"
rtf=$E2E_HOME/Dokumenty/odnosniki.rtf
html=$E2E_HOME/Dokumenty/odnosniki.html
e2e_start lirna
e2e_wait_window '^Orvella LIRNA' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
e2e_type 'jan@example.pl a b c'
e2e_key Return
e2e_type 'Strona www.example.pl a b c'
e2e_key Return
e2e_wait_still
e2e_shot typed
e2e_save_as ctrl+s "$rtf"
e2e_wait_window 'Orvella LIRNA.*odnosniki' 30 >/dev/null
e2e_save_as ctrl+shift+s "$html"
e2e_wait_window 'Orvella LIRNA.*odnosniki' 30 >/dev/null
e2e_quit alt+x

written=$(cat "$rtf")
[ "$(grep -o 'HYPERLINK' <<<"$written" | wc -l)" = 2 ] ||
  e2e_fail "the RTF does not hold two links: $(grep -o 'HYPERLINK[^}]*' <<<"$written" | tr '\n' ' ')"
e2e_expect "$written" '{\field{\*\fldinst{HYPERLINK mailto:jan@example.pl}}' "the RTF's mail link has no mailto: target"
e2e_expect "$written" '{\field{\*\fldinst{HYPERLINK http://www.example.pl}}' "the RTF's web link has no http:// target"
written=$(cat "$html")
[ "$(grep -o 'href=' <<<"$written" | wc -l)" = 2 ] ||
  e2e_fail "the HTML does not hold two links: $(grep -o 'href="[^"]*"' <<<"$written" | tr '\n' ' ')"
e2e_expect "$written" '<a href="mailto:jan@example.pl">jan@example.pl</a>' "the HTML's mail link has no mailto: target"
e2e_expect "$written" '<a href="http://www.example.pl">www.example.pl</a>' "the HTML's web link has no http:// target"
dump=$(e2e_dump "$rtf")
e2e_expect "$dump" 'a b c' "the words after the address were not saved"
