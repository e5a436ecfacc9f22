#!/usr/bin/env python3
"""Remakes the style dialogs' fixture (not run by the tests or CI): styles.rtf, a document with four
paragraph styles of Polish names; styles.css, the style sheet cut from LibreOffice's HTML export of
the same text (its XHTML filter writes each style as a class rule); and styles.oracle, the values the script asked for, which the tests read.

  "Nagłówek główny"  Liberation Sans 18 pt bold red, outline level 1, next "Treść tekstu"
  "Podtytuł"         based on "Nagłówek główny": 14 pt italic blue, outline level 2, next "Treść tekstu"
  "Śródtytuł"        based on "Podtytuł": 12 pt green, outline level 3, next "Treść tekstu"
  "Treść tekstu"     Liberation Serif 11 pt navy, next itself
One paragraph of each style, the heading levels 1 to 3 as headings, then two body paragraphs.
Needs libreoffice-writer.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from flat_odt import OPENING, convert  # noqa: E402

# internal name, display name, parent, next, font, size (pt), bold, italic, colour, outline level
# The internal names are LibreOffice's form of the display names (a space is "_20_"); the CSS
# export uses them as class names.
STYLES = [
    ("Nagłówek_20_główny", "Nagłówek główny", "", "Treść_20_tekstu", "Liberation Sans", 18, True, False,
     "#ff0000", 1),
    ("Podtytuł", "Podtytuł", "Nagłówek_20_główny", "Treść_20_tekstu", "", 14, False, True, "#0000ff", 2),
    ("Śródtytuł", "Śródtytuł", "Podtytuł", "Treść_20_tekstu", "", 12, False, False, "#008000", 3),
    ("Treść_20_tekstu", "Treść tekstu", "", "Treść_20_tekstu", "Liberation Serif", 11, False, False, "#000080", 0),
]
DISPLAY = {s[0]: s[1] for s in STYLES}

BODY = [  # style, text
    ("Nagłówek_20_główny", "Rozdział pierwszy"),
    ("Treść_20_tekstu", "Zażółć gęślą jaźń, to jest treść pierwszego akapitu."),
    ("Podtytuł", "Część druga"),
    ("Treść_20_tekstu", "Drugi akapit treści, także w stylu treści."),
    ("Śródtytuł", "Punkt trzeci"),
    ("Treść_20_tekstu", "Ostatni akapit dokumentu."),
]


def style_xml(name, display, parent, nxt, font, size, bold, italic, colour, level):
    attrs = 'style:name="%s" style:display-name="%s" style:family="paragraph"' % (name, display)
    if parent:
        attrs += ' style:parent-style-name="%s"' % parent
    attrs += ' style:next-style-name="%s"' % nxt
    if level:
        attrs += ' style:default-outline-level="%d"' % level
    text = 'fo:font-size="%dpt" fo:color="%s"' % (size, colour)
    if font:
        text += ' style:font-name="%s"' % font
    text += ' fo:font-weight="%s"' % ("bold" if bold else "normal")
    text += ' fo:font-style="%s"' % ("italic" if italic else "normal")
    return '  <style:style %s>\n   <style:text-properties %s/>\n  </style:style>\n' % (attrs, text)


def document():
    styles = "".join(style_xml(*s) for s in STYLES)
    levels = {s[0]: s[9] for s in STYLES}
    body = ""
    for style, text in BODY:
        if levels[style]:
            body += '<text:h text:style-name="%s" text:outline-level="%d">%s</text:h>\n' % (style, levels[style], text)
        else:
            body += '<text:p text:style-name="%s">%s</text:p>\n' % (style, text)
    return OPENING + """ <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
""" + styles + """ </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="Portrait">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="1in"
    fo:margin-bottom="1in" fo:margin-left="1in" fo:margin-right="1in"/>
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


def css_of(html):
    """The class rules of the four styles in the export's style element, as LibreOffice wrote them."""
    text = html.decode("utf-8")
    match = re.search(r"<style[^>]*>(.*?)</style>", text, re.S | re.I)
    if not match:
        raise SystemExit("LibreOffice's HTML export has no style element")
    rules = []
    for style in STYLES:
        rule = re.search(r"^\s*(\.%s \{[^}]*\})" % re.escape(style[0]), match.group(1), re.M)
        if not rule:
            raise SystemExit("no rule for " + style[0])
        rules.append(rule.group(1))
    return "\n".join(rules) + "\n"


def resolved(index, field):
    """A style's value of FIELD as its base styles pass it on (the CSS export writes them resolved)."""
    style = STYLES[index]
    while not style[field] and style[2]:
        style = next(s for s in STYLES if s[0] == style[2])
    return style[field]


def oracle():
    lines = []
    for name, display, parent, nxt, font, size, bold, italic, colour, level in STYLES:
        lines.append("%s.based_on=%s" % (display, DISPLAY.get(parent, "")))
        lines.append("%s.next=%s" % (display, DISPLAY[nxt]))
        lines.append("%s.font=%s" % (display, font))
        lines.append("%s.size=%d" % (display, size * 100))
        lines.append("%s.bold=%d" % (display, bold))
        lines.append("%s.italic=%d" % (display, italic))
        lines.append("%s.colour=%s" % (display, colour))
        lines.append("%s.outline_level=%d" % (display, level))
    for style, text in BODY:
        lines.append("paragraph=%s|%s" % (DISPLAY[style], text))
    for i, (name, _, _, _, _, size, bold, italic, colour, _) in enumerate(STYLES):
        lines.append("css.%s=%s|%d|%d|%d|%s" % (name, resolved(i, 4), size * 100, bold, italic, colour))
    return "\n".join(lines) + "\n"


def main():
    doc = document()
    with open(os.path.join(HERE, "styles.rtf"), "wb") as f:
        f.write(convert(doc, "styles"))
    with open(os.path.join(HERE, "styles.css"), "w", encoding="utf-8") as f:
        f.write(css_of(convert(doc, "styles", "html:XHTML Writer File:UTF8")))
    with open(os.path.join(HERE, "styles.oracle"), "w", encoding="utf-8") as f:
        f.write(oracle())


if __name__ == "__main__":
    main()
