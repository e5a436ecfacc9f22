#!/usr/bin/env python3
"""Remakes bullets.rtf, the document the bullets and numbering dialogs' tests open, and
bullets.oracle, the values it was asked to hold (not run by the tests or CI).

The flat OpenDocument text written below is converted to RTF by LibreOffice Writer (headless):

  "Zwykły akapit"             a paragraph without numbering
  "Jabłka", "Gruszki"         a bullet list ("•" in OpenSymbol, left indent 0.5 in, hanging 0.25 in)
  "Pierwszy", "Drugi"         a numbered list "1.)", "2.)" (arabic numbers followed by ".)")
  "Koniec"                    a closing paragraph without numbering
Needs libreoffice-writer.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from flat_odt import OPENING, convert  # noqa: E402

BULLET = "\u2022"
BULLETS = ["Jabłka", "Gruszki"]
NUMBERS = ["Pierwszy", "Drugi"]


def level_properties():
    return ('<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">'
            '<style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="0.5in"'
            ' fo:text-indent="-0.25in" fo:margin-left="0.5in"/></style:list-level-properties>')


def document():
    body = '<text:p text:style-name="Standard">Zwykły akapit</text:p>\n'
    body += '<text:list text:style-name="Punkty">\n' + "".join(
        '<text:list-item><text:p text:style-name="Standard">%s</text:p></text:list-item>\n' % t for t in BULLETS)
    body += '</text:list>\n<text:list text:style-name="Liczby">\n' + "".join(
        '<text:list-item><text:p text:style-name="Standard">%s</text:p></text:list-item>\n' % t for t in NUMBERS)
    body += '</text:list>\n<text:p text:style-name="Standard">Koniec</text:p>\n'
    return OPENING + """ <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
  <style:font-face style:name="OpenSymbol" svg:font-family="OpenSymbol" style:font-charset="x-symbol"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <text:list-style style:name="Punkty">
   <text:list-level-style-bullet text:level="1" text:bullet-char="%(bullet)s">
    %(props)s
    <style:text-properties style:font-name="OpenSymbol"/>
   </text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="Liczby">
   <text:list-level-style-number text:level="1" style:num-suffix=".)" style:num-format="1">
    %(props)s
   </text:list-level-style-number>
  </text:list-style>
 </office:styles>
 <office:body>
  <office:text>
""" % {"bullet": BULLET, "props": level_properties()} + body + """  </office:text>
 </office:body>
</office:document>
"""


def oracle():
    lines = ["Zwykły akapit.numbering=none", "Koniec.numbering=none"]
    lines += ["%s.numbering=bullet %s" % (t, BULLET) for t in BULLETS]
    lines += ["%s.numbering=%d.)" % (t, i + 1) for i, t in enumerate(NUMBERS)]
    lines += ["%s.indent_left=720" % t for t in BULLETS + NUMBERS]
    lines += ["%s.indent_first=-360" % t for t in BULLETS + NUMBERS]
    return "\n".join(lines) + "\n"


def main():
    with open(os.path.join(HERE, "bullets.rtf"), "wb") as f:
        f.write(convert(document(), "bullets"))
    with open(os.path.join(HERE, "bullets.oracle"), "w", encoding="utf-8") as f:
        f.write(oracle())


if __name__ == "__main__":
    main()
