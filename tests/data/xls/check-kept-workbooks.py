#!/usr/bin/env python3
"""Compares a workbook with its copy saved by Rubrikant, as outside readers see both.

    check-kept-workbooks.py xlrd ORIGINAL COPY
    check-kept-workbooks.py fods ORIGINAL.fods COPY.fods
    check-kept-workbooks.py csv ORIGINAL-FOLDER COPY-FOLDER
    check-kept-workbooks.py kinds ORIGINAL COPY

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
showed something else), then a line per difference (at most 10).
kinds: what the grid may not keep, counted in the records of both files: "merged A>B hyperlinks
A>B conditional A>B autofilters A>B pivot A>B print-areas A>B print-titles A>B validations A>B
protected-sheets A>B frozen-panes A>B outlined-sheets A>B sheets-hidden A>B sheets-very-hidden A>B
tab-colours A>B landscape-pages A>B unprinted-setups A>B properties A>B" (print areas and titles
defined as an area, not as an error alone; protected to outlined sheets with each, validations
records; sheets hidden and very hidden, tabs of a colour, worksheets whose setup says landscape
with printer settings and an orientation, and setups without printer settings, which print
portrait), the last the document's property streams (SummaryInformation, DocumentSummaryInformation),
followed by "same" when the copy holds them byte for byte, then the title and author of each."""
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


PROPERTY_STREAMS = ("\x05SummaryInformation", "\x05DocumentSummaryInformation")


def file_parts(path):
    """The workbook stream's bytes and the property streams of a file (a plain record file of
    an older version has none)."""
    from xlrd import compdoc
    data = open(path, "rb").read()
    if data[:8] != compdoc.SIGNATURE:
        return data, {}
    doc = compdoc.CompDoc(data, logfile=open(os.devnull, "w"))
    stream = None
    for name in ("Workbook", "Book", "WORKBOOK", "BOOK"):
        stream = doc.get_named_stream(name)
        if stream is not None:
            break
    properties = {}
    for name in PROPERTY_STREAMS:
        bytes_ = doc.get_named_stream(name)
        if bytes_ is not None:
            properties[name] = bytes(bytes_)
    return bytes(stream or b""), properties


SHEET_KINDS = ("validations", "protected-sheets", "frozen-panes", "outlined-sheets")
LOOK_KINDS = ("sheets-hidden", "sheets-very-hidden", "tab-colours", "landscape-pages", "unprinted-setups")
# The SETUP options: portrait, no printer settings, no orientation.
SETUP_PORTRAIT, SETUP_NO_PRINTER, SETUP_NO_ORIENTATION = 0x02, 0x04, 0x40


def record_kinds(stream):
    """Counts of the kinds in a workbook stream's records."""
    import struct
    counts = dict.fromkeys(("merged", "hyperlinks", "conditional", "autofilters", "pivot",
                            "print-areas", "print-titles") + SHEET_KINDS + LOOK_KINDS, 0)
    at, biff8, encrypted = 0, False, False
    # What a worksheet holds as a setting of the whole sheet counts once a sheet.
    sheet, flags = False, set()

    def end_sheet():
        for kind in flags:
            counts[kind] += 1
        flags.clear()

    while at + 4 <= len(stream):
        rec, length = struct.unpack_from("<HH", stream, at)
        body = stream[at + 4:at + 4 + length]
        at += 4 + length
        word = struct.unpack_from("<H", body)[0] if len(body) >= 2 and not encrypted else 0
        if rec == 0x0809 and len(body) >= 4:
            biff8 = struct.unpack_from("<H", body)[0] == 0x0600
            sheet = struct.unpack_from("<H", body, 2)[0] == 0x0010
        elif rec == 0x000A:
            end_sheet()
            sheet = False
        elif rec == 0x002F:
            encrypted = True  # record data is ciphered from here: only record ids count
        elif rec == 0x00E5:
            counts["merged"] += 1 if encrypted or len(body) < 2 else struct.unpack_from("<H", body)[0]
        elif rec == 0x01B8:
            counts["hyperlinks"] += 1
        elif rec == 0x0085 and len(body) >= 5 and not encrypted:
            # BOUNDSHEET: the sheet's hidden state after its position.
            if body[4] & 0x03 == 1:
                counts["sheets-hidden"] += 1
            elif body[4] & 0x03 == 2:
                counts["sheets-very-hidden"] += 1
        elif sheet and rec == 0x0862 and len(body) > 16 and not encrypted and body[16] & 0x7F != 0x7F:
            counts["tab-colours"] += 1  # SHEETEXT: the tab's colour index
        elif sheet and rec == 0x00A1 and len(body) >= 12 and not encrypted:
            options = struct.unpack_from("<H", body, 10)[0]
            if options & SETUP_NO_PRINTER:
                counts["unprinted-setups"] += 1
            elif not options & (SETUP_PORTRAIT | SETUP_NO_ORIENTATION):
                counts["landscape-pages"] += 1
        elif rec == 0x01B0:
            counts["conditional"] += 1
        elif rec == 0x009D:
            counts["autofilters"] += 1
        elif rec == 0x00B0:
            counts["pivot"] += 1
        elif rec == 0x01BE and biff8:
            # A validation is a record of version 8: no reader takes it from an older file.
            counts["validations"] += 1
        elif sheet and rec == 0x0012 and word:
            flags.add("protected-sheets")
        elif sheet and rec == 0x023E and word & 0x0008:
            flags.add("frozen-panes")
        elif sheet and rec == 0x0208 and len(body) >= 14 and not encrypted and body[12] & 0x07:
            flags.add("outlined-sheets")  # a row's outline level
        elif sheet and rec == 0x007D and word and len(body) >= 10 and body[9] & 0x07:
            flags.add("outlined-sheets")  # a column's
        elif rec in (0x0018, 0x0218) and not encrypted and len(body) >= 15:
            # A built-in name is one character: 6 Print_Area, 7 Print_Titles (after the option
            # byte of a version-8 string). A name defined as an error alone (Gnumeric writes
            # Print_Area as #REF! or #NAME? on sheets that have none) is no area.
            if body[0] & 0x20:
                start = 16 if biff8 else 15
                size = struct.unpack_from("<H", body, 4)[0]
                code = body[start - 1] if len(body) >= start else None
                formula = body[start:start + size]
                if len(formula) == 2 and formula[0] == 0x1C:
                    continue
                if code == 6:
                    counts["print-areas"] += 1
                elif code == 7:
                    counts["print-titles"] += 1
    end_sheet()
    return counts


