// The narrow interfaces through which the model reaches parts built on top of it: the undo
// stack, the document data collection and the text block that owns a paragraph tree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/line_bases.h"
#include "engine/model/sibling_index_cache.h"

namespace ov {

class TWPTextStyle;
class TParagraph;
class TWPTextObjBase;
class TWPRTFSectionProps;
class TWPRTFDataCollection;
class TWPRTFProps;
struct TWPCharAttrRecord;

// Records undo snapshots before a change. Implemented by the document data collection,
// which keeps the undo stack; it decides which objects it records (only paragraphs).
class IWPUndoRecorder {
public:
    virtual ~IWPUndoRecorder() = default;
    // action 1 = caret checkpoint (object may be nil), 2 = paragraph text, 3 = whole block,
    // 4 = paragraph with children, 5 = attributes, 6 = state, 7 = style, 9 = inserted
    // paragraph, 10 = subtree, 11 = text object (position: its index), 12 = moved down,
    // 13 = the second half of a split (undo joins it to the paragraph before it), 14 = a join
    // into this paragraph (undo splits it again at its present end; the next one's attributes
    // are kept).
    // undoName indexes the undo names (meutNone + n); toRedo records into the redo list.
    virtual void RecordUndo(TWPTextStyle* object, int32_t action, int32_t undoName, int32_t position, bool toRedo) = 0;
    void RecordUndo(TWPTextStyle& object, int32_t action, int32_t undoName)
    {
        RecordUndo(&object, action, undoName, 0, false);
    }
    // The steps recorded between the two calls are undone as one; groups nest. EndUndoGroup
    // answers whether a group is still open.
    virtual void BeginUndoGroup() { }
    virtual bool EndUndoGroup() { return false; }
};

// A document data collection as its properties see it. Implemented by TWPRTFDataCollection.
class IWPDataCollectionUser {
public:
    virtual ~IWPDataCollectionUser() = default;
    // Sets the need-reformat flag and notifies the attached engines (code 1006).
    virtual void RequestReformat() = 0;
    // Visits every paragraph of every text block in document order.
    virtual void ForEachParagraph(const std::function<void(TParagraph&)>& visit) = 0;
    // Page width minus left and right margin of the document's page setup, in twips.
    virtual int32_t AvailablePageWidth() const = 0;
    // The document's default character attributes; False when it has none.
    virtual bool DefaultCharAttr(TWPCharAttrRecord& record) const = 0;
};

// The document's further formatting options (FormatOptionsEx), by bit number.
enum TWPFormatOptionEx : uint8_t {
    wpDontAddExternalFontLeading = 0,
    wpfKeepTablesInTextArea,
    wpKeepTogetherAlwaysNewPage,
    wpKeepTogetherAdjacentTables,
    wpDontUseTablePadding,
    wpfIgnoreVertAlignment,
    wpfKeepNUsesParImages,
    wpDontIgnoreSpacebeforeOnTopOfPage,
    wpDontUseRowPadding,
    wpDontUseBorderPadding,
    wpDontInheritCellAttr,
    wpDontUseSPANStyles,
    wpAlwaysContinueBorderAfterCR,
    wpNoDefaultParStyles,
    wpfAutoRestartSimpleNumbering,
    wpfNestedNumberingInTableCells,
    wpfSimpleNumberingPriorityOverOutlines,
    wpfNoAutoDecTabInTable,
    wpfNoTableHeaderRows,
    wpfNoTableFooterRows,
    wpfDisableJustifiedText,
    wpAllow_WPAT_NoWrap,
    wpfMixRTLText,
    wpfStoreWPObjectsInRTFDataProps,
    wpCharEffectIsUserAttribute,
    wpfIgnoreTrailingEmptyParAtFooter,
    wpfDontHideParAboveNestedTable,
    wpfDontCombineDifferentStylePars,
};

// A position marker of the document's cursor: a paragraph and a character position in it.
// Text edits move the markers that point into the paragraph they change.
struct TWPPositionMarker {
    TParagraph* Par = nullptr;
    int32_t Pos = 0;
    int32_t Value = 0;
    bool Displaced = false;  // its paragraph went and it was moved away (or dropped)
};

// Measures a paragraph with unlimited width for the automatic column widths; ends in
// TParagraph::SetMinMaxWidth. Implemented by the layout's paragraph measuring.
class IWPParagraphMeasure {
public:
    virtual ~IWPParagraphMeasure() = default;
    virtual void MeasureUnlimited(TParagraph& par) = 0;
};

// What table edits need of the cursor; the cursor plugs in through
// TWPRTFDataCollection::SetTableCursor.
class IWPTableCursor {
public:
    virtual ~IWPTableCursor() = default;
    // Whether the cursor's engine records undo steps (its edit option to do so).
    virtual bool UndoActive() const = 0;
    // A split added newCell beside the selected oldCell: one selected cell more, and the
    // selection's end paragraph moves to newCell when it was oldCell.
    virtual void SelectedCellSplit(TParagraph& oldCell, TParagraph& newCell) = 0;
};

// The text block that owns a chain of top-level paragraphs. Implemented by TWPRTFDataBlock;
// tests use a small stand-in. What only the document can answer (page width, default tab,
// options, sections, tag names, default attributes, reformat) is pure, so that an owner cannot
// forget it; what belongs to the cursor and the undo stack has a neutral default for owners
// without them.
class IWPParagraphOwner {
public:
    virtual ~IWPParagraphOwner() = default;
    virtual TParagraph* FirstPar() const = 0;
    virtual void SetFirstPar(TParagraph* par) = 0;
    // Paragraph style number that paragraphs without a style of their own inherit (0 = none).
    virtual int32_t DefaultParStyle() const { return 0; }
    // First paragraph of the next block of the document that has one.
    virtual TParagraph* NextBlockFirstPar() const { return nullptr; }
    // Before a paragraph leaves the tree: forget cached references to it (last paragraph,
    // saved paragraph, the cursor's caret and selection) and record the undo step.
    virtual void ParagraphUnlinking(TParagraph& /*par*/) { }
    // Before a top-level paragraph and every sibling after it leave the owner's list at once
    // (the list then ends before first).
    virtual void TopChainCutting(TParagraph& /*first*/) { }
    // Before a paragraph is freed: move cursor markers that point into it onward.
    virtual void ParagraphDestroying(TParagraph& /*par*/) { }
    // Before a subtree's children are deleted: move cursor references into it to target.
    virtual void MoveCursorRefsTo(TParagraph& /*subtree*/, TParagraph& /*target*/) { }
    // Asks for a reformat of the whole block.
    virtual void ReformatBlock() = 0;
    // Page width minus margins of the section a paragraph lies in, in twips (0 = unknown).
    virtual int32_t AvailablePageWidth(const TParagraph& par) const = 0;
    // Default tab stop of the document's page setup, in twips (below 1 = unknown).
    virtual int32_t DefaultTabStop() const = 0;
    // The document option that keeps cells from inheriting their row's attributes.
    virtual bool DontInheritCellAttr() const = 0;
    // The document's default character attributes; False when it has none.
    virtual bool DefaultCharAttr(TWPCharAttrRecord& record) const = 0;
    // 1-based index of a custom tag name in the document's tag list, added when new (0 = none).
    virtual int32_t HTMLTagIndex(const std::string& tag) = 0;
    virtual std::string HTMLTagName(int32_t index) const = 0;
    // The page setup of a section, created on demand; nullptr when there is no document.
    virtual TWPRTFSectionProps* GetSectionProps(int32_t sectionId) = 0;
    // Creates the page setup of a new section and returns its ID; 0 when there is no document.
    virtual int32_t NewSection() = 0;
    // Whether the document has one of its further formatting options set.
    virtual bool HasFormatOptionEx(TWPFormatOptionEx option) const = 0;
    // The block's undo switch: while on, paragraph edits record snapshots before they change.
    virtual bool UndoRecording() const { return false; }
    virtual void SetUndoRecording(bool /*on*/) { }
    // The cursor's position markers (implemented by the cursor's document; nil when none).
    virtual std::vector<TWPPositionMarker>* PositionMarkers() { return nullptr; }
    // The cursor as table edits see it; nil when the document has none.
    virtual IWPTableCursor* TableCursor() const { return nullptr; }
    // The document the block belongs to; nil for a block outside a document.
    virtual TWPRTFDataCollection* DataCollection() const { return nullptr; }
    // Before a text object leaves its paragraph: the cursor forgets it as its current object,
    // and when the engines were told of it (announced), they hear that it is gone (1016).
    virtual void TextObjectDetaching(TWPTextObjBase& /*object*/, bool /*announced*/) { }

