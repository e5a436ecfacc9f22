#!/usr/bin/env python3
"""Remakes find_text.rtf and find_text_counts.txt, the document and the oracle of the find and
replace tests (not run by the tests or CI).

find_text.rtf is the Polish sample of tests/data/text/polish-cp1250.txt (code page 1250), one
paragraph a line, converted to RTF by LibreOffice Writer (headless) with its encoded-text filter.
find_text_counts.txt holds what grep counts in the same text as UTF-8, one line per search:
  <word> <grep -o -i -w count> <grep -o -w count>
that is the matches of the whole word without regard to case, then with it.
Needs libreoffice-writer and grep.
"""
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "text", "polish-cp1250.txt")
WORDS = ["łódź", "Łódź", "jeża", "fig"]


def grep_count(args, text):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    done = subprocess.run(["grep", "-o"] + args, input=text.encode("utf-8"), stdout=subprocess.PIPE, env=env)
    return len(done.stdout.decode("utf-8").splitlines())


def main():
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, "find_text.txt")
        shutil.copyfile(SOURCE, source)
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + work + "/profile",
                        "--infilter=Text (encoded):MS_1250,CRLF,Liberation Serif,pl-PL",
                        "--convert-to", "rtf", "--outdir", work, source], check=True, stdout=subprocess.DEVNULL)
        shutil.copyfile(os.path.join(work, "find_text.rtf"), os.path.join(HERE, "find_text.rtf"))
    finally:
        shutil.rmtree(work)
    with open(SOURCE, encoding="cp1250") as f:
        text = f.read()
    with open(os.path.join(HERE, "find_text_counts.txt"), "w", encoding="utf-8", newline="\n") as f:
        for word in WORDS:
            f.write("%s %d %d\n" % (word, grep_count(["-i", "-w", word], text), grep_count(["-w", word], text)))


if __name__ == "__main__":
    main()
