"""What the fixture scripts share: the opening of a flat OpenDocument text and its conversion by
LibreOffice Writer (headless). Needs libreoffice-writer; only the fixture scripts use it, never the
tests or CI.
"""
import os
import shutil
import subprocess
import tempfile

# Every namespace any fixture uses; one a document does not use changes nothing in it.
OPENING = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
"""


def run_soffice(work, source, target, *options):
    """Converts SOURCE into WORK with a private profile there, so a running office is not disturbed."""
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + work + "/profile", *options,
                    "--convert-to", target, "--outdir", work, source], check=True, stdout=subprocess.DEVNULL)


def convert(document, name, target="rtf"):
    """Writes DOCUMENT as NAME.fodt in a fresh folder and returns the bytes LibreOffice converts it to."""
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, name + ".fodt")
        with open(source, "w", encoding="utf-8") as f:
            f.write(document)
        run_soffice(work, source, target)
        with open(os.path.join(work, name + "." + target.split(":")[0]), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)
