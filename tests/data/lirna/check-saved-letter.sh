#!/usr/bin/env bash
# By hand, not in CTest or CI: a letter with a heading style, bold and italic, a numbered outline
# and bullets, a picture and a page number in the header, saved by our RTF, HTML and text
# writers (the letter of the test program's SavedLetterTest, kept with OV_LETTER_CHECK_DIR), is
# read by LibreOffice headless as text and as PDF:
#  - the heading is larger than the body text (the height of its words in the PDF),
#  - the numbered list counts from 1 ("1.", "2.", "a."),
#  - the pictures are there (pdfimages),
#  - the Polish letters are right (LibreOffice's text of the file).
# Then a page of lists (two numbered lists with a paragraph between, one with start="5", a bullet
# list inside another), opened and saved as HTML by ov_edit as the word processor's Save as does,
# is read by LibreOffice as text beside the page itself: each list counts from 1 or its start,
# and the inner bullet list stays inside the outer one (indented deeper).
# The result of each file goes to saved-letter-check.txt beside this script, which is committed.
# Needs: libreoffice-writer (headless), poppler-utils and a test build:
#   cmake --build build/test -t test_formats ov_edit
# Usage: check-saved-letter.sh [build directory, default <repository>/build/test]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(git -C "$here" rev-parse --show-toplevel)"
build="${1:-$root/build/test}"
tests="$build/tests/engine/formats/test_formats"
[ -x "$tests" ] || { echo "no $tests: build the target test_formats first" >&2; exit 1; }
edit="$build/tools/ov_edit"
[ -x "$edit" ] || { echo "no $edit: build the target ov_edit first" >&2; exit 1; }
for tool in soffice pdftotext pdfimages; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/letter"
OV_LETTER_CHECK_DIR="$work/letter" "$tests" --gtest_filter='SavedLetterTest.*' >"$work/tests.log" 2>&1 ||
  { cat "$work/tests.log" >&2; echo "the letter tests fail" >&2; exit 1; }

# The text files are in the Polish code page: LibreOffice is told so, as a person opening one
# would choose it.
# A page is opened as a text document, as a person opening it in the word processor does (the
# web view's PDF leaves headings out).
convert() {  # file, target ("txt:..." or "pdf:..."); into out/<extension of the file>
  local file="$1" target="$2" filter=()
  [ "${file##*.}" = html ] && filter=(--infilter="HTML (StarWriter)")
  (cd "$work/letter" && soffice -env:UserInstallation="file://$work/profile" --headless "${filter[@]}" \
     --convert-to "$target" --outdir "$work/out/${file##*.}" "$file" >/dev/null 2>&1) || true
}
for file in list.rtf list.html; do
  convert "$file" "txt:Text (encoded):UTF8"
  convert "$file" pdf:writer_pdf_Export
done
mkdir -p "$work/text"
cp "$work/letter/list.txt" "$work/text/list.txt"
(cd "$work/text" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --infilter="Text (encoded):MS_1250,CRLF,,," --convert-to "txt:Text (encoded):UTF8" --outdir "$work/out/text" \
   list.txt >/dev/null 2>&1) || true

# The page of lists, and the same page opened and saved by the word processor's saving.
mkdir -p "$work/lists"
cat > "$work/lists/lists.html" <<'HTML'
<html><head><meta charset="utf-8"><title>Listy</title></head><body>
<p>Składniki:</p>
<ol><li>mąka<li>jajka</ol>
<p>Kroki:</p>
<ol><li>wymieszać<li>upiec</ol>
<p>Dalej:</p>
<ol start="5"><li>pięć<li>sześć</ol>
<ul><li>owoce<ul><li>jabłka<li>gruszki</ul><li>warzywa</ul>
</body></html>
HTML
(cd "$work/lists" && QT_QPA_PLATFORM=offscreen "$edit" --save saved-lists.html --exit lists.html >/dev/null 2>&1) ||
  { echo "ov_edit cannot save the page of lists" >&2; exit 1; }
for file in lists.html saved-lists.html; do
  (cd "$work/lists" && soffice -env:UserInstallation="file://$work/profile" --headless --infilter="HTML (StarWriter)" \
     --convert-to "txt:Text (encoded):UTF8" --outdir "$work/out/lists" "$file" >/dev/null 2>&1) || true
