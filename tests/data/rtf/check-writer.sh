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
# The borders LibreOffice reads in a bordered table with a line typed with Enter and a merge, to
# expected/writer-check-cell-borders.txt; the alignment, indents and borders it reads in the cells
# of a table made as the editor makes it, to expected/writer-check-cell-looks.txt; and the columns it draws in our HTML of tables with
# merged cells against those Lirna shows, to expected/writer-check-html-tables.txt; both committed.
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

# The borders of the table the writer tests make as the editor makes it (each cell its left and
# top side, the last column its right, the last row its bottom; a second line typed with Enter in
# A1, B2 and C2 merged): LibreOffice's sides of each cell and the borders of each paragraph in a
# cell go to expected/writer-check-cell-borders.txt, committed. The cells keep their sides, the
# merged cell the row's right one; no line of a cell has a border of its own.
cells="$work/built/cells"
mkdir -p "$cells"
cp "$work/built/CellLinesCarryNoBordersAndAMergedCellKeepsTheRowsRight.rtf" "$cells/table.rtf"
(cd "$cells" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to odt --outdir "$cells/odt" table.rtf >/dev/null 2>&1) || true
result="expected/writer-check-cell-borders.txt"
{
  echo "# The borders LibreOffice reads in our RTF of a bordered table: each cell's sides, then each of its lines'"
  if [ -f "$cells/odt/table.odt" ]; then
    unzip -p "$cells/odt/table.odt" content.xml > "$cells/content.xml"
    python3 - "$cells/content.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET
ns = {"style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
      "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
      "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0"}
def q(prefix, name):
    return "{%s}%s" % (ns[prefix], name)
root = ET.parse(sys.argv[1]).getroot()
sides = {}
for style in root.iter(q("style", "style")):
    props = style.find("style:table-cell-properties", ns)
    if props is None:
        props = style.find("style:paragraph-properties", ns)
    found = []
    if props is not None:
        every = props.get(q("fo", "border"))
        for side in ("left", "top", "right", "bottom"):
            value = props.get(q("fo", "border-" + side), every)
            if value and value != "none":
                found.append(side)
    sides[style.get(q("style", "name"))] = " ".join(found) or "none"
for table in root.iter(q("table", "table")):
    for r, row in enumerate(table.iter(q("table", "table-row")), 1):
        column = 0
        for cell in row:
            if cell.tag == q("table", "covered-table-cell"):
                column += 1
                continue
            if cell.tag != q("table", "table-cell"):
                continue
            name = "%s%d" % (chr(ord("A") + column), r)
            span = int(cell.get(q("table", "number-columns-spanned"), "1"))
            if span > 1:
                name += ":%s%d" % (chr(ord("A") + column + span - 1), r)
            column += 1
            print("%s: %s" % (name, sides.get(cell.get(q("table", "style-name")), "none")))
            for par in cell.iter(q("text", "p")):
                print("    %s: %s" % ("".join(par.itertext()), sides.get(par.get(q("text", "style-name")), "none")))
PY
  else
    echo "LibreOffice cannot read it"
  fi
} > "$result"
cat "$result"

