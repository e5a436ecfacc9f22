#!/usr/bin/env python3
"""Remakes preview.rtf, the document the print preview's tests open (not run by the tests or CI).

Twelve pages, each holding one paragraph "Strona N" and ended by a hard page break (the next
paragraph breaks before it), so the page count does not depend on any layout. A flat OpenDocument
text is converted to RTF by LibreOffice Writer (headless). Needs libreoffice-writer.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from flat_odt import OPENING, convert  # noqa: E402

PAGES = 12


def document():
    body = '<text:p text:style-name="Standard">Strona 1</text:p>\n'
    body += "".join('<text:p text:style-name="Break">Strona %d</text:p>\n' % n for n in range(2, PAGES + 1))
    return OPENING + """ <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="Break" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:break-before="page"/>
  </style:style>
  <style:page-layout style:name="Portrait">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait"
    fo:margin-top="1in" fo:margin-bottom="1in" fo:margin-left="1in" fo:margin-right="1in"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="Portrait"/>
 </office:master-styles>
 <office:body>
  <office:text>
""" + body + """  </office:text>
 </office:body>
</office:document>
"""


def main():
    with open(os.path.join(HERE, "preview.rtf"), "wb") as f:
        f.write(convert(document(), "preview"))


if __name__ == "__main__":
    main()
