#!/usr/bin/env bash
# Remakes the fixtures of pages as a reader sees them: small documents written by LibreOffice
# Writer (RTF from a flat OpenDocument text made here) and LibreOffice's own reading of each RTF
# as a PDF, kept as the words' boxes (pdftotext -bbox), which the tests take as the expected
# places. Not run by the tests or CI.
# Needs: libreoffice-writer (headless), poppler-utils, pandoc. Run from anywhere; writes next to itself.
#   line_pitch.rtf    one paragraph of two lines in each face the project's dependencies install,
#                     12 pt, no spacing: the distance between the lines is the face's line pitch
#   lists.rtf         bullets in Symbol (U+F0B7), Courier New ("o") and Wingdings (U+F0A7, U+F0D8)
#                     on four levels, and numbers "1.", "a.", "i.", "A.", "I." on five, each level
#                     0.635 cm left of its text, with a tab to it
#                     and a paragraph with characters in Symbol (a, b, bullet) and Wingdings (l,
#                     check mark)
#   lists.lo.txt      LibreOffice's UTF-8 text export of lists.rtf
#   numbered.rtf      numbered lists on five levels ("1.", "a.", "i.", "A.", "I."): a level that
#                     starts again after a higher one, a list continued after a paragraph, a
#                     second list of its own, the first list again (which goes on counting in
#                     RTF) and a list that starts at 7
#   numbered.lo.txt   LibreOffice's UTF-8 text export of numbered.rtf
#   tables_aligned.rtf  a centred and a right-aligned table of one 6-cm cell ("trqc", "trqr")
#   table_error_codes.*  LibreOffice's reading of pandoc's table (tests/data/rtf/corpus): a row
#                     gap of 6 pt ("trgaph120") and a bottom border "brdrs" without a width;
#                     .lo-lines.txt holds the PDF's stroked lines of page 1 (pdftocairo -svg):
#                     x1 x2 in points from the page's left edge, and the stroke width
#   picture_inline.rtf  pandoc's RTF of picture_inline.md: a 2 x 1.5 cm picture (the PNG of
#                     tests/data/rtf/pictures) in the line of a paragraph between two others
#   frame_right.rtf   written here (LibreOffice writes its frames as shapes): a frame positioned
#                     at the right margin ("phmrg", "posxr") above a paragraph
#   lo_styles.*       LibreOffice's reading of tests/data/layout/pages/lo_styles.rtf (headings
#                     with outline levels, "outlinelevel", in a list without numbers)
#   *.bbox.html       LibreOffice's PDF of each RTF, as pdftotext -bbox gives its words
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

faces=("Liberation Sans" "Liberation Serif" "Liberation Mono" "Liberation Sans Narrow"
  "DejaVu Sans" "DejaVu Serif" "DejaVu Sans Mono" "DejaVu Sans Condensed" "DejaVu Serif Condensed"
  "Nimbus Sans" "Nimbus Roman" "Nimbus Mono PS" "Nimbus Sans Narrow" "C059" "P052"
  "URW Gothic" "URW Bookman" "Z003")

{
  cat <<'EOF2'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
EOF2
  for f in "${faces[@]}"; do
    echo "  <style:font-face style:name=\"$f\" svg:font-family=\"&apos;$f&apos;\"/>"
  done
  cat <<'EOF2'
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/>
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:automatic-styles>
EOF2
  i=0
  for f in "${faces[@]}"; do
    i=$((i + 1))
    echo "  <style:style style:name=\"P$i\" style:family=\"paragraph\" style:parent-style-name=\"Standard\"><style:text-properties style:font-name=\"$f\"/></style:style>"
  done
  cat <<'EOF2'
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body>
  <office:text>
EOF2
  i=0
  for f in "${faces[@]}"; do
    i=$((i + 1))
    word=$(echo "$f" | tr -d ' ')
    echo "   <text:p text:style-name=\"P$i\">$word<text:line-break/>Next$i</text:p>"
  done
  cat <<'EOF2'
  </office:text>
 </office:body>
</office:document>
EOF2
} > line_pitch.fodt

