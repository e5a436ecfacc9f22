#!/usr/bin/env python3
"""Remakes the fixtures of the paragraph-style files and the mail-merge provider (not run by the
tests or CI).

- styles_office.css: the <style> of a document with three paragraph styles (Tytul, Cytat,
  Wyroznienie) written here as flat OpenDocument text and exported by LibreOffice Writer
  (headless) as XHTML; styles_office.css.txt is python3-tinycss2's reading of it, one line per
  rule: the selector, then a tab and "name: value" for each declaration, separated by "; ".
- merge_people.csv: Polish names and addresses with a column "Opis" holding RTF that pandoc made
  from Markdown (bold and italic Polish text), one record without it.
- merge_photo.png, merge_photo.jpg, merge_photo.gif, merge_photo.bmp: pictures of 40x30, 48x32,
  24x16 and 30x20 pixels made by ImageMagick; merge_truncated.png is the first 60 bytes of the
  PNG (its header is there, its data is not).

styles_sectioned.sty is typed by hand (lines end in CR LF) and not made here.

Needs libreoffice-writer, pandoc, imagemagick and python3-tinycss2.
"""
import csv
import io
import os
import re
import shutil
import subprocess
import tempfile

import tinycss2

HERE = os.path.dirname(os.path.abspath(__file__))

FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" \
xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" \
xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" \
xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" \
office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles>
<style:style style:name="Tytul" style:family="paragraph"><style:paragraph-properties fo:text-align="center" \
fo:margin-top="0.3cm" fo:margin-bottom="0.2cm"/><style:text-properties style:font-name="Liberation Serif" \
fo:font-family="'Liberation Serif'" fo:font-size="20pt" fo:font-weight="bold" fo:color="#1f3864"/></style:style>
<style:style style:name="Cytat" style:family="paragraph"><style:paragraph-properties fo:margin-left="1.5cm" \
fo:margin-right="1cm" fo:text-indent="0.5cm"/><style:text-properties fo:font-size="11pt" fo:font-style="italic" \
fo:color="#555555"/></style:style>
<style:style style:name="Wyroznienie" style:family="paragraph"><style:paragraph-properties fo:text-align="justify" \
fo:background-color="#ffff99"/><style:text-properties fo:font-size="12pt" style:text-underline-style="solid"/>\
</style:style>
</office:styles>
<office:body><office:text>
<text:p text:style-name="Tytul">Zażółć gęślą jaźń</text:p>
<text:p text:style-name="Cytat">Litwo! Ojczyzno moja! ty jesteś jak zdrowie.</text:p>
<text:p text:style-name="Wyroznienie">Ile cię trzeba cenić, ten tylko się dowie.</text:p>
</office:text></office:body></office:document>
"""

PEOPLE = [
    ("Zażółć", "Gęślińska", "ul. Źródlana 7", "Łódź", "**Pani** *Zażółć* z Łodzi"),
    ("Jerzy", "Żółkiewski", "al. Świętokrzyska 12", "Kraków", "Pan **Jerzy**, stały klient"),
    ("Ąnna", "Śliwińska", "ul. Ćmielowska 3/5", "Żywiec", None),
]


def run(*args, **kw):
    subprocess.run(args, check=True, **kw)


def office_css(tmp):
    src = os.path.join(tmp, "styled.fodt")
    with open(src, "w", encoding="utf-8") as f:
        f.write(FODT)
    run("soffice", "--headless", "--convert-to", "xhtml:XHTML Writer File:UTF8", src, "--outdir", tmp,
        stdout=subprocess.DEVNULL)
    with open(os.path.join(tmp, "styled.xhtml"), encoding="utf-8") as f:
        css = re.search(r"<style[^>]*>(.*?)</style>", f.read(), re.S).group(1).strip() + "\n"
    with open(os.path.join(HERE, "styles_office.css"), "w", encoding="utf-8", newline="") as f:
        f.write(css)
    lines = []
    for rule in tinycss2.parse_stylesheet(css, skip_comments=True, skip_whitespace=True):
        if rule.type != "qualified-rule":
            continue
        selector = tinycss2.serialize(rule.prelude).strip()
        decls = []
        for d in tinycss2.parse_declaration_list(rule.content, skip_comments=True, skip_whitespace=True):
            if d.type == "declaration":
                decls.append("%s: %s" % (d.lower_name, tinycss2.serialize(d.value).strip()))
        lines.append(selector + "\t" + "; ".join(decls))
    with open(os.path.join(HERE, "styles_office.css.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def rtf_of(markdown):
    out = subprocess.run(["pandoc", "-f", "markdown", "-t", "rtf", "-s"], input=markdown.encode(),
                         capture_output=True, check=True).stdout.decode()
    return out.strip()


def people_csv():
    buf = io.StringIO()
    w = csv.writer(buf, lineterminator="\r\n")
    w.writerow(["Imię", "Nazwisko", "Ulica", "Miasto", "Opis"])
    for first, last, street, city, md in PEOPLE:
        w.writerow([first, last, street, city, rtf_of(md) if md else ""])
    with open(os.path.join(HERE, "merge_people.csv"), "w", encoding="utf-8", newline="") as f:
        f.write(buf.getvalue())


def pictures(tmp):
    for ext, size, colour in (("png", "40x30", "red"), ("jpg", "48x32", "blue"), ("gif", "24x16", "green"),
                              ("bmp", "30x20", "yellow")):
        run("convert", "-size", size, "xc:" + colour, "-density", "96", "-units", "PixelsPerInch",
            os.path.join(HERE, "merge_photo." + ext))
    with open(os.path.join(HERE, "merge_photo.png"), "rb") as f:
        data = f.read()
    with open(os.path.join(HERE, "merge_truncated.png"), "wb") as f:
        f.write(data[:60])


def main():
    tmp = tempfile.mkdtemp()
    try:
        office_css(tmp)
        people_csv()
        pictures(tmp)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
