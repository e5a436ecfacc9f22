# Lirna opens a letter; at the start of its second paragraph Polish words are typed in bold
# (Ctrl+B), the paragraph is centred from the tool bar, Ctrl+S saves and Alt+X quits: the saved
# RTF, read back, holds the words in bold in a centred paragraph, and Lirna ends with status 0.
source "$(dirname "$0")/driver.sh"

letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
e2e_start lirna "$letter"
e2e_wait_window 'Orvella LIRNA.*list' 60 >/dev/null
e2e_shot opened
e2e_key ctrl+Home Down Home ctrl+b
e2e_type 'Źdźbło żółwia'
e2e_key ctrl+b
e2e_type ' '
# The "Centre" button of the formatting tool bar, where a fresh profile puts it.
e2e_click 517 75
e2e_shot typed
e2e_save ctrl+s "$letter"
e2e_quit alt+x

dump=$(e2e_dump "$letter")
paragraph=$(grep -A1 -F 'Źdźbło żółwia' <<<"$dump" || true)
e2e_expect "$paragraph" '{B}Źdźbło żółwia{} Szanowni Państwo' "the typed words are not in bold before the old text"
e2e_expect "$paragraph" 'Alignment=1' "the paragraph is not centred"