# The start of the two list documents, up to their numbered list style: the bulleted list style
# is named $1 (the numbered document keeps one it does not use).
list_document_start() {
  sed "s/@BULLETS@/$1/" <<'EOF2'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="&apos;Liberation Serif&apos;" style:font-family-generic="roman"/>
  <style:font-face style:name="Symbol" svg:font-family="Symbol" style:font-charset="x-symbol"/>
  <style:font-face style:name="Wingdings" svg:font-family="Wingdings" style:font-charset="x-symbol"/>
  <style:font-face style:name="Courier New" svg:font-family="&apos;Courier New&apos;"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/>
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <text:list-style style:name="@BULLETS@">
   <text:list-level-style-bullet text:level="1" text:bullet-char="&#xF0B7;"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="1.27cm" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties><style:text-properties style:font-name="Symbol"/></text:list-level-style-bullet>
   <text:list-level-style-bullet text:level="2" text:bullet-char="o"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="2.54cm" fo:text-indent="-0.635cm" fo:margin-left="2.54cm"/></style:list-level-properties><style:text-properties style:font-name="Courier New"/></text:list-level-style-bullet>
   <text:list-level-style-bullet text:level="3" text:bullet-char="&#xF0A7;"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="3.81cm" fo:text-indent="-0.635cm" fo:margin-left="3.81cm"/></style:list-level-properties><style:text-properties style:font-name="Wingdings"/></text:list-level-style-bullet>
   <text:list-level-style-bullet text:level="4" text:bullet-char="&#xF0D8;"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="5.08cm" fo:text-indent="-0.635cm" fo:margin-left="5.08cm"/></style:list-level-properties><style:text-properties style:font-name="Wingdings"/></text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="Numbers">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="1.27cm" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="2" style:num-suffix="." style:num-format="a"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="2.54cm" fo:text-indent="-0.635cm" fo:margin-left="2.54cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="3" style:num-suffix="." style:num-format="i"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="3.81cm" fo:text-indent="-0.635cm" fo:margin-left="3.81cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="4" style:num-suffix="." style:num-format="A"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="5.08cm" fo:text-indent="-0.635cm" fo:margin-left="5.08cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="5" style:num-suffix="." style:num-format="I"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="6.35cm" fo:text-indent="-0.635cm" fo:margin-left="6.35cm"/></style:list-level-properties></text:list-level-style-number>
EOF2
}

{
  list_document_start Bullets
  cat <<'EOF2'
  </text:list-style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="PB" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Bullets"/>
  <style:style style:name="PN" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Numbers"/>
  <style:style style:name="TS" style:family="text"><style:text-properties style:font-name="Symbol"/></style:style>
  <style:style style:name="TW" style:family="text"><style:text-properties style:font-name="Wingdings"/></style:style>
  <style:style style:name="TC" style:family="text"><style:text-properties style:font-name="Courier New"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Standard">Kropki:</text:p>
   <text:list text:style-name="Bullets">
    <text:list-item><text:p text:style-name="PB">Jeden</text:p>
     <text:list><text:list-item><text:p text:style-name="PB">Dwa</text:p>
      <text:list><text:list-item><text:p text:style-name="PB">Trzy</text:p>
       <text:list><text:list-item><text:p text:style-name="PB">Cztery</text:p></text:list-item></text:list>
      </text:list-item></text:list>
     </text:list-item></text:list>
    </text:list-item>
   </text:list>
   <text:p text:style-name="Standard">Numery:</text:p>
   <text:list text:style-name="Numbers">
    <text:list-item><text:p text:style-name="PN">Pierwszy</text:p>
     <text:list><text:list-item><text:p text:style-name="PN">Drugi</text:p>
      <text:list><text:list-item><text:p text:style-name="PN">Trzeci</text:p>
       <text:list><text:list-item><text:p text:style-name="PN">Czwarty</text:p>
        <text:list><text:list-item><text:p text:style-name="PN">Piąty</text:p></text:list-item></text:list>
       </text:list-item></text:list>
      </text:list-item></text:list>
     </text:list-item></text:list>
    </text:list-item>
   </text:list>
   <text:p text:style-name="Standard">Znaki: <text:span text:style-name="TS">&#xF061;&#xF062;&#xF0B7;</text:span> <text:span text:style-name="TW">&#xF06C;&#xF0FC;</text:span> <text:span text:style-name="TC">kod</text:span></text:p>
  </office:text>
 </office:body>
</office:document>
EOF2
} > lists.fodt

