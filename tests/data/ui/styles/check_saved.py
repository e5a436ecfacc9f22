#!/usr/bin/env python3
"""Has LibreOffice Writer (headless) read the RTF files the style dialogs' tests saved and checks the
styles the tests changed (not run by the tests or CI).

Usage: check_saved.py OUTPUT_FOLDER (the test program's OV_TEST_OUTPUT, holding one_style_dialog.rtf
and style_manager.rtf). Prints each value and exits 1 when one differs. Needs libreoffice-writer.
"""
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from flat_odt import run_soffice  # noqa: E402

# file, style (display name), what the test set, as LibreOffice writes it. The next style is not
# checked: LibreOffice reads no next style of a user style from RTF, its own files included.
EXPECTED = [
    ("one_style_dialog.rtf", "Podtytuł", {
        "parent": "Nagłówek główny", "fo:font-size": "16.5pt", "fo:font-weight": "bold",
        "fo:color": "#ff0000", "fo:background-color": "#ffff00"}),
    ("one_style_dialog.rtf", "Nagłówek główny", {"fo:font-size": "18pt", "fo:color": "#ff0000"}),
    ("style_manager.rtf", "Treść tekstu", {"fo:font-size": "13pt", "fo:font-weight": "bold", "fo:color": "#000080"}),
    ("style_manager.rtf", "Podtytuł", {"parent": "Nagłówek główny", "fo:font-size": "14pt",
                                       "fo:font-style": "italic"}),
]


def read_fodt(folder, name):
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, "saved.rtf")
        shutil.copy(os.path.join(folder, name), source)
        run_soffice(work, source, "fodt")
        with open(os.path.join(work, "saved.fodt"), encoding="utf-8") as f:
            return f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def styles_of(document):
    """Display name to (internal name, attributes of the style element and its text properties)."""
    found = {}
    for match in re.finditer(r'<style:style ([^>]*?)(/>|>(.*?)</style:style>)', document, re.S):
        attrs = dict(re.findall(r'([\w:-]+)="([^"]*)"', match.group(1)))
        if attrs.get("style:family") != "paragraph":
            continue
        text = re.search(r"<style:text-properties([^>]*)/?>", match.group(3) or "")
        if text:
            attrs.update(re.findall(r'([\w:-]+)="([^"]*)"', text.group(1)))
        found[attrs.get("style:display-name", attrs["style:name"])] = attrs
    by_internal = {a["style:name"]: name for name, a in found.items()}
    for attrs in found.values():
        attrs["parent"] = by_internal.get(attrs.get("style:parent-style-name", ""), "")
        attrs["next"] = by_internal.get(attrs.get("style:next-style-name", ""), "")
    return found


def main():
    failed = False
    documents = {}
    for file, style, want in EXPECTED:
        if file not in documents:
            documents[file] = styles_of(read_fodt(sys.argv[1], file))
        got_style = documents[file].get(style)
        print("%s: %s %s" % (file, style, "found" if got_style else "MISSING"))
        failed = failed or got_style is None
        for key, value in want.items():
            got = (got_style or {}).get(key)
            same = got == value
            print("  %-20s want %-18s got %s %s" % (key, value, got, "" if same else "DIFFERS"))
            failed = failed or not same
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
