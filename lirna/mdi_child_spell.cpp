// The document window's spelling: the editor's start-spell-check modes and the engine's word
// check, which marks the words the process's spell checker refuses.
#include "engine/editor/rich_text.h"
#include "engine/layout/engine_paint.h"
#include "lirna/mdi_child.h"
#include "lirna/spell/spell_check.h"

namespace ov::lirna {

void TWPMDIChild::WireSpelling()
{
    editor_->OnStartSpellCheck = [this](TWPCustomRtfEdit&, int32_t mode) {
        if (mode == 0 && OnSpellDialog) OnSpellDialog(*this);
        if (mode == 2) {
            // The words are checked while the editor paints: the dictionary loads before.
            if (OnSpellStart) OnSpellStart();
            SpellActive = true;
        }
        if (mode == 3) SpellActive = false;
    };
    editor_->Memo().OnSpellCheckWord = [this](TWPRTFEnginePaint&, std::u16string& word, int32_t, TParagraph*,
                                              uint8_t(&)[16], uint8_t& flags) {
        if (!SpellActive || !IsWordCorrect) return;
        // What follows the letters (a dash, a closing quote) is not part of the word.
        const std::u16string letters = TrimNonLetters(word);
        if (!IsWordCorrect(letters)) flags |= 2;
    };
}

void TWPMDIChild::RestartSpellCheck()
{
    if (!SpellActive) return;
    editor_->StartSpellCheck(3);
    editor_->StartSpellCheck(2);
}

}  // namespace ov::lirna
