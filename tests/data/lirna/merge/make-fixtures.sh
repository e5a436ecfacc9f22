#!/usr/bin/env bash
# Remakes the mail-merge data documents of Lirna's tests with LibreOffice Writer (headless) from
# flat ODF written here. Not run by the tests or CI: it needs LibreOffice Writer and python3.
#   merge-data.rtf         a table: header row with an empty third cell, three records of Polish
#                          names, a 300-character cell and a cell of two paragraphs
#   merge-header-only.rtf  a table of the header row alone
#   merge-uneven.rtf       a table whose second row has two cells merged into one (LibreOffice
#                          writes it as a row of fewer cells)
#   merge-no-table.rtf     paragraphs and no table
#   merge-repeated.rtf     a table whose header names the column "Imię" twice
#   merge-letter.rtf       a letter saved on merge-data.rtf's second record (Jerzy Żółkiewski):
#                          merge fields holding its values in the header and the body, and the
#                          data file's name, dane.rtf, as the document property DBFileName
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
PYTHONPATH="$root/tests/data" python3 - "$here" <<'PY'
import sys
from flat_odt import OPENING, convert

here = sys.argv[1]
LONG = ("Bardzo długi opis klienta: " + "zażółć gęślą jaźń, " * 20)[:300]
assert len(LONG) == 300


def cell(*paragraphs, span=1):
    attr = ' table:number-columns-spanned="%d"' % span if span > 1 else ""
    return "<table:table-cell%s>%s</table:table-cell>" % (attr, "".join("<text:p>%s</text:p>" % p for p in paragraphs))


def table(rows, columns):
    body = "".join("<table:table-row>%s</table:table-row>" % "".join(r) for r in rows)
    return ('<table:table table:name="Dane"><table:table-column table:number-columns-repeated="%d"/>%s</table:table>'
            % (columns, body))


def document(content):
    return (OPENING + "<office:body><office:text><text:p>Dane do korespondencji</text:p>" + content
            + "<text:p>Koniec.</text:p></office:text></office:body></office:document>")


header = [cell("Imię"), cell("Nazwisko"), cell(""), cell("Opis"), cell("Adres")]
records = [
    [cell("Zażółć"), cell("Gęślą-Jaźń"), cell("A1"), cell(LONG), cell("ul. Łąkowa 5", "00-950 Łódź")],
    [cell("Jerzy"), cell("Żółkiewski"), cell("B2"), cell("Stały klient"), cell("ul. Śliska 2", "31-000 Kraków")],
    [cell("Ąnna"), cell("Świętochowska"), cell(""), cell(""), cell("Gdańsk")],
]
outputs = {
    "merge-data": document(table([header] + records, 5)),
    "merge-header-only": document(table([header], 5)),
    "merge-uneven": document(table([header[:3], [cell("Scalona", span=2), cell("C")], [cell("x"), cell("y"), cell("z")]], 3)),
    "merge-no-table": document("<text:p>Tu nie ma tabeli, tylko akapit.</text:p>"),
    "merge-repeated": document(table([[cell("Imię"), cell("Nazwisko"), cell("Imię")], [cell("Jan"), cell("Nowak"), cell("Janek")]], 3)),
}
# LibreOffice writes its database fields as MERGEFIELD fields holding their values, and a
# user-defined property as one of the RTF's user properties.
def merge_field(column, value):
    return ('<text:database-display text:table-name="Dane" text:table-type="table" text:column-name="%s"'
            ' text:database-name="Adresy">%s</text:database-display>' % (column, value))


letter_opening = OPENING.replace("<office:document ", '<office:document xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" ', 1)
outputs["merge-letter"] = (
    letter_opening
    + '<office:meta><meta:user-defined meta:name="DBFileName">dane.rtf</meta:user-defined></office:meta>'
    + '<office:automatic-styles><style:page-layout style:name="pm1"/></office:automatic-styles>'
    + '<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"><style:header>'
    + "<text:p>Dotyczy: %s %s</text:p>" % (merge_field("Nazwisko", "Żółkiewski"), merge_field("Imię", "Jerzy"))
    + "</style:header></style:master-page></office:master-styles><office:body><office:text>"
    + "<text:p>Szanowna Pani / Szanowny Panie %s %s,</text:p>" % (merge_field("Imię", "Jerzy"), merge_field("Nazwisko", "Żółkiewski"))
    + "<text:p>dziękujemy za zamówienie.</text:p></office:text></office:body></office:document>")
for name, text in outputs.items():
    with open("%s/%s.rtf" % (here, name), "wb") as f:
        f.write(convert(text, name))
PY
