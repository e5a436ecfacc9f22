#!/usr/bin/env bash
# Remakes kept_lo.xls and kept_lo_1904.xls: workbooks of what Rubrikant must keep from another
# program's file when it opens, recalculates and saves it (rubrikant/kept_workbook_test.cpp).
# LibreOffice Calc writes them as BIFF8 from a flat ODF source this script writes; the second
# copy counts its dates from 1904. kept_lo_password.xls is the first stored with the password
# "tajne hasło" (RC4, as the office encrypts by default), for the opening of an encrypted
# workbook (rubrikant/password_window_test.cpp, tests/e2e/rubrikant_password.sh);
# kept_lo_default_password.xls with the password workbooks that have only a password to modify
# are encrypted with, which opens without asking (rubrikant/workbook_opening_test.cpp). Not run by
# the tests or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3, python3-uno.
# Usage: tests/data/rubrikant/remake-kept-fixtures.sh   (writes into the folder of this script)
#
# Sheet "Wyniki": A1:A5 the numbers 4, 8, 15, 16, 23; B1:B3 the dates 2020-01-31, 2021-03-15 and
# 2024-02-29 in LibreOffice's date code mm/dd/yy, B4 a time 13:45:30 in [hh]:mm:ss;
# C1 =SUM(Lista) (Lista: the workbook's name of $Wyniki.$A$1:$A$5), C2 =Stawka*2 (Stawka: a name
# of the sheet "Wyniki" for $Wyniki.$A$2), C3 =DATEDIF(B1;B2;"m"), C4 =EDATE(B1;1) and C5
# =EOMONTH(B1;1) in that code, C6 =ERROR.TYPE(D1), C7 =SUM(A1:A5 A3:B3) (an intersection),
# C8 =YEAR(B3), C9 =TEXT(B3;"yyyy-mm-dd"); D1 =1/0, D2 =NA(), D3 ="" (an empty text), D4 =Dane!A1;
# E1:E3 the array formula {=TRANSPOSE(Dane!A1:C1)}... as three rows; F1 the text "koniec" in
# column F beyond the formulas. Sheet "Dane": A1:C1 1, 2, 3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import os, sys
from xml.sax.saxutils import escape

def cell(v):
    if v is None:
        return '<table:table-cell/>'
    kind = v[0]
    if kind == 'f':
        style = ' table:style-name="%s"' % v[2] if len(v) > 2 else ''
        return '<table:table-cell table:formula="of:=%s"%s/>' % (escape(v[1], {'"': '&quot;'}), style)
    if kind == 'a':
        return ('<table:table-cell table:formula="of:=%s" table:number-matrix-rows-spanned="%d" '
                'table:number-matrix-columns-spanned="1"/>' % (escape(v[1], {'"': '&quot;'}), v[2]))
    if kind == 'd':
        return ('<table:table-cell table:style-name="%s" office:value-type="date" office:date-value="%s"/>'
                % (v[2], v[1]))
    if kind == 't':
        return ('<table:table-cell table:style-name="czas" office:value-type="time" office:time-value="%s"/>'
                % v[1])
    if kind == 's':
        return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(v[1])
    if kind == 'n':
        return '<table:table-cell office:value-type="float" office:value="%s"/>' % v[1]
    raise ValueError(v)

def table(name, rows):
    return '<table:table table:name="%s">%s</table:table>' % (
        name, ''.join('<table:table-row>%s</table:table-row>' % ''.join(cell(c) for c in r) for r in rows))

