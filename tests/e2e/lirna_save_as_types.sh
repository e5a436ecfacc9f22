# Lirna's Save as (Ctrl+Shift+S) as a person uses it: each type the program writes itself
# chosen in the dialog's type list by keys (Tab from the name, Home, Down), a name typed without
# extension, with another type's extension and with one of its own; the dialog starts in the
# document's folder. Text, which loses the letter's look, is written after Tak to the question
# whether to lose it. Each file is read back by the project's readers and its first bytes are
# those of its type: RTF, ANSI text in the Polish code page, HTML.
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
letter=$docs/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
e2e_start lirna "$letter"
e2e_wait_window 'Orvella LIRNA.*list' 60 >/dev/null

# save_as TYPE NAME [lossy]: the TYPE-th type of the list (from 1) and the name, then Enter; with
# "lossy", the question whether to lose the letter's look in a text file follows, answered Tak.
save_as() {
  local type=$1 name=$2 lossy=${3:-} i downs=() question
  # The main window takes the keyboard back (there is no window manager to give it).
  e2e_wait_window '^Orvella LIRNA' 30 >/dev/null
  e2e_key ctrl+shift+s
  e2e_wait_window '^Zapisz jako' 30 >/dev/null
  for ((i = 1; i < type; i++)); do downs+=(Down); done
  e2e_key Tab Home "${downs[@]}" shift+Tab ctrl+a
  e2e_type "$name"
  e2e_shot "save_as_${type}_$name"
  e2e_key Return
  e2e_wait_gone '^Zapisz jako' 30
  if [ -n "$lossy" ]; then
    question=$(e2e_next_box '^Orvella LIRNA$')
    e2e_shot "text_question_$name"
    e2e_answer "$question" alt+t
  fi
}

# expect_file NAME HEAD: the file was written in the documents folder, begins with HEAD (printf
# escapes) and reads back as a document that holds the letter's words.
expect_file() {
  local file=$docs/$1 head bytes dump
  e2e_wait_file "$file"
  head=$(printf "$2")
  bytes=$(printf '%s' "$head" | wc -c)
  [ "$(head -c "$bytes" "$file" | od -An -tx1)" = "$(printf '%s' "$head" | od -An -tx1)" ] ||
    e2e_fail "$1 does not begin as its type: $(head -c 16 "$file" | od -An -c)"
  dump=$(e2e_dump "$file")
  e2e_expect "$dump" 'Szanowni Pa' "$1 read back lacks the letter's text"
}

save_as 1 polski
expect_file polski.rtf '{\\rtf1'
save_as 2 polski lossy
expect_file polski.txt ''
# ANSI text in the Polish code page: "ń" of "Państwo" is the byte F1.
grep -q $'Pa\xf1stwo' "$docs/polski.txt" || e2e_fail "polski.txt is not in the Polish code page"
save_as 4 polski
expect_file polski.html '<html>'
# An extension of another listed type picks that type; one of its own keeps the chosen type.
save_as 1 tekst.txt lossy
expect_file tekst.txt ''
grep -q $'Pa\xf1stwo' "$docs/tekst.txt" || e2e_fail "tekst.txt is not ANSI text"
save_as 4 obcy.abc
expect_file obcy.abc '<html>'
# No name got a second extension.
for wrong in polski.txt.rtf polski.html.rtf tekst.txt.rtf obcy.abc.html; do
  [ ! -e "$docs/$wrong" ] || e2e_fail "$wrong was written"
done

e2e_wait_window '^Orvella LIRNA' 30 >/dev/null
e2e_quit alt+x
