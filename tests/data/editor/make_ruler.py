#!/usr/bin/env python3
"""Remakes ruler.rtf, the document the ruler and gutter tests drag and read (not run by the tests
or CI).

The flat OpenDocument text written below is converted to RTF by LibreOffice Writer (headless),
and LibreOffice's output is committed unchanged. What it asks for is what the tests expect:

  page        A4 (21 x 29.7 cm); margins left 2 cm, right 3 cm, top 2 cm, bottom 3 cm
  paragraph 1 "Akapit z wcięciami i tabulatorami": left indent 1 cm, first line -0.5 cm, right
              indent 1 cm; tab stops left 2 cm, centre 5 cm, right 8 cm, decimal 11 cm
              (LibreOffice measures tab stops from the left indent; it writes them from the
              text edge, so \\tx is 3, 6, 9 and 12 cm)
  paragraph 2 "Zwykły akapit z zakładką": plain, with the bookmark "znacznik" around "zakładką"
  table       3 columns of 3, 5 and 8 cm (16 cm, the text width), one row "A1" "B1" "C1"
  paragraphs  "Poziom 1" .. "Poziom 9": one numbered list, one paragraph per level 1-9
  paragraph   "Koniec"
Needs libreoffice-writer.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from flat_odt import OPENING, convert  # noqa: E402

HEAD = OPENING + """ <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="PL">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-left="2cm"
    fo:margin-right="3cm" fo:margin-top="2cm" fo:margin-bottom="3cm"/>
  </style:page-layout>
  <style:style style:name="Pind" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="1cm" fo:margin-right="1cm" fo:text-indent="-0.5cm">
    <style:tab-stops>
     <style:tab-stop style:position="2cm"/>
     <style:tab-stop style:position="5cm" style:type="center"/>
     <style:tab-stop style:position="8cm" style:type="right"/>
     <style:tab-stop style:position="11cm" style:type="char" style:char=","/>
    </style:tab-stops>
   </style:paragraph-properties>
  </style:style>
  <style:style style:name="Tab" style:family="table"><style:table-properties style:width="16cm" table:align="left"/></style:style>
  <style:style style:name="ColA" style:family="table-column"><style:table-column-properties style:column-width="3cm"/></style:style>
  <style:style style:name="ColB" style:family="table-column"><style:table-column-properties style:column-width="5cm"/></style:style>
  <style:style style:name="ColC" style:family="table-column"><style:table-column-properties style:column-width="8cm"/></style:style>
  <text:list-style style:name="Lnum">
{levels}
  </text:list-style>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="PL"/>
 </office:master-styles>
 <office:body>
  <office:text>
"""

LEVEL = """   <text:list-level-style-number text:level="{n}" style:num-suffix="." style:num-format="1">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="{pos}cm" fo:text-indent="-0.5cm" fo:margin-left="{pos}cm"/>
    </style:list-level-properties>
   </text:list-level-style-number>"""

BODY = """<text:p text:style-name="Pind">Akapit z wcięciami i tabulatorami<text:tab/>lewy<text:tab/>środek<text:tab/>prawy<text:tab/>12,5</text:p>
<text:p>Zwykły akapit z <text:bookmark-start text:name="znacznik"/>zakładką<text:bookmark-end text:name="znacznik"/></text:p>
<table:table table:name="Tabela" table:style-name="Tab">
 <table:table-column table:style-name="ColA"/>
 <table:table-column table:style-name="ColB"/>
 <table:table-column table:style-name="ColC"/>
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>A1</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>B1</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>C1</text:p></table:table-cell>
 </table:table-row>
</table:table>
{list}
<text:p>Koniec</text:p>
  </office:text>
 </office:body>
</office:document>
"""


def nested_list(level, last):
    """A list whose only item holds the paragraph of this level and, below it, the next level."""
    inner = nested_list(level + 1, last) if level < last else ""
    style = ' text:style-name="Lnum"' if level == 1 else ""
    return (f"<text:list{style}><text:list-item><text:p>Poziom {level}</text:p>{inner}"
            f"</text:list-item></text:list>")


def main():
    levels = "\n".join(LEVEL.format(n=n, pos=0.5 + n * 0.5) for n in range(1, 10))
    document = HEAD.replace("{levels}", levels) + BODY.replace("{list}", nested_list(1, 9))
    with open(os.path.join(HERE, "ruler.rtf"), "wb") as f:
        f.write(convert(document, "ruler"))


if __name__ == "__main__":
    main()
