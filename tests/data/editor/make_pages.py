#!/usr/bin/env python3
"""Remakes the documents the print tests print (not run by the tests or CI).

pages.rtf     eight A4 portrait pages; page N holds the one paragraph "Strona N" (each page after
              the first starts with a page break before its paragraph)
sections.rtf  two pages: "Strona pionowa" on an A4 portrait page, then "Strona pozioma" on an A4
              landscape page (a page style of its own, so LibreOffice writes a section for it)

The flat OpenDocument texts written below are converted to RTF by LibreOffice Writer (headless).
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
  <style:page-layout style:name="Portrait">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait"
    fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
  <style:page-layout style:name="Landscape">
   <style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape"
    fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
  <style:style style:name="Break" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:break-before="page"/>
  </style:style>
  <style:style style:name="ToLandscape" style:family="paragraph" style:parent-style-name="Standard"
   style:master-page-name="Wide"/>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="Portrait"/>
  <style:master-page style:name="Wide" style:page-layout-name="Landscape"/>
 </office:master-styles>
 <office:body>
  <office:text>
"""
TAIL = """  </office:text>
 </office:body>
</office:document>
"""

PAGES = "".join(
    '<text:p%s>Strona %d</text:p>\n' % ("" if n == 1 else ' text:style-name="Break"', n) for n in range(1, 9))
SECTIONS = ('<text:p>Strona pionowa</text:p>\n'
            '<text:p text:style-name="ToLandscape">Strona pozioma</text:p>\n')


def main():
    for name, body in (("pages", PAGES), ("sections", SECTIONS)):
        with open(os.path.join(HERE, name + ".rtf"), "wb") as f:
            f.write(convert(HEAD + body + TAIL, name))


if __name__ == "__main__":
    main()
