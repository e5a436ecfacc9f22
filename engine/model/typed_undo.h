// TWPTypedUndoObject: one undo step of typing - characters typed at one place of a paragraph,
// or taken out there by Backspace or Delete - holding those characters alone, so that a key in
// a paragraph of a megabyte costs what it costs in a short one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/undo_stack.h"

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;

class TWPTypedUndoObject final : public TWPUndoObject {
public:
    // inserted: the characters stand in the paragraph from Pos on and applying the step takes
    // them out; else they were taken out at Pos and applying puts them back. caretAtEnd: after
    // putting them back the caret stands behind them (typing redone, Backspace undone), else in
    // front of them (Delete undone).
    TWPTypedUndoObject(TWPRTFDataCollection& collection, TWPRTFDataBlock& block, TParagraph& par, int32_t pos,
                       bool inserted, bool caretAtEnd);

    void Apply() override;
    bool CanMergeWith(const TWPUndoObject*) const override { return false; }

    // Whether characters typed at pos of par, the first of them first, go on with this step:
    // typed right behind its characters, and no new word begins with them.
    bool ContinuesInsert(const TParagraph& par, int32_t pos, char16_t first) const;
    void AddInserted(std::u16string_view text, uint32_t word);
    // Backspace on the last character typed in this step: the step forgets it.
    bool TakesBackBackspace(const TParagraph& par, int32_t pos) const;
    void DropLastInserted();
    // Whether the character at pos of par, about to go by Backspace (backward) or Delete, is
    // next to the characters this step took out the same way.
    bool ContinuesDelete(const TParagraph& par, int32_t pos, bool backward) const;
    // Takes the character at pos of par before it goes.
    void AddDeleted(const TParagraph& par, int32_t pos);
    bool Empty() const { return text_.empty(); }

    TWPRTFDataCollection& Collection;
    TWPRTFDataBlock* Block;
    TParagraph* LivePar;  // not owned; cleared when the paragraph goes

private:
    bool Joinable(const TParagraph& par) const;
    TParagraph* Located() const;
    // The characters and their attribute words in the order of the text.
    std::u16string Text() const;
    std::vector<uint32_t> Words() const;

    const bool inserted_;
    const bool caretAtEnd_;
    int32_t pos_;  // the first character's place
    // Characters with their attribute words; a run of Backspace keeps them last first, so that
    // each key appends (invariant: words_.size() == text_.size()).
    std::u16string text_;
    std::vector<uint32_t> words_;
    bool reversed_ = false;
    uint32_t stamp_ = 0;  // the block's structure stamp at the capture
    int32_t path_[3] = {0, 0, 0};
};

}  // namespace ov
