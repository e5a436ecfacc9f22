#!/usr/bin/env bash
# Remakes the page fixtures: documents written by LibreOffice Writer and pandoc whose look on the
# page the paint tests check (not run by the tests or CI).
# Needs: libreoffice-writer (headless), pandoc. Run from anywhere; writes next to itself.
#   lo_aligned.rtf   LibreOffice's RTF of lo_aligned.fodt: a centred header, centred and
#                    right-aligned body paragraphs, a table whose cells are centred and right-aligned
#   lo_styles.rtf    LibreOffice's RTF of lo_styles.fodt: headings 1-3 in styles with their own
#                    font, size and colour, small capitals, a list starting at 7, a table indented
#                    by 1 cm with 2.25 pt borders
#   pandoc_default_font.rtf  pandoc's RTF of pandoc_default_font.md (\deff0 and \f0 in the text)
#   *.txt            LibreOffice's UTF-8 text export of each RTF
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

head='<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="&apos;Liberation Serif&apos;" style:font-family-generic="roman"/>
  <style:font-face style:name="Liberation Sans" svg:font-family="&apos;Liberation Sans&apos;" style:font-family-generic="swiss"/>
  <style:font-face style:name="Liberation Mono" svg:font-family="&apos;Liberation Mono&apos;" style:font-family-generic="modern"/>
 </office:font-face-decls>'

cat > lo_aligned.fodt <<EOF
$head
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="end"/></style:style>
  <style:style style:name="Tab1" style:family="table"><style:table-properties style:width="12cm" table:align="left"/></style:style>
  <style:style style:name="Tab1.A" style:family="table-column"><style:table-column-properties style:column-width="6cm"/></style:style>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
   <style:header-style><style:header-footer-properties fo:min-height="0cm" fo:margin-bottom="0.5cm"/></style:header-style>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p text:style-name="P1">Nagłówek na środku</text:p></style:header>
  </style:master-page>
 </office:master-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Standard">Do lewej.</text:p>
   <text:p text:style-name="P1">Wyśrodkowany akapit.</text:p>
   <text:p text:style-name="P2">Akapit do prawej.</text:p>
   <table:table table:name="Tabela1" table:style-name="Tab1">
    <table:table-column table:style-name="Tab1.A" table:number-columns-repeated="2"/>
    <table:table-row>
     <table:table-cell office:value-type="string"><text:p text:style-name="P1">Środek</text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p text:style-name="P2">Prawo</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <text:p text:style-name="P2">Koniec.</text:p>
  </office:text>
 </office:body>
</office:document>
EOF

cat > lo_styles.fodt <<EOF
$head
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="1">
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="20pt" fo:font-weight="bold" fo:color="#2f5496"/>
  </style:style>
  <style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="2">
   <style:text-properties style:font-name="Liberation Mono" fo:font-size="16pt" fo:color="#c00000"/>
  </style:style>
  <style:style style:name="Heading_20_3" style:display-name="Heading 3" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="3">
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="14pt" fo:font-style="italic" fo:color="#00b050"/>
  </style:style>
  <text:list-style style:name="Od7">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1" text:start-value="7">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties>
   </text:list-level-style-number>
  </text:list-style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Od7"/>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-variant="small-caps"/></style:style>
  <style:style style:name="Tab1" style:family="table"><style:table-properties style:width="10cm" fo:margin-left="1cm" table:align="margins"/></style:style>
  <style:style style:name="Tab1.A" style:family="table-column"><style:table-column-properties style:column-width="5cm"/></style:style>
  <style:style style:name="Tab1.A1" style:family="table-cell"><style:table-cell-properties fo:padding="0.1cm" fo:border="2.25pt solid #000000"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:h text:style-name="Heading_20_1" text:outline-level="1">Rozdział pierwszy</text:h>
   <text:p text:style-name="Standard">Zwykły tekst i <text:span text:style-name="T1">Kapitaliki Tutaj</text:span> w zdaniu.</text:p>
   <text:h text:style-name="Heading_20_2" text:outline-level="2">Podrozdział</text:h>
   <text:h text:style-name="Heading_20_3" text:outline-level="3">Punkt trzeci</text:h>
   <text:list text:style-name="Od7">
    <text:list-item><text:p text:style-name="P1">siódmy</text:p></text:list-item>
    <text:list-item><text:p text:style-name="P1">ósmy</text:p></text:list-item>
   </text:list>
   <table:table table:name="Tabela1" table:style-name="Tab1">
    <table:table-column table:style-name="Tab1.A" table:number-columns-repeated="2"/>
    <table:table-row>
     <table:table-cell table:style-name="Tab1.A1" office:value-type="string"><text:p text:style-name="Standard">a</text:p></table:table-cell>
     <table:table-cell table:style-name="Tab1.A1" office:value-type="string"><text:p text:style-name="Standard">b</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <text:p text:style-name="Standard">Koniec.</text:p>
  </office:text>
 </office:body>
</office:document>
EOF

cat > pandoc_default_font.md <<'EOF'
Akapit w kroju domyślnym.

Drugi akapit, **pogrubiony** fragment.
EOF

for f in lo_aligned lo_styles; do
  soffice --headless --convert-to rtf --outdir "$here" "$f.fodt" >/dev/null
done
pandoc -s -f markdown -t rtf pandoc_default_font.md -o pandoc_default_font.rtf
for f in lo_aligned lo_styles pandoc_default_font; do
  cp "$f.rtf" "$work/$f.rtf"
  soffice --headless --convert-to "txt:Text (encoded):UTF8" --outdir "$work" "$work/$f.rtf" >/dev/null 2>&1
  sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$work/$f.txt" > "$f.txt"
done
