#!/usr/bin/env bash
# Remakes the conversion fixtures: one Polish text written as .odt, .doc and .docx by LibreOffice
# Writer (headless), and LibreOffice's own plain text of each of them (*.txt). Not run by the tests
# or CI; needs libreoffice-writer (apt-get install libreoffice-writer).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="file://$work/profile"

# The source: a flat ODF text with a heading, Polish letters, bold and italic runs and a list.
cat >"$work/tekst.fodt" <<'FODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="I" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:h text:outline-level="1">Zażółć gęślą jaźń</text:h>
   <text:p>Pchnąć w tę łódź jeża lub ośm skrzyń fig. <text:span text:style-name="B">Źdźbło</text:span> i <text:span text:style-name="I">ćma</text:span> nad łąką.</text:p>
   <text:p>Cena: 12,50 zł — „cudzysłów” i ‘apostrof’.</text:p>
   <text:p>Ostatni akapit: ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż.</text:p>
  </office:text>
 </office:body>
</office:document>
FODT

for target in odt doc docx; do
  case $target in
    odt) filter=writer8 ;;
    doc) filter="MS Word 97" ;;
    docx) filter="MS Word 2007 XML" ;;
  esac
  soffice -env:UserInstallation="$profile" --headless --norestore \
    --convert-to "$target:$filter" --outdir "$work" "$work/tekst.fodt" >/dev/null
  cp "$work/tekst.$target" "$here/tekst.$target"
  # LibreOffice's reading of the file it wrote: its plain UTF-8 text.
  mkdir -p "$work/txt-$target"
  soffice -env:UserInstallation="$profile" --headless --norestore \
    --convert-to "txt:Text (encoded):UTF8" --outdir "$work/txt-$target" "$here/tekst.$target" >/dev/null
  cp "$work/txt-$target/tekst.txt" "$here/tekst.$target.txt"
done
echo "written: $(cd "$here" && ls tekst.*)"