# The looks of the cells' lines of a table made as the editor makes it (A1 centred, B1 at the
# right, C1 indented 1,5 cm with 0,5 cm before it, A2 centred with a second line typed with Enter,
# B2 at the right with all four sides; the editor's borders): LibreOffice's alignment, left indent
# and space before of each line, and the sides of each cell, go to
# expected/writer-check-cell-looks.txt, committed. Each line shows as Lirna shows it, and the
# table is closed on every side.
looks="$work/built/looks"
mkdir -p "$looks"
cp "$work/built/CellLinesKeepTheirAlignmentIndentsAndSpacing.rtf" "$looks/table.rtf"
(cd "$looks" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to odt --outdir "$looks/odt" table.rtf >/dev/null 2>&1) || true
result="expected/writer-check-cell-looks.txt"
{
  echo "# LibreOffice's reading of our RTF of a table made as the editor makes it: each cell's sides,"
  echo "# then each of its lines' alignment, left indent and space before (in cm)"
  if [ -f "$looks/odt/table.odt" ]; then
    unzip -p "$looks/odt/table.odt" content.xml > "$looks/content.xml"
    unzip -p "$looks/odt/table.odt" styles.xml > "$looks/styles.xml"
    python3 - "$looks/content.xml" "$looks/styles.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET
ns = {"style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
      "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
      "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
def q(prefix, name):
    return "{%s}%s" % (ns[prefix], name)
def length(value):
    if not value:
        return "0"
    for unit, factor in (("cm", 1.0), ("mm", 0.1), ("in", 2.54), ("pt", 2.54 / 72)):
        if value.endswith(unit):
            return "%.2f" % (float(value[:-len(unit)]) * factor)
    return value
styles = {}
for path in sys.argv[1:]:
    for style in ET.parse(path).getroot().iter(q("style", "style")):
        styles[style.get(q("style", "name"))] = style
def prop(name, kind, attr):
    # The property as the style or the styles it is based on give it.
    while name in styles:
        props = styles[name].find("style:%s-properties" % kind, ns)
        if props is not None and props.get(q("fo", attr)) is not None:
            return props.get(q("fo", attr))
        name = styles[name].get(q("style", "parent-style-name"))
    return None
def sides(name):
    found = []
    for side in ("left", "top", "right", "bottom"):
        value = prop(name, "table-cell", "border-" + side) or prop(name, "table-cell", "border")
        if value and value != "none":
            found.append(side)
    return " ".join(found) or "none"
root = ET.parse(sys.argv[1]).getroot()
for table in root.iter(q("table", "table")):
    for r, row in enumerate(table.iter(q("table", "table-row")), 1):
        for column, cell in enumerate(c for c in row if c.tag == q("table", "table-cell")):
            print("%s%d: %s" % (chr(ord("A") + column), r, sides(cell.get(q("table", "style-name")))))
            for par in cell.iter(q("text", "p")):
                name = par.get(q("text", "style-name"))
                align = prop(name, "paragraph", "text-align") or "start"
                print("    %s: %s, left %s, before %s" % ("".join(par.itertext()), align,
                      length(prop(name, "paragraph", "margin-left")), length(prop(name, "paragraph", "margin-top"))))
PY
  else
    echo "LibreOffice cannot read it"
  fi
} > "$result"
cat "$result"

# Tables saved as HTML: one with cells merged in another program's RTF ("\clmgf", "\clmrg"), one
# made in Lirna with percentages and a merged cell. The layout tests keep each page with the
# columns Lirna shows (each cell's edges in percent of the row); LibreOffice reads the page, and
# the columns it draws, in the same form, must be the same. The result goes to
# expected/writer-check-html-tables.txt, committed.
pages="$work/pages"
mkdir -p "$pages"
OV_RTF_CHECK_DIR="$pages" "$tests" --gtest_filter='RtfLayoutTest.ATableSavedAsHtml*' >"$work/pages.log" 2>&1 ||
  { cat "$work/pages.log" >&2; echo "the layout test of HTML tables fails" >&2; exit 1; }
(cd "$pages" && soffice -env:UserInstallation="file://$work/profile" --headless --infilter="HTML (StarWriter)" \
   --convert-to odt --outdir "$pages/odt" ./*.html >/dev/null 2>&1) || true
result="expected/writer-check-html-tables.txt"
{
  echo "# The columns LibreOffice draws in our HTML of tables against the columns Lirna shows (edges in % of the row)"
  for f in "$pages"/*.html; do
    name="$(basename "$f" .html)"
    if [ ! -f "$pages/odt/$name.odt" ]; then
      echo "$name: LibreOffice cannot read it"
      continue
    fi
    unzip -p "$pages/odt/$name.odt" content.xml > "$pages/$name.xml"
    python3 - "$pages/$name.xml" > "$pages/$name.lo" <<'PY'
import re, sys
import xml.etree.ElementTree as ET
ns = {"style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
      "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0"}
def q(prefix, name):
    return "{%s}%s" % (ns[prefix], name)
root = ET.parse(sys.argv[1]).getroot()
widths = {}
for style in root.iter(q("style", "style")):
    props = style.find("style:table-column-properties", ns)
    if props is None:
        continue
    rel = props.get(q("style", "rel-column-width"))
    absolute = props.get(q("style", "column-width"))
    value = float(rel.rstrip("*")) if rel else float(re.match(r"[0-9.]+", absolute).group(0))
    widths[style.get(q("style", "name"))] = value
table = next(root.iter(q("table", "table")))
columns = []
for column in table.iter(q("table", "table-column")):
    columns += [widths[column.get(q("table", "style-name"))]] * int(column.get(q("table", "number-columns-repeated"), "1"))
edges = [0.0]
for w in columns:
    edges.append(edges[-1] + w)
for row in table.iter(q("table", "table-row")):
    cells, column = [], 0
    for cell in row:
        if cell.tag == q("table", "covered-table-cell"):
            column += 1
        elif cell.tag == q("table", "table-cell"):
            span = int(cell.get(q("table", "number-columns-spanned"), "1"))
            cells.append("%d-%d" % (int(edges[column] * 100 / edges[-1]), int(edges[column + span] * 100 / edges[-1])))
            column += span
    print(" ".join(cells))
PY
    # A column's edge may stand a percent apart where LibreOffice rounds its widths.
    if python3 - "$pages/$name.txt" "$pages/$name.lo" <<'PY'
import sys
def rows(path):
    return [[tuple(int(n) for n in cell.split("-")) for cell in line.split()] for line in open(path, encoding="utf-8") if line.strip()]
ours, theirs = rows(sys.argv[1]), rows(sys.argv[2])
same = len(ours) == len(theirs) and all(
    len(a) == len(b) and all(abs(x[0] - y[0]) <= 1 and abs(x[1] - y[1]) <= 1 for x, y in zip(a, b))
    for a, b in zip(ours, theirs))
sys.exit(0 if same else 1)
PY
    then
      echo "$name: the same columns"
    else
      echo "$name: different columns"
    fi
    sed 's/^/    Lirna:       /' "$pages/$name.txt"
    sed 's/^/    LibreOffice: /' "$pages/$name.lo"
  done
} > "$result"
cat "$result"
