#!/usr/bin/env bash
# Remakes picture_wrap.rtf: LibreOffice Writer's (headless) RTF of a flat OpenDocument text made
# here, a picture that text flows round ("parallel" wrap, anchored to its paragraph, written as
# \shpwr2\shpwrk0\shpbypara) standing after the first word of a long paragraph, and the same in
# the first cell of a table of two 8.5-cm cells; and picture_wrap.bbox.html, LibreOffice's PDF of
# that RTF as pdftotext -bbox gives its words. The picture is a yellow PNG of 200 x 120 pixels
# written here, shown 5.3 x 3.2 cm (its size on a screen of 96 dpi). Not run by the tests or CI.
# Needs: libreoffice-writer (headless), poppler-utils, python3. Run from anywhere; writes next to
# itself.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sentence='stoi obrazek, a za nim biegnie długie zdanie, które opływa obrazek z jednej strony aż do końca akapitu, potem wraca pod obrazek na całą szerokość, żeby każde słowo było widać w całości: zażółć gęślą jaźń, pchnąć w tę łódź jeża lub ośm skrzyń fig. Drugie zdanie tego samego akapitu biegnie dalej, już pod obrazkiem, na całą szerokość strony, a trzecie kończy akapit dłuższy od obrazka.'
cell='obrazek w komórce tabeli, a obok niego tekst komórki, który też ma się pokazać cały, słowo po słowie, bez dzielenia wyrazów na kawałki.'

mkdir -p "$work/pictures"
python3 - "$work/pictures/yellow.png" <<'EOF'
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


width, height = 200, 120
rows = (b"\0" + bytes([255, 230, 0]) * width) * height
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
EOF
frame() {
  echo "<draw:frame draw:style-name=\"fr1\" draw:name=\"$1\" text:anchor-type=\"paragraph\" svg:x=\"1.1cm\" svg:y=\"0cm\" svg:width=\"5.3cm\" svg:height=\"3.2cm\"><draw:image xlink:href=\"pictures/yellow.png\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>"
}
cat > "$work/picture_wrap.fodt" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="&apos;Liberation Serif&apos;"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/>
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Graphics" style:family="graphic"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="fr1" style:family="graphic" style:parent-style-name="Graphics"><style:graphic-properties style:run-through="foreground" style:wrap="parallel" style:number-wrapped-paragraphs="no-limit" style:horizontal-pos="from-left" style:horizontal-rel="paragraph" style:vertical-pos="from-top" style:vertical-rel="paragraph"/></style:style>
  <style:style style:name="T" style:family="table"><style:table-properties style:width="17cm" table:align="left"/></style:style>
  <style:style style:name="T.A" style:family="table-column"><style:table-column-properties style:column-width="8.5cm"/></style:style>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Standard">Obok $(frame Akapit)$sentence</text:p>
   <text:p text:style-name="Standard">Pod akapitem.</text:p>
   <table:table table:name="Tabela" table:style-name="T">
    <table:table-column table:style-name="T.A" table:number-columns-repeated="2"/>
    <table:table-row>
     <table:table-cell office:value-type="string"><text:p text:style-name="Standard">Obok $(frame Komorka)$cell</text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p text:style-name="Standard">Druga komórka.</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <text:p text:style-name="Standard">Pod tabelą.</text:p>
  </office:text>
 </office:body>
</office:document>
EOF

soffice -env:UserInstallation="file://$work/profile" --headless --convert-to rtf --outdir "$work/out" \
  "$work/picture_wrap.fodt" >/dev/null 2>&1
cp "$work/out/picture_wrap.rtf" "$here/picture_wrap.rtf"
mkdir -p "$work/pdf"
cp "$here/picture_wrap.rtf" "$work/pdf/"
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/pdf" \
  "$work/pdf/picture_wrap.rtf" >/dev/null 2>&1
pdftotext -bbox "$work/pdf/picture_wrap.pdf" "$here/picture_wrap.bbox.html"
