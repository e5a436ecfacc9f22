# A new Lirna document as another program reads it: typed into the window a fresh profile opens
# (Arial 11 on A4 with 2-cm margins, as the boxes and ruler show) and saved as RTF through the
# dialog, its file names Arial as the default font in its font table and gives the size after
# each \plain, as other readers need to show Arial 11; read back, it is A4 with those margins.
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/nowy.rtf
e2e_start lirna
e2e_wait_window '^Orvella LIRNA' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
e2e_type 'Zażółć gęślą jaźń'
e2e_shot typed
e2e_save_as ctrl+s "$saved"
e2e_wait_window 'Orvella LIRNA.*nowy' 30 >/dev/null
e2e_quit alt+x

rtf=$(cat "$saved")
deff=$(grep -o '\\deff[0-9]*' <<<"$rtf" | head -n 1 | tr -dc '0-9')
[ -n "$deff" ] || e2e_fail "the file names no default font"
grep -q "{\\\\f$deff\\\\[^ ;]* Arial;}" <<<"$rtf" || e2e_fail "font $deff of the table is not Arial"
grep -q '\\plain[^ ]*\\fs22' <<<"$rtf" || e2e_fail "no \\fs22 after \\plain"
dump=$(e2e_dump "$saved")
e2e_expect "$dump" 'Zażółć gęślą jaźń' "the typed text was not saved"
e2e_expect "$dump" 'paperw:11906;paperh:16838;margr:1134;margl:1134;margt:1134;margb:1134;' "the page is not A4 with 2-cm margins"
