#!/usr/bin/env bash
# Remakes the RTF reader's fixtures and LibreOffice's reading of each (not run by the tests or CI).
# Needs: libreoffice-writer (headless), pandoc, python3, imagemagick. Run from anywhere; writes next to itself.
#   lo_text.rtf          LibreOffice Writer's RTF of lo_text.fodt (written below)
#   lo_tables.rtf        the same of lo_tables.fodt (kept beside this script): a 3 x 3 table with
#                        set widths, spans over two columns and two rows, borders, shading,
#                        exact and minimum row heights, a cell holding a 2 x 2 table holding a
#                        1 x 2 table, Polish text
#   lo_fields.rtf        the same of lo_fields.fodt: page number and count in the footer, date
#                        and time, links to a web address and to a bookmark, a bookmark, a page
#                        reference, a table of contents over three headings, two footnotes
#   lo_pictures.rtf      the same of lo_pictures.fodt: pictures/pic_inline.png inline,
#                        pictures/pic_anchor.jpg anchored to its paragraph, pictures/pic_page.png
#                        on the page (the pictures made by ImageMagick below)
#   lo_sections.rtf      the same of lo_sections.fodt: an A4 portrait section with header,
#                        footer and first-page header, an A4 landscape one with its own header,
#                        title, subject, author, keywords and a user property
#   pandoc_structure.rtf pandoc's RTF of pandoc_structure.md (kept beside this script): a table,
#                        footnotes, links and pictures/pic_inline.png
#   pandoc_text.rtf      pandoc's RTF of pandoc_text.md (written below)
#   corpus/*.rtf         copies of the shared corpus's rtf folder ($OV_CORPUS, by default
#                        ../shared/corpus beside the repository; see tests/data/README.md)
#   expected/<name>.txt  LibreOffice's UTF-8 text export of each file
#   expected/<name>.attr LibreOffice's reading reduced by reduce_fodt.py (paragraph style,
#                        alignment, indents, list level; per run bold, italic, underline,
#                        font, size, colour)
#   expected/<name>.struct  LibreOffice's reading reduced by reduce_structure.py (tables with
#                        rows, cells, spans and widths; sections with page, orientation, margins,
#                        header and footer texts; document information)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > lo_text.fodt <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
  <style:font-face style:name="Liberation Mono" svg:font-family="'Liberation Mono'" style:font-family-generic="modern"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="11pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard" style:next-style-name="Text_20_body">
   <style:paragraph-properties fo:margin-top="0.423cm" fo:margin-bottom="0.212cm" fo:keep-with-next="always"/>
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="14pt"/>
  </style:style>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Heading" style:next-style-name="Text_20_body" style:default-outline-level="1">
   <style:text-properties fo:font-size="24pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" style:parent-style-name="Heading" style:next-style-name="Text_20_body" style:default-outline-level="2">
   <style:text-properties fo:font-size="14pt" fo:font-weight="bold" fo:font-style="italic"/>
  </style:style>
  <style:style style:name="Heading_20_3" style:display-name="Heading 3" style:family="paragraph" style:parent-style-name="Heading" style:next-style-name="Text_20_body" style:default-outline-level="3">
   <style:text-properties fo:font-size="11pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-bottom="0.247cm"/>
  </style:style>
  <style:style style:name="Cytat_20_własny" style:display-name="Cytat własny" style:family="paragraph" style:parent-style-name="Text_20_body" style:next-style-name="Standard">
   <style:paragraph-properties fo:margin-left="1cm" fo:margin-right="1cm" fo:text-align="justify"/>
   <style:text-properties fo:font-style="italic" fo:color="#1f4e79"/>
  </style:style>
  <style:style style:name="Wyróżnienie_20_mocne" style:display-name="Wyróżnienie mocne" style:family="text">
   <style:text-properties fo:font-weight="bold" fo:color="#c00000"/>
  </style:style>
  <text:list-style style:name="Punktor">
   <text:list-level-style-bullet text:level="1" text:bullet-char="•">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties>
   </text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="Cyfry">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties>
   </text:list-level-style-number>
   <text:list-level-style-number text:level="2" style:num-suffix=")" style:num-format="a">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.905cm"/></style:list-level-properties>
   </text:list-level-style-number>
   <text:list-level-style-number text:level="3" style:num-suffix="." style:num-format="i">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="2.54cm"/></style:list-level-properties>
   </text:list-level-style-number>
  </text:list-style>
  <text:list-style style:name="Rzymskie">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="I">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties>
   </text:list-level-style-number>
  </text:list-style>
  <text:list-style style:name="Litery">
   <text:list-level-style-number text:level="1" style:num-suffix=")" style:num-format="a">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties>
   </text:list-level-style-number>
  </text:list-style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="end"/></style:style>
  <style:style style:name="P3" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="justify" fo:margin-left="1.27cm" fo:margin-right="0.635cm" fo:text-indent="0.5cm"/></style:style>
  <style:style style:name="P4" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:margin-top="0.353cm" fo:margin-bottom="0.706cm" fo:line-height="150%"/></style:style>
  <style:style style:name="P5" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties style:line-height-at-least="0.706cm"/></style:style>
  <style:style style:name="P6" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties><style:tab-stops>
   <style:tab-stop style:position="3cm" style:type="left"/>
   <style:tab-stop style:position="8cm" style:type="center" style:leader-style="dotted" style:leader-text="."/>
   <style:tab-stop style:position="12cm" style:type="right" style:leader-style="solid" style:leader-text="_"/>
   <style:tab-stop style:position="15cm" style:type="char" style:char=","/>
  </style:tab-stops></style:paragraph-properties></style:style>
  <style:style style:name="P7" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:border="0.06pt solid #000000" fo:padding="0.1cm" fo:background-color="#dddddd"/></style:style>
  <style:style style:name="P8" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:border-bottom="1.5pt double #0000ff" fo:keep-with-next="always"/></style:style>
  <style:style style:name="P9" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:break-before="page"/></style:style>
  <style:style style:name="P10" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Punktor"/>
  <style:style style:name="P11" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Cyfry"/>
  <style:style style:name="P12" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Rzymskie"/>
  <style:style style:name="P13" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Litery"/>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="T3" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
  <style:style style:name="T4" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-type="double" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
  <style:style style:name="T5" style:family="text"><style:text-properties style:text-underline-style="dotted" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
  <style:style style:name="T6" style:family="text"><style:text-properties style:text-line-through-style="solid" style:text-line-through-type="single"/></style:style>
  <style:style style:name="T7" style:family="text"><style:text-properties style:text-line-through-style="solid" style:text-line-through-type="double"/></style:style>
  <style:style style:name="T8" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
  <style:style style:name="T9" style:family="text"><style:text-properties style:text-position="sub 58%"/></style:style>
  <style:style style:name="T10" style:family="text"><style:text-properties fo:text-transform="uppercase"/></style:style>
  <style:style style:name="T11" style:family="text"><style:text-properties fo:font-variant="small-caps"/></style:style>
  <style:style style:name="T12" style:family="text"><style:text-properties fo:color="#ff0000"/></style:style>
  <style:style style:name="T13" style:family="text"><style:text-properties fo:background-color="#ffff00"/></style:style>
  <style:style style:name="T14" style:family="text"><style:text-properties style:font-name="Liberation Sans" fo:font-size="8pt"/></style:style>
  <style:style style:name="T15" style:family="text"><style:text-properties style:font-name="Liberation Mono" fo:font-size="14pt"/></style:style>
  <style:style style:name="T16" style:family="text"><style:text-properties style:font-name="Liberation Serif" fo:font-size="24pt"/></style:style>
  <style:style style:name="T17" style:family="text"><style:text-properties fo:letter-spacing="0.1cm"/></style:style>
  <style:style style:name="T18" style:family="text"><style:text-properties fo:text-shadow="1pt 1pt"/></style:style>
  <style:style style:name="T19" style:family="text"><style:text-properties text:display="none"/></style:style>
  <style:style style:name="T20" style:family="text"><style:text-properties fo:font-weight="bold" fo:font-style="italic" style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color" fo:color="#0000ff"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:h text:style-name="Heading_20_1" text:outline-level="1">Zażółć gęślą jaźń</text:h>
   <text:p text:style-name="Text_20_body">Pchnąć w tę łódź jeża lub ośm skrzyń fig. ZAŻÓŁĆ GĘŚLĄ JAŹŃ, PCHNĄĆ W TĘ ŁÓDŹ JEŻA LUB OŚM SKRZYŃ FIG.</text:p>
   <text:h text:style-name="Heading_20_2" text:outline-level="2">Formaty znaków</text:h>
   <text:p text:style-name="Standard">Zwykły, <text:span text:style-name="T1">pogrubiony</text:span>, <text:span text:style-name="T2">pochyły</text:span>, <text:span text:style-name="T3">podkreślony</text:span>, <text:span text:style-name="T4">podwójnie</text:span>, <text:span text:style-name="T5">kropkami</text:span>, <text:span text:style-name="T6">przekreślony</text:span>, <text:span text:style-name="T7">dwukrotnie</text:span>, x<text:span text:style-name="T8">2</text:span> i H<text:span text:style-name="T9">2</text:span>O, <text:span text:style-name="T10">wersaliki</text:span>, <text:span text:style-name="T11">kapitaliki</text:span>, <text:span text:style-name="T12">czerwony</text:span>, <text:span text:style-name="T13">zakreślony</text:span>, <text:span text:style-name="T17">rozstrzelony</text:span>, <text:span text:style-name="T18">cień</text:span>, <text:span text:style-name="T19">ukryty</text:span>, <text:span text:style-name="T20">wszystko naraz</text:span>.</text:p>
   <text:p text:style-name="Standard"><text:span text:style-name="T14">Sans 8 pt ąę</text:span> Serif 11 pt óź <text:span text:style-name="T15">Mono 14 pt łń</text:span> <text:span text:style-name="T16">Serif 24 pt ść</text:span> i <text:span text:style-name="Wyróżnienie_20_mocne">styl znakowy</text:span>.</text:p>
   <text:h text:style-name="Heading_20_3" text:outline-level="3">Akapity</text:h>
   <text:p text:style-name="P1">Wyśrodkowany akapit.</text:p>
   <text:p text:style-name="P2">Do prawej.</text:p>
   <text:p text:style-name="P3">Wyjustowany akapit z wcięciem z lewej, z prawej i w pierwszym wierszu, dość długi, by zająć więcej niż jeden wiersz tekstu na stronie.</text:p>
   <text:p text:style-name="P4">Odstępy przed i po, interlinia półtora.</text:p>
   <text:p text:style-name="P5">Interlinia co najmniej 20 pt.</text:p>
   <text:p text:style-name="P6">a<text:tab/>b<text:tab/>c<text:tab/>d<text:tab/>1,5</text:p>
   <text:p text:style-name="P7">Ramka i cieniowanie.</text:p>
   <text:p text:style-name="P8">Dolna linia, trzymaj z następnym.</text:p>
   <text:p text:style-name="Cytat_20_własny">Cytat w stylu opartym na innym.</text:p>
   <text:p text:style-name="Standard">Po cytacie.</text:p>
   <text:list text:style-name="Punktor">
    <text:list-item><text:p text:style-name="P10">punkt pierwszy</text:p></text:list-item>
    <text:list-item><text:p text:style-name="P10">punkt drugi</text:p></text:list-item>
   </text:list>
   <text:list text:style-name="Cyfry">
    <text:list-item><text:p text:style-name="P11">jeden</text:p>
     <text:list><text:list-item><text:p text:style-name="P11">jeden a</text:p>
      <text:list><text:list-item><text:p text:style-name="P11">jeden a i</text:p></text:list-item></text:list>
     </text:list-item></text:list>
    </text:list-item>
    <text:list-item><text:p text:style-name="P11">dwa</text:p></text:list-item>
   </text:list>
   <text:list text:style-name="Cyfry">
    <text:list-item text:start-value="5"><text:p text:style-name="P11">pięć</text:p></text:list-item>
    <text:list-item><text:p text:style-name="P11">sześć</text:p></text:list-item>
   </text:list>
   <text:list text:style-name="Rzymskie">
    <text:list-item><text:p text:style-name="P12">rzymski</text:p></text:list-item>
   </text:list>
   <text:list text:style-name="Litery">
    <text:list-item><text:p text:style-name="P13">literowy</text:p></text:list-item>
   </text:list>
   <text:p text:style-name="P9">Nowa strona.</text:p>
  </office:text>
 </office:body>
