#!/bin/sh
# Remakes the HTML probes' expected readings (not run by the tests or CI):
# - probe-structure.html (written by hand, in shapes pages on the web have: a title without a
#   head, a table caption, a border shorthand, text between table tags, an empty paragraph of
#   one no-break space) and pandoc-caption.html (pandoc's standalone HTML of the Markdown
#   written here, a table with a caption) and pandoc-sheet.html (pandoc's standalone HTML with
#   a table of contents and a style sheet of its own in the head: rules for descendants, states
#   and numbers without unit, as pages carry them) and pandoc-sizes.html (pandoc's standalone
#   HTML with nothing added: its own sheet, of a 20 px root, sizes in "em" and "%", a heading
#   rule that switches bold off, a font list ending in a generic family);
# - *.txt beside each: LibreOffice's headless text export of that HTML file (UTF-8).
# Needs libreoffice-writer and pandoc.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/pandoc-caption.md" <<'MD'
Przed tabelą.

| Imię | Wiek |
|------|-----:|
| Ewa  |   31 |
| Jan  |    7 |

: Tabela 2. Osoby

Po tabeli.
MD
pandoc -s -f markdown -t html --metadata title=Osoby "$work/pandoc-caption.md" -o pandoc-caption.html
cat > "$work/pandoc-sheet.md" <<'MD'
# Wstęp

::: lead
Akapit wiodący z **pogrubieniem** i [łączem](https://example.org/).
:::

::: indent
Akapit wcięty.
:::

# Koniec

Ostatni akapit.
MD
cat > "$work/pandoc-sheet-head.html" <<'HTML'
<style>
nav ul li { list-style: none; color: #204080; }
.lead strong { color: #a02020; }
a:hover { color: red; }
div.lead > p { font-style: italic; }
.indent { margin-left: 3; }
p { text-indent: 2; line-height: 1.4; }
</style>
HTML
pandoc -s -f markdown -t html --toc --metadata title=Arkusz --metadata lang=pl \
  -H "$work/pandoc-sheet-head.html" "$work/pandoc-sheet.md" -o pandoc-sheet.html
cat > "$work/pandoc-sizes.md" <<'MD'
# Nagłówek pierwszy

Zwykły akapit z `kodem w tekście` i **pogrubieniem**.

> Cytat w bloku.

###### Nagłówek szósty

Ostatni akapit.
MD
pandoc -s -f markdown -t html --metadata title=Rozmiary --metadata lang=pl "$work/pandoc-sizes.md" -o pandoc-sizes.html
for f in probe-structure pandoc-caption pandoc-sheet pandoc-sizes; do
  soffice -env:UserInstallation="file://$work/profile" --headless --infilter="HTML (StarWriter)" \
    --convert-to "txt:Text (encoded):UTF8" --outdir "$work" "$f.html" >/dev/null 2>&1
  sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$work/$f.txt" > "$f.txt"
done
