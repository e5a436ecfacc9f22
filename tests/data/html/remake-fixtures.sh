#!/bin/sh
# Remakes the HTML fixtures of the format tests (not run by the tests or CI):
# - libreoffice.html: LibreOffice Writer (headless) converts the flat ODT document written here;
# - libreoffice-tables.html: the same from a document with a nested table, cell colours and
#   set column widths;
# - libreoffice-cell-lines.html: the same from a table whose cells hold one line, several, none,
#   and empty lines first, between and last;
# - pandoc.html: pandoc writes standalone HTML5 from the Markdown written here;
# - *.txt beside each: LibreOffice's headless text export of that HTML file (UTF-8), the
#   expected text;
# - charset-*.html: iconv copies of one small UTF-8 page in ISO-8859-2 and windows-1250 with
#   their meta edited, and one in windows-1250 without any charset.
# Needs libreoffice-writer, pandoc and iconv (Debian packages of those names, iconv in libc-bin).
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/libreoffice.fodt" <<'ODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Arial" svg:font-family="Arial" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
  <style:font-face style:name="Courier New" svg:font-family="'Courier New'" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="Pc" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="Pr" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
  <style:style style:name="Pj" style:family="paragraph"><style:paragraph-properties fo:text-align="justify"/></style:style>
  <style:style style:name="Tb" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="Ti" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="Tu" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
  <style:style style:name="Ts" style:family="text"><style:text-properties style:text-line-through-style="solid"/></style:style>
  <style:style style:name="Tsub" style:family="text"><style:text-properties style:text-position="sub 58%"/></style:style>
  <style:style style:name="Tsup" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
  <style:style style:name="Tf" style:family="text"><style:text-properties style:font-name="Courier New" fo:font-size="14pt" fo:color="#c9211e"/></style:style>
  <style:style style:name="Ta" style:family="text"><style:text-properties style:font-name="Arial" fo:font-size="9pt" fo:color="#2a6099"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:h text:outline-level="1">Nagłówek pierwszy</text:h>
   <text:p>Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ</text:p>
   <text:h text:outline-level="2">Nagłówek drugi</text:h>
   <text:p text:style-name="Pc">Akapit wyśrodkowany</text:p>
   <text:p text:style-name="Pr">Akapit do prawej</text:p>
   <text:p text:style-name="Pj">Akapit wyjustowany, dość długi, by zajął więcej niż jeden wiersz na stronie i pokazał wyrównanie obu krawędzi.</text:p>
   <text:p>Tekst <text:span text:style-name="Tb">pogrubiony</text:span>, <text:span text:style-name="Ti">pochylony</text:span>, <text:span text:style-name="Tu">podkreślony</text:span>, <text:span text:style-name="Ts">przekreślony</text:span>, H<text:span text:style-name="Tsub">2</text:span>O i m<text:span text:style-name="Tsup">2</text:span>.</text:p>
   <text:p>Kroje: <text:span text:style-name="Tf">Courier czerwony 14</text:span> i <text:span text:style-name="Ta">Arial niebieski 9</text:span>.</text:p>
   <text:list>
    <text:list-item><text:p>Punkt pierwszy</text:p>
     <text:list><text:list-item><text:p>Punkt zagnieżdżony</text:p></text:list-item></text:list>
    </text:list-item>
    <text:list-item><text:p>Punkt drugi</text:p></text:list-item>
   </text:list>
   <text:p>Łącze do <text:a xlink:type="simple" xlink:href="https://example.org/strona?a=1&amp;b=2">strony przykładowej</text:a> i <text:bookmark text:name="kotwica"/>kotwica.</text:p>
   <table:table table:name="Tabela1">
    <table:table-column table:number-columns-repeated="3"/>
    <table:table-row>
     <table:table-cell table:number-columns-spanned="2"><text:p>Scalone w poziomie</text:p></table:table-cell>
     <table:covered-table-cell/>
     <table:table-cell table:number-rows-spanned="2"><text:p>Scalone w pionie</text:p></table:table-cell>
    </table:table-row>
    <table:table-row>
     <table:table-cell><text:p>Komórka A</text:p></table:table-cell>
     <table:table-cell><text:p>Komórka B</text:p></table:table-cell>
     <table:covered-table-cell/>
    </table:table-row>
   </table:table>
   <text:p>Koniec dokumentu.</text:p>
  </office:text>
 </office:body>
</office:document>
ODT

