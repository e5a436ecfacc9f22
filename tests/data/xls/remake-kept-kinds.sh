#!/usr/bin/env bash
# Remakes kinds_lo.xls: a workbook LibreOffice Calc writes with one of each kind of content the
# grid does not carry or keeps only as the file had it. Not run by the tests or CI.
#   "Sprzedaż" A1:C7  a table (Region, Miesiąc, Kwota) under an autofilter, the print area
#                     A1:C7 and a conditional format on C2:C7 (over 100: the style "Bad")
#              E1:F1, E3:E4  two merged areas
#              E6, E7 two hyperlinks (URL fields)
#   "Zestawienie" A1  a pivot table of the table: Kwota summed by Region
#   document properties: title "Sprzedaż kwartalna", author "Anna Nowak"
# The tests in tests/rubrikant/dropped_objects_test.cpp count them: change both together.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3-uno.
# Usage: tests/data/xls/remake-kept-kinds.sh   (writes into the folder of this script)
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

setsid soffice -env:UserInstallation="file://$work/profile" --headless --invisible --norestore \
    --accept="pipe,name=orvella_kinds_$$;urp;" >/dev/null 2>&1 &
office=$!
/usr/bin/python3 - "$work/kinds_lo.xls" "orvella_kinds_$$" <<'PY'
import sys, time, uno
from com.sun.star.beans import PropertyValue
from com.sun.star.table import CellRangeAddress, CellAddress
from com.sun.star.sheet.ConditionOperator import GREATER
from com.sun.star.sheet.DataPilotFieldOrientation import ROW, DATA
from com.sun.star.sheet.GeneralFunction import SUM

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
sheet.Name = "Sprzedaż"
rows = [("Region", "Miesiąc", "Kwota"), ("Północ", "Sty", 120), ("Południe", "Sty", 80),
        ("Północ", "Lut", 95), ("Południe", "Lut", 140), ("Północ", "Mar", 60), ("Południe", "Mar", 110)]
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        cell = sheet.getCellByPosition(c, r)
        if isinstance(v, str):
            cell.String = v
        else:
            cell.Value = v

def area(sheet_index, c1, r1, c2, r2):
    a = CellRangeAddress()
    a.Sheet, a.StartColumn, a.StartRow, a.EndColumn, a.EndRow = sheet_index, c1, r1, c2, r2
    return a

table = area(0, 0, 0, 2, 6)
# The autofilter of the sheet's own (unnamed) range, as a user sets it on a selection: the file
# format keeps autofilters of such ranges only.
controller = doc.CurrentController
controller.select(sheet.getCellRangeByName("A1:C7"))
dispatcher = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", context)
dispatcher.executeDispatch(controller.Frame, ".uno:DataFilterAutoFilter", "", 0, ())
sheet.setPrintAreas((table,))

amounts = sheet.getCellRangeByName("C2:C7")
formats = amounts.ConditionalFormat
formats.addNew((prop("Operator", GREATER), prop("Formula1", "100"), prop("StyleName", "Bad")))
amounts.ConditionalFormat = formats

sheet.getCellRangeByName("E1").String = "Scalone"
sheet.getCellRangeByName("E1:F1").merge(True)
sheet.getCellRangeByName("E3").String = "Pionowo"
sheet.getCellRangeByName("E3:E4").merge(True)

for name, url in (("E6", "https://example.com/raport"), ("E7", "https://example.com/cennik")):
    cell = sheet.getCellRangeByName(name)
    field = doc.createInstance("com.sun.star.text.TextField.URL")
    field.URL = url
    field.Representation = url.rsplit("/", 1)[1]
    cell.Text.insertTextContent(cell.Text.createTextCursor(), field, False)

doc.Sheets.insertNewByName("Zestawienie", 1)
pivots = doc.Sheets.getByIndex(1).DataPilotTables
descriptor = pivots.createDataPilotDescriptor()
descriptor.SourceRange = table
fields = descriptor.DataPilotFields
fields.getByIndex(0).Orientation = ROW
amount = fields.getByIndex(2)
amount.Orientation = DATA
amount.Function = SUM
place = CellAddress()
place.Sheet, place.Column, place.Row = 1, 0, 0
pivots.insertNewByName("Przestawna", place, descriptor)

doc.DocumentProperties.Title = "Sprzedaż kwartalna"
doc.DocumentProperties.Author = "Anna Nowak"
doc.storeToURL(uno.systemPathToFileUrl(target), (prop("FilterName", "MS Excel 97"),))
doc.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the bridge goes down with the office
PY
wait "$office" || true
office=""
cp "$work/kinds_lo.xls" "$here/"
# LibreOffice's reading of every sheet, which the reader's tests compare cell by cell.
mkdir -p "$work/out-csv" "$here/csv"
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir "$work/out-csv" "$here/kinds_lo.xls" >/dev/null
cp "$work/out-csv/"kinds_lo-*.csv "$here/csv/"
ls -l "$here/kinds_lo.xls" "$here/csv/"kinds_lo-*.csv
