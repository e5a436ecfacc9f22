# Lirna opens LibreOffice's list fixture, whose last paragraph holds characters in Symbol
# (alpha, beta, bullet) and Wingdings (black circle, check mark), faces this machine does not
# have: they are shown as the characters they draw (the screenshot), the caret steps over them
# one at a time, and a letter typed after them lands before " kod". The saved RTF, read back,
# keeps the characters' own codes in their fonts.
source "$(dirname "$0")/driver.sh"

doc=$E2E_HOME/Dokumenty/znaki.rtf
cp "$E2E_DATA/layout/reader/lists.rtf" "$doc"
e2e_start lirna "$doc"
e2e_wait_window 'Orvella LIRNA.*znaki' 60 >/dev/null
e2e_shot opened
# From the end of "kod" back over "kod" and the space: the caret stands after the check mark.
e2e_key ctrl+End Left Left Left Left
e2e_type 'X'
e2e_shot typed
e2e_save ctrl+s "$doc"
e2e_quit alt+x

dump=$(e2e_dump "$doc")
line=$(grep -F 'Znaki:' <<<"$dump" || true)
e2e_expect "$line" '{font=Symbol' "the Symbol characters lost their font"
e2e_expect "$line" '{font=Wingdings' "the Wingdings characters lost their font"
text=$(sed 's/{[^}]*}//g' <<<"$line")
e2e_expect "$text" "Znaki: $(printf '\xef\x81\xa1\xef\x81\xa2\xef\x82\xb7 \xef\x81\xac\xef\x83\xbc')X kod" \
  "the characters' codes changed or the letter went elsewhere"
