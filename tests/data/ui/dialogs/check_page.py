#!/usr/bin/env python3
"""Has LibreOffice Writer (headless) read the RTF the page dialog's test saved and checks that the
document's first page has the size, orientation and margins the test set (not run by the tests
or CI).

Usage: check_page.py OUTPUT_FOLDER (the test program's OV_TEST_OUTPUT, holding page_dialog.rtf).
Prints each value and exits 1 when one differs. Needs libreoffice-writer.
"""
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from flat_odt import run_soffice  # noqa: E402

# What the test set through the dialog: landscape A5 (21 x 14.8 cm as shown) with the margins of
# the fixture's A5 section, in inches.
EXPECTED = {
    "fo:page-width": 21 / 2.54, "fo:page-height": 14.8 / 2.54, "style:print-orientation": "landscape",
    "fo:margin-top": 0.5, "fo:margin-bottom": 0.7, "fo:margin-left": 1.0, "fo:margin-right": 0.8,
}


def inches(text):
    number, unit = re.match(r"(-?[0-9.]+)([a-z]+)", text).groups()
    return float(number) / {"in": 1, "cm": 2.54, "mm": 25.4, "pt": 72}[unit]


def main():
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, "saved.rtf")
        shutil.copy(os.path.join(sys.argv[1], "page_dialog.rtf"), source)
        run_soffice(work, source, "fodt")
        with open(os.path.join(work, "saved.fodt"), encoding="utf-8") as f:
            document = f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    # The first page takes the master page of the body's first paragraph, else "Standard".
    first = re.search(r"<office:text[^>]*>.*?<text:p text:style-name=\"([^\"]+)\"", document, re.S).group(1)
    master = re.search(r'style:name="%s"[^>]*style:master-page-name="([^"]*)"' % re.escape(first), document)
    master = master.group(1) if master and master.group(1) else "Standard"
    layout = re.search(r'<style:master-page style:name="%s"[^>]*style:page-layout-name="([^"]+)"'
                       % re.escape(master), document).group(1)
    props = re.search(r'<style:page-layout style:name="%s"[^>]*>\s*<style:page-layout-properties([^>]*)>'
                      % re.escape(layout), document, re.S).group(1)
    failed = False
    for name, want in EXPECTED.items():
        found = re.search(r'%s="([^"]+)"' % name, props)
        got = found.group(1) if found else None
        same = got is not None and (got == want if isinstance(want, str) else abs(inches(got) - want) < 0.005)
        print("%-24s want %-8s got %s %s" % (name, want if isinstance(want, str) else "%.4fin" % want, got,
                                             "" if same else "DIFFERS"))
        failed = failed or not same
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
