#!/usr/bin/env python3
"""Has LibreOffice Writer (headless) read the RTF files the bullets dialog's tests saved and
checks the numbering texts in its plain text (not run by the tests or CI).

Usage: check_saved.py OUTPUT_FOLDER (the test program's OV_TEST_OUTPUT). Each file's listed
paragraphs must start with the numbering text the tests set ("" for none). LibreOffice's plain
text shows every bullet as "•": a bullet the tests set must show so, and be one of the bullet
characters of LibreOffice's own lists (its flat OpenDocument text). Prints each line and exits 1
when one differs. Needs libreoffice-writer.
"""
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from flat_odt import run_soffice  # noqa: E402

# The bullets the tests set; the others are numbering texts.
BULLETS = {"•", "ż"}

# file: paragraph text -> the numbering text in front of it
EXPECTED = {
    "bullets_none.rtf": {"Jabłka": "", "Gruszki": "•", "Pierwszy": "1.)", "Drugi": "2.)"},
    "bullets_new_bullet.rtf": {"Koniec": "ż", "Zwykły akapit": ""},
    "bullets_new_number.rtf": {"Koniec": "1.)", "Zwykły akapit": ""},
    "bullets_edited.rtf": {"Koniec": "1:"},
}


def plain_text(path):
    """LibreOffice's plain text of PATH, as lines, and the bullet characters of its lists."""
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, "saved.rtf")
        shutil.copy(path, source)
        run_soffice(work, source, "txt:Text (encoded):UTF8")
        run_soffice(work, source, "fodt")
        with open(os.path.join(work, "saved.txt"), encoding="utf-8-sig") as f:
            lines = f.read().splitlines()
        with open(os.path.join(work, "saved.fodt"), encoding="utf-8") as f:
            bullets = set(re.findall(r'text:bullet-char="([^"]*)"', f.read()))
        return lines, bullets
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    failed = False
    for name, paragraphs in EXPECTED.items():
        lines, bullets = plain_text(os.path.join(sys.argv[1], name))
        for text, want in paragraphs.items():
            line = next((l for l in lines if l.rstrip().endswith(text)), None)
            got = None if line is None else line[:len(line.rstrip()) - len(text)].strip()
            if want in BULLETS:
                same = got == "•" and want in bullets
                got = "%s, bullet characters %s" % (got, "".join(sorted(bullets)))
            else:
                same = got == want
            print("%-24s %-14s want %-5r got %r %s" % (name, text, want, got, "" if same else "DIFFERS"))
            failed = failed or not same
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
