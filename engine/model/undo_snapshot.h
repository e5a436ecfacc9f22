// TVOZadezUndoObject: one undo step of a document - a snapshot of a paragraph, a subtree, a
// whole text block or the caret position, located again by its paragraph path when applied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/paragraph.h"
#include "engine/model/undo_stack.h"

namespace ov {

class TWPRTFDataCollection;
class TWPRTFDataBlock;

// Snapshot actions (the action argument of RecordUndo).
namespace wpundoact {
inline constexpr int32_t Caret = 1;
inline constexpr int32_t ParText = 2;
inline constexpr int32_t WholeText = 3;
inline constexpr int32_t ParWithChildren = 4;
inline constexpr int32_t Attributes = 5;
inline constexpr int32_t State = 6;
inline constexpr int32_t Style = 7;
inline constexpr int32_t InsertedPar = 9;
inline constexpr int32_t Subtree = 10;
inline constexpr int32_t TextObject = 11;
inline constexpr int32_t MovedDown = 12;
inline constexpr int32_t SplitOff = 13;
inline constexpr int32_t JoinedBack = 14;
}  // namespace wpundoact

class TVOZadezUndoObject : public TWPUndoObject {
public:
    TVOZadezUndoObject(TWPRTFDataCollection& collection, TWPRTFDataBlock& block, int32_t action);
    ~TVOZadezUndoObject() override;

    // Fills the snapshot of par (nil only for the caret checkpoint) for the action.
    void Capture(TParagraph* par, int32_t position);
    void Apply() override;
    bool CanMergeWith(const TWPUndoObject*) const override { return false; }

    TWPRTFDataCollection& Collection;
    TWPRTFDataBlock* Block;
    const int32_t Action;
    TParagraph* LivePar = nullptr;  // not owned; cleared when the paragraph goes
    int32_t SavedPos = -1;
    int32_t Path[3] = {0, 0, 0};

private:
    TParagraph* Located() const;
    void RecordReverse(TParagraph* par);
    // Detached copies, without a block, so that freeing them leaves the live block alone.
    static TParagraphChainPtr Detached(TParagraph* chain);
    static void Adopt(TParagraph* chain, TWPRTFDataBlock& block);

    TParagraphChainPtr copy_;  // the paragraph alone (2, 4, 5, 14: the next one) or with its subtree (10)
    TParagraphChainPtr chain_;  // all top-level paragraphs (3), or the children (4)
    int32_t styleNumber_ = 0;
    uint8_t type_ = 0;
    uint64_t state_ = 0;
    int32_t sectionId_ = 0;
    std::string tagName_;
    uint32_t markAttr_ = 0;
    uint32_t headMarkAttr_ = 0;  // 14: the mark attribute of the paragraph joined into
    uint32_t stamp_ = 0;  // the block's structure stamp at the capture
    bool asFirstChild_ = false;  // 10: the copy goes in front of the located paragraph's children
};

}  // namespace ov
