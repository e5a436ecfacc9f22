#!/usr/bin/env bash
# Has LibreOffice read the files the grid saves and compares what it shows with what the grid
# shows; has Gnumeric read its shapes, and xlrd its fonts and column widths. Not run by the tests
# or CI. It runs test_grid_core with OV_GRID_WRITTEN_DIR set, so that
# GridXls.SavedFilesComeWithWhatTheGridShows keeps type 4 (every sheet), type 2 (the active
# sheet), type 3 (the first sheet as text) and the grid's shown text of each sheet (and the
# shapes, charts, fonts and widths tests their files, and FileRule the workbook saved in manual
# calculation); then LibreOffice Calc under a pl-PL profile
# converts each file to tab-separated CSV, values as shown, and each sheet must equal the grid's.
#
# Three differences are LibreOffice's reading, not the files': it turns an .xls Boolean (a
# BOOLERR record, or a formula's cached Boolean) into a number shown through the general format as
# 1 or 0, even when the cell's format is one that shows words (tried: "PRAWDA";"PRAWDA";"FAŁSZ" is
# read but not applied); and it reads the shown "1 234,50" of a text file back as the number
# 1234,5 in its general format (a text file keeps no formats).
#
# Its output of the last run is kept in check-saved.out.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), gnumeric, python3-xlrd. Usage:
#   tests/data/grid/check-saved.sh <build dir>   (e.g. build/test)
set -uo pipefail

