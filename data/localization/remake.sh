#!/bin/sh
# Makes lirna-pl.xml, the Polish texts the word processor reads, from lirna-pl.utf8.xml, the copy
# people edit: the declaration names windows-1250 and the text is stored in that code page.
# iconv fails on a character the code page lacks, so nothing is lost unnoticed.
set -eu
cd "$(dirname "$0")"
sed '1s/encoding="utf-8"/encoding="windows-1250"/' lirna-pl.utf8.xml | iconv -f UTF-8 -t WINDOWS-1250 > lirna-pl.xml.new
mv lirna-pl.xml.new lirna-pl.xml
