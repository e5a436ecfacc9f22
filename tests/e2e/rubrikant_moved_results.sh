# Moves keep a file's right values: on rule_lo.xls (A1 2; B1 the array {=IFERROR(1/A1;"x")} and
# C1 =IFERROR(1/A1;"dz0"), functions the grid does not compute, both 0,5 in the file; D1 =1/A1)
# C1 is cut with Ctrl+X and pasted at H1 with Ctrl+V, then A1 cut and pasted at A9, which every
# formula reading it now reads. Saved, the file holds the file's 0,5 in H1 and B1, not #NAME?;
# the two moves undone and redone (Ctrl+Z, Ctrl+Y) and saved again, the same.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/przeniesione.xls
mkdir -p "$(dirname "$book")"
cp "$E2E_DATA/grid/rule_lo.xls" "$book"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT.*przeniesione' 60 >/dev/null
e2e_shot opened
e2e_key ctrl+Home Right Right
e2e_key ctrl+x
e2e_wait_still
e2e_key Right Right Right Right Right
e2e_key ctrl+v
e2e_wait_still
e2e_key ctrl+Home
e2e_key ctrl+x
e2e_wait_still
e2e_shot cut
e2e_key Down Down Down Down Down Down Down Down
e2e_key ctrl+v
e2e_wait_still
e2e_shot moved

expect_moved() {
  e2e_expect "$(e2e_dump_cell A9)" 'number 2' "A1's 2 is not at A9 ($1)"
  e2e_expect "$(e2e_dump_cell H1)" 'number 0.5' "the moved C1 lost the file's 0,5 ($1)"
  e2e_expect "$(e2e_dump_cell B1)" '"0,5"' "B1, whose input moved, lost the file's 0,5 ($1)"
  e2e_expect "$(e2e_dump_cell D1)" 'formula =1/A9 -> 0.5' "D1 does not read A9 ($1)"
  [ -z "$(e2e_dump_cell C1)" ] || e2e_fail "C1 was not moved away ($1)"
}
e2e_save ctrl+s "$book"
e2e_wait_dump "$book" '^0!A9: number 2'
expect_moved "saved"

e2e_key ctrl+z ctrl+z ctrl+z ctrl+z
e2e_wait_still
e2e_shot undone
e2e_key ctrl+y ctrl+y ctrl+y ctrl+y
e2e_wait_still
e2e_shot redone
e2e_save ctrl+s "$book"
e2e_wait_dump "$book" '^0!A9: number 2'
expect_moved "undone, redone and saved"
e2e_quit ctrl+q
