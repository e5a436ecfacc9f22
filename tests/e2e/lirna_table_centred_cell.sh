# A centred cell of a table made in Lirna stays centred through a save as RTF: Tabela → Wstaw
# tabelę, OK; "Środek" typed in the caret's cell, Format > "Akapit..." sets "Wyrównanie" to the
# centre and "Z lewej" to 1,5 cm; saved as RTF. The file centres the cell's line ("\qc" before its
# text) and reads back centred with the indent; opened again in Lirna the line shows centred, and
# text typed below the table and a second save keep it so. (LibreOffice's reading of such a table is in
# tests/data/rtf/expected/writer-check-cell-looks.txt.)
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/srodek.rtf
e2e_start lirna
e2e_wait_window '^Orvella LIRNA' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
main=$E2E_WIN
before=$(e2e_windows)
e2e_key alt+t
menu=$(e2e_wait_new_window "$before" 30)
e2e_key Return
e2e_wait_closed "$menu"
e2e_wait_window '^Wstaw tabelę$' 30 >/dev/null
e2e_key Return
e2e_wait_gone '^Wstaw tabelę$'
e2e_focus "$main"
e2e_type 'Środek'
e2e_wait_still

# The paragraph dialog: Format's second item; the alignment's second choice is the centre.
dialog='^Format akapitu$'
e2e_key alt+f Down Down Return
e2e_wait_window "$dialog" 30 >/dev/null
e2e_key alt+y Down
e2e_key alt+l ctrl+a
e2e_type '1,5'
e2e_shot paragraph-dialog
e2e_key Return
e2e_wait_gone "$dialog" 30
E2E_WIN=$main
e2e_focus "$main"
e2e_wait_still
e2e_shot centred
e2e_save_as ctrl+s "$saved"
e2e_wait_window 'Orvella LIRNA.*srodek' 30 >/dev/null
e2e_quit alt+x

# centred WHAT: the file centres the cell's line and reads back so, with the indent of 1,5 cm
# (850 twips), the line a paragraph of the cell's.
centred() {
  local dump
  grep -qF '\qc' "$saved" || e2e_fail "$1: the file centres no line"
  grep -qF '\li850' "$saved" || e2e_fail "$1: the file gives the line no indent of 1,5 cm"
  dump=$(e2e_dump "$saved")
  grep -A1 -E ' 17=850 29=1:Środek' <<<"$dump" | grep -qF 'IndentLeft=850 Alignment=1' ||
    e2e_fail "$1: the cell's line reads back without its centre or indent"
  return 0
}
centred "saved"

# Opened again, the line shows centred; text typed below the table and a second save keep it so.
e2e_start lirna "$saved"
e2e_wait_window 'Orvella LIRNA.*srodek' 60 >/dev/null
e2e_wait_still
e2e_shot reopened
e2e_key ctrl+End
e2e_type 'Koniec'
e2e_save ctrl+s "$saved"
e2e_quit alt+x
e2e_expect "$(e2e_dump "$saved")" ':Koniec' "the text typed below the table was not saved"
centred "saved again"