{
  list_document_start BulletsUnused
  cat <<'EOF2'
  </text:list-style>
  <text:list-style style:name="Numbers2">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="1.27cm" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="2" style:num-suffix="." style:num-format="a"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="2.54cm" fo:text-indent="-0.635cm" fo:margin-left="2.54cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="3" style:num-suffix="." style:num-format="i"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="3.81cm" fo:text-indent="-0.635cm" fo:margin-left="3.81cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="4" style:num-suffix="." style:num-format="A"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="5.08cm" fo:text-indent="-0.635cm" fo:margin-left="5.08cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="5" style:num-suffix="." style:num-format="I"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="6.35cm" fo:text-indent="-0.635cm" fo:margin-left="6.35cm"/></style:list-level-properties></text:list-level-style-number>
  </text:list-style>
  <text:list-style style:name="Numbers3">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1" text:start-value="7"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="1.27cm" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="2" style:num-suffix="." style:num-format="a"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="2.54cm" fo:text-indent="-0.635cm" fo:margin-left="2.54cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="3" style:num-suffix="." style:num-format="i"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="3.81cm" fo:text-indent="-0.635cm" fo:margin-left="3.81cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="4" style:num-suffix="." style:num-format="A"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="5.08cm" fo:text-indent="-0.635cm" fo:margin-left="5.08cm"/></style:list-level-properties></text:list-level-style-number>
   <text:list-level-style-number text:level="5" style:num-suffix="." style:num-format="I"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="6.35cm" fo:text-indent="-0.635cm" fo:margin-left="6.35cm"/></style:list-level-properties></text:list-level-style-number>
  </text:list-style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="PB" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Bullets"/>
  <style:style style:name="PN" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Numbers"/>
  <style:style style:name="PN2" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Numbers2"/>
  <style:style style:name="PN3" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Numbers3"/>
  <style:style style:name="TS" style:family="text"><style:text-properties style:font-name="Symbol"/></style:style>
  <style:style style:name="TW" style:family="text"><style:text-properties style:font-name="Wingdings"/></style:style>
  <style:style style:name="TC" style:family="text"><style:text-properties style:font-name="Courier New"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Standard">Lista:</text:p>
   <text:list text:style-name="Numbers">
    <text:list-item><text:p text:style-name="PN">Jabłko</text:p>
     <text:list>
      <text:list-item><text:p text:style-name="PN">Odmiana</text:p></text:list-item>
      <text:list-item><text:p text:style-name="PN">Kolor</text:p>
       <text:list>
        <text:list-item><text:p text:style-name="PN">Czerwony</text:p></text:list-item>
        <text:list-item><text:p text:style-name="PN">Zielony</text:p></text:list-item>
        <text:list-item><text:p text:style-name="PN">Żółty</text:p>
         <text:list><text:list-item><text:p text:style-name="PN">Głęboko</text:p>
          <text:list><text:list-item><text:p text:style-name="PN">Najgłębiej</text:p></text:list-item>
           <text:list-item><text:p text:style-name="PN">Obok</text:p></text:list-item></text:list>
         </text:list-item></text:list>
        </text:list-item>
       </text:list>
      </text:list-item>
     </text:list>
    </text:list-item>
    <text:list-item><text:p text:style-name="PN">Gruszka</text:p>
     <text:list>
      <text:list-item><text:p text:style-name="PN">Znowu od a</text:p></text:list-item>
     </text:list>
    </text:list-item>
    <text:list-item><text:p text:style-name="PN">Śliwka</text:p></text:list-item>
   </text:list>
   <text:p text:style-name="Standard">Przerwa.</text:p>
   <text:list text:style-name="Numbers" text:continue-numbering="true">
    <text:list-item><text:p text:style-name="PN">Dalej</text:p></text:list-item>
   </text:list>
   <text:p text:style-name="Standard">Nowa lista:</text:p>
   <text:list text:style-name="Numbers2">
    <text:list-item><text:p text:style-name="PN2">Od jednego</text:p></text:list-item>
    <text:list-item><text:p text:style-name="PN2">Dwa</text:p></text:list-item>
    </text:list>
   <text:p text:style-name="Standard">Od nowa:</text:p>
   <text:list text:style-name="Numbers">
    <text:list-item><text:p text:style-name="PN">Znów jeden</text:p>
     <text:list><text:list-item><text:p text:style-name="PN">Znów a</text:p></text:list-item></text:list></text:list-item>
    <text:list-item><text:p text:style-name="PN">Znów dwa</text:p></text:list-item>
   </text:list>
   <text:p text:style-name="Standard">Od siedmiu:</text:p>
   <text:list text:style-name="Numbers3">
    <text:list-item><text:p text:style-name="PN3">Siedem</text:p></text:list-item>
    <text:list-item><text:p text:style-name="PN3">Osiem</text:p></text:list-item>
   </text:list>
  </office:text>
 </office:body>
</office:document>
EOF2
} > numbered.fodt