</office:document>
EOF

cat > pandoc_text.md <<'EOF'
# Zażółć gęślą jaźń

Pchnąć w tę **łódź** jeża lub *ośm* skrzyń fig, ***źdźbło*** i `kod`.

## Listy

1. pierwszy
   - zagnieżdżony
   - drugi zagnieżdżony
2. drugi

### Kod

    int main() { return 0; }

> Cytat — z półpauzą – i myślnikiem.
EOF

soffice --headless --convert-to rtf --outdir "$here" lo_text.fodt >/dev/null
mkdir -p pictures
convert -size 40x30 gradient:red-blue pictures/pic_inline.png
convert -size 64x48 -seed 7 plasma:fractal pictures/pic_anchor.jpg
convert -size 20x20 xc:orange pictures/pic_page.png
for f in lo_tables lo_fields lo_pictures lo_sections; do
  soffice --headless --convert-to rtf --outdir "$here" "$f.fodt" >/dev/null
done
pandoc -s -f markdown -t rtf pandoc_structure.md -o pandoc_structure.rtf
pandoc -s -f markdown -t rtf pandoc_text.md -o pandoc_text.rtf

mkdir -p corpus expected
corpus_dir="${OV_CORPUS:-$(git -C "$here" rev-parse --show-toplevel)/../shared/corpus}"
cp "$corpus_dir"/rtf/*.rtf corpus/

for f in lo_text.rtf lo_tables.rtf lo_fields.rtf lo_pictures.rtf lo_sections.rtf pandoc_text.rtf \
         pandoc_structure.rtf corpus/*.rtf; do
  name="$(basename "$f" .rtf)"
  cp "$f" "$work/$name.rtf"
  soffice --headless --convert-to "txt:Text (encoded):UTF8" --outdir "$work" "$work/$name.rtf" >/dev/null 2>&1 || true
  soffice --headless --convert-to fodt --outdir "$work" "$work/$name.rtf" >/dev/null 2>&1 || true
  if [ ! -f "$work/$name.txt" ]; then
    echo "LibreOffice cannot read $f: no expected reading" >&2
    rm -f "expected/$name.txt" "expected/$name.attr"
    continue
  fi
  # No byte-order mark; line ends as LF.
  sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$work/$name.txt" > "expected/$name.txt"
  python3 "$here/reduce_fodt.py" "$work/$name.fodt" > "expected/$name.attr"
  python3 "$here/reduce_structure.py" "$work/$name.fodt" > "expected/$name.struct"
done