    // The properties of the owner's paragraphs (those made with other ones keep their own).
    TWPRTFProps* ParagraphProps() const { return paragraphProps_; }

    // Changes whenever a paragraph of this owner is linked, unlinked or freed, so that
    // positions among siblings remembered under an older stamp are known to be stale. Stamps
    // come from one counter shared by every owner: a paragraph moved to another owner never
    // meets the stamp it remembered again.
    uint32_t StructureStamp() const { return structureStamp_; }
    void StructureChanged() { structureStamp_ = NewStructureStamp(); }
    // Positions among siblings remembered for TParagraph::SiblingIndex, made on first use.
    TSiblingIndexCache& SiblingIndexes() { return Side().siblingIndexes; }

    // The numbers of the laid-out pages that the paragraphs' line offsets are relative to;
    // the layout moves them, readers of a line offset add them.
    TWPLineBases& LineBases() { return Side().lineBases; }
    const TWPLineBases& LineBases() const { return side_ ? side_->lineBases : kNoLineBases; }

protected:
    // Set once, before the first paragraph is made: paragraphs read it as their own.
    void SetParagraphProps(TWPRTFProps* props) { paragraphProps_ = props; }

private:
    static uint32_t NewStructureStamp();
    // What only an owner that is laid out or searched by sibling positions needs, made on first
    // use: a document of many sections has a header block for each that is neither.
    struct SideRecord {
        TWPLineBases lineBases;
        TSiblingIndexCache siblingIndexes;
    };
    static inline const TWPLineBases kNoLineBases {};
    SideRecord& Side()
    {
        if (!side_) side_ = std::make_unique<SideRecord>();
        return *side_;
    }
    std::unique_ptr<SideRecord> side_;
    TWPRTFProps* paragraphProps_ = nullptr;
    // Last, so that a block's own small fields fill the room after it.
    uint32_t structureStamp_ = NewStructureStamp();
};

}  // namespace ov