cat > tables_aligned.fodt <<'EOF2'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="&apos;Liberation Serif&apos;"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/>
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="TC" style:family="table"><style:table-properties style:width="6cm" table:align="center"/></style:style>
  <style:style style:name="TR" style:family="table"><style:table-properties style:width="6cm" table:align="right"/></style:style>
  <style:style style:name="TC.A" style:family="table-column"><style:table-column-properties style:column-width="6cm"/></style:style>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Standard">Tabele:</text:p>
   <table:table table:name="Srodek" table:style-name="TC">
    <table:table-column table:style-name="TC.A"/>
    <table:table-row><table:table-cell office:value-type="string"><text:p text:style-name="Standard">Centralna</text:p></table:table-cell></table:table-row>
   </table:table>
   <text:p text:style-name="Standard">Potem:</text:p>
   <table:table table:name="Prawo" table:style-name="TR">
    <table:table-column table:style-name="TC.A"/>
    <table:table-row><table:table-cell office:value-type="string"><text:p text:style-name="Standard">Prawostronna</text:p></table:table-cell></table:table-row>
   </table:table>
   <text:p text:style-name="Standard">Koniec.</text:p>
  </office:text>
 </office:body>
</office:document>
EOF2

for f in line_pitch lists numbered tables_aligned; do
  cp "$f.fodt" "$work/"
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to rtf --outdir "$work" "$work/$f.fodt" >/dev/null 2>&1
  cp "$work/$f.rtf" "$here/$f.rtf"
  mkdir -p "$work/pdf"
  cp "$here/$f.rtf" "$work/pdf/$f.rtf"
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/pdf" "$work/pdf/$f.rtf" >/dev/null 2>&1
  pdftotext -bbox "$work/pdf/$f.pdf" "$here/$f.bbox.html"
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "txt:Text (encoded):UTF8" \
    --outdir "$work/pdf" "$work/pdf/$f.rtf" >/dev/null 2>&1
  sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$work/pdf/$f.txt" > "$here/$f.lo.txt"
done

# --- own RTF: pandoc's and one written here ---
printf '%s\n\n%s\n\n%s\n' 'Nad obrazkiem.' 'Przed ![](picture.png){width=2cm height=1.5cm} po.' 'Pod obrazkiem.' \
  > picture_inline.md
mkdir -p "$work/md"
cp picture_inline.md "$work/md/"
cp ../../rtf/pictures/pic_inline.png "$work/md/picture.png"
(cd "$work/md" && pandoc -s -f markdown -t rtf picture_inline.md -o "$here/picture_inline.rtf")

printf '%s\n' '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\froman Liberation Serif;}}' \
  '\paperw11906\paperh16838\margl1134\margr1134\margt1134\margb1134' \
  '\pard\phmrg\posxr\posy0\absw1134\f0\fs24 Prawa\par' \
  '\pard\f0\fs24 Akapit pod ramk\u261?.\par}' > frame_right.rtf

for f in picture_inline frame_right; do
  mkdir -p "$work/own"
  cp "$f.rtf" "$work/own/$f.rtf"
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/own" "$work/own/$f.rtf" >/dev/null 2>&1
  pdftotext -bbox "$work/own/$f.pdf" "$here/$f.bbox.html"
done

# --- files of other programs kept elsewhere in tests/data: only LibreOffice's reading of them here ---
for src in ../pages/lo_styles.rtf; do
  f=$(basename "$src" .rtf)
  mkdir -p "$work/other"
  cp "$src" "$work/other/$f.rtf"
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/other" "$work/other/$f.rtf" >/dev/null 2>&1
  pdftotext -f 1 -l 1 -bbox "$work/other/$f.pdf" "$here/$f.bbox.html"
done

# Files of other programs kept elsewhere in tests/data: only LibreOffice's reading of them here.
for src in ../../rtf/corpus/table_error_codes.rtf; do
  f=$(basename "$src" .rtf)
  mkdir -p "$work/other"
  cp "$src" "$work/other/$f.rtf"
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/other" "$work/other/$f.rtf" >/dev/null 2>&1
  pdftotext -f 1 -l 1 -bbox "$work/other/$f.pdf" "$here/$f.bbox.html"
  pdftocairo -svg -f 1 -l 1 "$work/other/$f.pdf" "$work/other/$f.svg"
  grep -o 'stroke-width:[0-9.]*;[^"]*" d="M [0-9.]* [0-9.]* L [0-9.]* [0-9.]*' "$work/other/$f.svg" |
    sed 's/^stroke-width:\([0-9.]*\);.*d="M \([0-9.]*\) [0-9.]* L \([0-9.]*\) [0-9.]*$/\2 \3 \1/' > "$here/$f.lo-lines.txt"
done
