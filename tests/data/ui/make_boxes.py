#!/usr/bin/env python3
"""Remakes boxes.rtf, the document the selection-box and tool-panel tests walk through (not run
by the tests or CI).

The flat OpenDocument text written below is converted to RTF by LibreOffice Writer (headless).
What it asks for is what the tests expect:

  paragraph 1  "Pogrubiony mały": all Liberation Serif bold 10.5 pt
  paragraph 2  "Kursywa dwanaście": all Liberation Serif italic 12 pt
  paragraph 3  "Wyśrodkowany": centred, Liberation Sans 12 pt
  paragraph 4  "Nagłówek testowy" in the paragraph style "Nagłówek próbny" (Liberation Sans bold
               16 pt), paragraph 5 "Cytat testowy" in "Cytat próbny" (Liberation Serif italic
               11 pt), paragraph 6 "Uwaga testowa" in "Uwaga próbna" (Liberation Mono 10 pt)
  paragraph 7  "Kolory": red text (#ff0000) on a yellow background (#ffff00)
  paragraph 8  "Zielony": green text (#008000)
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
  <style:font-face style:name="Liberation Mono" svg:font-family="'Liberation Mono'" style:font-family-generic="modern"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Naglowek" style:display-name="Nagłówek próbny" style:family="paragraph" style:parent-style-name="Standard">
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="16pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Cytat" style:display-name="Cytat próbny" style:family="paragraph" style:parent-style-name="Standard">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="11pt" fo:font-style="italic"/>
  </style:style>
  <style:style style:name="Uwaga" style:display-name="Uwaga próbna" style:family="paragraph" style:parent-style-name="Standard">
   <style:text-properties style:font-name="Liberation Mono" fo:font-size="10pt"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="Tb" style:family="text"><style:text-properties style:font-name="Liberation Serif" fo:font-size="10.5pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="Ti" style:family="text"><style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:font-style="italic"/></style:style>
  <style:style style:name="Tsans" style:family="text"><style:text-properties style:font-name="Liberation Sans" fo:font-size="12pt"/></style:style>
  <style:style style:name="Tcol" style:family="text"><style:text-properties fo:color="#ff0000" fo:background-color="#ffff00"/></style:style>
  <style:style style:name="Tgreen" style:family="text"><style:text-properties fo:color="#008000"/></style:style>
  <style:style style:name="Pcenter" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
<text:p><text:span text:style-name="Tb">Pogrubiony mały</text:span></text:p>
<text:p><text:span text:style-name="Ti">Kursywa dwanaście</text:span></text:p>
<text:p text:style-name="Pcenter"><text:span text:style-name="Tsans">Wyśrodkowany</text:span></text:p>
<text:p text:style-name="Naglowek">Nagłówek testowy</text:p>
<text:p text:style-name="Cytat">Cytat testowy</text:p>
<text:p text:style-name="Uwaga">Uwaga testowa</text:p>
<text:p><text:span text:style-name="Tcol">Kolory</text:span></text:p>
<text:p><text:span text:style-name="Tgreen">Zielony</text:span></text:p>
  </office:text>
 </office:body>
</office:document>
"""


def main():
    with open(os.path.join(HERE, "boxes.rtf"), "wb") as f:
        f.write(convert(DOCUMENT, "boxes"))


if __name__ == "__main__":
    main()
