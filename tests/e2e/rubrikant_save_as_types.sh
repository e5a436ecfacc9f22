# Rubrikant's Save as (Plik > Zapisz jako) as a person uses it: each of the four types chosen in
# the dialog's type list by keys (Tab from the name, Home, Down), a name typed without extension
# and with another type's; the dialog starts in the workbook's folder, and the one-sheet warning
# of Excel 4.0 and text is answered with Enter (OK), a text's question before it writes the
# sheet's formulas as their values with Tak. The workbook's merged cells are named at the
# opening, and the first save asks before it writes a file without them (Tak). Each file's first
# bytes are those of its type and the .xls and text files read back by the project's readers.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
book=$docs/zeszyt.xls
cp "$E2E_DATA/rubrikant/book.xls" "$book"
e2e_start rubrikant "$book"
told=$(e2e_wait_window 'Obiekty, których Rubrikant nie zachowa' 90)
e2e_answer "$told" Return
e2e_wait_window 'RUBRIKANT.*zeszyt' 60 >/dev/null
sheets=$(e2e_dump "$book" | grep -c '!sheet: ' || true)
((sheets > 1)) || e2e_fail "the fixture has $sheets sheets; the warning needs more than one"

# save_as TYPE NAME [WARNED [ASKED [FORMULAS]]]: the TYPE-th type of the list (from 1) and the
# name, then Enter; WARNED (non-empty): the one-sheet warning shows and is answered with Enter;
# ASKED: the question before a save without the merged cells shows first and is answered Tak;
# FORMULAS: the question before formulas are written as values follows the warning, answered Tak.
save_as() {
  local type=$1 name=$2 warned=${3:-} asked=${4:-} formulas=${5:-} i downs=() question warning
  # The main window takes the keyboard back (there is no window manager to give it).
  e2e_wait_window 'RUBRIKANT' 30 >/dev/null
  e2e_key alt+p
  e2e_key j
  e2e_wait_window '^Zapisz jako' 30 >/dev/null
  for ((i = 1; i < type; i++)); do downs+=(Down); done
  e2e_key Tab Home "${downs[@]}" shift+Tab ctrl+a
  e2e_type "$name"
  e2e_shot "save_as_${type}_$name"
  e2e_key Return
  e2e_wait_gone '^Zapisz jako' 30
  if [ -n "$asked" ]; then
    question=$(e2e_next_box 'Obiekty, których Rubrikant nie zachowa')
    e2e_shot "asked_${type}_$name"
    e2e_answer "$question" alt+t
  fi
  if [ -n "$warned" ]; then
    warning=$(e2e_wait_window '^Ostrze' 30)
    e2e_shot "warning_${type}_$name"
    e2e_answer "$warning" Return
    if [ -n "$formulas" ]; then
      question=$(e2e_next_box '^Ostrze' "$warning")
      e2e_shot "formulas_${type}_$name"
      e2e_answer "$question" alt+t
    fi
    e2e_wait_gone '^Ostrze' 30
  fi
}

# expect_head NAME HEAD: the file was written in the documents folder and begins with HEAD.
expect_head() {
  local file=$docs/$1 bytes
  e2e_wait_file "$file"
  bytes=$(printf '%s' "$2" | wc -c)
  [ "$(head -c "$bytes" "$file" | od -An -tx1)" = "$(printf '%s' "$2" | od -An -tx1)" ] ||
    e2e_fail "$1 does not begin as its type: $(head -c 16 "$file" | od -An -c)"
}

compound=$'\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1'
save_as 1 polski '' asked
expect_head polski.vts OVTS
save_as 2 polski4 warned
expect_head polski4.xls "$compound"
dump=$(e2e_dump "$docs/polski4.xls")
[ "$(grep -c '!sheet: ' <<<"$dump")" = 1 ] || e2e_fail "Excel 4.0 kept more than the active sheet"
save_as 3 polski warned '' formulas
expect_head polski.txt ''
e2e_dump "$docs/polski.txt" >/dev/null
save_as 4 polski5
expect_head polski5.xls "$compound"
dump=$(e2e_dump "$docs/polski5.xls")
[ "$(grep -c '!sheet: ' <<<"$dump")" = "$sheets" ] || e2e_fail "Excel 5.0 did not keep every sheet"
# An extension of another listed type picks that type.
save_as 1 tabela.txt warned '' formulas
expect_head tabela.txt ''
cmp -s "$docs/tabela.txt" "$docs/polski.txt" || e2e_fail "tabela.txt is not the text polski.txt is"
for wrong in polski.xls.vts polski4.xls.xls tabela.txt.vts; do
  [ ! -e "$docs/$wrong" ] || e2e_fail "$wrong was written"
done

e2e_wait_window 'RUBRIKANT' 30 >/dev/null
e2e_quit ctrl+q
