#!/usr/bin/env bash
# Remakes the fixtures of Rubrikant's opening tests. Not run by the tests or CI; needs
# LibreOffice (Debian's libreoffice-calc), Gnumeric's ssconvert and python3.
# - book.fods: the source, written here; two sheets with Polish names: numbers (15 digits,
#   negatives, dates), texts ("00123", "1-2", "=x", Polish letters), a Boolean, formulas (SUM, IF,
#   a reference to the other sheet, #DIV/0!), number formats (grouping, percent, date, currency,
#   two sections), fonts, colours, fills, borders, alignment, wrap, merges, sizes, page settings
#   with a Polish header, a PNG at C5, and 3,000 rows on the first sheet; a third sheet of Polish
#   names, towns and numbers for sorting, filtering and searching (names with "ą", "ł", "ż" beside
#   the same names with their base letters, the texts "10" and "9"); a fourth sheet of numbers on
#   A4 portrait pages with 2 cm margins, 16 columns of 2.5 cm by 125 rows of 0.5 cm: 3 x 3 pages;
# - book.xls (version 8) and book.ods: LibreOffice's saving of it under a pl-PL profile;
# - book.expected/book-<sheet>.csv: LibreOffice's reading of book.xls, each sheet's cells as it
#   shows them (pl-PL), the expected CellText of the grid;
# - book-ods-biff8.xls: LibreOffice's version 8 of book.ods, what the stand-in office suite of
#   the tests hands back for book.ods;
# - small-biff5.xls (version 5, by Gnumeric) and small-biff5-biff8.xls, LibreOffice's version 8
#   of it, handed back by the stand-in suite for small-biff5.xls.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The profile makes LibreOffice Polish (pl-PL) whatever the system locale.
mkdir -p "$work/prof/user"
cat > "$work/prof/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>pl-PL</value></prop></item>
</oor:items>
XCU
office() { soffice --headless -env:UserInstallation="file://$work/prof" "$@" > /dev/null; }

python3 - "$work" <<'PY'
import base64, struct, sys, zlib

work = sys.argv[1]

def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + b"".join(bytes((200 - 5 * y, 40 + 20 * (x % 8), 60)) for x in range(width))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")

def text(t, style=None, extra=""):
    s = f' table:style-name="{style}"' if style else ""
    return f'<table:table-cell{s}{extra} office:value-type="string"><text:p>{esc(t)}</text:p></table:table-cell>'

def num(v, style=None, extra=""):
    s = f' table:style-name="{style}"' if style else ""
    return f'<table:table-cell{s}{extra} office:value-type="float" office:value="{v}"/>'

def formula(f, style=None):
    s = f' table:style-name="{style}"' if style else ""
    return f'<table:table-cell{s} table:formula="of:={esc(f)}"/>'

def empty(n=1):
    return '<table:table-cell/>' * n

def row(cells, style="ro1"):
    return f'<table:table-row table:style-name="{style}">{"".join(cells)}</table:table-row>'

picture = base64.b64encode(png(40, 20)).decode()
sheet1 = "Wyniki łączne"
sheet2 = "Źródła"

rows1 = [
    row([text("Nazwa", "bold"), text("Wartość", "bold"), text("Uwagi", "bold")], "ro2"),
    row([text("Zażółć gęślą jaźń", "red"), num("123456789012345"), text("piętnaście cyfr")]),
    row([text("00123"), num("-1234.5", "grouping"), text("ujemna z grupowaniem")]),
    row([text("1-2"), num("0.256", "percent"), text("procent")]),
    row([text("=x"), '<table:table-cell table:style-name="date" office:value-type="date" office:date-value="2024-02-29"/>',
         '<table:table-cell>'
         '<draw:frame draw:z-index="0" draw:name="Obraz 1" svg:width="2.4cm" svg:height="1.2cm" svg:x="0.1cm" svg:y="0.1cm" '
         f'table:end-cell-address="&apos;{sheet1}&apos;.E7" table:end-x="0.5cm" table:end-y="0.2cm">'
         f'<draw:image><office:binary-data>{picture}</office:binary-data></draw:image></draw:frame></table:table-cell>']),
    row([text("Kwota"), num("1234.56", "currency"), text("waluta")]),
    row([text("Dwie sekcje"), num("-7.25", "twosections"), num("7.25", "twosections")]),
    row([text("Logiczna"), '<table:table-cell table:style-name="boolean" office:value-type="boolean" office:boolean-value="true"/>']),
    row([text("Suma"), formula("SUM([.B3:.B4])", "grouping"), formula('IF([.B3]<0;"ujemna";"dodatnia")')]),
    row([text("Z drugiego arkusza"), formula(f"['{sheet2}'.A1]*2"), formula("1/0")]),
    row([text("Wyśrodkowane nad trzema kolumnami", "centre", ' table:number-columns-spanned="3" table:number-rows-spanned="1"'),
         '<table:covered-table-cell/>' * 2]),
    row([text("Zawijany tekst w komórce, który nie mieści się w jednym wierszu", "wrap"), text("w ramce", "bordered"),
         text("na zielonym tle", "fill")], "ro3"),
]
for n in range(len(rows1) + 1, 3001):
    rows1.append(row([text(f"Wiersz {n}"), num(n), num(n * 1.5)]))

