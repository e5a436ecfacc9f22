# Lirna opens a letter; at the start of its second paragraph three Polish words are typed and
# Ctrl+Z pressed once: typing is undone by words, so only the last word goes. Ctrl+S saves and
# Alt+X quits: the saved RTF, read back, holds the first two words before the old text.
source "$(dirname "$0")/driver.sh"

letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
e2e_start lirna "$letter"
e2e_wait_window 'Orvella LIRNA.*list' 60 >/dev/null
e2e_key ctrl+Home Down Home
e2e_type 'Źdźbło żółwia trawy '
e2e_shot typed
e2e_key ctrl+z
e2e_shot undone
e2e_save ctrl+s "$letter"
e2e_quit alt+x

dump=$(e2e_dump "$letter")
e2e_expect "$dump" 'Źdźbło żółwia Szanowni Państwo' "one Ctrl+Z did not take away just the last typed word"
