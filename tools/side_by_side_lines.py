#!/usr/bin/env python3
"""Compares the lines of two PDFs of one document, ours and LibreOffice's, for
render_side_by_side.sh. Reads the words of both with pdftotext -bbox, gathers
them into lines (words whose middles lie within one another's height) and
prints two table fields, separated by a blank:

  aligned  "n/m": of LibreOffice's m lines (every page), n have a line of ours
           on the same page that starts with the same word, in the same order
           down the page, at the same x within 2 pt. "-" when a PDF is missing.
  labels   the list labels (first words that are bullets, or numbers or
           letters followed by "." or ")") of both PDFs: "same" when both give
           the same set, "none" when neither has one, else
           "ours:A,B;lo:C,D" with what only one side has. Labels are the text the
           PDFs carry: LibreOffice's keeps a symbol face's private-use codes
           (shown as U+F0B7 and the like), so a bullet drawn alike may differ here.

Usage: side_by_side_lines.py OURS.pdf LO.pdf
"""
import html
import os
import re
import subprocess
import sys

TOLERANCE = 2.0  # points
WORD = re.compile(r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*?)</word>')
PAGE = re.compile(r'<page |<word ')
BULLETS = set("•◦▪▫■□●○◆◇►▸➢➤✓✔❖–—-*·")
NUMBER = re.compile(r'^(\d+(\.\d+)*|[A-Za-z]|[ivxlcdm]+|[IVXLCDM]+)[.)]$')


def pages(pdf):
    """The lines of every page: a list a page of (x, first word, words) in order down the page."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    result = []
    for match in PAGE.finditer(out):
        if match.group(0) == "<page ":
            result.append([])
            continue
        w = WORD.match(out, match.start())
        if w and result:
            x0, y0, _, y1 = (float(v) for v in w.groups()[:4])
            result[-1].append((x0, y0, y1, html.unescape(w.group(5))))
    return [lines_of(words) for words in result]


def lines_of(words):
    words = sorted(words, key=lambda w: ((w[1] + w[2]) / 2, w[0]))
    lines = []
    for x0, y0, y1, text in words:
        middle = (y0 + y1) / 2
        if lines and lines[-1]["top"] <= middle <= lines[-1]["bottom"]:
            lines[-1]["words"].append((x0, text))
        else:
            lines.append({"top": y0, "bottom": y1, "words": [(x0, text)]})
    result = []
    for line in lines:
        ws = sorted(line["words"])
        result.append((ws[0][0], ws[0][1], ws))
    return result


def aligned(ours, lo):
    """Lines of lo matched in order (longest common run of first words) by a line of ours
    that starts within TOLERANCE of the same x."""
    n = 0
    for a, b in zip(ours, lo):
        # Longest common subsequence of first words, counting only pairs that start at the same x.
        prev = [0] * (len(b) + 1)
        for la in a:
            cur = [0] * (len(b) + 1)
            for j, lb in enumerate(b):
                same = la[1] == lb[1] and abs(la[0] - lb[0]) <= TOLERANCE
                cur[j + 1] = max(prev[j] + 1 if same else 0, prev[j + 1], cur[j])
            prev = cur
        n += prev[-1]
    return n, sum(len(p) for p in lo)


def is_label(word):
    if len(word) == 1 and (word in BULLETS or 0xF000 <= ord(word) <= 0xF0FF):
        return True
    return bool(NUMBER.match(word))


def shown(word):
    return "".join(c if c.isprintable() and not 0xE000 <= ord(c) <= 0xF8FF else "U+%04X" % ord(c) for c in word)


def labels(doc):
    return {shown(line[1]) for page in doc for line in page if is_label(line[1])}


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    docs = []
    for pdf in sys.argv[1:]:
        try:
            docs.append(pages(pdf) if os.path.isfile(pdf) and os.path.getsize(pdf) > 0 else None)
        except subprocess.CalledProcessError:
            docs.append(None)  # a PDF pdftotext cannot read: no lines to compare
    ours, lo = docs
    if ours is None or lo is None:
        print("- -")
        return 0
    n, m = aligned(ours, lo)
    a, b = labels(ours), labels(lo)
    if a == b:
        field = "same" if a else "none"
    else:
        field = "ours:%s;lo:%s" % (",".join(sorted(a - b)) or "-", ",".join(sorted(b - a)) or "-")
    print("%d/%d %s" % (n, m, field))
    return 0


if __name__ == "__main__":
    sys.exit(main())
