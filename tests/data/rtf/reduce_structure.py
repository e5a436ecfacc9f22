#!/usr/bin/env python3
"""Reduces a flat ODF text (LibreOffice's reading of a file) to the structure the RTF reader's
tests compare, one item per line:

  TABLE depth=<0 outermost>
  ROW height=<exact:twips|min:twips|auto> header=<0|1>
  CELL width=<twips> span=<columns> rows=<rows> "<text of its paragraphs, joined by |>"
  CELL merged-above width=<twips>           (a cell covered by the one above)
  SECTION width=<twips> height=<twips> orientation=<portrait|landscape, by the page's shape>
          left=<twips> right=<twips> top=<twips> bottom=<twips>
  HEADER|FOOTER <all|first|even> "<text of its paragraphs, joined by |>"
  INFO <Title|Subject|Author|Keywords>="<text>"      INFO user "<name>" <value type>="<value>"

Sections are the master pages in the order the text uses them, the first the default one.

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
    "dc": "http://purl.org/dc/elements/1.1/",
    "meta": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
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

    masters = {m.get(q("style", "name")): m for m in root.iter(q("style", "master-page"))}
    layouts = {l.get(q("style", "name")): l for l in root.iter(q("style", "page-layout"))}
    used = ["Standard"]
    par_masters = {n: v.get(q("style", "master-page-name")) for n, v in
                   ((s.get(q("style", "name")), s) for s in root.iter(q("style", "style"))) if v.get(q("style", "master-page-name"))}
    for p in body.iter():
        if p.tag in (q("text", "p"), q("text", "h")):
            m = par_masters.get(p.get(q("text", "style-name")))
            if m and m != used[-1]:
                used.append(m)
    for name in used:
        master = masters.get(name)
        if master is None:
            continue
        layout = layouts.get(master.get(q("style", "page-layout-name")))
        lp = layout.find(q("style", "page-layout-properties")) if layout is not None else None
        a = lp.attrib if lp is not None else {}
        w, h = twips(a.get(q("fo", "page-width"))), twips(a.get(q("fo", "page-height")))
        out.append("SECTION width=%d height=%d orientation=%s left=%d right=%d top=%d bottom=%d" % (
            w, h, "landscape" if w > h else "portrait", twips(a.get(q("fo", "margin-left"))),
            twips(a.get(q("fo", "margin-right"))), twips(a.get(q("fo", "margin-top"))),
            twips(a.get(q("fo", "margin-bottom")))))
        for tag, kind, rng in (("header", "HEADER", "all"), ("header-first", "HEADER", "first"),
                               ("header-left", "HEADER", "even"), ("footer", "FOOTER", "all"),
                               ("footer-first", "FOOTER", "first"), ("footer-left", "FOOTER", "even")):
            for hf in master.findall(q("style", tag)):
                texts = [text_of(p) for p in hf if p.tag in (q("text", "p"), q("text", "h"))]
                out.append('%s %s "%s"' % (kind, rng, "|".join(texts)))
    meta = root.find("office:meta", NS)
    if meta is not None:
        for tag, name in ((q("dc", "title"), "Title"), (q("dc", "subject"), "Subject"),
                          (q("meta", "initial-creator"), "Author")):
            e = meta.find(tag)
            if e is not None:
                out.append('INFO %s="%s"' % (name, e.text or ""))
        keywords = [k.text or "" for k in meta.findall(q("meta", "keyword"))]
        if keywords:
            out.append('INFO Keywords="%s"' % ", ".join(keywords))
        for u in meta.findall(q("meta", "user-defined")):
            out.append('INFO user "%s" %s="%s"' % (u.get(q("meta", "name")), u.get(q("meta", "value-type"), "string"),
                                                  u.text or ""))
    out = [line for line in out if line]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
