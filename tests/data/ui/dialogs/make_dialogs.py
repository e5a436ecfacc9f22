#!/usr/bin/env python3
"""Remakes dialogs.rtf, the document the formatting dialogs' tests open, and dialogs.oracle, the
values it was asked to hold (not run by the tests or CI).

The flat OpenDocument text written below is converted to RTF by LibreOffice Writer (headless).
Every length is given in inches or points, so it is a whole number of twips; the oracle lists
them in twips, one "paragraph-text.attribute=value" line each, and the tests read it.

  "Wcięcia"      left 1 in, right 0.5 in, first line -0.25 in (hanging), left aligned
  "Odstępy"      0.2 in before, 0.1 in after, line spacing 150 %, centred
  "Dokładnie"    line spacing exactly 14 pt, right aligned
  "Wyjustowany"  justified
  "Rozdział"     a heading of outline level 2 as the user counts (the file's \\outlinelevel1)
  "Podwójna"     a double border on all four sides
  "Kropkowana"   a dotted bottom border
  "Kolorowa"     a red left border
  "Ramka"        a box of single lines with grey shading
  "Tabulatory"   tab stops: left 1 in, centred 2 in with dots, right 3 in with a line, decimal 4 in
                 (LibreOffice writes a dash fill as a thick line, so none is asked for)
  a 3 x 3 table, cells "A1" ... "C3"
  "Strona A5"    starts a landscape A5 section with margins of its own
Needs libreoffice-writer.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from flat_odt import OPENING, convert  # noqa: E402

TWIPS_PER_INCH = 1440
TWIPS_PER_CM = 1440 / 2.54

# name, text, paragraph properties (ODF attributes), oracle values in twips or plain numbers
PARAGRAPHS = [
    ("P1", "Wcięcia",
     'fo:margin-left="1in" fo:margin-right="0.5in" fo:text-indent="-0.25in" fo:text-align="start"',
     {"indent_left": 1440, "indent_right": 720, "indent_first": -360, "alignment": "left"}),
    ("P2", "Odstępy",
     'fo:margin-top="0.2in" fo:margin-bottom="0.1in" fo:line-height="150%" fo:text-align="center"',
     {"space_before": 288, "space_after": 144, "line_spacing_percent": 150, "alignment": "center"}),
    ("P3", "Dokładnie", 'fo:line-height="14pt" fo:text-align="end"',
     {"line_spacing_exact": 280, "alignment": "right"}),
    ("P4", "Wyjustowany", 'fo:text-align="justify"', {"alignment": "justify"}),
    ("P6", "Podwójna",
     'fo:border="1.1pt double #000000" style:border-line-width="0.35pt 0.4pt 0.35pt" fo:padding="0.05in"',
     {"border": "double all"}),
    ("P7", "Kropkowana", 'fo:border-bottom="0.5pt dotted #000000"', {"border": "dotted bottom"}),
    ("P8", "Kolorowa", 'fo:border-left="1pt solid #ff0000"', {"border": "single left #ff0000"}),
    ("P9", "Ramka", 'fo:border="0.5pt solid #000000" fo:padding="0.05in" fo:background-color="#c0c0c0"',
     {"border": "single all", "shading": "#c0c0c0"}),
]

TABS = [  # position in inches, ODF type, leader text, oracle kind, oracle fill
    (1, "left", None, "left", "none"),
    (2, "center", ".", "center", "dots"),
    (3, "right", "_", "right", "line"),
    (4, "char", None, "decimal", "none"),
]
LEADER_STYLE = {".": "dotted", "_": "solid"}

# A5 landscape: 21 cm wide, 14.8 cm high; margins in inches
A5 = {"width": "21cm", "height": "14.8cm", "top": 0.5, "bottom": 0.7, "left": 1.0, "right": 0.8}


def tab_stops():
    stops = []
    for inches, kind, leader, _, _ in TABS:
        extra = ' style:char=","' if kind == "char" else ""
        if leader:
            extra += ' style:leader-style="%s" style:leader-text="%s"' % (LEADER_STYLE[leader], leader)
        stops.append('<style:tab-stop style:position="%din" style:type="%s"%s/>' % (inches, kind, extra))
    return "<style:tab-stops>" + "".join(stops) + "</style:tab-stops>"


def document():
    styles = "".join('  <style:style style:name="%s" style:family="paragraph" style:parent-style-name="Standard">\n'
                     '   <style:paragraph-properties %s/>\n  </style:style>\n' % (name, props)
                     for name, _, props, _ in PARAGRAPHS)
    body = "".join('<text:p text:style-name="%s">%s</text:p>\n' % (name, text) for name, text, _, _ in PARAGRAPHS[:4])
    body += '<text:h text:style-name="Rozdzial" text:outline-level="2">Rozdział</text:h>\n'
    body += "".join('<text:p text:style-name="%s">%s</text:p>\n' % (name, text) for name, text, _, _ in PARAGRAPHS[4:])
    body += '<text:p text:style-name="Tabs">Tabulatory\tlewy\tśrodek\tprawy\t12,5</text:p>\n'
    body += '<table:table table:name="Tabela"><table:table-column table:number-columns-repeated="3"/>\n'
    for row in "123":
        body += "<table:table-row>" + "".join(
            '<table:table-cell office:value-type="string"><text:p>%s%s</text:p></table:table-cell>' % (col, row)
            for col in "ABC") + "</table:table-row>\n"
    body += "</table:table>\n"
    body += '<text:p text:style-name="ToA5">Strona A5</text:p>\n'
    return OPENING + """ <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Rozdzial" style:display-name="Rozdział" style:family="paragraph"
   style:parent-style-name="Standard" style:default-outline-level="2"/>
 </office:styles>
 <office:automatic-styles>
