#!/bin/sh
# Remakes spell-pl-expected.txt: the words of spell-pl.txt that Debian's hunspell with the
# hunspell-pl dictionary lists as misspelled. Text in <...> (a hyperlink) and {...} (a merge
# field) is left out: the word check never offers it. Needs the packages hunspell and hunspell-pl.
set -eu
cd "$(dirname "$0")"
sed 's/<[^>]*>//g; s/{[^}]*}//g' spell-pl.txt | hunspell -d pl_PL -l > spell-pl-expected.txt
