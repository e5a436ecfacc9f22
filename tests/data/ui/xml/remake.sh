#!/usr/bin/env bash
# Remakes the XML reader's fixtures (run by hand, never by the tests):
#   polish.fodt        a flat OpenDocument text of one Polish paragraph, written by LibreOffice;
#   polish.xhtml       the same paragraph as pandoc's standalone XHTML;
#   *.tree             xmllint's reading of each (its canonical form, transcribed line by line);
#   html_latin1.txt    the Latin-1 entity names and codes of HTML 4, from w3c-sgml-lib.
# Needs: libreoffice-writer, pandoc, libxml2-utils, w3c-sgml-lib, python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/polish.md" <<'TEXT'
Zażółć **gęślą** jaźń: „pchnąć w tę łódź jeża” & ośm skrzyń fig < 9 > 2.
TEXT

pandoc --standalone --from markdown --to html --metadata title="Próba" "$work/polish.md" -o "$here/polish.xhtml"
pandoc --from markdown --to html "$work/polish.md" -o "$work/polish.html"
printf '<html><head><meta charset="utf-8"></head><body>%s</body></html>\n' "$(cat "$work/polish.html")" >"$work/paragraph.html"
soffice --headless --convert-to fodt:"OpenDocument Text Flat XML" --outdir "$work" "$work/paragraph.html" >/dev/null
cp "$work/paragraph.fodt" "$here/polish.fodt"

# xmllint's view, one line per event in document order, tab-separated, with \\, \t, \n, \r escaped:
#   E name        an element opens (its attributes follow as A lines, sorted by xmllint)
#   A name value  an attribute
#   T text        a text node
#   C text        a comment
#   P target data a processing instruction
#   /             the element closes
for f in polish.fodt polish.xhtml; do
  xmllint --noout "$here/$f"
  xmllint --c14n "$here/$f" | python3 "$here/c14n_to_tree.py" >"$here/${f%.*}.${f##*.}.tree"
done

grep -o '<!ENTITY [a-zA-Z0-9]* *CDATA "&#[0-9]*;"' \
  /usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224/HTMLlat1.ent |
  sed -E 's/<!ENTITY ([a-zA-Z0-9]+) +CDATA "&#([0-9]+);"/\1 \2/' >"$here/html_latin1.txt"