""" + styles + """  <style:style style:name="Tabs" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties>""" + tab_stops() + """</style:paragraph-properties>
  </style:style>
  <style:style style:name="ToA5" style:family="paragraph" style:parent-style-name="Standard" style:master-page-name="A5"/>
  <style:page-layout style:name="Portrait">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait"
    fo:margin-top="1in" fo:margin-bottom="1in" fo:margin-left="1in" fo:margin-right="1in"/>
  </style:page-layout>
  <style:page-layout style:name="A5Landscape">
   <style:page-layout-properties fo:page-width="%(width)s" fo:page-height="%(height)s" style:print-orientation="landscape"
    fo:margin-top="%(top)sin" fo:margin-bottom="%(bottom)sin" fo:margin-left="%(left)sin" fo:margin-right="%(right)sin"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="Portrait"/>
  <style:master-page style:name="A5" style:page-layout-name="A5Landscape"/>
 </office:master-styles>
 <office:body>
  <office:text>
""" % A5 + body + """  </office:text>
 </office:body>
</office:document>
"""


def oracle():
    lines = []
    for _, text, _, values in PARAGRAPHS:
        lines += ["%s.%s=%s" % (text, key, value) for key, value in values.items()]
    lines.append("Rozdział.outline_level=2")
    for inches, _, _, kind, fill in TABS:
        lines.append("Tabulatory.tab=%d %s %s" % (inches * TWIPS_PER_INCH, kind, fill))
    lines.append("table.rows=3")
    lines.append("table.columns=3")
    lines.append("page1.width=%d" % round(21 * TWIPS_PER_CM))
    lines.append("page1.height=%d" % round(29.7 * TWIPS_PER_CM))
    for side in ("top", "bottom", "left", "right"):
        lines.append("page1.margin_%s=1440" % side)
    lines.append("Strona A5.landscape=1")
    lines.append("Strona A5.width=%d" % round(21 * TWIPS_PER_CM))
    lines.append("Strona A5.height=%d" % round(14.8 * TWIPS_PER_CM))
    for side in ("top", "bottom", "left", "right"):
        lines.append("Strona A5.margin_%s=%d" % (side, round(A5[side] * TWIPS_PER_INCH)))
    return "\n".join(lines) + "\n"


def main():
    with open(os.path.join(HERE, "dialogs.rtf"), "wb") as f:
        f.write(convert(document(), "dialogs"))
    with open(os.path.join(HERE, "dialogs.oracle"), "w", encoding="utf-8") as f:
        f.write(oracle())


if __name__ == "__main__":
    main()
