#!/usr/bin/env python3
"""Reduces a flat ODF text (LibreOffice's reading of a file) to the structure the RTF reader's
tests compare, one item per line:

  TABLE depth=<0 outermost>
  ROW height=<exact:twips|min:twips|auto> header=<0|1>
  CELL width=<twips> span=<columns> rows=<rows> "<text of its paragraphs, joined by |>"
  CELL merged-above width=<twips>           (a cell covered by the one above)

Widths are the sums of the spanned columns' widths. Cells covered by a cell to their left
are no cells of their own.
"""
import re
import sys
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def twips(value):
    m = re.match(r"^(-?[\d.]+)(cm|mm|in|pt|pc|px)?$", value or "")
    if not m:
        return 0
    n = float(m.group(1))
    factor = {"cm": 1440 / 2.54, "mm": 144 / 2.54, "in": 1440, "pt": 20, "pc": 240, "px": 15}[m.group(2) or "in"]
    return int(round(n * factor))


def text_of(elem):
    parts = [elem.text or ""]
    for child in elem:
        if child.tag == q("text", "s"):
            parts.append(" " * int(child.get(q("text", "c"), "1")))
        elif child.tag == q("text", "tab"):
            parts.append("\t")
        elif child.tag not in (q("text", "note"),):
            parts.append(text_of(child))
        parts.append(child.tail or "")
    return "".join(parts)


def main(path):
    root = ET.parse(path).getroot()
    props = {}
    for s in root.iter(q("style", "style")):
        for p in s:
            props.setdefault(s.get(q("style", "name")), {}).update(p.attrib)
    out = []

    def table(elem, depth):
        out.append("TABLE depth=%d" % depth)
        widths = []
        for col in elem.iter(q("table", "table-column")):
            if col not in list(elem) and col not in [c for g in elem for c in g]:
                continue
            w = twips(props.get(col.get(q("table", "style-name")), {}).get(q("style", "column-width")))
            widths += [w] * int(col.get(q("table", "number-columns-repeated"), "1"))
        rows = []
        for child in elem:
            if child.tag == q("table", "table-row"):
                rows.append((child, 0))
            elif child.tag in (q("table", "table-header-rows"), q("table", "table-rows")):
                rows += [(r, child.tag == q("table", "table-header-rows")) for r in child
                         if r.tag == q("table", "table-row")]
        for row, header in rows:
            rp = props.get(row.get(q("table", "style-name")), {})
            if rp.get(q("style", "row-height")):
                height = "exact:%d" % twips(rp[q("style", "row-height")])
            elif rp.get(q("style", "min-row-height")):
                height = "min:%d" % twips(rp[q("style", "min-row-height")])
            else:
                height = "auto"
            out.append("ROW height=%s header=%d" % (height, 1 if header else 0))
            column = 0
            covered_until = 0
            for cell in row:
                if cell.tag == q("table", "covered-table-cell"):
                    if column >= covered_until:
                        out.append("CELL merged-above width=%d" % sum(widths[column:column + 1]))
                    column += 1
                    continue
                if cell.tag != q("table", "table-cell"):
                    continue
                span = int(cell.get(q("table", "number-columns-spanned"), "1"))
                rows_spanned = int(cell.get(q("table", "number-rows-spanned"), "1"))
                texts = [text_of(p) for p in cell if p.tag in (q("text", "p"), q("text", "h"))]
                out.append('CELL width=%d span=%d rows=%d "%s"' % (sum(widths[column:column + span]), span,
                                                                  rows_spanned, "|".join(texts)))
                covered_until = column + span
                column += 1
                for inner in cell:
                    if inner.tag == q("table", "table"):
                        table(inner, depth + 1)

    body = root.find("office:body/office:text", NS)

    def walk(elem):
        for child in elem:
            if child.tag == q("table", "table"):
                table(child, 0)
            elif child.tag in (q("text", "section"),):
                walk(child)
    walk(body)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
