#!/usr/bin/env bash
# Remakes words-sample.txt, the word list the spelling tests build their dictionary from: every
# 500th word of Debian's list of Polish word forms (package wpolish), every form of twenty lemmas
# that the list holds, as hunspell (hunspell-pl) finds their stems, and nine short words.
# Not run by the tests or CI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=/usr/share/dict/polish
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'NR % 500 == 1' "$list" >"$work/sample"
# Each lemma with the starts of its forms (suppletive and alternating forms included).
while read -r lemma starts; do
  grep -E "^($starts)" "$list" | hunspell -d pl_PL -s 2>/dev/null |
    awk -v lemma="$lemma" 'NF == 2 && $2 == lemma { print $1 }' >>"$work/sample"
done <<'LEMMAS'
kot kot
pies pies|ps
ręka ręk|ręc|rąk
dziecko dzieck|dzieci
człowiek człowie|ludz
rzeka rzek|rzec
żółw żółw
dobry dobr|lep|najlep
zielony zielon
mówić mów|mówi
być by|jest|jesteś|jesteśmy|jesteście|są|jestem|będ
iść iść|id|szed|szł|szli
móc móc|mog|moż|mógł|mógł|mogł|mogl
robić rob
pisać pis|pisz
książka książ|książe|książk
miasto miast|mieśc
noc noc
źródło źródł|źródl|źródeł
łódź łódź|łodz|łodzi
LEMMAS
# Short words the context menu's split corrections ("nie ma", "na dole") stand on.
printf '%s\n' nie na do co ma się poza dużo mało >>"$work/sample"
LC_ALL=C sort -u "$work/sample" >"$here/words-sample.txt"
wc -l "$here/words-sample.txt"
