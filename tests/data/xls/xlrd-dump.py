#!/usr/bin/python3
# Writes what python3-xlrd reads from a version-8 workbook, as an independent expectation for the
# record model's tests: one line per fact, fields separated by tabs, texts as UTF-8 with "\n",
# "\t" and "\\" escaped. Usage: xlrd-dump.py book.xls > book.xls.xlrd.txt
#   sheet   <index> <name> <kind: worksheet|other>
#   cell    <row> <col> <kind: n|s|b|e|blank> <value> <xf>     (0-based; numbers with repr())
#   format  <xf> <number-format text>                          (custom formats only, index >= 164)
#   colwidth <col> <width>                                     (columns with a COLINFO)
#   rowheight <row> <height> <set by hand 0|1>                 (rows with a ROW record)
#   merge   <first row> <last row> <first col> <last col>      (inclusive)
import sys
import xlrd

def text(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")

book = xlrd.open_workbook(sys.argv[1], formatting_info=True, on_demand=False)
out = []
custom = {}
for xf_index, xf in enumerate(book.xf_list):
    if xf.format_key >= 164 and xf.format_key in book.format_map:
        custom[xf_index] = book.format_map[xf.format_key].format_str
for index in range(book.nsheets):
    sheet = book.sheet_by_index(index)
    out.append("sheet\t%d\t%s" % (index, text(sheet.name)))
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = cell.xf_index
            if cell.ctype == xlrd.XL_CELL_NUMBER or cell.ctype == xlrd.XL_CELL_DATE:
                out.append("cell\t%d\t%d\tn\t%r\t%d" % (r, c, float(cell.value), xf))
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                out.append("cell\t%d\t%d\ts\t%s\t%d" % (r, c, text(cell.value), xf))
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                out.append("cell\t%d\t%d\tb\t%d\t%d" % (r, c, cell.value, xf))
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                out.append("cell\t%d\t%d\te\t%s\t%d" % (r, c, xlrd.error_text_from_code[cell.value], xf))
            elif cell.ctype == xlrd.XL_CELL_BLANK:
                out.append("cell\t%d\t%d\tblank\t\t%d" % (r, c, xf))
            if xf in custom:
                out.append("format\t%d\t%s" % (xf, text(custom[xf])))
    for c, info in sorted(sheet.colinfo_map.items()):
        out.append("colwidth\t%d\t%d" % (c, info.width))
    for r, info in sorted(sheet.rowinfo_map.items()):
        out.append("rowheight\t%d\t%d\t%d" % (r, info.height, info.height_mismatch))
    for rlo, rhi, clo, chi in sheet.merged_cells:
        out.append("merge\t%d\t%d\t%d\t%d" % (rlo, rhi - 1, clo, chi - 1))
sys.stdout.write("\n".join(dict.fromkeys(out)) + "\n")
