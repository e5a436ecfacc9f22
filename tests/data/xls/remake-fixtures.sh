#!/usr/bin/env bash
# Remakes the workbooks fixture_*.xls from a flat spreadsheet source this script writes
# itself, with two real spreadsheet programs: LibreOffice Calc (BIFF8 and a
# password-protected BIFF8) and Gnumeric (BIFF8 and BIFF5). Not run by the tests or CI.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3-uno, gnumeric, python3,
# locales (the sources of the Polish locale Gnumeric runs under).
# Usage: tests/data/xls/remake-fixtures.sh   (writes into the folder of this script)
#        tests/data/xls/remake-fixtures.sh recmodel   (only the record model's recmodel_*.xls,
#        which need python3-xlwt, python3-xlrd, python3-pil and libreoffice-calc-nogui)
#
# The tests in tests/workbook/reader/fixture_*_test.cpp check the files against the values
# written below: change both together.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
office=""
cleanup() {
    # The office runs in a session of its own: end it whole if the script stops early.
    if [ -n "$office" ]; then kill -- "-$office" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
# A profile of our own, so that a running office or the user's settings change nothing.
profile="file://$work/profile"

# The record model's workbooks (tests/workbook/adapter/*fixture*_test.cpp check them), each
# with the python3-xlrd dump of it (xlrd-dump.py) as a second, independent expectation; the
# corpus's version-8 workbooks get such a dump too.
recmodel_fixtures() {
# --- python3-xlwt: the record model's workbook with an exact record layout ---------------
/usr/bin/python3 - "$work/recmodel_xlwt.xls" "$work/picture.bmp" <<'PYEOF'
import struct, sys
import xlwt

target, bmp_path = sys.argv[1:3]
# A 3x2 24-bit bitmap: rows bottom-up, each padded to 4 bytes.
pixels = [[(0, 0, 255), (0, 255, 0), (255, 0, 0)], [(255, 255, 255), (0, 0, 0), (128, 128, 128)]]
rows = b""
for row in pixels:
    line = b"".join(bytes(p) for p in row)
    rows += line + b"\0" * ((4 - len(line) % 4) % 4)
info = struct.pack("<IiiHHIIiiII", 40, 3, 2, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
with open(bmp_path, "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 14 + len(info) + len(rows), 0, 0, 54) + info + rows)

book = xlwt.Workbook(encoding="utf-8")
book.set_colour_RGB(0x28, 0x12, 0x34, 0x56)          # palette position 32 (colour index 40)
sheet = book.add_sheet("Przychody")
sheet2 = book.add_sheet("Scalone ąę")

# Column A: strings
red = xlwt.easyxf("font: name Times New Roman, height 280, bold on, colour red")
sheet.write(0, 0, "Zażółć gęślą jaźń", red)
for r in (1, 2, 3):
    sheet.write(r, 0, "Łódź")
sheet.write(4, 0, "".join("źdźbło %04d; " % i for i in range(1, 701)))
sheet.write(5, 0, "".join("ascii %05d " % i for i in range(1, 801)))
sheet.write_rich_text(6, 0, ["Zwykły i ", ("pogrubiony", xlwt.easyfont("bold on"))])
# Column B: numbers (RK and NUMBER)
for r, v in enumerate([1, 0.01, -5, 1234.5, 3.14159265358979, 1e10, -0.25]):
    sheet.write(r, 1, v)
# Column C: formatted blanks (one MULBLANK run) in row 0; booleans in rows 1-2
grey = xlwt.easyxf("pattern: pattern solid, fore_colour gray25")
sheet.write(0, 2, None, grey)
sheet.write(0, 3, None, grey)
sheet.write(0, 4, None, grey)
sheet.write(1, 2, True)
sheet.write(2, 2, False)
# Column D, rows 1-7: the seven errors
for r, code in enumerate([0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A], start=1):
    sheet.row(r).set_cell_error(3, code)
# Column E: formulas
sheet.write(1, 4, xlwt.Formula("B1+B2"))
sheet.write(2, 4, xlwt.Formula('"Ala"&"ma"'))
# Column F: number formats, built-in and custom, on 1234.5
formats = ["0.00", "#,##0", "0%", "0.000", '#,##0.00" zł"', "YYYY-MM-DD", "General"]
for r, f in enumerate(formats):
    sheet.write(r, 5, 1234.5, xlwt.easyxf(num_format_str=f))
# Column G: font styles
fonts = ["italic on", "underline single", "underline double", "struck_out on", "escapement superscript",
         "escapement subscript", "bold on, colour blue", "name Courier New, height 240, colour green"]
for r, f in enumerate(fonts):
    sheet.write(r, 6, "Tekst %d" % r, xlwt.easyxf("font: " + f))
# Column H: border styles 1-13 with colours
for style in range(1, 14):
    sheet.write(style - 1, 7, style, xlwt.easyxf(
        "borders: left %d, right %d, top %d, bottom %d, left_colour red, right_colour blue, "
        "top_colour green, bottom_colour 0x28" % (style, style, style, style)))
# Column I: fill patterns 1-18 with foreground and background colours
for pattern in range(1, 19):
    fill = xlwt.easyxf("pattern: pattern solid, fore_colour yellow, back_colour 0x28")
    fill.pattern.pattern = pattern
    sheet.write(pattern - 1, 8, pattern, fill)
# Column J: alignment
aligns = ["horz left", "horz center", "horz right", "horz filled", "horz justified", "horz centre_across_selection",
          "vert top", "vert center", "vert bottom", "vert justified", "wrap on", "shrink_to_fit on", "indent 3"]
for r, a in enumerate(aligns):
    sheet.write(r, 9, "W", xlwt.easyxf("align: " + a))
# Widths and heights
sheet.col(0).width = 5000
sheet.col(1).width = 3000
sheet.col(11).hidden = True
sheet.row(0).height = 600
sheet.row(0).height_mismatch = True
sheet.row(20).hidden = True
sheet.write(20, 0, "ukryty")
# Page settings
# xlwt's own setters cannot take non-ASCII text under Python 3: set the fields it writes from.
sheet._Worksheet__header_str = "&CNagłówek – strona &P"
sheet._Worksheet__footer_str = "&LStopka żółta"
sheet.left_margin = 0.5
sheet.right_margin = 0.6
sheet.top_margin = 0.7
sheet.bottom_margin = 0.8
sheet.header_margin = 0.3
sheet.footer_margin = 0.35
sheet.portrait = False
sheet.paper_size_code = 9
sheet.print_scaling = 85
sheet.fit_width_to_pages = 2
sheet.fit_height_to_pages = 3
sheet.fit_num_pages = 1
sheet.print_centered_horz = True
sheet.print_centered_vert = True
sheet.print_grid = True
sheet.print_headers = True
sheet.copies_num = 2
sheet.horz_page_breaks = [(5, 0, 255), (10, 0, 255)]
sheet.insert_bitmap(bmp_path, 30, 2)
sheet.insert_bitmap(bmp_path, 32, 4)
# Second sheet: 1,100 merged ranges of two cells each, and its grid lines off
for r in range(1100):
    sheet2.write_merge(r, r, 0, 1, "Scalone %d" % r)
sheet2.show_grid = False
book.save(target)
PYEOF
cp "$work/recmodel_xlwt.xls" "$work/picture.bmp" "$here/"

# --- LibreOffice Calc: comments, pictures, shared and array formulas, names, page settings --
# Sheet "Arkusz ąę": A1:A5 = 1..5 (A1 a short comment, A2 a long one of 5,040 characters),
# B1:B5 = A*2+A copied down (one shared formula), C1:C2 the array formula {=A1:A2&"x"},
# D1 ="Ala"&" ma kota", D2 =1>0, D3 =1/0; pictures: picture.png at H1 and at K5 (the same image
# twice), picture.jpg at H5; header "Nagłówek – żółty" (centre), footer "Stopka źdźbła" (left),
# landscape, grid and headings printed. Sheet "Drugi": A1 "Druga strona".
# Names: "Zakres" = 'Arkusz ąę'!A1:B5, "Drugi_zakres" = Drugi!A1:C3.
/usr/bin/python3 - "$work" <<'PYEOF'
import base64, io, sys
from PIL import Image

out_dir = sys.argv[1]
# Two small images of our own: a PNG and a JPEG.
png = Image.new("RGB", (24, 16))
for x in range(24):
    for y in range(16):
        png.putpixel((x, y), (x * 10, y * 15, 128))
buf = io.BytesIO(); png.save(buf, format="PNG"); png_bytes = buf.getvalue()
jpg = Image.new("RGB", (32, 20), (200, 40, 40))
for x in range(0, 32, 4):
    for y in range(20):
        jpg.putpixel((x, y), (20, 200, 20))
buf = io.BytesIO(); jpg.save(buf, format="JPEG", quality=90); jpg_bytes = buf.getvalue()
open(out_dir + "/picture.png", "wb").write(png_bytes)
open(out_dir + "/picture.jpg", "wb").write(jpg_bytes)

long_comment = "".join("Długi komentarz %04d – zażółć gęślą jaźń. " % i for i in range(1, 121))

def frame(name, data, mime, x, y, w, h, end):
    return ('<draw:frame draw:name="%s" draw:z-index="0" svg:width="%s" svg:height="%s" svg:x="%s" svg:y="%s" '
            'table:end-cell-address="%s" table:end-x="0cm" table:end-y="0cm">'
            '<draw:image loext:mime-type="%s"><office:binary-data>%s</office:binary-data></draw:image></draw:frame>'
            % (name, w, h, x, y, end, mime, base64.b64encode(data).decode()))

def note(text):
    paras = "".join("<text:p>%s</text:p>" % p for p in text.split("\n"))
    return '<office:annotation><dc:creator>Orvella</dc:creator>%s</office:annotation>' % paras

def num(v, extra=""):
    return '<table:table-cell office:value-type="float" office:value="%s"%s><text:p>%s</text:p></table:table-cell>' % (v, extra, v)

def fml(f, vtype, value, extra="", inner=""):
    attr = {"float": 'office:value="%s"' % value, "string": 'office:string-value="%s"' % value,
            "boolean": 'office:boolean-value="%s"' % value}[vtype]
    return ('<table:table-cell table:formula="%s" office:value-type="%s" %s%s>%s<text:p>%s</text:p></table:table-cell>'
            % (f, vtype, attr, extra, inner, value))

E = "<table:table-cell/>"
rows = []
# A1:A5 numbers (A1, A2 with comments), B1:B5 copies of one relative formula =A1*2 (a shared formula)
for r in range(1, 6):
    inner = note("Krótka notatka") if r == 1 else (note(long_comment) if r == 2 else "")
    a = '<table:table-cell office:value-type="float" office:value="%d">%s<text:p>%d</text:p></table:table-cell>' % (r, inner, r)
    b = fml("of:=[.A%d]*2+[.A%d]" % (r, r), "float", r * 3)
    if r == 1:
        c = fml('of:=[.A1:.A2]&amp;&quot;x&quot;', "string", "1x",
                ' table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="2"')
        d = fml('of:=&quot;Ala&quot;&amp;&quot; ma kota&quot;', "string", "Ala ma kota")
    elif r == 2:
        c = '<table:table-cell office:value-type="string" office:string-value="2x"><text:p>2x</text:p></table:table-cell>'
        d = fml("of:=1&gt;0", "boolean", "true")
    elif r == 3:
        c = E
        d = '<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0"><text:p>#DIV/0!</text:p></table:table-cell>'
    else:
        c = E
        d = E
    rows.append([a, b, c, d])
body = "".join("<table:table-row>%s</table:table-row>" % "".join(r) for r in rows)
shapes = ("<table:shapes>" + frame("Obraz PNG", png_bytes, "image/png", "9cm", "0.5cm", "2cm", "1.3cm", "Arkusz ąę.H4")
          + frame("Obraz JPEG", jpg_bytes, "image/jpeg", "9cm", "5cm", "2.5cm", "1.6cm", "Arkusz ąę.H12")
          + frame("Obraz PNG 2", png_bytes, "image/png", "14cm", "5cm", "2cm", "1.3cm", "Arkusz ąę.K12")
          + "</table:shapes>")

doc = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:page-layout style:name="pm1">
  <style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape"
   fo:margin-top="2cm" fo:margin-bottom="2.5cm" fo:margin-left="1.5cm" fo:margin-right="1cm"
   style:print="grid headers" style:scale-to="80%" table:centering="horizontal"/>
 </style:page-layout>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Default" style:page-layout-name="pm1">
  <style:header><style:region-center><text:p>Nagłówek – żółty</text:p></style:region-center></style:header>
  <style:footer><style:region-left><text:p>Stopka źdźbła</text:p></style:region-left></style:footer>
 </style:master-page>
</office:master-styles>
<office:body><office:spreadsheet>
<table:table table:name="Arkusz ąę">@SHAPES@
<table:table-column table:number-columns-repeated="4"/>
@ROWS@</table:table>
<table:table table:name="Drugi"><table:table-column/><table:table-row>
<table:table-cell office:value-type="string"><text:p>Druga strona</text:p></table:table-cell></table:table-row></table:table>
<table:named-expressions>
 <table:named-range table:name="Zakres" table:base-cell-address="$'Arkusz ąę'.$A$1" table:cell-range-address="$'Arkusz ąę'.$A$1:.$B$5"/>
 <table:named-range table:name="Drugi_zakres" table:base-cell-address="$Drugi.$A$1" table:cell-range-address="$Drugi.$A$1:.$C$3"/>
</table:named-expressions>
</office:spreadsheet></office:body>
</office:document>
""".replace("@ROWS@", body).replace("@SHAPES@", shapes)
open(out_dir + "/recmodel_lo.fods", "w", encoding="utf-8").write(doc)
PYEOF
mkdir -p "$work/out-lo"
soffice -env:UserInstallation="$profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work/out-lo" \
    "$work/recmodel_lo.fods" >/dev/null
cp "$work/out-lo/recmodel_lo.xls" "$work/picture.png" "$work/picture.jpg" "$here/"

for f in recmodel_*.xls 1904_1904.xls ErrorTypes.xls RkNumber.xls defined_names_simple.xls \
         fixture_gnumeric_biff8.xls fixture_lo_biff8.xls formulae_test_simple.xls merge_cells.xls \
         number_format.xls xlrd_Formate.xls xlrd_ragged.xls; do
    /usr/bin/python3 "$here/xlrd-dump.py" "$here/$f" > "$here/$f.xlrd.txt"
done
}
if [ "${1:-}" = "recmodel" ]; then
    recmodel_fixtures
    exit 0
fi

# --- Chart fixtures (charts_lo.xls) ----------------------------------------------------------
# LibreOffice Calc, driven through its UNO bridge, writes BIFF8 with a sheet "Wykresy":
# A1:C1 "Miesiąc", "Sprzedaż", "Koszty"; A2:A5 "Sty", "Lut", "Mar", "Kwi"; B2:B5 10, 20, 30, 40;
# C2:C5 5, 15, 25, 35. Five embedded charts, each series named by its header cell:
#   1 "Slupki"  horizontal bars over A1:C5 (series B2:B5 and C2:C5, categories A2:A5)
#   2 "Linie"   lines over A1:C5, legend at the bottom, value axis fixed from 0 to 50
#   3 "Kolo"    a pie over A1:B5
#   4 "Punkty"  scatter over B1:C5 (y C2:C5; column B, taken as row labels, reaches no
#               reference of the written series), logarithmic value axis
#   5 "Walce"   3-D bars over A1:C5 drawn as cylinders
# LibreOffice's own data provider makes no literal series names, so the tests set one.
# Usage: tests/data/xls/remake-fixtures.sh charts   (only this section)
chart_fixtures() {
    setsid soffice -env:UserInstallation="$profile" --headless --invisible --norestore \
        --accept="pipe,name=orvella_charts_$$;urp;" >/dev/null 2>&1 &
    office=$!
    /usr/bin/python3 - "$work/charts_lo.xls" "orvella_charts_$$" <<'PY'
import sys, time, uno
from com.sun.star.beans import PropertyValue
from com.sun.star.awt import Rectangle
from com.sun.star.table import CellRangeAddress
from com.sun.star.chart.ChartLegendPosition import BOTTOM
from com.sun.star.chart.ChartSolidType import CYLINDER

def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p

target, pipe = sys.argv[1:3]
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
doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
sheet = doc.Sheets.getByIndex(0)
sheet.Name = "Wykresy"
rows = [("Miesiąc", "Sprzedaż", "Koszty"), ("Sty", 10, 5), ("Lut", 20, 15), ("Mar", 30, 25), ("Kwi", 40, 35)]
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        cell = sheet.getCellByPosition(c, r)
        if isinstance(v, str):
            cell.String = v
        else:
            cell.Value = v

def area(c1, r1, c2, r2):
    a = CellRangeAddress()
    a.Sheet, a.StartColumn, a.StartRow, a.EndColumn, a.EndRow = 0, c1, r1, c2, r2
    return a

def add(name, rng, y, kind):
    sheet.Charts.addNewByName(name, Rectangle(5000, y, 9000, 6000), (rng,), True, True)
    chart = sheet.Charts.getByName(name).EmbeddedObject
    chart.Diagram = chart.createInstance("com.sun.star.chart." + kind)
    return chart

bar = add("Slupki", area(0, 0, 2, 4), 0, "BarDiagram")
bar.Diagram.Vertical = True  # bars run across
line = add("Linie", area(0, 0, 2, 4), 7000, "LineDiagram")
line.HasLegend = True
line.Legend.Alignment = BOTTOM
axis = line.Diagram.YAxis
axis.AutoMin = False
axis.AutoMax = False
axis.Min = 0.0
axis.Max = 50.0
add("Kolo", area(0, 0, 1, 4), 14000, "PieDiagram")
scatter = add("Punkty", area(1, 0, 2, 4), 21000, "XYDiagram")
scatter.Diagram.YAxis.Logarithmic = True
bars3d = add("Walce", area(0, 0, 2, 4), 28000, "BarDiagram")
bars3d.Diagram.Dim3D = True
bars3d.Diagram.SolidType = CYLINDER
doc.storeToURL(uno.systemPathToFileUrl(target), (prop("FilterName", "MS Excel 97"),))
doc.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the bridge goes down with the office
PY
    wait "$office" || true
    office=""
    cp "$work/charts_lo.xls" "$here/"
    # LibreOffice's CSV of the sheet, the second reading every fixture has.
    mkdir -p "$work/out-csv-charts" "$here/csv"
    soffice -env:UserInstallation="$profile" --headless \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$work/out-csv-charts" "$here/charts_lo.xls" >/dev/null
    cp "$work/out-csv-charts/charts_lo-Wykresy.csv" "$here/csv/"
    ls -l "$here/charts_lo.xls" "$here/csv/charts_lo-Wykresy.csv"
}
if [ "${1:-}" = "charts" ]; then
    chart_fixtures
    exit 0
fi

# --- A chart the grid shows (line_chart_lo.xls) ----------------------------------------------
# LibreOffice Calc, through its UNO bridge, writes BIFF8 with a sheet "Wykres": A1:A5 3, 7, 2, 9,
# 5, and a line chart "Linia" over A1:A5 as other programs draw one: its categories numbered
# (no column names them), numbers on both axes, the value axis' major gridlines, and lines
# without markers. The grid shows it as a line chart of A1:A5; the kept-workbooks check has
# LibreOffice read its axes, gridlines and markers in the original and in the grid's copy.
# Usage: tests/data/xls/remake-fixtures.sh line   (only this section)
line_chart_fixture() {
    setsid soffice -env:UserInstallation="$profile" --headless --invisible --norestore \
        --accept="pipe,name=orvella_line_$$;urp;" >/dev/null 2>&1 &
    office=$!
    /usr/bin/python3 - "$work/line_chart_lo.xls" "orvella_line_$$" <<'PY'
import sys, time, uno
from com.sun.star.beans import PropertyValue
from com.sun.star.awt import Rectangle
from com.sun.star.table import CellRangeAddress
from com.sun.star.chart.ChartSymbolType import NONE

def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p

target, pipe = sys.argv[1:3]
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
doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
sheet = doc.Sheets.getByIndex(0)
sheet.Name = "Wykres"
for r, v in enumerate([3, 7, 2, 9, 5]):
    sheet.getCellByPosition(0, r).Value = v
a = CellRangeAddress()
a.Sheet, a.StartColumn, a.StartRow, a.EndColumn, a.EndRow = 0, 0, 0, 0, 4
sheet.Charts.addNewByName("Linia", Rectangle(3000, 0, 10000, 6000), (a,), False, False)
chart = sheet.Charts.getByName("Linia").EmbeddedObject
chart.Diagram = chart.createInstance("com.sun.star.chart.LineDiagram")
chart.HasLegend = False
chart.Diagram.SymbolType = NONE
chart.Diagram.HasXAxisDescription = True
chart.Diagram.HasYAxisDescription = True
chart.Diagram.HasYAxisGrid = True
doc.storeToURL(uno.systemPathToFileUrl(target), (prop("FilterName", "MS Excel 97"),))
doc.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the bridge goes down with the office
PY
    wait "$office" || true
    office=""
    cp "$work/line_chart_lo.xls" "$here/"
    # LibreOffice's CSV of the sheet, the second reading every fixture has.
    mkdir -p "$work/out-csv-line" "$here/csv"
    soffice -env:UserInstallation="$profile" --headless \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$work/out-csv-line" "$here/line_chart_lo.xls" >/dev/null
    cp "$work/out-csv-line/line_chart_lo-Wykres.csv" "$here/csv/"
    ls -l "$here/line_chart_lo.xls" "$here/csv/line_chart_lo-Wykres.csv"
}
if [ "${1:-}" = "line" ]; then
    line_chart_fixture
    exit 0
fi

# --- Calculation fixture (calc_lo.xls) -------------------------------------------------------
# LibreOffice Calc writes BIFF8 from a flat ODF sheet "Obliczenia" and caches each formula's
# result: column A holds the operands (A1 2, A2 3, A3 blank, A4 "tekst", A5 the text "10", A6
# -1.5, A7 TRUE), column B every operator and every function the calculator computes with edge
# values, column C a chain C1 = 1, C(n) = C(n-1) + 1 down to C20. The name Stawka is
# Obliczenia!$A$2. Texts compare ignoring case, as in this system. The tests calculate every
# formula and compare with the cached results and with LibreOffice's CSV of the sheet.
# Usage: tests/data/xls/remake-fixtures.sh calc   (only this section)
calc_fixtures() {
    /usr/bin/python3 - "$work/calc_lo.fods" <<'PY'
import sys
from xml.sax.saxutils import escape
operands = [("float", "2"), ("float", "3"), None, ("string", "tekst"), ("string", "10"), ("float", "-1.5"),
            ("boolean", "true")]
formulas = [
    "[.A1]+[.A2]", "[.A1]-[.A2]", "[.A1]*[.A2]", "[.A1]/[.A2]", "[.A1]^[.A2]", "[.A1]&[.A2]",
    "[.A1]=[.A2]", "[.A1]<>[.A2]", "[.A1]<[.A2]", "[.A1]<=[.A2]", "[.A1]>[.A2]", "[.A1]>=[.A2]",
    "-[.A1]", "[.A1]%", "+[.A1]", "1-2-3", "-2^2", "2^3^2", "[.A1]=[.A2]+1", "-1+2", "[.A1]*-[.A2]",
    'IF(1;"tak";"nie")', 'IF(0;"tak";"nie")', "IF([.A1]>[.A2];[.A1];[.A2])",
    "AVERAGE([.A1:.A5])", "MIN([.A4:.A5])", "MAX([.A4:.A5])", "INT([.A6])", "INT(-1.5)",
    "ROUND(2.5;0)", "ROUND(-2.5;0)", "ROUND(1234.5678;-2)", "MOD(-7;2)", "MOD(7;-2)",
    '"abc"="ABC"', '"a"<"b"', '"b"<"A"', "1+1/0", "[.A4]+1", "POWER(2;10)", 'FIND("t";"kot")',
    'FIND("x";"kot")', "ISNUMBER([.A1])", "ISNUMBER([.A5])", 'CONCATENATE("a";"b";1)',
    "LOOKUP(2.5;[.A1:.A2])", "NPV(0.1;[.A1];[.A3];[.A2])", "STDEV([.A1:.A2];4)", "Stawka*2",
    "SUM([.C1:.C20])", "SUM([.A1:.A2])", "[.A7]+1", '"ab""c"&" "', "ABS([.A6])", "SQRT(16)",
    "DOLLAR(1234.567;2)", "FIXED(-1234.567;1)", "FIXED(1234.567;1;1)",
]
rows = []
for r in range(max(len(formulas), 20)):
    cells = []
    op = operands[r] if r < len(operands) else None
    if op is None:
        cells.append("<table:table-cell/>")
    elif op[0] == "float":
        cells.append('<table:table-cell office:value-type="float" office:value="%s"/>' % op[1])
    elif op[0] == "boolean":
        cells.append('<table:table-cell office:value-type="boolean" office:boolean-value="%s"/>' % op[1])
    else:
        cells.append('<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % op[1])
    if r < len(formulas):
        cells.append('<table:table-cell table:formula="of:=%s"/>' % escape(formulas[r], {'"': "&quot;"}))
    else:
        cells.append("<table:table-cell/>")
    if r < 20:
        f = "1" if r == 0 else "[.C%d]+1" % r
        cells.append('<table:table-cell table:formula="of:=%s"/>' % f)
    rows.append("<table:table-row>%s</table:table-row>" % "".join(cells))
doc = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:calculation-settings table:case-sensitive="false"/>
<table:table table:name="Obliczenia"><table:table-column table:number-columns-repeated="3"/>@ROWS@</table:table>
<table:named-expressions>
 <table:named-range table:name="Stawka" table:base-cell-address="$Obliczenia.$A$1" table:cell-range-address="$Obliczenia.$A$2"/>
</table:named-expressions>
</office:spreadsheet></office:body>
</office:document>
""".replace("@ROWS@", "\n".join(rows))
open(sys.argv[1], "w", encoding="utf-8").write(doc)
PY
    mkdir -p "$work/out-calc" "$here/csv"
    soffice -env:UserInstallation="$profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work/out-calc" \
        "$work/calc_lo.fods" >/dev/null
    cp "$work/out-calc/calc_lo.xls" "$here/"
    soffice -env:UserInstallation="$profile" --headless \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$work/out-calc" "$here/calc_lo.xls" >/dev/null
    cp "$work/out-calc/calc_lo-Obliczenia.csv" "$here/csv/"
    ls -l "$here/calc_lo.xls" "$here/csv/calc_lo-Obliczenia.csv"
}
if [ "${1:-}" = "calc" ]; then
    calc_fixtures
    exit 0
fi

# --- Gnumeric's controls and chart (controls_gnumeric.xls) -----------------------------------
# Gnumeric writes BIFF8 from a file in its own XML format written here: sheet "Kontrolki" with
# A1:A4 "Ala", "Ola", "Ela", "Iza" and B1:B4 1 to 4; a list box over E2:F6 (source A1:A4, linked
# cell C1), a drop-down box over E8:F9 (source B1:B4, linked cell C2), a button over E11:F12
# labelled "Przycisk źdźbła", and a line chart over A1:H20 (Gnumeric's own reading of the line
# chart of charts_lo.xls) whose first series is named by the literal "Udział" (categories A1:A4,
# values B1:B4) and whose second by the cell A1 (values B2:B4). Gnumeric writes the controls as
# OBJ types 18, 20 and 7. Its reading of the written file, the lines of its XML naming the
# objects, is kept beside it (controls_gnumeric.xls.objects.txt) as the second expectation.
# chartsheet_gnumeric.xls adds a chart sheet "Wykres" with the same chart (Gnumeric's object
# sheet); its first sheet's CSV is the one of controls_gnumeric.xls. Gnumeric's reading of
# drawing_lo.xls (its notes, text box and shapes) goes to drawing_lo.xls.objects.txt.
# Usage: tests/data/xls/remake-fixtures.sh controls   (only this section; needs charts_lo.xls)
gnumeric_controls_fixtures() {
    ssconvert "$here/charts_lo.xls" "$work/charts.gnumeric" 2>/dev/null
    /usr/bin/python3 - "$work/charts.gnumeric" "$work/controls.gnumeric" "$work/chartsheet.gnumeric" <<'PY'
import gzip, re, sys
graphs = re.findall(r"<gnm:SheetObjectGraph.*?</gnm:SheetObjectGraph>",
                    gzip.open(sys.argv[1], "rt", encoding="utf-8").read(), re.S)
graph = re.sub(r"<gnm:SheetObjectGraph [^>]*>",
               '<gnm:SheetObjectGraph ObjectBound="A1:H20" ObjectOffset="0 0 0 0" '
               'ObjectAnchorType="16 16 16 16" Direction="17">', graphs[1], count=1)
series = iter([("&quot;Udział&quot;", "Kontrolki!$A$1:$A$4", "Kontrolki!$B$1:$B$4"),
               ("Kontrolki!$A$1", "Kontrolki!$A$1:$A$4", "Kontrolki!$B$2:$B$4")])
def data(match):
    name, cats, values = next(series)
    return ('<data><dimension id="-1" type="GnmGODataScalar">%s</dimension>'
            '<dimension id="0" type="GnmGODataVector">%s</dimension>'
            '<dimension id="1" type="GnmGODataVector">%s</dimension></data>' % (name, cats, values))
graph = re.sub(r'<data>\s*<dimension id="-1".*?</data>', data, graph, flags=re.S)
doc = """<?xml version="1.0" encoding="UTF-8"?>
<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">
  <gnm:SheetNameIndex><gnm:SheetName>Kontrolki</gnm:SheetName></gnm:SheetNameIndex>
  <gnm:Sheets>
    <gnm:Sheet>
      <gnm:Name>Kontrolki</gnm:Name>
      <gnm:MaxCol>3</gnm:MaxCol>
      <gnm:MaxRow>4</gnm:MaxRow>
      <gnm:Objects>
        <gnm:SheetWidgetList ObjectBound="E2:F6" ObjectOffset="0 0 0 0" ObjectAnchorType="16 16 16 16" Direction="17" Content="Kontrolki!$A$1:$A$4" Output="Kontrolki!$C$1" OutputAsIndex="1"/>
        <gnm:SheetWidgetCombo ObjectBound="E8:F9" ObjectOffset="0 0 0 0" ObjectAnchorType="16 16 16 16" Direction="17" Content="Kontrolki!$B$1:$B$4" Output="Kontrolki!$C$2" OutputAsIndex="1"/>
        <gnm:SheetWidgetButton ObjectBound="E11:F12" ObjectOffset="0 0 0 0" ObjectAnchorType="16 16 16 16" Direction="17" Label="Przycisk źdźbła" Value="0"/>
        @GRAPH@
      </gnm:Objects>
      <gnm:Cells>
        @CELLS@
      </gnm:Cells>
    </gnm:Sheet>
  </gnm:Sheets>
</gnm:Workbook>
"""
cells = "".join('<gnm:Cell Row="%d" Col="0" ValueType="60">%s</gnm:Cell>'
                '<gnm:Cell Row="%d" Col="1" ValueType="40">%d</gnm:Cell>' % (r, n, r, r + 1)
                for r, n in enumerate(["Ala", "Ola", "Ela", "Iza"]))
with gzip.open(sys.argv[2], "wt", encoding="utf-8") as out:
    out.write(doc.replace("@GRAPH@", graph).replace("@CELLS@", cells))
# The same with a chart sheet "Wykres" after it holding the same chart: Gnumeric's object sheet.
object_sheet = ('<gnm:Sheet><gnm:Name>Wykres</gnm:Name><gnm:MaxCol>-1</gnm:MaxCol><gnm:MaxRow>-1</gnm:MaxRow>'
                '<gnm:Objects>%s</gnm:Objects></gnm:Sheet>' % graph)
doc = doc.replace("</gnm:Sheets>", object_sheet + "</gnm:Sheets>").replace(
    "</gnm:SheetNameIndex>", '<gnm:SheetName gnm:SheetType="object">Wykres</gnm:SheetName></gnm:SheetNameIndex>')
with gzip.open(sys.argv[3], "wt", encoding="utf-8") as out:
    out.write(doc.replace("@GRAPH@", graph).replace("@CELLS@", cells))
PY
    ssconvert -T Gnumeric_Excel:excel_biff8 "$work/controls.gnumeric" "$here/controls_gnumeric.xls" 2>/dev/null
    ssconvert -T Gnumeric_Excel:excel_biff8 "$work/chartsheet.gnumeric" "$here/chartsheet_gnumeric.xls" 2>/dev/null
    ssconvert "$here/controls_gnumeric.xls" "$work/controls_back.gnumeric" 2>/dev/null
    zcat "$work/controls_back.gnumeric" | grep -E 'SheetWidget|SheetObjectGraph |<dimension id="-?[01]"' \
        | sed 's/^ *//' > "$here/controls_gnumeric.xls.objects.txt"
    mkdir -p "$work/out-csv-controls" "$here/csv"
    soffice -env:UserInstallation="$profile" --headless \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$work/out-csv-controls" "$here/controls_gnumeric.xls" >/dev/null
    cp "$work/out-csv-controls/controls_gnumeric-Kontrolki.csv" "$here/csv/"
    cp "$here/csv/controls_gnumeric-Kontrolki.csv" "$here/csv/chartsheet_gnumeric-Kontrolki.csv"
    # Gnumeric's reading of LibreOffice's drawing fixture: notes, text box and shapes.
    ssconvert "$here/drawing_lo.xls" "$work/drawing_back.gnumeric" 2>/dev/null
    zcat "$work/drawing_back.gnumeric" | grep -E '<gnm:(CellComment|SheetObject)' | sed 's/^ *//' \
        > "$here/drawing_lo.xls.objects.txt"
    ls -l "$here/controls_gnumeric.xls" "$here/controls_gnumeric.xls.objects.txt" "$here/chartsheet_gnumeric.xls"
}
if [ "${1:-}" = "controls" ]; then
    gnumeric_controls_fixtures
    exit 0
fi

# --- Grouped shapes and an embedded object (objects_lo.xls) ----------------------------------
# LibreOffice Calc writes BIFF8 from a flat ODF sheet "Obiekty": A1:A20 hold 1 to 20; a group
# "Grupa" of a rectangle and an ellipse anchored in the rows near the top; below it a formula
# object "Wzór" (a + b), which LibreOffice writes as an embedded object with a storage of its own
# beside the workbook stream. The tests copy the rows holding them.
# Usage: tests/data/xls/remake-fixtures.sh objects   (only this section)
object_fixtures() {
    /usr/bin/python3 - "$work" <<'PYEOF'
import sys
out_dir = sys.argv[1]
rows = "".join('<table:table-row><table:table-cell office:value-type="float" office:value="%d"><text:p>%d</text:p></table:table-cell></table:table-row>' % (r, r) for r in range(1, 21))
shapes = ('<table:shapes>'
          '<draw:g draw:name="Grupa">'
          '<draw:rect draw:name="Prostokąt w grupie" svg:width="3cm" svg:height="1cm" svg:x="4cm" svg:y="1cm"/>'
          '<draw:ellipse draw:name="Elipsa w grupie" svg:width="2cm" svg:height="1cm" svg:x="8cm" svg:y="1.5cm"/>'
          '</draw:g>'
          '<draw:frame draw:name="Wzór" svg:width="4cm" svg:height="1.5cm" svg:x="4cm" svg:y="3cm">'
          '<draw:object><math:math xmlns:math="http://www.w3.org/1998/Math/MathML"><math:semantics><math:mrow>'
          '<math:mi>a</math:mi><math:mo>+</math:mo><math:mi>b</math:mi></math:mrow>'
          '<math:annotation math:encoding="StarMath 5.0">a + b</math:annotation></math:semantics></math:math>'
          '</draw:object></draw:frame>'
          '</table:shapes>')
doc = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:math="http://www.w3.org/1998/Math/MathML"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Obiekty">@SHAPES@<table:table-column/>@ROWS@</table:table>
</office:spreadsheet></office:body>
</office:document>
""".replace("@ROWS@", rows).replace("@SHAPES@", shapes)
open(out_dir + "/objects_lo.fods", "w", encoding="utf-8").write(doc)
PYEOF
    mkdir -p "$work/out-objects"
    soffice -env:UserInstallation="$profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work/out-objects" \
        "$work/objects_lo.fods" >/dev/null
    cp "$work/out-objects/objects_lo.xls" "$here/"
    # LibreOffice's CSV of the sheet, the second reading every fixture has.
    mkdir -p "$work/out-csv-objects" "$here/csv"
    soffice -env:UserInstallation="$profile" --headless \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$work/out-csv-objects" "$here/objects_lo.xls" >/dev/null
    cp "$work/out-csv-objects/objects_lo-Obiekty.csv" "$here/csv/"
    ls -l "$here/objects_lo.xls" "$here/csv/objects_lo-Obiekty.csv"
}
if [ "${1:-}" = "objects" ]; then
    object_fixtures
    exit 0
fi

# --- The source: a flat ODF spreadsheet, and the same in Gnumeric's format ----------------
# Sheet "Arkusz1":
#   A1 "Zażółć gęślą jaźń"        Times New Roman 14 pt bold, red (#FF0000)
#   A2, A3, A6 "Łódź"              repeated string, Courier New 12 pt italic, blue (#0000FF)
#   A4 long UTF-16 string: "źdźbło 0001; " … "źdźbło 0700; " (9,100 characters)
#   A5 long 8-bit string:  "ascii 00001 " … "ascii 00800 " (9,600 characters)
#   A7 "Zwykły i pogrubiony"        "pogrubiony" (from character 9) in bold
#   A8 "Kraków"                     Arial 8 pt bold italic, green (#008000)
#   B1:C2 merged, "Scalone komórki"
#   D1 1234.5 "0.00"   D2 1234.5 "#,##0"   D3 0.25 "0%"   D4 3.14159 "0.000"
#   D5 1234.5 '#,##0.00" zł"'   D6 2024-02-29 "YYYY-MM-DD"
# Default font: Arial 10 pt.
/usr/bin/python3 - "$work/fixture.fods" "$work/fixture.gnumeric" <<'PY'
import sys

utf16_long = "".join("źdźbło %04d; " % i for i in range(1, 701))
ascii_long = "".join("ascii %05d " % i for i in range(1, 801))

def text_cell(text, style=None, extra=""):
    s = ' table:style-name="%s"' % style if style else ""
    return ('<table:table-cell office:value-type="string"%s%s><text:p>%s</text:p>'
            '</table:table-cell>' % (s, extra, text))

def number_cell(value, style):
    return ('<table:table-cell table:style-name="%s" office:value-type="float" '
            'office:value="%s"><text:p>%s</text:p></table:table-cell>' % (style, value, value))

def date_cell(value, style):
    return ('<table:table-cell table:style-name="%s" office:value-type="date" '
            'office:date-value="%s"><text:p>%s</text:p></table:table-cell>' % (style, value, value))

empty = "<table:table-cell/>"
covered = "<table:covered-table-cell/>"
rows = [
    [text_cell("Zażółć gęślą jaźń", "ceRed"),
     text_cell("Scalone komórki", None,
               ' table:number-columns-spanned="2" table:number-rows-spanned="2"'),
     covered, number_cell("1234.5", "ceFixed2")],
    [text_cell("Łódź", "ceBlue"), covered, covered, number_cell("1234.5", "ceThousands")],
    [text_cell("Łódź", "ceBlue"), empty, empty, number_cell("0.25", "cePercent")],
    [text_cell(utf16_long), empty, empty, number_cell("3.14159", "ceFixed3")],
    [text_cell(ascii_long), empty, empty, number_cell("1234.5", "ceZloty")],
    [text_cell("Łódź", "ceBlue"), empty, empty, date_cell("2024-02-29", "ceDate")],
    ['<table:table-cell office:value-type="string"><text:p>Zwykły i '
     '<text:span text:style-name="T1">pogrubiony</text:span></text:p></table:table-cell>'],
    [text_cell("Kraków", "ceGreen")],
]
body = "".join("<table:table-row>%s</table:table-row>\n" % "".join(r) for r in rows)

doc = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:font-face-decls>
 <style:font-face style:name="Arial" svg:font-family="Arial"/>
 <style:font-face style:name="Times New Roman" svg:font-family="'Times New Roman'"/>
 <style:font-face style:name="Courier New" svg:font-family="'Courier New'"/>
</office:font-face-decls>
<office:styles>
 <style:default-style style:family="table-cell">
  <style:text-properties style:font-name="Arial" fo:font-size="10pt"/>
 </style:default-style>
 <style:style style:name="Default" style:family="table-cell">
  <style:text-properties style:font-name="Arial" fo:font-size="10pt"/>
 </style:style>
</office:styles>
<office:automatic-styles>
 <number:number-style style:name="N2">
  <number:number number:decimal-places="2" number:min-integer-digits="1"/>
 </number:number-style>
 <number:number-style style:name="N3">
  <number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/>
 </number:number-style>
 <number:percentage-style style:name="N10">
  <number:number number:decimal-places="0" number:min-integer-digits="1"/>
  <number:text>%</number:text>
 </number:percentage-style>
 <number:number-style style:name="N100">
  <number:number number:decimal-places="3" number:min-integer-digits="1"/>
 </number:number-style>
 <number:number-style style:name="N101">
  <number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/>
  <number:text> zł</number:text>
 </number:number-style>
 <number:date-style style:name="N102">
  <number:year number:style="long"/><number:text>-</number:text>
  <number:month number:style="long"/><number:text>-</number:text>
  <number:day number:style="long"/>
 </number:date-style>
 <style:style style:name="ceRed" style:family="table-cell" style:parent-style-name="Default">
  <style:text-properties style:font-name="Times New Roman" fo:font-size="14pt"
   fo:font-weight="bold" fo:color="#ff0000"/>
 </style:style>
 <style:style style:name="ceBlue" style:family="table-cell" style:parent-style-name="Default">
  <style:text-properties style:font-name="Courier New" fo:font-size="12pt"
   fo:font-style="italic" fo:color="#0000ff"/>
 </style:style>
 <style:style style:name="ceGreen" style:family="table-cell" style:parent-style-name="Default">
  <style:text-properties style:font-name="Arial" fo:font-size="8pt" fo:font-weight="bold"
   fo:font-style="italic" fo:color="#008000"/>
 </style:style>
 <style:style style:name="ceFixed2" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N2"/>
 <style:style style:name="ceThousands" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N3"/>
 <style:style style:name="cePercent" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N10"/>
 <style:style style:name="ceFixed3" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N100"/>
 <style:style style:name="ceZloty" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N101"/>
 <style:style style:name="ceDate" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N102"/>
 <style:style style:name="T1" style:family="text">
  <style:text-properties fo:font-weight="bold"/>
 </style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Arkusz1">
<table:table-column table:number-columns-repeated="4"/>
@ROWS@</table:table>
</office:spreadsheet></office:body>
</office:document>
""".replace("@ROWS@", body)
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(doc)

# The same sheet in Gnumeric's own file format: its reader of flat ODF files mixes up the
# italic attribute of cell styles, so Gnumeric gets a source it reads exactly.
def style(fmt="General", font="Arial", size=10, bold=0, italic=0, fore="0:0:0"):
    return ('<gnm:Style Format="%s" Fore="%s"><gnm:Font Unit="%d" Bold="%d" Italic="%d" '
            'Underline="0" StrikeThrough="0" Script="0">%s</gnm:Font></gnm:Style>'
            % (fmt.replace('"', "&quot;"), fore, size, bold, italic, font))

red = style(font="Times New Roman", size=14, bold=1, fore="FFFF:0:0")
blue = style(font="Courier New", size=12, italic=1, fore="0:0:FFFF")
green = style(size=8, bold=1, italic=1, fore="0:8080:0")
regions = [((0, 0, 255, 65535), style()), ((0, 0, 0, 0), red), ((0, 1, 0, 2), blue),
           ((0, 5, 0, 5), blue), ((0, 7, 0, 7), green),
           ((3, 0, 3, 0), style("0.00")), ((3, 1, 3, 1), style("#,##0")),
           ((3, 2, 3, 2), style("0%")), ((3, 3, 3, 3), style("0.000")),
           ((3, 4, 3, 4), style('#,##0.00" zł"')), ((3, 5, 3, 5), style("yyyy-mm-dd"))]
cells = [(0, 0, 60, "Zażółć gęślą jaźń", ""), (0, 1, 60, "Scalone komórki", ""),
         (1, 0, 60, "Łódź", ""), (2, 0, 60, "Łódź", ""), (3, 0, 60, utf16_long, ""),
         (4, 0, 60, ascii_long, ""), (5, 0, 60, "Łódź", ""),
         # Runs count UTF-8 bytes: "pogrubiony" is bytes 10 to 20.
         (6, 0, 60, "Zwykły i pogrubiony", ' ValueFormat="@[bold=1:10:20]"'),
         (7, 0, 60, "Kraków", ""),
         (0, 3, 40, "1234.5", ""), (1, 3, 40, "1234.5", ""), (2, 3, 40, "0.25", ""),
         (3, 3, 40, "3.14159", ""), (4, 3, 40, "1234.5", ""), (5, 3, 40, "45351", "")]
gnumeric = ['<?xml version="1.0" encoding="UTF-8"?>',
            '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">',
            '<gnm:SheetNameIndex><gnm:SheetName>Arkusz1</gnm:SheetName></gnm:SheetNameIndex>',
            '<gnm:Sheets><gnm:Sheet><gnm:Name>Arkusz1</gnm:Name>',
            '<gnm:MaxCol>3</gnm:MaxCol><gnm:MaxRow>7</gnm:MaxRow><gnm:Styles>']
for (c1, r1, c2, r2), st in regions:
    gnumeric.append('<gnm:StyleRegion startCol="%d" startRow="%d" endCol="%d" endRow="%d">%s'
                    '</gnm:StyleRegion>' % (c1, r1, c2, r2, st))
gnumeric.append('</gnm:Styles><gnm:Cells>')
for row, col, kind, value, extra in cells:
    gnumeric.append('<gnm:Cell Row="%d" Col="%d" ValueType="%d"%s>%s</gnm:Cell>'
                    % (row, col, kind, extra, value))
gnumeric.append('</gnm:Cells><gnm:MergedRegions><gnm:Merge>B1:C2</gnm:Merge></gnm:MergedRegions>')
gnumeric.append('</gnm:Sheet></gnm:Sheets></gnm:Workbook>')
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write("\n".join(gnumeric) + "\n")
PY

# --- LibreOffice: BIFF8 --------------------------------------------------------------------
# (LibreOffice 7.4 reads BIFF5 but no longer writes it: its "MS Excel 95" filter is import-only.)
convert() {  # extension:filter, output name
    local out="$work/out-$2"
    mkdir -p "$out"
    soffice -env:UserInstallation="$profile" --headless --convert-to "$1" --outdir "$out" \
        "$work/fixture.fods" >/dev/null
    cp "$out"/fixture.* "$work/$2"
}
convert "xls:MS Excel 97" fixture_lo_biff8.xls

# --- Gnumeric: BIFF8 and BIFF5 from the same workbook -------------------------------------
ssconvert -T Gnumeric_Excel:excel_biff8 "$work/fixture.gnumeric" "$work/fixture_gnumeric_biff8.xls" 2>/dev/null
ssconvert -T Gnumeric_Excel:excel_biff7 "$work/fixture.gnumeric" "$work/fixture_gnumeric_biff5.xls" 2>/dev/null

# --- LibreOffice: BIFF8 stored with the password "password" -------------------------------
setsid soffice -env:UserInstallation="$profile" --headless --invisible --norestore \
    --accept="pipe,name=orvella_fixtures_$$;urp;" >/dev/null 2>&1 &
office=$!
/usr/bin/python3 - "$work/fixture.fods" "$work/fixture_lo_biff8_password.xls" "orvella_fixtures_$$" <<'PY'
import sys, time, uno
from com.sun.star.beans import PropertyValue

def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p

source, target, pipe = sys.argv[1:4]
resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
    "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
for attempt in range(60):
    try:
        context = resolver.resolve(
            "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        break
    except Exception:
        time.sleep(1)
else:
    sys.exit("the office did not start")
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0,
                                   (prop("Hidden", True),))
doc.storeToURL(uno.systemPathToFileUrl(target),
               (prop("FilterName", "MS Excel 97"), prop("Password", "password")))
doc.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the bridge goes down with the office
PY
wait "$office" || true
office=""


# --- A whole workbook: sheets, every cell kind, formulas, print settings and more ---------
# Sheets "Dane", hidden "Ukryty" and "Q1 Sprzedaż"; the defined name Stawka = Dane!$B$4.
# Dane (the A1 text the tests expect of each formula follows "=" here):
#   A1 "Zażółć gęślą jaźń"  A2, A3 "Łódź"  A4 "Ala ma kota, a kot ma Alę; " twelve times
#   B1 1  B2 1234.5678  B3 -7  B4 0.1     C1 TRUE  C2 FALSE
#   D1 2024-02-29 (YYYY-MM-DD)  D2 2024-03-01 13:45 (YYYY-MM-DD HH:MM)  E1, E2 blank, yellow fill
#   F1 =B1+B2*2  F2 =-B3^2  F3 =B1%  F4 ="Ala ""ma"" kota"  F5 =""  F6 =B1>0  F7 =1/0
#   F8 =#N/A  F9 =MID(A1;2;3)  F10 =VLOOKUP(1;B1:B3;1;0)  F11 =VLOOKUP(1;B1:B3;1)
#   F12 =INDEX(B1:C3;2;1)  F13 =DATEDIF(D1;D2;"d")  F14 ='Q1 Sprzedaż'!A1*2
#   F15 =SUM(Ukryty!A1:A2)  F16 =SUM(B1:B2 B2:B3)  F17 =SUM((B1;B3))  F18 =Stawka*2
#   F19 {=SUM(B1:B3*2)} (array formula)  F20 =SUM({1;2|3;4})  G1:G5 =Bn*2+1 (alike: shared)
#   A10:B11 merged "Scalone"; A13 link to https://example.com/strona (tooltip "Podpowiedź"),
#   A14 link to cell Dane!A1, A15 link to the file ../dane/plik.xls
#   A16 "kot" with a list validation ("ala", "kot", "pies"; input title "Wybór", error
#   "Tylko z listy"), A17 3 with a whole-number validation between 1 and 10 (warning
#   "Od 1 do 10"); B16 10, B17 1 with two conditional formats (> 5 bold on green, between 0
#   and 2 italic on red); A20 "Po podziale" after a page break.
#   Column B 5 cm wide, column H hidden, row 3 1 cm high, row 12 hidden; frozen panes below
#   row 2 and right of column A (set in Gnumeric: LibreOffice's conversion keeps no view).
#   Page: A4 landscape, margins left 1.5 cm, right 1 cm, top 2.5 cm, bottom 2 cm, header
#   "Nagłówek Dane" (centre), footer "Stopka" (right).
# Ukryty: A1 10, A2 20.   Q1 Sprzedaż: A1 100, B1 "Sprzedaż".
# fixture_book_lo_biff8.xls (LibreOffice), fixture_book_lo_1904.xls (the same with dates from
# 1904), fixture_book_gnumeric_biff8.xls and fixture_book_gnumeric_biff5.xls (Gnumeric, from
# LibreOffice's file with the panes added, under a Polish locale of its own), and each as CSV
# by LibreOffice (every sheet, values as stored, UTF-8) as a second reading.
cat > "$work/make_book.py" <<'PY'
import sys
# Sheet "Dane" (A1 notation; formulas as the tests expect them back):
rows = {}
def put(ref, xml):
    col = ord(ref[0]) - 65
    row = int(ref[1:]) - 1
    rows.setdefault(row, {})[col] = xml
def s(ref, text, style=None):
    st = ' table:style-name="%s"' % style if style else ''
    put(ref, '<table:table-cell office:value-type="string"%s><text:p>%s</text:p></table:table-cell>' % (st, text))
def n(ref, value, style=None):
    st = ' table:style-name="%s"' % style if style else ''
    put(ref, '<table:table-cell office:value-type="float" office:value="%s"%s><text:p>%s</text:p></table:table-cell>' % (value, st, value))
def b(ref, value):
    put(ref, '<table:table-cell office:value-type="boolean" office:boolean-value="%s"><text:p>%s</text:p></table:table-cell>' % (value, value.upper()))
def d(ref, value, style):
    put(ref, '<table:table-cell office:value-type="date" office:date-value="%s" table:style-name="%s"><text:p>%s</text:p></table:table-cell>' % (value, style, value))
def f(ref, formula, extra=''):
    put(ref, '<table:table-cell table:formula="of:=%s"%s><text:p/></table:table-cell>' % (formula.replace('&', '&amp;').replace('"', '&quot;').replace('<', '&lt;').replace('>', '&gt;'), extra))
def link(ref, href, text, title):
    put(ref, '<table:table-cell office:value-type="string"><text:p><text:a xlink:href="%s" xlink:type="simple" office:title="%s">%s</text:a></text:p></table:table-cell>' % (href, title, text))
def blank(ref, style):
    put(ref, '<table:table-cell table:style-name="%s"/>' % style)

s("A1", "Zażółć gęślą jaźń"); s("A2", "Łódź"); s("A3", "Łódź"); s("A4", "Ala ma kota, a kot ma Alę; " * 12)
n("B1", "1"); n("B2", "1234.5678"); n("B3", "-7"); n("B4", "0.1")
b("C1", "true"); b("C2", "false")
d("D1", "2024-02-29", "ceDate"); d("D2", "2024-03-01T13:45:00", "ceDateTime")
blank("E1", "ceFill"); blank("E2", "ceFill")
f("F1", "[.B1]+[.B2]*2"); f("F2", "-[.B3]^2"); f("F3", "[.B1]%"); f("F4", '"Ala ""ma"" kota"')
f("F5", '""'); f("F6", "[.B1]>0"); f("F7", "1/0"); f("F8", "#N/A")
f("F9", "MID([.A1];2;3)"); f("F10", "VLOOKUP(1;[.B1:.B3];1;0)"); f("F11", "VLOOKUP(1;[.B1:.B3];1)")
f("F12", "INDEX([.B1:.C3];2;1)"); f("F13", 'DATEDIF([.D1];[.D2];"d")'); f("F14", "['Q1 Sprzedaż'.A1]*2")
f("F15", "SUM([$Ukryty.A1:.A2])"); f("F16", "SUM([.B1:.B2] ! [.B2:.B3])"); f("F17", "SUM([.B1]~[.B3])")
f("F18", "Stawka*2")
f("F19", "SUM([.B1:.B3]*2)", ' table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="1"')
f("F20", "SUM({1;2|3;4})")
for r in range(1, 6):
    f("G%d" % r, "[.B%d]*2+1" % r)
put("A10", '<table:table-cell office:value-type="string" table:number-columns-spanned="2" table:number-rows-spanned="2"><text:p>Scalone</text:p></table:table-cell>')
put("B10", '<table:covered-table-cell/>'); put("A11", '<table:covered-table-cell/>'); put("B11", '<table:covered-table-cell/>')
link("A13", "https://example.com/strona", "Strona", "Podpowiedź")
link("A14", "#Dane.A1", "Komórka", "")
link("A15", "../dane/plik.xls", "Plik", "")
put("A16", '<table:table-cell table:content-validation-name="val1" office:value-type="string"><text:p>kot</text:p></table:table-cell>')
put("A17", '<table:table-cell table:content-validation-name="val2" office:value-type="float" office:value="3"><text:p>3</text:p></table:table-cell>')
n("B16", "10", "ceCond"); n("B17", "1", "ceCond")
s("A20", "Po podziale")

row_styles = {2: "roTall", 11: "roHidden", 19: "roBreak"}
def table_rows(cells_by_row, last_row):
    out = []
    for r in range(last_row + 1):
        cells = cells_by_row.get(r, {})
        st = ' table:style-name="%s"' % row_styles[r] if r in row_styles and cells_by_row is rows else ' table:style-name="roDefault"'
        if r == 11 and cells_by_row is rows: st += ' table:visibility="collapse"'
        line = []
        last = max(cells) if cells else -1
        for c in range(last + 1):
            line.append(cells.get(c, '<table:table-cell/>'))
        if not line: line = ['<table:table-cell/>']
        out.append('<table:table-row%s>%s</table:table-row>' % (st, ''.join(line)))
    return '\n'.join(out)

dane = table_rows(rows, 19)
ukryty = '<table:table-row><table:table-cell office:value-type="float" office:value="10"><text:p>10</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell office:value-type="float" office:value="20"><text:p>20</text:p></table:table-cell></table:table-row>'
q1 = '<table:table-row><table:table-cell office:value-type="float" office:value="100"><text:p>100</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Sprzedaż</text:p></table:table-cell></table:table-row>'

null_date = sys.argv[2] if len(sys.argv) > 2 else ""
calc = '<table:calculation-settings><table:null-date table:date-value="%s"/></table:calculation-settings>' % null_date if null_date else ''

def split_entry(name):
    items = [("HorizontalSplitMode", "short", 2), ("VerticalSplitMode", "short", 2),
             ("HorizontalSplitPosition", "int", 1), ("VerticalSplitPosition", "int", 2),
             ("ActiveSplitRange", "short", 2), ("PositionLeft", "int", 0), ("PositionRight", "int", 1),
             ("PositionTop", "int", 0), ("PositionBottom", "int", 2)]
    return ('<config:config-item-map-entry config:name="%s">' % name +
            ''.join('<config:config-item config:name="%s" config:type="%s">%s</config:config-item>' % i for i in items) +
            '</config:config-item-map-entry>')

doc = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:settings><config:config-item-set config:name="ooo:view-settings">
<config:config-item-map-indexed config:name="Views"><config:config-item-map-entry>
<config:config-item config:name="ViewId" config:type="string">view1</config:config-item>
<config:config-item config:name="ActiveTable" config:type="string">Dane</config:config-item>
<config:config-item-map-named config:name="Tables">@SPLIT@</config:config-item-map-named>
</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set></office:settings>
<office:styles>
 <style:default-style style:family="table-cell"><style:text-properties style:font-name="Arial" fo:font-size="10pt"/></style:default-style>
 <style:style style:name="Default" style:family="table-cell"/>
 <style:style style:name="Dobry" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:background-color="#ccffcc"/><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="Zly" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:background-color="#ffcccc"/><style:text-properties fo:font-style="italic"/></style:style>
</office:styles>
<office:automatic-styles>
 <number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:date-style style:name="N2"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
 <style:style style:name="ceDate" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>
 <style:style style:name="ceDateTime" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N2"/>
 <style:style style:name="ceFill" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:background-color="#ffff00"/></style:style>
 <style:style style:name="ceList" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N0x" table:content-validation-name="val1"/>
 <style:style style:name="ceWhole" style:family="table-cell" style:parent-style-name="Default" table:content-validation-name="val2"/>
 <style:style style:name="ceCond" style:family="table-cell" style:parent-style-name="Default">
  <style:map style:condition="cell-content()&gt;5" style:apply-style-name="Dobry" style:base-cell-address="Dane.B16"/>
  <style:map style:condition="cell-content-is-between(0,2)" style:apply-style-name="Zly" style:base-cell-address="Dane.B16"/>
 </style:style>
 <style:style style:name="coDefault" style:family="table-column"><style:table-column-properties style:column-width="2.258cm"/></style:style>
 <style:style style:name="coWide" style:family="table-column"><style:table-column-properties style:column-width="5cm"/></style:style>
 <style:style style:name="roDefault" style:family="table-row"><style:table-row-properties style:row-height="0.452cm" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="roTall" style:family="table-row"><style:table-row-properties style:row-height="1cm" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="roHidden" style:family="table-row"><style:table-row-properties style:row-height="0.452cm" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="roBreak" style:family="table-row"><style:table-row-properties style:row-height="0.452cm" fo:break-before="page" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="taVisible" style:family="table" style:master-page-name="Poziomo"><style:table-properties table:display="true"/></style:style>
 <style:style style:name="taHidden" style:family="table" style:master-page-name="Default"><style:table-properties table:display="false"/></style:style>
 <style:page-layout style:name="pmLandscape">
  <style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape" fo:margin-top="2.5cm" fo:margin-bottom="2cm" fo:margin-left="1.5cm" fo:margin-right="1cm"/>
  <style:header-style><style:header-footer-properties fo:min-height="0.5cm" fo:margin-bottom="0.25cm"/></style:header-style>
  <style:footer-style><style:header-footer-properties fo:min-height="0.5cm" fo:margin-top="0.25cm"/></style:footer-style>
 </style:page-layout>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Default" style:page-layout-name="pmLandscape"/>
 <style:master-page style:name="Poziomo" style:page-layout-name="pmLandscape">
  <style:header><style:region-center><text:p>Nagłówek Dane</text:p></style:region-center></style:header>
  <style:footer><style:region-right><text:p>Stopka</text:p></style:region-right></style:footer>
 </style:master-page>
</office:master-styles>
<office:body><office:spreadsheet>
@CALC@
<table:content-validations>
 <table:content-validation table:name="val1" table:condition="of:cell-content-is-in-list(&quot;ala&quot;;&quot;kot&quot;;&quot;pies&quot;)" table:allow-empty-cell="true" table:base-cell-address="Dane.A16" table:display-list="unsorted">
  <table:help-message table:title="Wybór" table:display="true"><text:p>Wybierz z listy</text:p></table:help-message>
  <table:error-message table:message-type="stop" table:title="Błąd" table:display="true"><text:p>Tylko z listy</text:p></table:error-message>
 </table:content-validation>
 <table:content-validation table:name="val2" table:condition="of:cell-content-is-whole-number() and cell-content-is-between(1,10)" table:allow-empty-cell="false" table:base-cell-address="Dane.A17">
  <table:error-message table:message-type="warning" table:title="Uwaga" table:display="true"><text:p>Od 1 do 10</text:p></table:error-message>
 </table:content-validation>
</table:content-validations>
<table:table table:name="Dane" table:style-name="taVisible">
<table:table-column table:style-name="coDefault" table:default-cell-style-name="Default"/>
<table:table-column table:style-name="coWide" table:default-cell-style-name="Default"/>
<table:table-column table:style-name="coDefault" table:number-columns-repeated="5" table:default-cell-style-name="Default"/>
<table:table-column table:style-name="coDefault" table:visibility="collapse" table:default-cell-style-name="Default"/>
@DANE@
</table:table>
<table:table table:name="Ukryty" table:style-name="taHidden"><table:table-column/>@UKRYTY@</table:table>
<table:table table:name="Q1 Sprzedaż" table:style-name="taVisible"><table:table-column table:number-columns-repeated="2"/>@Q1@</table:table>
<table:named-expressions>
 <table:named-range table:name="Stawka" table:base-cell-address="$Dane.$A$1" table:cell-range-address="$Dane.$B$4"/>
</table:named-expressions>
</office:spreadsheet></office:body>
</office:document>
"""
doc = doc.replace("@SPLIT@", split_entry("Dane")).replace("@CALC@", calc).replace("@DANE@", dane).replace("@UKRYTY@", ukryty).replace("@Q1@", q1)
doc = doc.replace(' style:data-style-name="N0x"', '')
with open(sys.argv[1], "w", encoding="utf-8") as out:
    out.write(doc)
PY
/usr/bin/python3 "$work/make_book.py" "$work/book.fods"
/usr/bin/python3 "$work/make_book.py" "$work/book1904.fods" 1904-01-01
for b in book book1904; do
    soffice -env:UserInstallation="$profile" --headless --convert-to "xls:MS Excel 97" \
        --outdir "$work/out-book" "$work/$b.fods" >/dev/null
done
cp "$work/out-book/book.xls" "$work/fixture_book_lo_biff8.xls"
cp "$work/out-book/book1904.xls" "$work/fixture_book_lo_1904.xls"

# Gnumeric under pl_PL.UTF-8, made from Debian's locale sources into a folder of our own.
mkdir -p "$work/locale"
localedef -i pl_PL -f UTF-8 "$work/locale/pl_PL.UTF-8"
polish() { LOCPATH="$work/locale" LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 "$@"; }
polish ssconvert "$work/fixture_book_lo_biff8.xls" "$work/book.gnumeric" 2>/dev/null
/usr/bin/python3 - "$work/book.gnumeric" <<'PY'
import gzip, sys
path = sys.argv[1]
with gzip.open(path, "rt", encoding="utf-8") as f:
    xml = f.read()
# Frozen panes on the first sheet: rows 1-2 and column A stay.
xml = xml.replace('<gnm:SheetLayout TopLeft="A1"/>',
                  '<gnm:SheetLayout TopLeft="A1"><gnm:FreezePanes FrozenTopLeft="A1" '
                  'UnfrozenTopLeft="B3"/></gnm:SheetLayout>', 1)
with gzip.open(path, "wt", encoding="utf-8") as f:
    f.write(xml)
PY
polish ssconvert -T Gnumeric_Excel:excel_biff8 "$work/book.gnumeric" "$work/fixture_book_gnumeric_biff8.xls" 2>/dev/null
polish ssconvert -T Gnumeric_Excel:excel_biff7 "$work/book.gnumeric" "$work/fixture_book_gnumeric_biff5.xls" 2>/dev/null

# The second reading: LibreOffice's CSV of every sheet (values as stored, not as shown).
csv_of() {  # workbook file in $work or $here, output prefix
    local out="$work/out-csv-$2"
    mkdir -p "$out"
    soffice -env:UserInstallation="$profile" --headless \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$out" "$1" >/dev/null
    for f in "$out"/*.csv; do cp "$f" "$here/csv/$2-${f##*-}"; done
}
mkdir -p "$here/csv"
for f in fixture_book_lo_biff8 fixture_book_lo_1904 fixture_book_gnumeric_biff8 fixture_book_gnumeric_biff5; do
    cp "$work/$f.xls" "$here/$f.xls"
    csv_of "$here/$f.xls" "$f"
done

for f in fixture_lo_biff8.xls fixture_gnumeric_biff8.xls \
         fixture_gnumeric_biff5.xls fixture_lo_biff8_password.xls; do
    cp "$work/$f" "$here/$f"
done
ls -l "$here"/fixture_*.xls

recmodel_fixtures

# The second reading of the other workbooks here (the encrypted one needs its password).
for f in "$here"/*.xls "$here"/*.XLS; do
    name=$(basename "$f"); name=${name%.*}
    case "$name" in *password*|fixture_book_*) continue ;; esac
    csv_of "$f" "$name"
done
ls -l "$here"/csv

# --- Drawing fixtures (drawing_lo.xls) -------------------------------------------------------
# LibreOffice Calc writes BIFF8 from a flat ODF sheet "Rysunki": notes on A1 (author "Łucja
# Nowak", shown), A2 ("Orvella") and A3 ("Żaneta"), each "Notatka <n>: zażółć gęślą jaźń"; a text
# box holding "Pole tekstowe 0001 – źdźbło. " … "… 0200 – źdźbło. " (5,800 characters, 11,600
# bytes in UTF-16: more than one TXO chunk); a rectangle and a line; drawing.wmf (made by
# LibreOffice Draw from an SVG written here) as a picture. The tests check drawing_lo.xls against
# these values, and drawing.wmf's bytes against the picture stored.
drawing_fixtures() {
    cat > "$work/drawing.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="4cm" height="3cm" viewBox="0 0 400 300">
<rect x="10" y="10" width="380" height="280" fill="#3366cc" stroke="#000000" stroke-width="4"/>
<circle cx="200" cy="150" r="90" fill="#ffcc00"/>
</svg>
SVG
    mkdir -p "$work/out-draw"
    soffice -env:UserInstallation="$profile" --headless --convert-to wmf --outdir "$work/out-draw" \
        "$work/drawing.svg" >/dev/null
    /usr/bin/python3 - "$work" <<'PYEOF'
import base64, sys
out_dir = sys.argv[1]
wmf = open(out_dir + "/out-draw/drawing.wmf", "rb").read()
box_text = "".join("Pole tekstowe %04d – źdźbło. " % i for i in range(1, 201))
notes = [("Łucja Nowak", True), ("Orvella", False), ("Żaneta", False)]
rows = []
for r, (author, shown) in enumerate(notes, 1):
    ann = ('<office:annotation%s><dc:creator>%s</dc:creator><text:p>Notatka %d: zażółć gęślą jaźń</text:p>'
           '</office:annotation>' % (' office:display="true"' if shown else "", author, r))
    rows.append('<table:table-row><table:table-cell office:value-type="float" office:value="%d">%s'
                '<text:p>%d</text:p></table:table-cell></table:table-row>' % (r, ann, r))
shapes = ('<table:shapes>'
          '<draw:frame draw:name="Pole" svg:width="6cm" svg:height="3cm" svg:x="4cm" svg:y="0.5cm">'
          '<draw:text-box><text:p>%s</text:p></draw:text-box></draw:frame>'
          '<draw:rect draw:name="Prostokąt" svg:width="3cm" svg:height="2cm" svg:x="11cm" svg:y="0.5cm"/>'
          '<draw:line draw:name="Linia" svg:x1="4cm" svg:y1="5cm" svg:x2="9cm" svg:y2="7cm"/>'
          '<draw:frame draw:name="Rysunek WMF" svg:width="4cm" svg:height="3cm" svg:x="11cm" svg:y="4cm">'
          '<draw:image loext:mime-type="image/x-wmf"><office:binary-data>%s</office:binary-data></draw:image>'
          '</draw:frame></table:shapes>' % (box_text, base64.b64encode(wmf).decode()))
doc = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Rysunki">@SHAPES@<table:table-column/>@ROWS@</table:table>
</office:spreadsheet></office:body>
</office:document>
""".replace("@ROWS@", "".join(rows)).replace("@SHAPES@", shapes)
open(out_dir + "/drawing_lo.fods", "w", encoding="utf-8").write(doc)
PYEOF
    soffice -env:UserInstallation="$profile" --headless --convert-to "xls:MS Excel 97" --outdir "$work/out-draw" \
        "$work/drawing_lo.fods" >/dev/null
    cp "$work/out-draw/drawing_lo.xls" "$here/"
    cp "$work/out-draw/drawing.wmf" "$here/drawing.wmf"
    csv_of "$here/drawing_lo.xls" drawing_lo
    ls -l "$here/drawing_lo.xls" "$here/drawing.wmf"
}
drawing_fixtures
chart_fixtures
line_chart_fixture
calc_fixtures
gnumeric_controls_fixtures
object_fixtures
# --- End of the drawing fixtures -------------------------------------------------------------