done

# The height of the first word of a line in the PDF: yMax - yMin of its box.
word_height() {  # pdf, word
  { pdftotext -bbox "$1" - 2>/dev/null || true; } | { grep -m1 ">$2<" || true; } |
    sed -E 's/.*yMin="([0-9.]+)".*yMax="([0-9.]+)".*/\1 \2/' | awk '{ printf "%.1f", $2 - $1 }'
}

result="$here/saved-letter-check.txt"
{
  echo "# LibreOffice's reading of the letter saved by our writers"
  for file in list.rtf list.html; do
    name="${file%.*}"
    kind="${file##*.}"
    text="$work/out/$kind/$name.txt"
    pdf="$work/out/$kind/$name.pdf"
    if [ ! -f "$text" ] || [ ! -f "$pdf" ]; then
      echo "$file: LibreOffice cannot read it"
      continue
    fi
    sed -i -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$text"
    heading=$(word_height "$pdf" Oferta)
    body=$(word_height "$pdf" Szanowni)
    bigger=$(awk -v h="$heading" -v b="$body" 'BEGIN { print (h > b * 1.2) ? "yes" : "no" }')
    echo "$file: heading height $heading, body height $body, heading larger: $bigger"
    numbers=no
    { grep -q '1\..*Pierwszy punkt' "$text" && grep -q '2\..*Drugi punkt' "$text" &&
      grep -q 'a\..*Podpunkt' "$text" && numbers=yes; } || true
    echo "$file: list numbered from 1: $numbers"
    { grep -E 'Pierwszy|Drugi|Podpunkt|Kropka' "$text" || true; } | sed 's/^/    /'
    echo "$file: pictures in the PDF: $({ pdfimages -list "$pdf" 2>/dev/null || true; } | tail -n +3 | wc -l)"
    polish=no
    { grep -q 'Oferta współpracy' "$text" && grep -q 'zażółć gęślą jaźń' "$text" && polish=yes; } || true
    echo "$file: Polish letters right: $polish"
  done
  text="$work/out/text/list.txt"
  if [ -f "$text" ]; then
    sed -i -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$text"
    polish=no
    { grep -q 'Oferta współpracy' "$text" && grep -q '– „zażółć gęślą jaźń” •' "$text" && polish=yes; } || true
    echo "list.txt (Windows-1250): Polish letters, dash, quotes and bullet right: $polish"
    bullets=no
    { grep -q '^• Kropka jeden' "$text" && grep -q '^• Kropka dwa' "$text" && bullets=yes; } || true
    echo "list.txt (Windows-1250): bullets right: $bullets"
    { grep -E 'Pierwszy|Drugi|Podpunkt|Kropka' "$text" || true; } | sed 's/^/    /'
  else
    echo "list.txt: LibreOffice cannot read it"
  fi
  for file in lists.html saved-lists.html; do
    text="$work/out/lists/${file%.html}.txt"
    if [ ! -f "$text" ]; then
      echo "$file: LibreOffice cannot read it"
      continue
    fi
    sed -i -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' -e 's/ *$//' "$text"
    # The numbers before the items, in the order they show.
    numbers=$(grep -E '^ *[0-9]+\. ' "$text" | sed -E 's/^ *([0-9]+)\. (.*)/\1. \2/' | paste -sd ',' - | sed 's/,/, /g')
    counted=no
    [ "$numbers" = "1. mąka, 2. jajka, 1. wymieszać, 2. upiec, 5. pięć, 6. sześć" ] && counted=yes
    echo "$file: each list counts from 1 or its start: $counted ($numbers)"
    indent() { grep -m1 "$1" "$text" | sed -E 's/^( *).*/\1/' | wc -c; }
    nested=no
    [ "$(indent jabłka)" -gt "$(indent owoce)" ] && [ "$(indent gruszki)" -gt "$(indent warzywa)" ] && nested=yes
    echo "$file: the inner bullet list is indented inside the outer one: $nested"
    sed 's/^/    /' "$text"
  done
} > "$result"
cat "$result"
