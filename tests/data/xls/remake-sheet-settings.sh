#!/usr/bin/env bash
# Remakes settings_lo.xls: a workbook LibreOffice Calc writes with the sheet settings the grid
# does not carry. Not run by the tests or CI.
#   "Plan"  A1:B6 a list (Zadanie, Godziny); a data validation on B2:B6 (whole numbers 0-40);
#           rows 3-5 grouped (frozen panes: fixture_book_gnumeric_biff8.xls has them)
#   "Stawki" A1:B3 a small table, the sheet protected (no password)
# The tests in tests/rubrikant/dropped_objects_test.cpp count them: change both together.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), python3-uno.
# Usage: tests/data/xls/remake-sheet-settings.sh   (writes into the folder of this script)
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
    --accept="pipe,name=orvella_settings_$$;urp;" >/dev/null 2>&1 &
office=$!
/usr/bin/python3 - "$work/settings_lo.xls" "orvella_settings_$$" <<'PY'
import sys, time, uno
from com.sun.star.beans import PropertyValue
from com.sun.star.table import CellRangeAddress
from com.sun.star.table.TableOrientation import ROWS
from com.sun.star.sheet.ValidationType import WHOLE
from com.sun.star.sheet.ConditionOperator import BETWEEN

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

def fill(sheet, rows):
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            cell = sheet.getCellByPosition(c, r)
            if isinstance(v, str):
                cell.String = v
            else:
                cell.Value = v

plan = doc.Sheets.getByIndex(0)
plan.Name = "Plan"
fill(plan, [("Zadanie", "Godziny"), ("Projekt", 12), ("Testy", 8), ("Wdrożenie", 6), ("Szkolenie", 4),
            ("Razem", 30)])
hours = plan.getCellRangeByName("B2:B6")
validation = hours.Validation
validation.Type = WHOLE
validation.Operator = BETWEEN
validation.Formula1 = "0"
validation.Formula2 = "40"
validation.ShowErrorMessage = True
hours.Validation = validation
grouped = CellRangeAddress()
grouped.Sheet, grouped.StartColumn, grouped.StartRow, grouped.EndColumn, grouped.EndRow = 0, 0, 2, 1, 4
plan.group(grouped, ROWS)

doc.Sheets.insertNewByName("Stawki", 1)
rates = doc.Sheets.getByIndex(1)
fill(rates, [("Rola", "Stawka"), ("Analityk", 120), ("Tester", 90)])
rates.protect("")

doc.storeToURL(uno.systemPathToFileUrl(target), (prop("FilterName", "MS Excel 97"),))
doc.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the bridge goes down with the office
PY
wait "$office" || true
office=""
cp "$work/settings_lo.xls" "$here/"
# LibreOffice's reading of every sheet, which the reader's tests compare cell by cell.
mkdir -p "$work/out-csv" "$here/csv"
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir "$work/out-csv" "$here/settings_lo.xls" >/dev/null
cp "$work/out-csv/"settings_lo-*.csv "$here/csv/"
ls -l "$here/settings_lo.xls" "$here/csv/"settings_lo-*.csv
