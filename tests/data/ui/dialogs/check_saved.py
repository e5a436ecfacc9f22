#!/usr/bin/env python3
"""Has LibreOffice Writer (headless) read the RTF the paragraph, borders and tab stops dialogs'
tests saved and checks that the paragraph each changed holds what the test set (not run by the
tests or CI).

Usage: check_saved.py OUTPUT_FOLDER (the test program's OV_TEST_OUTPUT, holding
paragraph_dialog.rtf, border_dialog.rtf and tab_dialog.rtf). Prints each value and exits 1 when
one differs.
Needs libreoffice-writer.
"""
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from flat_odt import run_soffice  # noqa: E402

# What the test typed into the dialog for the paragraph "Wyjustowany", as LibreOffice writes it.
EXPECTED = {
    "fo:margin-left": 1.0, "fo:margin-right": 0.5, "fo:text-indent": -0.25,
    "fo:margin-top": 0.2, "fo:margin-bottom": 0.1, "fo:line-height": 0.25, "fo:text-align": "end",
}


# What the borders test set for the paragraph "Wyjustowany": a double red line of two points on
# all four sides, four points from the text, on the grey of the shading.
BORDER_SIDES = ("left", "right", "top", "bottom")
BORDER_EXPECTED = {"style": "double", "colour": "#ff0000", "line": 2 / 72, "padding": 4 / 72,
                   "background": "#c0c0c0"}


def inches(text):
    number, unit = re.match(r"(-?[0-9.]+)([a-z]+)", text).groups()
    return float(number) / {"in": 1, "cm": 2.54, "mm": 25.4, "pt": 72}[unit]


def paragraph_properties(folder, rtf, start, whole=False):
    """The paragraph properties LibreOffice gives the paragraph that starts with START: the
    element's attributes, or with WHOLE the element with what it holds."""
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, "saved.rtf")
        shutil.copy(os.path.join(folder, rtf), source)
        run_soffice(work, source, "fodt")
        with open(os.path.join(work, "saved.fodt"), encoding="utf-8") as f:
            document = f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    style = re.search(r'<text:p text:style-name="([^"]+)">(?:<text:span[^>]*>)?%s' % start, document).group(1)
    if whole:
        return re.search(r'style:name="%s".*?(<style:paragraph-properties.*?</style:paragraph-properties>)'
                         % re.escape(style), document, re.S).group(1)
    return re.search(r'style:name="%s".*?<style:paragraph-properties([^>]*)>' % re.escape(style), document, re.S).group(1)


def report(name, want, got, same):
    print("%-24s want %-8s got %s %s" % (name, want, got, "" if same else "DIFFERS"))
    return not same


def attribute(props, name):
    found = re.search(r'%s="([^"]+)"' % name, props)
    return found.group(1) if found else None


def check_paragraph(folder):
    props = paragraph_properties(folder, "paragraph_dialog.rtf", "Wyjustowany")
    failed = False
    for name, want in EXPECTED.items():
        got = attribute(props, name)
        same = got is not None and (got == want if isinstance(want, str) else abs(inches(got) - want) < 0.005)
        failed |= report(name, want, got, same)
    return failed


def check_borders(folder):
    props = paragraph_properties(folder, "border_dialog.rtf", "Wyjustowany")
    want = BORDER_EXPECTED
    failed = False
    for side in BORDER_SIDES:
        # One attribute for all four sides when they are alike, else one for each.
        border = attribute(props, "fo:border-" + side) or attribute(props, "fo:border")
        lines = attribute(props, "style:border-line-width-" + side) or attribute(props, "style:border-line-width")
        parts = border.split() if border else []
        failed |= report(side + " style", want["style"], parts[1] if len(parts) > 1 else None,
                         len(parts) > 1 and parts[1] == want["style"])
        failed |= report(side + " colour", want["colour"], parts[2] if len(parts) > 2 else None,
                         len(parts) > 2 and parts[2] == want["colour"])
        # Inner line, gap, outer line: both lines as wide as the width the test set.
        widths = [inches(w) for w in lines.split()] if lines else []
        failed |= report(side + " line width", "%.4fin" % want["line"], lines,
                         len(widths) == 3 and abs(widths[0] - want["line"]) < 0.003 and
                         abs(widths[2] - want["line"]) < 0.003)
        padding = attribute(props, "fo:padding-" + side) or attribute(props, "fo:padding")
        failed |= report(side + " padding", "%.4fin" % want["padding"], padding,
                         padding is not None and abs(inches(padding) - want["padding"]) < 0.003)
    background = attribute(props, "fo:background-color")
    failed |= report("background", want["background"], background, background == want["background"])
    return failed


# What the tab stops test left on the paragraph "Z tab": the fixture's three stops and a decimal
# one at 6000 twips with the thick line fill; positions in inches, LibreOffice's names.
TABS_EXPECTED = [(1134 / 1440, "left", "none"), (2835 / 1440, "right", "dotted"),
                 (4536 / 1440, "center", "none"), (6000 / 1440, "char", "solid")]


def check_tabs(folder):
    props = paragraph_properties(folder, "tab_dialog.rtf", "Z tab", whole=True)
    stops = re.findall(r"<style:tab-stop ([^>]*)/>", props)
    failed = report("tab stops", len(TABS_EXPECTED), len(stops), len(stops) == len(TABS_EXPECTED))
    for (position, kind, leader), stop in zip(TABS_EXPECTED, stops):
        got = (inches(attribute(stop, "style:position")), attribute(stop, "style:type") or "left",
               attribute(stop, "style:leader-style") or "none")
        same = abs(got[0] - position) < 0.002 and got[1:] == (kind, leader)
        failed = report("tab %.4fin" % position, "%s/%s" % (kind, leader), "%.4fin %s/%s" % got, same) or failed
    return failed


def main():
    failed = check_paragraph(sys.argv[1])
    failed = check_borders(sys.argv[1]) or failed
    failed = check_tabs(sys.argv[1]) or failed
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
