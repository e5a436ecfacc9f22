#!/usr/bin/env python3
"""Remakes commands.rtf, the document the editor's command tests walk through (not run by the
tests or CI).

The flat OpenDocument text written below is converted to RTF by LibreOffice Writer (headless).
What it asks for is what the tests expect:

  paragraph  1  "Pogrubiony kursywa podkreślony zwykły": "Pogrubiony" bold, "kursywa" italic,
                "podkreślony" single underline, the rest plain (Liberation Serif 12 pt)
  paragraph  2  "Bezszeryfowy Szeryfowy": "Bezszeryfowy" Liberation Sans 11 pt, "Szeryfowy"
                Liberation Serif 14 pt (selected together: no single name, no single size)
  paragraph  3  "Czerwony na żółtym": red text (#ff0000) on a yellow background (#ffff00)
  paragraph  4-7 "Do lewej", "Do środka", "Do prawej", "Wyjustowany ...": left, centred, right,
                justified
  paragraph  8  "Cieniowany akapit": paragraph shading light grey (#d9d9d9)
  paragraph  9-13 bullet list: "Punkt pierwszy", "Punkt drugi", an empty plain paragraph,
                "Punkt trzeci" (the same list, continued), then the plain paragraph "Przerwa",
                then "Punkt czwarty" (bullet)
  paragraph 14-16 numbered list 1. 2. 3.: "Numer jeden", "Numer dwa", "Numer trzy"
  (LibreOffice writes "Punkt czwarty" with the same list override \\ls1 as the first bullets,
   the numbered list as \\ls2; the empty and the plain paragraph carry no list)
  table 3 x 3: first row "A1" spanning columns 1-2 and "C1"; rows 2-3 "A2".."C3"; the table
                has a 0.5 pt black outer box; cell B2 has a 1.5 pt bottom border (LibreOffice
                writes A1 as one cell whose right edge is B's, no merge flags, and every cell with
                all four borders)
  paragraph     "Chroniony tekst tutaj": "Chroniony" protected (\\protect). LibreOffice has no
                protected run (it writes protected sections only), so the script marks that word
                in the RTF it wrote, the one change made to LibreOffice's output
  paragraph     "Odnośnik do strony": "strony" a hyperlink to https://example.org/
Needs libreoffice-writer.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from flat_odt import OPENING, convert  # noqa: E402

DOCUMENT = OPENING + """ <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="Tb" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="Ti" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="Tu" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
  <style:style style:name="Tsans" style:family="text"><style:text-properties style:font-name="Liberation Sans" fo:font-size="11pt"/></style:style>
  <style:style style:name="Tserif" style:family="text"><style:text-properties style:font-name="Liberation Serif" fo:font-size="14pt"/></style:style>
  <style:style style:name="Tcol" style:family="text"><style:text-properties fo:color="#ff0000" fo:background-color="#ffff00"/></style:style>
  <style:style style:name="Pleft" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="start"/></style:style>
  <style:style style:name="Pcenter" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="Pright" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="end"/></style:style>
  <style:style style:name="Pjustify" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="justify"/></style:style>
  <style:style style:name="Pshade" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:background-color="#d9d9d9"/></style:style>
  <text:list-style style:name="Lbullet">
   <text:list-level-style-bullet text:level="1" text:bullet-char="•">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="1.27cm" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/>
    </style:list-level-properties>
   </text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="Lnumber">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="1.27cm" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/>
    </style:list-level-properties>
   </text:list-level-style-number>
  </text:list-style>
  <style:style style:name="Tab" style:family="table"><style:table-properties style:width="15cm" table:align="left"/></style:style>
  <style:style style:name="CellBox" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000" fo:padding="0.1cm"/></style:style>
  <style:style style:name="CellB2" style:family="table-cell"><style:table-cell-properties fo:border-left="0.5pt solid #000000" fo:border-right="0.5pt solid #000000" fo:border-top="0.5pt solid #000000" fo:border-bottom="1.5pt solid #000000" fo:padding="0.1cm"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
<text:p><text:span text:style-name="Tb">Pogrubiony</text:span> <text:span text:style-name="Ti">kursywa</text:span> <text:span text:style-name="Tu">podkreślony</text:span> zwykły</text:p>
<text:p><text:span text:style-name="Tsans">Bezszeryfowy</text:span> <text:span text:style-name="Tserif">Szeryfowy</text:span></text:p>
<text:p><text:span text:style-name="Tcol">Czerwony na żółtym</text:span></text:p>
<text:p text:style-name="Pleft">Do lewej</text:p>
<text:p text:style-name="Pcenter">Do środka</text:p>
<text:p text:style-name="Pright">Do prawej</text:p>
<text:p text:style-name="Pjustify">Wyjustowany akapit ma dość długi tekst, aby zajął więcej niż jeden wiersz na stronie i pokazał wyrównanie do obu krawędzi.</text:p>
<text:p text:style-name="Pshade">Cieniowany akapit</text:p>
<text:list xml:id="bullets" text:style-name="Lbullet">
 <text:list-item><text:p>Punkt pierwszy</text:p></text:list-item>
 <text:list-item><text:p>Punkt drugi</text:p></text:list-item>
</text:list>
<text:p/>
<text:list text:continue-list="bullets" text:style-name="Lbullet">
 <text:list-item><text:p>Punkt trzeci</text:p></text:list-item>
</text:list>
<text:p>Przerwa</text:p>
<text:list text:style-name="Lbullet">
 <text:list-item><text:p>Punkt czwarty</text:p></text:list-item>
</text:list>
<text:list text:style-name="Lnumber">
 <text:list-item><text:p>Numer jeden</text:p></text:list-item>
 <text:list-item><text:p>Numer dwa</text:p></text:list-item>
 <text:list-item><text:p>Numer trzy</text:p></text:list-item>
</text:list>
<table:table table:name="Tabela" table:style-name="Tab">
 <table:table-column table:number-columns-repeated="3"/>
 <table:table-row>
  <table:table-cell table:style-name="CellBox" table:number-columns-spanned="2" office:value-type="string"><text:p>A1</text:p></table:table-cell>
  <table:covered-table-cell/>
  <table:table-cell table:style-name="CellBox" office:value-type="string"><text:p>C1</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell table:style-name="CellBox" office:value-type="string"><text:p>A2</text:p></table:table-cell>
  <table:table-cell table:style-name="CellB2" office:value-type="string"><text:p>B2</text:p></table:table-cell>
  <table:table-cell table:style-name="CellBox" office:value-type="string"><text:p>C2</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell table:style-name="CellBox" office:value-type="string"><text:p>A3</text:p></table:table-cell>
  <table:table-cell table:style-name="CellBox" office:value-type="string"><text:p>B3</text:p></table:table-cell>
  <table:table-cell table:style-name="CellBox" office:value-type="string"><text:p>C3</text:p></table:table-cell>
 </table:table-row>
</table:table>
<text:p>Chroniony tekst tutaj</text:p>
<text:p>Odnośnik do <text:a xlink:type="simple" xlink:href="https://example.org/">strony</text:a></text:p>
  </office:text>
 </office:body>
</office:document>
"""


def main():
    rtf = convert(DOCUMENT, "commands").decode("latin-1")
    plain = "\nChroniony tekst tutaj}"
    if rtf.count(plain) != 1:
        sys.exit("the run to protect was not found once in LibreOffice's RTF")
    rtf = rtf.replace(plain, "\n{\\protect Chroniony} tekst tutaj}")
    with open(os.path.join(HERE, "commands.rtf"), "w", encoding="latin-1", newline="") as f:
        f.write(rtf)


if __name__ == "__main__":
    main()
