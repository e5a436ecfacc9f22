#!/usr/bin/env python3
"""Remakes the editor's fixtures (not run by the tests or CI).

- forty_pages.fodt: about 40 pages of Polish text written here as flat OpenDocument text, with
  headings, a table of about three pages, the page number and count in the header and footer,
  and a picture made by ImageMagick;
- forty_pages.rtf, forty_pages.html, forty_pages.pdf: LibreOffice Writer (headless) converts it;
- one_page.rtf: a one-page document the same way; utf8.txt: a UTF-8 text;
- expected.txt: "pages N" from pdfinfo on the PDF, and "words N" counted in the body text by the
  editor's rule (a word starts at a character above 32 that is not . , ! or ? after a separator);
- pictures made by ImageMagick (``make_fixtures.py pictures`` remakes only these): alpha.png
  (96x48 with a transparent half), photo.jpg (120x80), small.bmp (64x32), wide.png (2000x1000 at
  96 dpi) and truncated.png (the first half of a 200x100 PNG: no picture can be read from it).
- clip_*.rtf, clip_*.html: clipboard payloads (a Polish fragment with bold text, a list and a table
  of two rows and three columns) as LibreOffice Writer (headless) and pandoc write them from
  clip_source.html; each payload's expected text beside it (.txt): `unrtf --text` for RTF,
  LibreOffice's text export for HTML.

Needs libreoffice-writer, imagemagick, poppler-utils (pdfinfo), pandoc and unrtf.
"""
import base64
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from flat_odt import OPENING, run_soffice  # noqa: E402
WORDS = ("zażółć gęślą jaźń książka miasto rzeka góra dom okno drzewo słońce wiatr morze "
         "człowiek praca szkoła ulica droga pociąg most wieś pole las łąka ogród kwiat "
         "żółty zielony niebieski czerwony biały czarny duży mały nowy stary piękny "
         "idzie czyta pisze mówi widzi słyszy myśli wie lubi chce może musi").split()


def sentence(rng):
    n = rng.randint(6, 14)
    words = [rng.choice(WORDS) for _ in range(n)]
    words[0] = words[0].capitalize()
    return " ".join(words) + rng.choice([".", ".", "!", "?"])


def paragraph(rng):
    return " ".join(sentence(rng) for _ in range(rng.randint(3, 6)))


def count_words(text):
    n, inside = 0, False
    for c in text:
        sep = ord(c) < 33 or c in ".,!?"
        if sep:
            inside = False
        elif not inside:
            inside, n = True, n + 1
    return n


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


HEAD = OPENING + """ <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="11pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="1">
   <style:paragraph-properties fo:margin-top="0.4cm" fo:margin-bottom="0.2cm"/>
   <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
   <style:header-style><style:header-footer-properties fo:min-height="0cm" fo:margin-bottom="0.5cm"/></style:header-style>
   <style:footer-style><style:header-footer-properties fo:min-height="0cm" fo:margin-top="0.5cm"/></style:footer-style>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>Dokument próbny edytora – strona <text:page-number text:select-page="current">1</text:page-number></text:p></style:header>
   <style:footer><text:p>Strona <text:page-number text:select-page="current">1</text:page-number> z <text:page-count>1</text:page-count></text:p></style:footer>
  </style:master-page>
 </office:master-styles>
 <office:body>
  <office:text>
"""
TAIL = """  </office:text>
 </office:body>
</office:document>
"""


def write_document(path, chapters, table_rows, picture, rng):
    body, words = [], 0
    for c in range(chapters):
        title = f"Rozdział {c + 1}: {rng.choice(WORDS)} i {rng.choice(WORDS)}"
        body.append(f'<text:h text:style-name="Heading_20_1" text:outline-level="1">{esc(title)}</text:h>')
        words += count_words(title)
        for _ in range(12):
            p = paragraph(rng)
            body.append(f"<text:p>{esc(p)}</text:p>")
            words += count_words(p)
        if c == 1 and picture:
            data = base64.b64encode(picture).decode()
            body.append('<text:p><draw:frame draw:name="Obraz" text:anchor-type="as-char" svg:width="6cm" '
                        'svg:height="3cm"><draw:image><office:binary-data>' + data +
                        "</office:binary-data></draw:image></draw:frame></text:p>")
        if c == 3 and table_rows:
            body.append('<table:table table:name="Tabela"><table:table-column table:number-columns-repeated="3"/>')
            for r in range(table_rows):
                cells = [f"Wiersz {r + 1}", rng.choice(WORDS), " ".join(rng.choice(WORDS) for _ in range(3))]
                body.append("<table:table-row>" + "".join(
                    f'<table:table-cell office:value-type="string"><text:p>{esc(t)}</text:p></table:table-cell>'
                    for t in cells) + "</table:table-row>")
                words += sum(count_words(t) for t in cells)
            body.append("</table:table>")
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEAD + "\n".join(body) + "\n" + TAIL)
    return words


def convert(work, name, target):
    run_soffice(work, os.path.join(work, name + ".fodt"), target)