sheet3 = "Nazwiska"
people = [
    ("Żak", "Łucja", 1200, "Oddział Warszawa"), ("Zak", "Lucyna", 950.5, "Oddział Kraków"),
    ("Łoś", "Jan", 40, "Oddział Łódź"), ("Los", "Janina", 3100, "Oddział Warszawa"),
    ("Wąs", "Żaneta", 75, "Oddział Gdańsk"), ("Was", "Zofia", 610, "Oddział Warszawa"),
    ("Ąbel", "Adam", 10, "Oddział Kraków"), ("Abel", "Ada", 9, "Oddział Łódź"),
    ("Kowalski", "Piotr", 2500, "Oddział Warszawa"), ("Nowak", "Anna", 1800, "Oddział Gdańsk"),
]
rows3 = [row([text("Nazwisko", "bold"), text("Imię", "bold"), text("Kwota", "bold"), text("Miejsce", "bold")], "ro2")]
for last, first, amount, place in people:
    rows3.append(row([text(last), text(first), num(amount), text(place)]))
rows3.append(row([text("10"), text("dziesięć"), num(10), text("Oddział Kraków")]))
rows3.append(row([text("9"), text("dziewięć"), num(9), text("Oddział Łódź")]))

sheet4 = "Wydruk"
rows4 = [row([num(r * 100 + c) for c in range(1, 17)], "ro4") for r in range(1, 126)]

rows2 = [
    row([num("42", "currency"), text("Źródło")]),
    row([text("Scalone", "centre", ' table:number-columns-spanned="2" table:number-rows-spanned="2"'),
         '<table:covered-table-cell/>', num("3.14159")]),
    row(['<table:covered-table-cell/>' * 2, text("ŹDŹBŁO", "italic")]),
]

doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <number:number-style style:name="Ngroup"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:percentage-style style:name="Npercent"><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
 <number:date-style style:name="Ndate"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
 <number:currency-style style:name="Ncurrency"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text><number:currency-symbol number:language="pl" number:country="PL">zł</number:currency-symbol></number:currency-style>
 <number:boolean-style style:name="Nbool"><number:boolean/></number:boolean-style>
 <number:number-style style:name="NtwoP0" style:volatile="true"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="Ntwo"><number:text>(</number:text><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/><number:text>)</number:text><style:map style:condition="value()&gt;=0" style:apply-style-name="NtwoP0"/></number:number-style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="5cm"/></style:style>
 <style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="3.5cm"/></style:style>
 <style:style style:name="ro1" style:family="table-row"><style:table-row-properties style:row-height="0.452cm" style:use-optimal-row-height="true"/></style:style>
 <style:style style:name="ro2" style:family="table-row"><style:table-row-properties style:row-height="0.8cm" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="co3" style:family="table-column"><style:table-column-properties style:column-width="2.5cm"/></style:style>
 <style:style style:name="ro4" style:family="table-row"><style:table-row-properties style:row-height="0.5cm" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="ta4" style:family="table" style:master-page-name="Portrait"><style:table-properties table:display="true"/></style:style>
 <style:style style:name="ro3" style:family="table-row"><style:table-row-properties style:row-height="1.5cm" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="bold" style:family="table-cell"><style:table-cell-properties fo:background-color="#dddddd" style:vertical-align="middle"/><style:text-properties fo:font-weight="bold" fo:font-size="12pt" fo:font-family="Liberation Serif"/></style:style>
 <style:style style:name="red" style:family="table-cell"><style:text-properties fo:color="#c00000" style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 <style:style style:name="italic" style:family="table-cell"><style:text-properties fo:font-style="italic" style:text-line-through-style="solid"/></style:style>
 <style:style style:name="grouping" style:family="table-cell" style:data-style-name="Ngroup"/>
 <style:style style:name="percent" style:family="table-cell" style:data-style-name="Npercent"/>
 <style:style style:name="date" style:family="table-cell" style:data-style-name="Ndate"/>
 <style:style style:name="currency" style:family="table-cell" style:data-style-name="Ncurrency"/>
 <style:style style:name="twosections" style:family="table-cell" style:data-style-name="Ntwo"/>
 <style:style style:name="boolean" style:family="table-cell" style:data-style-name="Nbool"/>
 <style:style style:name="centre" style:family="table-cell"><style:table-cell-properties style:vertical-align="middle"/><style:paragraph-properties fo:text-align="center"/></style:style>
 <style:style style:name="wrap" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="top"/></style:style>
 <style:style style:name="bordered" style:family="table-cell"><style:table-cell-properties fo:border="0.74pt solid #000000" fo:border-bottom="2.49pt double #0000ff"/><style:paragraph-properties fo:text-align="end"/></style:style>
 <style:style style:name="fill" style:family="table-cell"><style:table-cell-properties fo:background-color="#00b050"/><style:text-properties fo:color="#ffffff"/></style:style>
 <style:page-layout style:name="pm4"><style:page-layout-properties style:print-orientation="portrait" fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
 <style:page-layout style:name="pm1"><style:page-layout-properties style:print-orientation="landscape" fo:page-width="29.7cm" fo:page-height="21cm" fo:margin-top="1.5cm" fo:margin-bottom="1.5cm" fo:margin-left="2cm" fo:margin-right="1cm" style:print="grid headers"/></style:page-layout>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Default" style:page-layout-name="pm1">
  <style:header><text:p>Zestawienie łączne – nagłówek</text:p></style:header>
  <style:footer><text:p>Stopka źródłowa</text:p></style:footer>
 </style:master-page>
 <style:master-page style:name="Portrait" style:page-layout-name="pm4"/>