build=${1:?usage: check-saved.sh <build dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/written" "$work/csv" "$work/prof/user"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat > "$work/prof/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>pl-PL</value></prop></item>
</oor:items>
XCU

OV_GRID_WRITTEN_DIR="$work/written" "$build/tests/grid/core/test_grid_core" \
    --gtest_filter='GridXls.SavedFilesComeWithWhatTheGridShows:GridXls.ShapesAndPicturesOfEveryStoredKindAreWritten:GridXls.ChartsScaleTheirAxesAndNameTheirCategories:GridXls.BoldFontsAndDefaultWidthsReadBackAsWritten:FileRule.ASaveInManualCalculationWritesCurrentResultsAndTheMode' \
    > "$work/test.log" 2>&1 || fail "test_grid_core (see its log)"

# Every sheet as tab-separated UTF-8 text, values as shown; text files are read tab-separated.
to_csv() {  # file, output folder[, input filter]
    mkdir -p "$2"
    soffice -env:UserInstallation="file://$work/prof" --headless ${3:+--infilter="$3"} --convert-to \
        'csv:Text - txt - csv (StarCalc):9,0,76,1,,1045,false,true,true,false,false,-1' \
        --outdir "$2" "$1" > /dev/null 2>&1
}
# LibreOffice's sheet text without the trailing empty cells and rows it may add.
trimmed() { sed -e 's/\t*$//' "$1" | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'; }

compare() {  # LibreOffice's CSV, the grid's shown text, label
    if [ ! -e "$1" ]; then
        fail "$3: LibreOffice wrote no CSV"
    elif ! diff <(trimmed "$1") <(trimmed "$2") > "$work/diff" 2>&1; then
        fail "$3 differs from what the grid shows:"
        cat "$work/diff"
    else
        echo "ok: $3"
    fi
}

w=$work/written
to_csv "$w/grid-type4.xls" "$work/csv/type4"
to_csv "$w/grid-type2.xls" "$work/csv/type2"
to_csv "$w/grid-type3.txt" "$work/csv/type3" 'Text - txt - csv (StarCalc):9,34,76,1,,1045'
compare "$work/csv/type4/grid-type4-Dane.csv" "$w/grid-shown-Dane.tsv" "type 4, sheet Dane"
compare "$work/csv/type4/grid-type4-Wyniki.csv" "$w/grid-shown-Wyniki.tsv" "type 4, sheet Wyniki"
# Type 2 holds only "Wyniki": its references to "Dane" are #REF! there, so only its own cells compare.
compare <(cut -f2 "$work/csv/type2/grid-type2-Wyniki.csv") <(cut -f2 "$w/grid-shown-Wyniki.tsv") \
    "type 2, column B of Wyniki"
type3=$(ls "$work"/csv/type3/*.csv 2> /dev/null | head -1)
compare "${type3:-$work/none}" "$w/grid-shown-Dane.tsv" "type 3 (text) of Dane"

# The picture of "Dane" comes through as an image of the sheet.
soffice -env:UserInstallation="file://$work/prof" --headless --convert-to fods --outdir "$work/fods" \
    "$w/grid-type4.xls" > /dev/null 2>&1
if grep -q '<draw:image' "$work/fods/grid-type4.fods" 2> /dev/null; then
    echo "ok: type 4 picture"
else
    fail "type 4: LibreOffice shows no picture"
fi

# The shapes file: a line, an arc, a rectangle, an ellipse, a text box with its text, a checked
# check box linked to C3, a bitmap, a metafile, a triangle, a button, a combo box over H1:H3
# linked to D4, a GIF picture (stored as PNG), a column chart of J1:K3 and a pie of J1:J3.
soffice -env:UserInstallation="file://$work/prof" --headless --convert-to fods --outdir "$work/fods" \
    "$w/grid-shapes.xls" > /dev/null 2>&1
shapes=$work/fods/grid-shapes.fods
for element in '<draw:line' 'draw:type="rectangle"' 'draw:type="ellipse"' 'fill-color="#ffff00"' 'Zażółć gęślą jaźń' \
    'draw:enhanced-path="M 0 0 L 21600 0 10800 21600 Z N"' \
    '<form:checkbox [^>]*form:label="Zgoda"[^>]*form:linked-cell="Arkusz1.C3" form:state="checked"' \
    '<form:button [^>]*form:label="Oblicz"' \
    'chart:class="chart:bar"' 'chart:class="chart:circle"' \
    'chart:values-cell-range-address="Arkusz1.K1:Arkusz1.K3"' \
    '<form:listbox [^>]*form:dropdown="true"[^>]*form:linked-cell="Arkusz1.D4"[^>]*form:source-cell-range="Arkusz1.H1:Arkusz1.H3"'; do
    if grep -q "$element" "$shapes" 2> /dev/null; then echo "ok: shapes file has $element"; else fail "shapes file: no $element"; fi
done
images=$(grep -o '<draw:image' "$shapes" 2> /dev/null | wc -l)
[ "$images" -ge 3 ] && echo "ok: shapes file has $images pictures" || fail "shapes file: $images pictures, not 3"

# Gnumeric reads the shapes file whole: it calls a file with a shape's properties out of order
# corrupted ("Pids not monotonic") and drops every control and shape then.
ssconvert --export-type=Gnumeric_XmlIO:sax "$w/grid-shapes.xls" "$work/shapes.gnumeric" > "$work/ssconvert.log" 2>&1
if grep -qiE 'corrupt|monotonic' "$work/ssconvert.log"; then
    fail "Gnumeric: $(head -3 "$work/ssconvert.log")"
else
    echo "ok: Gnumeric reads the shapes file without a complaint"
fi
for element in SheetWidgetCheckbox SheetWidgetButton SheetWidgetCombo SheetObjectGraph SheetObjectFilled; do
    if zcat -f "$work/shapes.gnumeric" 2> /dev/null | grep -q "<gnm:$element"; then
        echo "ok: Gnumeric shows the shapes file's $element"
    else
        fail "Gnumeric: the shapes file has no $element"
    fi
done

# The charts file: A1:A4 month names, B1:B4 and C1:C4 numbers; charts over A1:B4, A1:C4, B1:C4 and
# A1:A4. The value axes scale themselves (no fixed bounds), and the month names are the
# categories of the first two.
soffice -env:UserInstallation="file://$work/prof" --headless --convert-to fods --outdir "$work/fods" \
    "$w/grid-charts.xls" > /dev/null 2>&1
charts=$work/fods/grid-charts.fods
categories=$(grep -o '<chart:categories table:cell-range-address="Arkusz1.A1:Arkusz1.A4"' "$charts" 2> /dev/null | wc -l)
[ "$categories" = 2 ] && echo "ok: charts file has the month names as categories twice" ||
    fail "charts file: the month names are categories $categories times, not 2"
if grep -qE 'chart:(minimum|maximum)="0"' "$charts" 2> /dev/null || ! grep -q 'chart:class="chart:bar"' "$charts"; then
    fail "charts file: an axis fixed at 0 (or no chart)"
else
    echo "ok: charts file's value axes scale themselves"
fi
for element in 'chart:values-cell-range-address="Arkusz1.B1:Arkusz1.B4"' \
    'chart:values-cell-range-address="Arkusz1.C1:Arkusz1.C4"' 'chart:values-cell-range-address="Arkusz1.A1:Arkusz1.A4"'; do
    if grep -q "$element" "$charts" 2> /dev/null; then echo "ok: charts file has $element"; else fail "charts file: no $element"; fi
done

# xlrd reads the bold font of B2 of "Dane" by its flag, and the default width of the columns.
/usr/bin/python3 - "$w/grid-fonts-widths.xls" <<'PY' || fail "xlrd: fonts or widths"
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
bad = [f.name for f in book.font_list if (f.weight >= 700) != bool(f.bold)]
bold = book.font_list[book.xf_list[book.sheet_by_name("Dane").cell_xf_index(1, 1)].font_index]
print("ok: xlrd reads B2 of Dane bold" if bold.bold else "FAIL: xlrd reads B2 of Dane plain")
for sheet in book.sheets():
    print("ok: xlrd reads the default width of %s: %s, %s characters" % (sheet.name, sheet.standardwidth, sheet.defcolwidth))
sys.exit(1 if bad or not bold.bold or any(s.standardwidth != 2340 for s in book.sheets()) else 0)
PY

# The workbook saved in manual calculation after A1 was typed 8 (D1 =1/A1, E1 =D1*10): each reader
# reads the results the save calculated, not the stale 0,5 and 5; Gnumeric takes the manual
# calculation (LibreOffice takes no calculation mode from an .xls, and writes none; xlrd reads none).
to_csv "$w/grid-manual.xls" "$work/csv/manual"
manual=$(head -1 "$work/csv/manual/grid-manual-Dane.csv" 2> /dev/null | cut -f1,4,5)
[ "$manual" = $'8\t0,125\t1,25' ] && echo "ok: LibreOffice reads the manual workbook's calculated results" ||
    fail "LibreOffice reads the manual workbook's A1, D1, E1 as: $manual"
ssconvert --export-type=Gnumeric_XmlIO:sax "$w/grid-manual.xls" "$work/manual.gnumeric" > /dev/null 2>&1
if zcat -f "$work/manual.gnumeric" 2> /dev/null | grep -q '<gnm:Calculation ManualRecalc="1"'; then
    echo "ok: Gnumeric opens the manual workbook in manual calculation"
else
    fail "Gnumeric: the manual workbook is not in manual calculation"
fi
/usr/bin/python3 - "$w/grid-manual.xls" <<'PY' || fail "xlrd: the manual workbook's results"
import sys, xlrd
row = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).row_values(0)
print("ok: xlrd reads the manual workbook's D1 and E1 as %s and %s" % (row[3], row[4]))
sys.exit(0 if row[3] == 0.125 and row[4] == 1.25 else 1)
PY

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
