// TWPCursorCharAttrInterface: the attribute interface on the character at the caret (or at an
// explicit paragraph and offset) and on its paragraph.
#pragma once

#include <cstdint>

#include "engine/model/attr_interface.h"
#include "engine/model/char_attr_record.h"

namespace ov {

class TParagraph;
class TWPRTFDataCursor;

// Character attributes exist only inside the text: at the end of a paragraph (offset =
// character count) nothing is read or written for IDs 1-16. A word stored here keeps the
// hyphenation point (bit 24) and bits 28-31 (31: marked for deletion); only the word-check
// marks (bits 25-27) are cleared, since the word changed.
class TWPCursorCharAttrInterface : public TWPAbstractCharAttrInterface {
public:
    explicit TWPCursorCharAttrInterface(TWPRTFDataCursor& cursor) : Cursor(cursor) { }

    TWPRTFProps* GetRTFProps() override;
    uint32_t GetCharAttrIndex() override;
    void SetCharAttrIndex(uint32_t word) override;
    // IDs 1-16 from the character's record (also inside a bracket); higher IDs: the
    // paragraph's own attribute.
    bool GetAttr(int32_t id, int32_t& value) override;
    void SetAttr(int32_t id, int32_t value) override;
    void DeleteAttr(int32_t id) override;
    void SetStyleBits(uint32_t bits, uint32_t onBits) override;
    void Clear() override;
    void BeginUpdate() override;
    bool EndUpdate() override;

    bool GetParAttr(int32_t id, int32_t& value) override;
    void SetParAttr(int32_t id, int32_t value) override;
    bool GetStyleID(int32_t& number) override;
    void SetStyleID(int32_t number) override;
    void IncParAttr(int32_t id, int32_t delta, int32_t minimum) override;
    void SetParColorAttr(int32_t id, uint32_t rgb) override;
    void SetParAttrBits(int32_t id, uint32_t bits) override;
    void ClearParAttrBits(int32_t id, uint32_t bits) override;
    void SetOrDeleteParAttr(int32_t id, int32_t value) override;
    void DeleteParAttr(int32_t id) override;
    int32_t TabCount() override;
    void GetTab(int32_t index, int32_t& position, int32_t& colour, int32_t& fill, TTabKind& kind) override;
    bool AddTab(int32_t position, TTabKind kind, int32_t colour, int32_t fill) override;
    bool DeleteTab(int32_t position) override;
    void MoveTab(int32_t oldPosition, int32_t newPosition) override;
    void ClearTabs() override;
    void ApplyStyleID(int32_t number, bool clearPar, bool clearChar) override;
    int32_t StyleID() override;

    TWPRTFDataCursor& Cursor;
    int32_t UpdateCount = 0;
    bool RecordLoaded = false;
    TWPCharAttrRecord Record;
    TParagraph* Paragraph = nullptr;  // nil: the caret's paragraph
    int32_t Position = 0;  // the offset in Paragraph when it is set

private:
    TParagraph* Target() const;
    int32_t Offset() const;
    // The target paragraph when the offset lies inside its text; nil otherwise.
    TParagraph* CharTarget() const;
    // Stores a word for a changed record at the offset, keeping the flags that stay.
    void StoreRecord(TParagraph& par, int32_t x, const TWPCharAttrRecord& record);
    void LoadRecord();
    // An undo step for the paragraph when the interface follows the caret and undo is on.
    void RecordUndo(TParagraph& par, int32_t action);
    // The paragraph for a paragraph operation after its undo step; nil without one.
    TParagraph* ParTarget(int32_t action);
    void ParChanged(TParagraph& par);
    void NotifyChanged();
};

}  // namespace ov
