#!/usr/bin/env python3
"""Compares a workbook with its copy saved by Rubrikant, as outside readers see both.

    check-kept-workbooks.py xlrd ORIGINAL COPY
    check-kept-workbooks.py fods ORIGINAL.fods COPY.fods
    check-kept-workbooks.py csv ORIGINAL-FOLDER COPY-FOLDER

xlrd: every cell's type and value, dates as the date they mean in each file's date system.
fods (LibreOffice's flat ODF export): every cell's shown text, its formula or none, its dates.
csv (Gnumeric's text export, one file "<index>_<sheet>.csv" per sheet, values as shown): every
cell's shown text.
Sheets are paired by name, else by position (a copy leaves out sheets the grid cannot hold, and
names a sheet as the office suite read it). Prints one line: "cells E/N formulas F/G dates D/T
extra X differ C unknown U" (cells and dates equal of the original's, formulas still formulas of
the original's formulas (fods only), cells the original has not, cells read differently (those of
the original read otherwise or missing, and the extra ones), and of those the ones the copy shows
as a call of a function the reader does not know, #ADDIN?, #NAME? or #MACRO?, where the original
showed something else), then a line per difference (at most 10)."""
import csv
import os
import sys

UNKNOWN_FUNCTION = ("#ADDIN?", "#NAME?", "#MACRO?")
import xml.etree.ElementTree as ET


def col_name(n):
    s = ""
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def xlrd_cells(path):
    import xlrd
    book = xlrd.open_workbook(path)
    cells = {}
    for sheet in book.sheets():
        si = sheet.name
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                value = cell.value
                date = cell.ctype == xlrd.XL_CELL_DATE
                if date:
                    try:
                        value = xlrd.xldate_as_tuple(cell.value, book.datemode)
                    except Exception:
                        value = ("bad date", cell.value)
                cells.setdefault(si, {})["%s%d" % (col_name(c), r + 1)] = (cell.ctype, value, None, date)
    return cells


def fods_cells(path):
    T = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
    O = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
    cells = {}
    # The sheets' own cells alone: a chart drawn on a sheet holds a table of its data too.
    root = ET.parse(path).getroot()
    D = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
    for parent in list(root.iter()):
        for child in list(parent):
            if child.tag in ("{%s}shapes" % T, "{%s}frame" % D):
                parent.remove(child)
    for sheet in root.find("{%s}body/{%s}spreadsheet" % (O, O)).findall("{%s}table" % T):
        si = sheet.get("{%s}name" % T)
        cells[si] = {}
        row = 0
        for tr in sheet.iter("{%s}table-row" % T):
            repeat_r = int(tr.get("{%s}number-rows-repeated" % T, "1"))
            col = 0
            for cell in tr:
                if not cell.tag.endswith("table-cell"):
                    continue
                repeat_c = int(cell.get("{%s}number-columns-repeated" % T, "1"))
                kind = cell.get("{%s}value-type" % O)
                formula = cell.get("{%s}formula" % T)
                if kind or formula:
                    text = "\n".join("".join(p.itertext()) for p in cell if p.tag.endswith("}p"))
                    date = cell.get("{%s}date-value" % O) if kind == "date" else None
                    for rr in range(min(repeat_r, 1000)):
                        for cc in range(min(repeat_c, 256)):
                            key = "%s%d" % (col_name(col + cc), row + rr + 1)
                            cells[si][key] = (kind, text, formula, date)
                col += repeat_c
            row += repeat_r
    return cells


def csv_cells(folder):
    cells = {}
    files = []
    for name in os.listdir(folder):
        index, _, sheet = name[:-len(".csv")].partition("_")
        if name.endswith(".csv") and index.isdigit():
            files.append((int(index), sheet, name))
    for _, sheet, name in sorted(files):
        cells[sheet] = {}
        with open(os.path.join(folder, name), encoding="utf-8", newline="") as f:
            for r, row in enumerate(csv.reader(f)):
                for c, text in enumerate(row):
                    if text != "":
                        cells[sheet]["%s%d" % (col_name(c), r + 1)] = ("text", text, None, None)
    return cells


def shown(cell):
    """The text or value a reader shows of a cell, for the unknown-function errors."""
    if cell is None:
        return None
    if cell[0] == 5 and not isinstance(cell[1], str):  # xlrd: an error code
        import xlrd
        return xlrd.error_text_from_code.get(cell[1])
    return cell[1]


def main():
    mode, original, copy = sys.argv[1:4]
    read = {"xlrd": xlrd_cells, "fods": fods_cells, "csv": csv_cells}[mode]
    sheets_before, sheets_after = read(original), read(copy)
    names_after = list(sheets_after)
    before, after = {}, {}
    for i, name in enumerate(sheets_before):
        paired = len(names_after) == len(sheets_before)
        other = name if name in sheets_after else names_after[i] if paired else None
        for key, cell in sheets_before[name].items():
            before["%s!%s" % (name, key)] = cell
        for key, cell in sheets_after.get(other, {}).items():
            after["%s!%s" % (name, key)] = cell
    equal = formulas = kept = dates = dates_equal = unknown = 0
    differences = []
    for key, (kind, value, formula, date) in sorted(before.items()):
        other = after.get(key)
        if mode == "xlrd":
            same = other is not None and other[:2] == (kind, value)
        else:
            same = other is not None and other[0] == kind and other[1] == value and other[3] == date
        equal += same
        if not same:
            differences.append("%s: %r -> %r" % (key, (kind, value), other and other[:2]))
            unknown += shown(other) in UNKNOWN_FUNCTION and shown(other) != shown((kind, value))
        if formula:
            formulas += 1
            if other and other[2]:
                kept += 1
            else:
                differences.append("%s: formula %s no longer a formula" % (key, formula))
        if date:
            dates += 1
            dates_equal += other is not None and other[3] == date and other[1] == value
    extra = [k for k in after if k not in before]
    for key in extra:
        differences.append("%s: new cell %r" % (key, after[key][:2]))
        unknown += shown(after[key]) in UNKNOWN_FUNCTION
    # Neither xlrd nor the text export gives formulas: only LibreOffice's flat ODF counts them.
    counted = " formulas %d/%d" % (kept, formulas) if mode == "fods" else ""
    print("cells %d/%d%s dates %d/%d extra %d differ %d unknown %d" % (
        equal, len(before), counted, dates_equal, dates, len(extra), len(before) - equal + len(extra), unknown))
    for line in differences[:10]:
        print("  " + line)


main()
