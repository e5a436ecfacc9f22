// TWPSelectedTextAttrInterface: the attribute interface on the cursor's selection. Reading
// collects what the selection has in common; writing queues operations that are applied to
// the whole selection in one pass when the outermost update bracket closes (at once outside a
// bracket), with one undo group and one reformat and repaint notification.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/attr_interface.h"
#include "engine/model/char_applier.h"
#include "engine/model/char_attr_record.h"

namespace ov {

class TParagraph;
class TWPRTFDataCursor;

class TWPSelectedTextAttrInterface : public TWPAbstractCharAttrInterface {
public:
    explicit TWPSelectedTextAttrInterface(TWPRTFDataCursor& cursor);
    ~TWPSelectedTextAttrInterface() override;

    // --- reading; every read collects again when the selection changed ---
    TWPRTFProps* GetRTFProps() override;
    // Collects the attributes common to the selection; False without a selection.
    bool Refresh(bool force) override;
    bool GetAttr(int32_t id, int32_t& value) override;
    bool GetParAttr(int32_t id, int32_t& value) override;
    // The own attribute, else through the base style, else the caret paragraph's (value 0
    // when none has it).
    virtual bool GetParAttrInherited(int32_t id, int32_t& value);
    // False when the paragraphs have different styles.
    bool GetStyleID(int32_t& number) override;
    int32_t StyleID() override;
    // The tab stops on every selected paragraph.
    int32_t TabCount() override;
    void GetTab(int32_t index, int32_t& position, int32_t& colour, int32_t& fill, TTabKind& kind) override;
    // The tab stops on only some of them.
    virtual int32_t CollectedTabCount();
    virtual void GetCollectedTab(int32_t index, int32_t& position, int32_t& colour, int32_t& fill, TTabKind& kind);

    // --- writing: each call queues a record, then the queue is applied unless a bracket is open ---
    void SetAttr(int32_t id, int32_t value) override;
    void DeleteAttr(int32_t id) override;
    void SetStyleBits(uint32_t bits, uint32_t onBits) override;
    void SetParAttr(int32_t id, int32_t value) override;
    void DeleteParAttr(int32_t id) override;
    void SetParAttrBits(int32_t id, uint32_t bits) override;
    void ClearParAttrBits(int32_t id, uint32_t bits) override;
    void IncParAttr(int32_t id, int32_t delta, int32_t minimum) override;
    void SetParColorAttr(int32_t id, uint32_t rgb) override;
    void SetOrDeleteParAttr(int32_t id, int32_t value) override;
    void SetStyleID(int32_t number) override;
    void ApplyStyleID(int32_t number, bool clearPar, bool clearChar) override;
    bool AddTab(int32_t position, TTabKind kind, int32_t colour, int32_t fill) override;
    bool DeleteTab(int32_t position) override;
    void MoveTab(int32_t oldPosition, int32_t newPosition) override;
    void ClearTabs() override;
    // Style changes come after the other records of a bracket, switching on before off.
    void IncludeStyle(TOneWrtStyle style) override;
    // Explicitly off; underline also loses its mode and colour.
    void ExcludeStyle(TOneWrtStyle style) override;
    void IncludeStyles(uint32_t styles) override;
    void ExcludeStyles(uint32_t styles) override;
    // Off when the collected on-state has any of the styles, else on.
    virtual void ToggleStyles(uint32_t styles);
    void QueueStyleOperation(bool clearPar, bool clearChar);
    void DecIndent() { Queue(wpao::Indent, -1, 0, 0); }
    void IncIndent() { Queue(wpao::Indent, 1, 0, 0); }
    // Width 0 or less: the document's default tab width.
    void SetHangingIndent(int32_t width) { Queue(wpao::HangingIndent, width, 0, 0); }
    // Empties the queue and the pending styles; the text stays as it is.
    void Clear() override;
    void BeginUpdate() override { ++UpdateCount; }
    bool EndUpdate() override;
    // Applies the queue to this interface's target.
    virtual void ApplyOperations();

    TWPRTFDataCursor& Cursor;
    TParagraph* LastPar = nullptr;
    std::unique_ptr<TWPTextStyle> OddTabs;
    int32_t UpdateCount = 0;
    bool Dirty = true;
    bool FirstChar = true;
    bool TabsBothWays = false;
    TWPCharAttrRecord Record;
    std::unique_ptr<TWPTextStyle> ParAttrs;
    bool StylesDiffer = false;
    uint32_t PendingInclude = 0;
    uint32_t PendingExclude = 0;
    std::vector<TWPAttrOperation> Operations;

protected:
    void Queue(uint8_t code, int32_t a, int32_t b, int32_t c);
    void ApplyQueue();
    // Brings the two collections back to empty on the current props.
    void ResetCollected();
    // Narrows the collected character attributes by one character's attribute word.
    void CollectWord(uint32_t word);

private:
    struct SelectionKey {
        TParagraph* anchor;
        int32_t anchorPos;
        TParagraph* end;
        int32_t endPos;
        int32_t cells;
        uint64_t treeGeneration;  // the paragraphs above may be new ones at old addresses
        bool operator==(const SelectionKey&) const = default;
    };
    SelectionKey CurrentKey() const;
    void CollectParagraph(TParagraph& par);
    void CollectRange(TParagraph& par, int32_t from, int32_t to);
    void UnderlineOff();

    SelectionKey lastKey_ {};
};

}  // namespace ov
