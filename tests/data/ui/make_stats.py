#!/usr/bin/env python3
"""Remakes stats.rtf, the Polish text the document properties' tests count, and stats.oracle, its
statistics counted here from the text written (not run by the tests or CI).

The rules counted by:
  words                  pieces between separators (codes below 33 and . , ! ?) that hold more
                         than dashes, as LibreOffice counts them; a dot or comma between two
                         digits is no separator ("3,14" is one word, a lone "—" none)
  characters             characters of code above 32
  characters_with_spaces characters of code 32 or above, and tabs
  paragraphs             every paragraph, empty ones too
A flat OpenDocument text is converted to RTF by LibreOffice Writer (headless). Needs
libreoffice-writer.
"""
import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from flat_odt import OPENING, convert  # noqa: E402

PARAGRAPHS = [
    "Zażółć gęślą jaźń, czyli próba polskich liter.",
    "Litwo! Ojczyzno moja! ty jesteś jak zdrowie.",
    "Ile cię trzeba cenić, ten tylko się dowie,kto cię stracił.",
    "",
    "Kolumny:\tpierwsza\tdruga\t3,14",
    "Słowa ...  oddzielone  dwiema spacjami?!Tak.",
    "Źdźbło, żółw i łódź — trzy wyrazy z kreską.",
]


DASHES = "-\u2010\u2011\u2012\u2013\u2014\u2015"


def is_separator(text, i):
    c = text[i]
    in_number = c in ".," and 0 < i < len(text) - 1 and text[i - 1].isdigit() and text[i + 1].isdigit()
    return ord(c) < 33 or (c in ".,!?" and not in_number)


def counts():
    words = chars = spaced = 0
    for text in PARAGRAPHS:
        word = False
        for i, c in enumerate(text):
            if is_separator(text, i):
                words += word
                word = False
            elif c not in DASHES:
                word = True
            if ord(c) > 32:
                chars += 1
            if ord(c) >= 32 or c == "\t":
                spaced += 1
        words += word
    return {"words": words, "characters": chars, "characters_with_spaces": spaced,
            "paragraphs": len(PARAGRAPHS)}


def paragraph(text):
    # ODF keeps runs of blanks and tabs only as elements.
    out, i = "", 0
    while i < len(text):
        c = text[i]
        if c == "\t":
            out += "<text:tab/>"
            i += 1
        elif c == " " and i + 1 < len(text) and text[i + 1] == " ":
            run = len(text[i:]) - len(text[i:].lstrip(" "))
            out += " " + '<text:s text:c="%d"/>' % (run - 1)
            i += run
        else:
            out += escape(c)
            i += 1
    return '<text:p text:style-name="Standard">%s</text:p>\n' % out


def document():
    return OPENING + """ <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:body>
  <office:text>
""" + "".join(paragraph(t) for t in PARAGRAPHS) + """  </office:text>
 </office:body>
</office:document>
"""


def main():
    with open(os.path.join(HERE, "stats.rtf"), "wb") as f:
        f.write(convert(document(), "stats"))
    with open(os.path.join(HERE, "stats.oracle"), "w", encoding="utf-8") as f:
        for key, value in counts().items():
            f.write("%s=%d\n" % (key, value))


if __name__ == "__main__":
    main()
