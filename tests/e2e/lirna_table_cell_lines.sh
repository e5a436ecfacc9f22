# A table made in Lirna with two lines typed in a cell: Tabela → Wstaw tabelę, OK; in A1 "Jan
# Kowalski", Enter, "ul. Długa 5"; saved as RTF. Read back, and opened again in Lirna and saved
# once more, A1 holds the two lines apart, not "Jan Kowalskiul. Długa 5". The table's borders are
# its cells' only: no line is written with paragraph borders, which other programs draw as a rule
# under "Jan Kowalski" and a box round "ul. Długa 5" (LibreOffice's reading of such a table is in
# tests/data/rtf/expected/writer-check-cell-borders.txt).
source "$(dirname "$0")/driver.sh"

saved=$E2E_HOME/Dokumenty/tabela.rtf
e2e_start lirna
e2e_wait_window '^Orvella LIRNA' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
main=$E2E_WIN
before=$(e2e_windows)
e2e_key alt+t
menu=$(e2e_wait_new_window "$before" 30)
e2e_shot table-menu
e2e_key Return
e2e_wait_closed "$menu"
e2e_wait_window '^Wstaw tabelę$' 30 >/dev/null
e2e_shot table-dialog
e2e_key Return
e2e_wait_gone '^Wstaw tabelę$'
e2e_focus "$main"
e2e_type 'Jan Kowalski'
e2e_key Return
e2e_type 'ul. Długa 5'
e2e_wait_still
e2e_shot typed
e2e_save_as ctrl+s "$saved"
e2e_wait_window 'Orvella LIRNA.*tabela' 30 >/dev/null
e2e_quit alt+x

# The project's reader: each line a paragraph of its own in the cell.
cell_lines() {
  local dump
  dump=$(e2e_dump "$saved")
  grep -qF 'Jan Kowalskiul.' <<<"$dump" && e2e_fail "$1: the cell's lines are glued together"
  grep -qE ':Jan Kowalski$' <<<"$dump" || e2e_fail "$1: the cell's first line is not a paragraph of its own"
  grep -qE ':ul\. Długa 5$' <<<"$dump" || e2e_fail "$1: the cell's second line is not a paragraph of its own"
  grep -qF '\clbrdrl' "$saved" || e2e_fail "$1: the table's cells have no borders"
  # "\clbrdrl" and its like are the cells'; "\brdrl" and "\box" a paragraph's.
  grep -qE '\\(brdr[ltrb]|box)' "$saved" && e2e_fail "$1: a line of the cell is written with paragraph borders"
  return 0
}
cell_lines "saved"

# Opened again, the cell shows two lines; a change and a save keep them apart.
e2e_start lirna "$saved"
e2e_wait_window 'Orvella LIRNA.*tabela' 60 >/dev/null
e2e_wait_still
e2e_shot reopened
e2e_key ctrl+End
e2e_type 'Koniec'
e2e_save ctrl+s "$saved"
e2e_quit alt+x
cell_lines "saved again"