def summary_texts(stream):
    """Title and author of a SummaryInformation stream, "-" for none."""
    import struct
    if not stream or len(stream) < 48:
        return "-", "-"
    try:
        offset = struct.unpack_from("<I", stream, 44)[0]
        count = struct.unpack_from("<I", stream, offset + 4)[0]
        texts, codepage = {}, 1252
        entries = [struct.unpack_from("<II", stream, offset + 8 + 8 * i) for i in range(count)]
        for pid, at in entries:
            if pid == 1:
                codepage = struct.unpack_from("<h", stream, offset + at + 4)[0] & 0xFFFF
        for pid, at in entries:
            kind = struct.unpack_from("<I", stream, offset + at)[0]
            if pid in (2, 4) and kind == 0x1E:
                size = struct.unpack_from("<I", stream, offset + at + 4)[0]
                raw = stream[offset + at + 8:offset + at + 8 + size]
                if codepage == 1200:  # UTF-16 strings, the size in bytes
                    texts[pid] = raw.decode("utf-16-le", "replace").split("\0")[0]
                else:
                    raw = raw.split(b"\0")[0]
                    codec = {65001: "utf-8", 10000: "mac_roman"}.get(codepage, "cp%d" % codepage)
                    texts[pid] = raw.decode(codec, "replace")
        return texts.get(2, "-") or "-", texts.get(4, "-") or "-"
    except (struct.error, LookupError):
        return "?", "?"


def kinds(original, copy):
    (a, a_props), (b, b_props) = file_parts(original), file_parts(copy)
    before, after = record_kinds(a), record_kinds(b)
    line = " ".join("%s %d>%d" % (k, before[k], after[k]) for k in before)
    same = " same" if a_props and a_props == b_props else ""
    print("%s properties %d>%d%s" % (line, len(a_props), len(b_props), same))
    name = PROPERTY_STREAMS[0]
    if a_props or b_props:
        print("  title, author: %r -> %r" % (summary_texts(a_props.get(name)), summary_texts(b_props.get(name))))


def chart_looks(path):
    """What LibreOffice draws of the charts of a flat ODF: the charts, their axes with numbers
    beside them, their gridlines and their series drawn without markers."""
    text = open(path, encoding="utf-8").read()
    return {
        "charts": text.count("<office:chart>") + text.count("<office:chart "),
        "labelled-axes": text.count('chart:display-label="true"'),
        "gridlines": text.count("<chart:grid "),
        "markerless": text.count('chart:symbol-type="none"'),
    }


def charts(original, copy):
    before, after = chart_looks(original), chart_looks(copy)
    if before["charts"] or after["charts"]:
        print(" ".join("%s %d>%d" % (k, before[k], after[k]) for k in before))


def main():
    mode, original, copy = sys.argv[1:4]
    if mode == "kinds":
        kinds(original, copy)
        return
    if mode == "charts":
        charts(original, copy)
        return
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
