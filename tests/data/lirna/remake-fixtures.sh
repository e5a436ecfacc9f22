#!/usr/bin/env bash
# Remakes the document-opening fixtures of Lirna's tests. Not run by the tests or CI: it needs
# LibreOffice Writer (headless), python3, iconv and Debian's Polish word list (wpolish).
#   letter.fodt                the source, written here
#   letter.rtf .pdf .odt .doc  LibreOffice's conversions of it
#   letter.odt.rtf .doc.rtf    LibreOffice's RTF of the .odt and the .doc (what the office path hands back)
#   letter.expected.txt        the letter's text, one paragraph a line
#   letter-cp1250.txt          the same text in code page 1250
#   misspelled.fodt .rtf       Polish text (headings, bold, a list) whose words are all in Debian's
#                              list (/usr/share/dict/polish, checked here) but five misspellings
#   misspelled.expected.txt    those five, each with the correction the context menu offers
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

PYTHONPATH="$root/tests/data" python3 - "$here/letter.fodt" <<'PY'
import sys
from flat_odt import OPENING
body = OPENING + """<office:styles>
 <style:style style:name="Standard" style:family="paragraph"/>
 <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph">
  <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph">
  <style:paragraph-properties fo:margin-bottom="0.1in"/></style:style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="I" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
 <style:style style:name="U" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 <style:style style:name="R" style:family="text"><style:text-properties fo:color="#c00000"/></style:style>
 <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.27in" fo:page-height="11.69in" fo:margin-left="1in" fo:margin-right="1in" fo:margin-top="0.7in" fo:margin-bottom="0.7in"/></style:page-layout>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Standard" style:page-layout-name="pm1">
  <style:header><text:p>Nagłówek listu</text:p></style:header>
  <style:footer><text:p>Strona <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>
 </style:master-page>
</office:master-styles>
<office:body><office:text>
 <text:h text:style-name="Heading_20_1" text:outline-level="1">Zażółć gęślą jaźń</text:h>
 <text:p text:style-name="Text_20_body">Szanowni Państwo, oto <text:span text:style-name="B">pogrubienie</text:span>, <text:span text:style-name="I">kursywa</text:span>, <text:span text:style-name="U">podkreślenie</text:span> i <text:span text:style-name="R">czerwień</text:span>.</text:p>
 <text:list>
  <text:list-item><text:p>Pierwszy punkt</text:p>
   <text:list><text:list-item><text:p>Podpunkt źródłowy</text:p></text:list-item></text:list></text:list-item>
  <text:list-item><text:p>Drugi punkt</text:p></text:list-item>
 </text:list>
 <table:table table:name="T1">
  <table:table-column table:number-columns-repeated="3"/>
  <table:table-row><table:table-cell table:number-rows-spanned="2"><text:p>Scalona</text:p></table:table-cell><table:table-cell><text:p>A2</text:p></table:table-cell><table:table-cell><text:p>A3</text:p></table:table-cell></table:table-row>
  <table:table-row><table:covered-table-cell/><table:table-cell><text:p>B2</text:p></table:table-cell><table:table-cell><text:p>B3</text:p></table:table-cell></table:table-row>
  <table:table-row><table:table-cell><text:p>C1</text:p></table:table-cell><table:table-cell><text:p>C2</text:p></table:table-cell><table:table-cell><text:p>C3</text:p></table:table-cell></table:table-row>
 </table:table>
 <text:p text:style-name="Text_20_body">Więcej na <text:a xlink:type="simple" xlink:href="https://www.example.org/">https://www.example.org/</text:a> – dziękujemy.</text:p>
</office:text></office:body></office:document>
"""
open(sys.argv[1], "w", encoding="utf-8").write(body)
PY

convert() {  # source, target format, output name
    soffice --headless "-env:UserInstallation=file://$work/profile" --convert-to "$2" --outdir "$work/out" "$1" >/dev/null
    local produced="$work/out/$(basename "${1%.*}").${2%%:*}"
    mv "$produced" "$here/$3"
}
cp "$here/letter.fodt" "$work/letter.fodt"
convert "$work/letter.fodt" rtf letter.rtf
convert "$work/letter.fodt" pdf letter.pdf
convert "$work/letter.fodt" odt letter.odt
convert "$work/letter.fodt" "doc:MS Word 97" letter.doc
cp "$here/letter.odt" "$work/from-odt.odt"
convert "$work/from-odt.odt" rtf letter.odt.rtf
cp "$here/letter.doc" "$work/from-doc.doc"
convert "$work/from-doc.doc" rtf letter.doc.rtf