wyniki = [
    [('n', 4), ('d', '2020-01-31', 'data'), ('f', 'SUM(Lista)'), ('f', '1/0'),
     ('a', 'TRANSPOSE([$Dane.A1:.C1])', 3), ('s', 'koniec')],
    [('n', 8), ('d', '2021-03-15', 'data'), ('f', 'Stawka*2'), ('f', 'NA()')],
    [('n', 15), ('d', '2024-02-29', 'data'), ('f', 'DATEDIF([.B1];[.B2];"m")'), ('f', '""')],
    [('n', 16), ('t', 'PT13H45M30S'), ('f', 'EDATE([.B1];1)', 'data'), ('f', '[$Dane.A1]')],
    [('n', 23), None, ('f', 'EOMONTH([.B1];1)', 'data')],
    [None, None, ('f', 'ERROR.TYPE([.D1])')],
    [None, None, ('f', 'SUM([.A1:.A5]![.A3:.B3])')],
    [None, None, ('f', 'YEAR([.B3])')],
    [None, None, ('f', 'TEXT([.B3];"yyyy-mm-dd")')],
]
dane = [[('n', 1), ('n', 2), ('n', 3)]]

def document(null_date):
    settings = ''
    if null_date:
        settings = ('<office:settings/><table:calculation-settings><table:null-date table:date-value="%s"/>'
                    '</table:calculation-settings>' % null_date)
    return '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="D1" number:automatic-order="true"><number:month number:style="long"/>
  <number:text>/</number:text><number:day number:style="long"/><number:text>/</number:text>
  <number:year/></number:date-style>
 <number:time-style style:name="T1" number:truncate-on-overflow="false"><number:hours number:style="long"/>
  <number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text>
  <number:seconds number:style="long"/></number:time-style>
 <style:style style:name="data" style:family="table-cell" style:data-style-name="D1"/>
 <style:style style:name="czas" style:family="table-cell" style:data-style-name="T1"/>
</office:automatic-styles>
<office:body><office:spreadsheet>%s
<table:named-expressions>
 <table:named-range table:name="Lista" table:base-cell-address="$Wyniki.$A$1" table:cell-range-address="$Wyniki.$A$1:.$A$5"/>
</table:named-expressions>
%s%s
</office:spreadsheet></office:body></office:document>''' % (
        settings, table('Wyniki', wyniki).replace('</table:table>',
            '<table:named-expressions><table:named-range table:name="Stawka" table:base-cell-address="$Wyniki.$A$1" '
            'table:cell-range-address="$Wyniki.$A$2"/></table:named-expressions></table:table>'),
        table('Dane', dane))

with open(os.path.join(sys.argv[1], 'kept_lo.fods'), 'w', encoding='utf-8') as f:
    f.write(document(None))
with open(os.path.join(sys.argv[1], 'kept_lo_1904.fods'), 'w', encoding='utf-8') as f:
    f.write(document('1904-01-01'))
PY

for b in kept_lo kept_lo_1904; do
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work" \
        "$work/$b.fods" >/dev/null 2>&1
    cp "$work/$b.xls" "$here/$b.xls"
done

# The office stores a password only through its programming interface.
pipe="orvella_kept_$$"
setsid soffice -env:UserInstallation="file://$work/profile" --headless --invisible --norestore \
    --accept="pipe,name=$pipe;urp;" >/dev/null 2>&1 &
office=$!
/usr/bin/python3 - "$work/kept_lo.fods" "$here" "$pipe" <<'PY'
import sys, time, uno
from com.sun.star.beans import PropertyValue

def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p

source, folder, pipe = sys.argv[1:4]
resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
    "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
for attempt in range(60):
    try:
        context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        break
    except Exception:
        time.sleep(1)
else:
    sys.exit("the office did not start")
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0, (prop("Hidden", True),))
for name, password in (("kept_lo_password.xls", "tajne hasło"), ("kept_lo_default_password.xls", "VelvetSweatshop")):
    doc.storeToURL(uno.systemPathToFileUrl(folder + "/" + name),
                   (prop("FilterName", "MS Excel 97"), prop("Password", password)))
doc.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the bridge goes down with the office
PY
wait "$office" || true
echo "Wrote kept_lo.xls, kept_lo_1904.xls, kept_lo_password.xls, kept_lo_default_password.xls"
