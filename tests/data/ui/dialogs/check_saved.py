#!/usr/bin/env python3
"""Has LibreOffice Writer (headless) read the RTF the paragraph dialog's test saved and checks
that the paragraph it changed holds what the test set (not run by the tests or CI).

Usage: check_saved.py OUTPUT_FOLDER (the test program's OV_TEST_OUTPUT, holding
paragraph_dialog.rtf). Prints each value and exits 1 when one differs. Needs libreoffice-writer.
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


def inches(text):
    number, unit = re.match(r"(-?[0-9.]+)([a-z]+)", text).groups()
    return float(number) / {"in": 1, "cm": 2.54, "mm": 25.4, "pt": 72}[unit]


def main():
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, "saved.rtf")
        shutil.copy(os.path.join(sys.argv[1], "paragraph_dialog.rtf"), source)
        run_soffice(work, source, "fodt")
        with open(os.path.join(work, "saved.fodt"), encoding="utf-8") as f:
            document = f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    style = re.search(r'<text:p text:style-name="([^"]+)">(?:<text:span[^>]*>)?Wyjustowany', document).group(1)
    props = re.search(r'style:name="%s".*?<style:paragraph-properties([^>]*)>' % re.escape(style), document, re.S).group(1)
    failed = False
    for name, want in EXPECTED.items():
        found = re.search(r'%s="([^"]+)"' % name, props)
        got = found.group(1) if found else None
        same = got is not None and (got == want if isinstance(want, str) else abs(inches(got) - want) < 0.005)
        print("%-18s want %-6s got %s %s" % (name, want, got, "" if same else "DIFFERS"))
        failed = failed or not same
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