def make_pictures():
    def magick(*args):
        subprocess.run(["convert", *args], check=True)

    magick("-size", "96x48", "xc:none", "-fill", "#d02020", "-draw", "rectangle 0,0 47,47",
           "-define", "png:color-type=6", os.path.join(HERE, "alpha.png"))
    magick("-size", "120x80", "gradient:#208040-#e0e0ff", "-quality", "85", os.path.join(HERE, "photo.jpg"))
    magick("-size", "64x32", "xc:#3060c0", "-type", "TrueColor", "BMP3:" + os.path.join(HERE, "small.bmp"))
    magick("-size", "2000x1000", "xc:#f0c040", "-units", "PixelsPerInch", "-density", "96",
           os.path.join(HERE, "wide.png"))
    work = tempfile.mkdtemp()
    try:
        whole = os.path.join(work, "whole.png")
        magick("-size", "200x100", "gradient:#000000-#ffffff", whole)
        with open(whole, "rb") as f:
            data = f.read()
        with open(os.path.join(HERE, "truncated.png"), "wb") as f:
            f.write(data[:len(data) // 2])
    finally:
        shutil.rmtree(work)


CLIP_SOURCE = """<!DOCTYPE html>
<html lang="pl"><head><meta charset="utf-8"><title>Schowek</title></head>
<body>
<p>Zażółć <b>gęślą jaźń</b> przed wyjazdem do Łodzi.</p>
<ul>
<li>pierwszy punkt listy</li>
<li>drugi punkt z <b>pogrubieniem</b></li>
</ul>
<table>
<tr><td>Miasto</td><td>Rzeka</td><td>Województwo</td></tr>
<tr><td>Kraków</td><td>Wisła</td><td>małopolskie</td></tr>
</table>
<p>Koniec fragmentu.</p>
</body></html>
"""


def make_clipboard_payloads(work):
    source = os.path.join(work, "clip_source.html")
    with open(source, "w", encoding="utf-8") as f:
        f.write(CLIP_SOURCE)
    shutil.copy(source, os.path.join(HERE, "clip_source.html"))
    profile = "-env:UserInstallation=file://" + work + "/profile"

    office_dir = os.path.join(work, "office")
    for target in ("rtf", "html:HTML (StarWriter)"):
        subprocess.run(["soffice", "--headless", profile, "--infilter=HTML (StarWriter)", "--convert-to", target,
                        "--outdir", office_dir, source], check=True, stdout=subprocess.DEVNULL)
    os.replace(os.path.join(office_dir, "clip_source.rtf"), os.path.join(work, "clip_office.rtf"))
    os.replace(os.path.join(office_dir, "clip_source.html"), os.path.join(work, "clip_office.html"))
    for target, name in (("rtf", "clip_pandoc.rtf"), ("html", "clip_pandoc.html")):
        subprocess.run(["pandoc", "-f", "html", "-t", target, "-s", "--metadata", "pagetitle=Schowek",
                        "-o", os.path.join(work, name), source], check=True)
    for name in ("clip_office.rtf", "clip_pandoc.rtf"):
        text = subprocess.run(["unrtf", "--text", os.path.join(work, name)], check=True,
                              capture_output=True).stdout
        with open(os.path.join(work, name + ".txt"), "wb") as f:
            f.write(text)
    for name in ("clip_office.html", "clip_pandoc.html"):
        copy = os.path.join(work, "txt", name)
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copy(os.path.join(work, name), copy)
        subprocess.run(["soffice", "--headless", profile, "--infilter=HTML (StarWriter)", "--convert-to",
                        "txt:Text (encoded):UTF8", "--outdir", os.path.join(work, "txt"), copy], check=True,
                       stdout=subprocess.DEVNULL)
        os.replace(os.path.join(work, "txt", os.path.splitext(name)[0] + ".txt"),
                   os.path.join(work, name + ".txt"))
    for name in ("clip_office.rtf", "clip_office.html", "clip_pandoc.rtf", "clip_pandoc.html"):
        shutil.copy(os.path.join(work, name), os.path.join(HERE, name))
        shutil.copy(os.path.join(work, name + ".txt"), os.path.join(HERE, name + ".txt"))


def main():
    if sys.argv[1:] == ["pictures"]:
        make_pictures()
        return
    work = tempfile.mkdtemp()
    if sys.argv[1:] == ["clipboard"]:
        try:
            make_clipboard_payloads(work)
        finally:
            shutil.rmtree(work)
        return
    make_pictures()
    try:
        png = os.path.join(work, "obraz.png")
        subprocess.run(["convert", "-size", "240x120", "gradient:#2050c0-#f0d020", png], check=True)
        with open(png, "rb") as f:
            picture = f.read()
        words = write_document(os.path.join(work, "forty_pages.fodt"), 48, 140, picture, random.Random(36))
        write_document(os.path.join(work, "one_page.fodt"), 1, 0, None, random.Random(7))
        for target in ("rtf", "html", "pdf"):
            convert(work, "forty_pages", target)
        convert(work, "one_page", "rtf")
        info = subprocess.run(["pdfinfo", os.path.join(work, "forty_pages.pdf")], check=True,
                              capture_output=True, text=True).stdout
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        for name in ("forty_pages.fodt", "forty_pages.rtf", "forty_pages.html", "forty_pages.pdf", "one_page.rtf"):
            shutil.copy(os.path.join(work, name), os.path.join(HERE, name))
        with open(os.path.join(HERE, "utf8.txt"), "w", encoding="utf-8") as f:
            f.write("Zażółć gęślą jaźń.\nΚαλημέρα κόσμε.\n日本語のテキスト。\n")
        with open(os.path.join(HERE, "expected.txt"), "w") as f:
            f.write(f"pages {pages}\nwords {words}\n")
        print(f"pages {pages}, words {words}")
        make_clipboard_payloads(work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
