#!/usr/bin/env bash
# Checks the RTF writer with another program (not run by the tests or CI): each fixture is read
# by our reader and written by our writer (the rtf_rewrite tool of the test build), and
# LibreOffice headless reads the rewrite as UTF-8 text; that text must equal LibreOffice's
# reading of the source, expected/<name>.txt (made by remake-fixtures.sh). The result of each
# file goes to expected/writer-check.txt, which is committed.
# Then the documents the writer tests build: the test program, given OV_RTF_CHECK_DIR, keeps each
# document a round trip writes as <case>.rtf with the model's text as <case>.txt; LibreOffice's
# text of each <case>.rtf must equal <case>.txt. That result goes to
# expected/writer-check-built.txt, also committed.
# Last, the links the writer tests save as RTF and as HTML (typed addresses and links made in the
# link dialog): LibreOffice reads each file and writes it as HTML, whose links (target and text)
# go to expected/writer-check-links.txt, committed: each web or mail address must be one link
# that LibreOffice follows, with its scheme.
# And the paragraph backgrounds LibreOffice reads in the shaded paragraphs the writer tests write,
# to expected/writer-check-shading.txt, committed.
# Lines are compared without their leading blanks: LibreOffice's text export indents list
# paragraphs by their level, which is its own way of showing them.
# Needs: libreoffice-writer (headless) and a test build:
#   cmake --build build/test -t rtf_rewrite test_formats
# Usage: check-writer.sh [build directory, default <repository>/build/test]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(git -C "$here" rev-parse --show-toplevel)"
build="${1:-$root/build/test}"
tool="$build/tests/engine/formats/rtf_rewrite"
[ -x "$tool" ] || { echo "no $tool: build the target rtf_rewrite first" >&2; exit 1; }
tests="$build/tests/engine/formats/test_formats"
[ -x "$tests" ] || { echo "no $tests: build the target test_formats first" >&2; exit 1; }
command -v soffice >/dev/null || { echo "soffice (LibreOffice) is missing" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$here"

names=()
for f in lo_text.rtf lo_tables.rtf lo_fields.rtf lo_pictures.rtf lo_sections.rtf pandoc_text.rtf \
         pandoc_structure.rtf corpus/*.rtf probes/*.rtf; do
  name="$(basename "$f" .rtf)"
  [ -f "expected/$name.txt" ] || continue
  "$tool" "$f" "$work/$name.rtf"
  names+=("$name")
done
# One LibreOffice of its own for all files.
(cd "$work" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to "txt:Text (encoded):UTF8" --outdir "$work/txt" "${names[@]/%/.rtf}" >/dev/null 2>&1) || true

result="expected/writer-check.txt"
{
  echo "# LibreOffice's text of our rewrite of each fixture against its text of the source"
  same=0
  for name in "${names[@]}"; do
    if [ ! -f "$work/txt/$name.txt" ]; then
      echo "$name: LibreOffice cannot read the rewrite"
      continue
    fi
    sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' -e 's/^ *//' "$work/txt/$name.txt" > "$work/$name.out"
    sed -e 's/^ *//' "expected/$name.txt" > "$work/$name.expected"
    if cmp -s "$work/$name.out" "$work/$name.expected"; then
      echo "$name: same text"
      same=$((same + 1))
    else
      echo "$name: different text"
      diff "$work/$name.expected" "$work/$name.out" | sed 's/^/    /' || true
    fi
  done
  echo "# $same of ${#names[@]} the same"
} > "$result"
cat "$result"

# The documents the writer tests build. The fixtures' round trips are left out here: they are
# compared above with LibreOffice's reading of their source.
mkdir -p "$work/built"
OV_RTF_CHECK_DIR="$work/built" "$tests" --gtest_filter='RTFWriter*' >"$work/tests.log" 2>&1 ||
  { cat "$work/tests.log" >&2; echo "the writer tests fail" >&2; exit 1; }
rm -f "$work/built"/FixturesReadBackTheSame-*
built=()
for f in "$work/built"/*.rtf; do built+=("$(basename "$f")"); done
(cd "$work/built" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to "txt:Text (encoded):UTF8" --outdir "$work/built/lo" "${built[@]}" >/dev/null 2>&1) || true

result="expected/writer-check-built.txt"
{
  echo "# LibreOffice's text of each document the writer tests build and write against the model's text"
  same=0
  for file in "${built[@]}"; do
    name="${file%.rtf}"
    if [ ! -f "$work/built/lo/$name.txt" ]; then
      echo "$name: LibreOffice cannot read it"
      continue
    fi
    sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' -e 's/^ *//' "$work/built/lo/$name.txt" > "$work/built/$name.out"
    sed -e 's/^ *//' "$work/built/$name.txt" > "$work/built/$name.expected"
    if cmp -s "$work/built/$name.out" "$work/built/$name.expected"; then
      echo "$name: same text"
      same=$((same + 1))
    else
      echo "$name: different text"
      diff "$work/built/$name.expected" "$work/built/$name.out" | sed 's/^/    /' || true
    fi
  done
  echo "# $same of ${#built[@]} the same"
} > "$result"
cat "$result"