cat > "$here/letter.expected.txt" <<'TXT'
Zażółć gęślą jaźń
Szanowni Państwo, oto pogrubienie, kursywa, podkreślenie i czerwień.
Pierwszy punkt
Podpunkt źródłowy
Drugi punkt
Więcej na https://www.example.org/ – dziękujemy.
TXT
iconv -f UTF-8 -t CP1250 "$here/letter.expected.txt" > "$here/letter-cp1250.txt"
# The extractor's own reading of the PDF: what the PDF import must give.
pdftotext -enc UTF-8 "$here/letter.pdf" "$here/letter.pdf.txt"

# The spelling fixture: every word is in the word list except the five planted misspellings, each
# one replacement of the context menu's table away from its correction.
cat > "$here/misspelled.expected.txt" <<'TXT'
żeką rzeką
hleb chleb
ksiąszkę książkę
dziefczyna dziewczyna
gura góra
TXT
PYTHONPATH="$root/tests/data" python3 - "$here/misspelled.fodt" "$here/misspelled.expected.txt" /usr/share/dict/polish <<'PY'
import re, sys
from flat_odt import OPENING
body = OPENING + """<office:styles>
 <style:style style:name="Standard" style:family="paragraph"/>
 <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph">
  <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph">
  <style:text-properties fo:font-size="13pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph">
  <style:paragraph-properties fo:margin-bottom="0.1in"/></style:style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.27in" fo:page-height="11.69in" fo:margin-left="1in" fo:margin-right="1in" fo:margin-top="0.7in" fo:margin-bottom="0.7in"/></style:page-layout>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Standard" style:page-layout-name="pm1"/>
</office:master-styles>
<office:body><office:text>
 <text:h text:style-name="Heading_20_1" text:outline-level="1">Wycieczka w góry</text:h>
 <text:p text:style-name="Text_20_body">Rano wyszliśmy z domu. Nad <text:span text:style-name="B">żeką</text:span> stał stary most, a za nim zaczynała się droga na szczyt.</text:p>
 <text:h text:style-name="Heading_20_2" text:outline-level="2">Co zabraliśmy</text:h>
 <text:list>
  <text:list-item><text:p>Świeży hleb i ser</text:p></text:list-item>
  <text:list-item><text:p>Ciepłą kurtkę</text:p></text:list-item>
  <text:list-item><text:p>Mapę i ksiąszkę o górach</text:p></text:list-item>
 </text:list>
 <text:p text:style-name="Text_20_body">Moja siostra to dzielna dziefczyna, ale tej nocy długo nie mogła zasnąć.</text:p>
 <text:p text:style-name="Text_20_body">Wieczorem cała <text:span text:style-name="B">gura</text:span> była w chmurach.</text:p>
</office:text></office:body></office:document>
"""
open(sys.argv[1], "w", encoding="utf-8").write(body)
planted = [line.split()[0] for line in open(sys.argv[2], encoding="utf-8") if line.strip()]
listed = {line.strip().lower() for line in open(sys.argv[3], encoding="utf-8")}
text = re.sub(r"<[^>]*>", " ", body.split("<office:text>")[1])
words = re.findall(r"[^\W\d_]+", text)
unknown = sorted({w for w in words if w.lower() not in listed})
if unknown != sorted(planted):
    sys.exit("misspelled.fodt: words not in the list %s, planted %s" % (unknown, sorted(planted)))
for line in open(sys.argv[2], encoding="utf-8"):
    if line.strip() and line.split()[1].lower() not in listed:
        sys.exit("misspelled.expected.txt: the correction %s is not in the list" % line.split()[1])
PY
cp "$here/misspelled.fodt" "$work/misspelled.fodt"
convert "$work/misspelled.fodt" rtf misspelled.rtf
