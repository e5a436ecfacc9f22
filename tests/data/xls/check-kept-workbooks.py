#!/usr/bin/env python3
"""Compares a workbook with its copy saved by Rubrikant, as outside readers see both.

    check-kept-workbooks.py xlrd ORIGINAL COPY
    check-kept-workbooks.py fods ORIGINAL.fods COPY.fods

xlrd: every cell's type and value, dates as the date they mean in each file's date system.
fods (LibreOffice's flat ODF export): every cell's shown text, its formula or none, its dates.
Sheets are paired by name, else by position (a copy leaves out sheets the grid cannot hold, and
names a sheet as the office suite read it). Prints one line: "cells E/N formulas F/G dates D/T extra X" (cells
and dates equal of the original's, formulas still formulas of the original's formulas (fods only),
cells the original has not), then a line per difference (at most 10)."""
import sys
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


def main():
    mode, original, copy = sys.argv[1:4]
    read = xlrd_cells if mode == "xlrd" else fods_cells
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
    equal = formulas = kept = dates = dates_equal = 0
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
    # xlrd reads no formulas: only LibreOffice's reading counts them.
    counted = "" if mode == "xlrd" else " formulas %d/%d" % (kept, formulas)
    print("cells %d/%d%s dates %d/%d extra %d" % (equal, len(before), counted, dates_equal, dates, len(extra)))
    for line in differences[:10]:
        print("  " + line)


main()