cat > "$work/libreoffice-tables.fodt" <<'ODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="T" style:family="table"><style:table-properties style:width="15cm" table:align="left"/></style:style>
  <style:style style:name="T.A" style:family="table-column"><style:table-column-properties style:column-width="5cm"/></style:style>
  <style:style style:name="T.B" style:family="table-column"><style:table-column-properties style:column-width="10cm"/></style:style>
  <style:style style:name="Cy" style:family="table-cell"><style:table-cell-properties fo:background-color="#ffff00" fo:border="0.5pt solid #000000"/></style:style>
  <style:style style:name="Cb" style:family="table-cell"><style:table-cell-properties fo:background-color="#729fcf" fo:border="0.5pt solid #000000"/></style:style>
  <style:style style:name="Cp" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000"/></style:style>
  <style:style style:name="N" style:family="table"><style:table-properties style:width="8cm" table:align="left"/></style:style>
  <style:style style:name="N.A" style:family="table-column"><style:table-column-properties style:column-width="4cm"/></style:style>
  <style:style style:name="Cg" style:family="table-cell"><style:table-cell-properties fo:background-color="#77bc65" fo:border="0.5pt solid #000000"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:p>Tabela z kolorami i tabelą zagnieżdżoną.</text:p>
   <table:table table:name="Zewnętrzna" table:style-name="T">
    <table:table-column table:style-name="T.A"/>
    <table:table-column table:style-name="T.B"/>
    <table:table-row>
     <table:table-cell table:style-name="Cy"><text:p>Żółta komórka</text:p></table:table-cell>
     <table:table-cell table:style-name="Cb"><text:p>Niebieska komórka</text:p></table:table-cell>
    </table:table-row>
    <table:table-row>
     <table:table-cell table:style-name="Cp"><text:p>Zwykła komórka</text:p></table:table-cell>
     <table:table-cell table:style-name="Cp">
      <text:p>Przed tabelą wewnętrzną</text:p>
      <table:table table:name="Wewnętrzna" table:style-name="N">
       <table:table-column table:style-name="N.A" table:number-columns-repeated="2"/>
       <table:table-row>
        <table:table-cell table:style-name="Cg"><text:p>Zielona wewnątrz</text:p></table:table-cell>
        <table:table-cell table:style-name="Cp"><text:p>Obok</text:p></table:table-cell>
       </table:table-row>
      </table:table>
     </table:table-cell>
    </table:table-row>
   </table:table>
   <text:p>Koniec tabel.</text:p>
  </office:text>
 </office:body>
</office:document>
ODT

cat > "$work/libreoffice-cell-lines.fodt" <<'ODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body>
  <office:text>
   <text:p>Komórki o wielu wierszach.</text:p>
   <table:table table:name="Wiersze">
    <table:table-column table:number-columns-repeated="3"/>
    <table:table-row>
     <table:table-cell><text:p>Jedna linia</text:p></table:table-cell>
     <table:table-cell><text:p>Pierwsza</text:p><text:p>Druga</text:p></table:table-cell>
     <table:table-cell><text:p/></table:table-cell>
    </table:table-row>
    <table:table-row>
     <table:table-cell><text:p>Przed pustą</text:p><text:p/></table:table-cell>
     <table:table-cell><text:p/><text:p>Po pustej</text:p></table:table-cell>
     <table:table-cell><text:p>Środek</text:p><text:p/><text:p>Koniec</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <text:p>Koniec tabeli.</text:p>
  </office:text>
 </office:body>
</office:document>
ODT

cat > "$work/pandoc.md" <<'MD'
---
title: Próba pandoca
---

# Nagłówek pierwszy

Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ, **pogrubiony**, *pochylony*, ~~przekreślony~~, H~2~O i m^2^.

1. Pierwszy numer
2. Drugi numer
    - punkt zagnieżdżony
    - drugi punkt

> Cytat w bloku, z [łączem](https://example.org/a?b=1&c=2 "Tytuł łącza").

```
kod   wstępnie
  sformatowany
```

![Obrazek](obrazek.png){width=96 height=48}

Tekst końcowy & <znaki> "cudzysłowy".
MD

cp "$work/libreoffice.fodt" "$work/libreoffice-src.fodt"
soffice --headless --convert-to html --outdir "$work" "$work/libreoffice.fodt" >/dev/null
cp "$work/libreoffice.html" libreoffice.html
soffice --headless --convert-to html --outdir "$work" "$work/libreoffice-tables.fodt" >/dev/null
cp "$work/libreoffice-tables.html" libreoffice-tables.html
soffice --headless --convert-to html --outdir "$work" "$work/libreoffice-cell-lines.fodt" >/dev/null
cp "$work/libreoffice-cell-lines.html" libreoffice-cell-lines.html
pandoc --standalone --to html5 --metadata lang=pl -o pandoc.html "$work/pandoc.md"

# The expected texts: LibreOffice reads each HTML file and exports its text.
for f in libreoffice libreoffice-tables libreoffice-cell-lines pandoc; do
    cp "$f.html" "$work/$f-in.html"
    soffice --headless --infilter="HTML (StarWriter)" --convert-to "txt:Text (encoded):UTF8" --outdir "$work" "$work/$f-in.html" >/dev/null
    mv "$work/$f-in.txt" "$f.txt"
done

# One small page in three character sets.
cat > "$work/charset.html" <<'HTML'
<html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8"><title>Znaki</title></head>
<body><p>Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ</p><p>Źdźbło, pięść, Łódź.</p></body></html>
HTML
sed 's/charset=utf-8/charset=iso-8859-2/' "$work/charset.html" | iconv -f UTF-8 -t ISO-8859-2 > charset-iso-8859-2.html
sed 's/charset=utf-8/charset=windows-1250/' "$work/charset.html" | iconv -f UTF-8 -t WINDOWS-1250 > charset-windows-1250.html
sed 's/<meta[^>]*>//' "$work/charset.html" | iconv -f UTF-8 -t WINDOWS-1250 > charset-none.html
cp "$work/charset.html" charset-utf-8.html