# The list that ends a document, level 3 of an outline as the numbering button makes it, as the
# writer test writes it. LibreOffice reads a document's last paragraph on the first level of its
# list, whatever closes it (\par or none, \pard after it, its own group, \listtext, legacy \pn
# groups): the writer writes such a list with its used level as the file's first, so that the
# last item keeps its number. The reading goes to expected/writer-check-list-end.txt, committed.
# A list used from its first level that ends the document on a lower level (1. 2. a) in the
# model) is written as it is: LibreOffice shows its last item on the first level, as the README
# says.
ends="$work/built/ends"
mkdir -p "$ends"
cp "$work/built/EveryListParagraphNamesItsListAndLevel.rtf" "$ends/as-written.rtf"
cp "$work/built/list-ends/lower-level-end.rtf" "$ends/lower-level-end.rtf"
(cd "$ends" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to "txt:Text (encoded):UTF8" --outdir "$ends/lo" as-written.rtf lower-level-end.rtf >/dev/null 2>&1) || true
result="expected/writer-check-list-end.txt"
{
  echo "# LibreOffice's text of the lists that end a document, as our writer writes them:"
  echo "# as-written 1. 2. 3. in the model, lower-level-end 1. 2. a)"
  for name in as-written lower-level-end; do
    echo "$name:"
    if [ -f "$ends/lo/$name.txt" ]; then
      sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' -e 's/^ *//' -e 's/^/    /' "$ends/lo/$name.txt"
    else
      echo "    LibreOffice cannot read it"
    fi
  done
} > "$result"
cat "$result"

# Shaded paragraphs: LibreOffice paints a paragraph's pattern background and no shading
# percentage. The background colours it reads in each shaded paragraph the writer tests write go
# to expected/writer-check-shading.txt, committed: a paragraph shaded without colours of its own
# shows the grey Lirna paints (20 % #cccccc, 40 % #999999), the second paragraph none.
shaded="$work/built/shaded"
mkdir -p "$shaded"
cp "$work/built"/ShadedParagraphNamesItsGreyForOtherReaders-*.rtf "$shaded"/
(cd "$shaded" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to odt --outdir "$shaded/odt" ./*.rtf >/dev/null 2>&1) || true
result="expected/writer-check-shading.txt"
{
  echo "# The paragraph backgrounds LibreOffice reads in our RTF of shaded paragraphs (x shaded, y plain)"
  for f in "$shaded"/*.rtf; do
    name="$(basename "$f" .rtf)"
    echo "${name#ShadedParagraphNamesItsGreyForOtherReaders-}:"
    if [ ! -f "$shaded/odt/$name.odt" ]; then
      echo "    LibreOffice cannot read it"
      continue
    fi
    # Each paragraph's text and the background of the automatic style it names.
    unzip -p "$shaded/odt/$name.odt" content.xml > "$shaded/content.xml"
    python3 - "$shaded/content.xml" <<'PY'
import re, sys
xml = open(sys.argv[1], encoding="utf-8").read()
colours = {}
for style in re.findall(r'<style:style [^>]*?(?:/>|>.*?</style:style>)', xml, re.S):
    name = re.search(r'style:name="([^"]+)"', style).group(1)
    colour = re.search(r'fo:background-color="([^"]+)"', style)
    colours[name] = colour.group(1) if colour else "none"
for style, text in re.findall(r'<text:p text:style-name="([^"]+)"[^>]*>(.*?)</text:p>', xml, re.S):
    print("    %s: %s" % (re.sub(r'<[^>]+>', '', text), colours.get(style, "none")))
PY
  done
} > "$result"
cat "$result"

# The links: LibreOffice's links of our RTF and of our HTML, each read by its own filter.
links="$work/built/links"
(cd "$links" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to "html:XHTML Writer File:UTF8" --outdir "$links/rtf" link-addresses.rtf >/dev/null 2>&1) || true
(cd "$links" && soffice -env:UserInstallation="file://$work/profile" --headless --infilter="HTML (StarWriter)" \
   --convert-to "html:XHTML Writer File:UTF8" --outdir "$links/html" link-addresses.html >/dev/null 2>&1) || true
result="expected/writer-check-links.txt"
{
  echo "# The links LibreOffice reads in the links our writers save (typed and made in the dialog): target, then text"
  for kind in rtf html; do
    echo "link-addresses.$kind:"
    out="$links/$kind/link-addresses.html"
    if [ ! -f "$out" ]; then
      echo "    LibreOffice cannot read it"
      continue
    fi
    # A link's text may stand in spans of its own: the tags inside the link go.
    grep -o '<a [^>]*>.*</a>' "$out" | sed -E 's/<\/a>/&\n/g' | sed -E 's/<span[^>]*>|<\/span>//g' |
      sed -nE 's/.*<a [^>]*href="([^"]*)"[^>]*>([^<]*)<\/a>/    \1 \2/p' || true
  done
} > "$result"
cat "$result"