</office:master-styles>
<office:body><office:spreadsheet>
<table:table table:name="{esc(sheet1)}"><table:table-column table:style-name="co1"/><table:table-column table:number-columns-repeated="4" table:style-name="co2"/>
{chr(10).join(rows1)}
</table:table>
<table:table table:name="{esc(sheet2)}"><table:table-column table:number-columns-repeated="3" table:style-name="co2"/>
{chr(10).join(rows2)}
</table:table>
<table:table table:name="{esc(sheet3)}"><table:table-column table:number-columns-repeated="4" table:style-name="co2"/>
{chr(10).join(rows3)}
</table:table>
<table:table table:name="{esc(sheet4)}" table:style-name="ta4"><table:table-column table:number-columns-repeated="16" table:style-name="co3"/>
{chr(10).join(rows4)}
</table:table>
</office:spreadsheet></office:body></office:document>
'''
open(f"{work}/book.fods", "w", encoding="utf-8").write(doc)

small = doc.split("<office:body>")[0] + f'''<office:body><office:spreadsheet>
<table:table table:name="Stary">
{row([text("Stary format"), num("5.5", "grouping")])}
{row([text("Łódź"), formula("[.B1]*2")])}
</table:table></office:spreadsheet></office:body></office:document>
'''
open(f"{work}/small.fods", "w", encoding="utf-8").write(small)
PY

office --convert-to 'xls:MS Excel 97' --outdir "$work/xls" "$work/book.fods"
office --convert-to ods --outdir "$work/ods" "$work/book.fods"
cp "$work/xls/book.xls" "$here/book.xls"
cp "$work/ods/book.ods" "$here/book.ods"

# Each sheet as LibreOffice shows it: UTF-8, commas, quotes, pl-PL, values as shown.
rm -rf "$here/book.expected" && mkdir -p "$here/book.expected"
office --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1045,false,true,true,false,false,-1' \
  --outdir "$here/book.expected" "$here/book.xls"

office --convert-to 'xls:MS Excel 97' --outdir "$work/ods-xls" "$here/book.ods"
cp "$work/ods-xls/book.xls" "$here/book-ods-biff8.xls"

# LibreOffice no longer writes version 5: Gnumeric does, from LibreOffice's version 8.
office --convert-to 'xls:MS Excel 97' --outdir "$work/b5" "$work/small.fods"
ssconvert -T Gnumeric_Excel:excel_biff7 "$work/b5/small.xls" "$here/small-biff5.xls" 2> /dev/null
office --convert-to 'xls:MS Excel 97' --outdir "$work/b5-8" "$here/small-biff5.xls"
cp "$work/b5-8/small-biff5.xls" "$here/small-biff5-biff8.xls"
ls -l "$here"/*.xls "$here"/*.ods "$here/book.expected"
