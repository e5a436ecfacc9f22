// TWPRTFDataCursor: the caret of a document, its position markers and its selection, and every
// movement of the caret by paragraph, character, line and cell.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/cursor_engine.h"
#include "engine/model/model_hooks.h"
#include "engine/model/object_env.h"

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;
class TWPRTFProps;
class TWPTextObj;
class TWPAbstractCharAttrInterface;
class TWPCursorCharAttrInterface;
class TWPSelectedTextAttrInterface;
class TWPCurrentWritingmodeAttrInterface;
class TWPTextFinder;

// The selection walk's callbacks: data, user value, stop flag, and for the character-level
// ones the character index and paragraph.
struct TWPSelectionEnum {
    // paragraph, end offset, start offset, structural (a table, row or selected cell as a whole)
    std::function<void(TParagraph& par, int32_t endPos, int32_t startPos, bool structural, bool& stop)> Paragraph;
    std::function<void(uint32_t& attrWord, int32_t index, TParagraph& par, bool& stop)> Attr;
    std::function<void(char16_t& ch, int32_t index, TParagraph& par, bool& stop)> Char;
    std::function<void(TWPTextObj& object, int32_t index, TParagraph& par, bool& stop)> Object;
};

class TWPRTFDataCursor : public IWPTableCursor, public IWPObjectCursor {
public:
    explicit TWPRTFDataCursor(TWPRTFDataCollection& collection);
    ~TWPRTFDataCursor() override;
    TWPRTFDataCursor(const TWPRTFDataCursor&) = delete;
    TWPRTFDataCursor& operator=(const TWPRTFDataCursor&) = delete;

    // --- document and engine ---
    TWPRTFDataCollection& Collection() const { return collection_; }
    TWPRTFProps* GetRTFProps() const;
    IWPCursorEngine* GetEngine() const { return engine_; }
    // The old engine's state flag is reset, the new one's set.
    void SetEngine(IWPCursorEngine* engine);
    TWPRTFDataBlock* GetActiveBlock() const { return activeBlock_; }
    TParagraph* ActiveBlockFirstPar() const;
    // Nothing when already active; the document's block-change event may refuse. Exception
    // "Text buffer currupted!" for a block of another document.
    void SetActiveBlock(TWPRTFDataBlock* block);
    int32_t NextChangeNumber();
    int32_t ChangeNumber = 1;

    // --- the caret ---
    TParagraph* CaretPar() const { return caretPar_; }
    int32_t CaretPos() const { return caretPos_; }
    int32_t GetCPPosition() const;
    void SetCPPosition(int32_t offset);
    int32_t CursorLineIndex() const;
    TWPTextObj* TextObjectAtCursor() const;
    TWPTextObj* TextObjectBeforeCursor() const;
    bool MoveToTextObject(TWPTextObj* object);
    bool IsAtWordDelimiter() const;
    void DisableForms() { ++FormsDisableCount; }
    void EnableForms();

    // --- movement; each answers whether the caret moved ---
    bool MoveToParagraph(TParagraph* par, int32_t position, bool wordWise = false, bool notify = true);
    bool MoveLeft(int32_t count = 1);
    bool MoveRight(int32_t count = 1);
    bool StepForward();
    bool StepBack();
    bool MoveLineDown();
    bool MoveLineUp();
    void MoveToColumn(int32_t column);
    int32_t CaretX() const;
    void MoveToX(int32_t x);

    // --- markers, numbered from 1 ---
    int32_t AddMarker();
    int32_t AddMarkerAt(TParagraph* par, int32_t position);
    void DropMarkers(int32_t n);
    bool GotoMarker(bool drop, int32_t n);
    int32_t MarkerCount() const { return int32_t(markers_.size()); }
    std::vector<TWPPositionMarker>& Markers() { return markers_; }

    // --- the user's place kept across an operation that moves the caret itself (a merge) ---
    // The caret, the text selection, the active block and the writing attributes; the caret
    // and the selection's ends are kept as markers, so that edits in between shift them with
    // the text they stand at.
    struct TKeptPlace {
        int32_t FirstMarker = 0;
        TWPRTFDataBlock* Block = nullptr;
        uint32_t WritingAttr = 0;
        bool Selection = false;
        bool Reversed = false;
    };
    TKeptPlace KeepPlace();
    // Puts them back and drops their markers. An end whose paragraph went leaves the caret in
    // the text and no selection.
    void RestorePlace(const TKeptPlace& place);

    // --- selection state ---
    bool HasSelection(bool nonEmpty) const;
    void SetSelecting(bool on);
    bool StartSelection(TParagraph* par, int32_t position);
    void LockSelection(bool lock);
    void SetSelection(TParagraph* startPar, int32_t startPos, int32_t endPos, TParagraph* endPar);
    bool HideSelection();
    bool ExtendSelectionToCursor(TParagraph* par, int32_t position, bool wordWise);
    bool SelectWordAt(TParagraph* par, int32_t position, bool repeat);
    bool SelectRange(int32_t offset, int32_t length);
    bool SelectRow(bool add);
    bool SelectColumn(bool add);
    bool SelectCell(bool add);
    bool SelectParagraph(TParagraph* par);
    bool SelectLine();
    // Selects the object's one character and remembers it as the selected object (nil: none).
    bool SelectTextObject(TWPTextObj* object);

    // --- selection queries ---
    TParagraph* GetSelStartPar(int32_t& position) const;
    TParagraph* GetSelEndPar(int32_t& position) const;
    int32_t GetSelLength() const;
    int32_t GetSelStart() const;
    bool IsInSelection(const TParagraph* par, int32_t position) const;
    // The cells with a table-selection mark between start and end; owned by the caller.
    std::vector<TParagraph*> GetSelectedParagraphs(bool wholeRows, bool skipMerged) const;
    // The selected characters in the code page (0 or 1252: Windows-1252), CR between paragraphs.
    std::string GetSelText(int32_t codePage) const;
    // The same characters as stored (UTF-16): nothing is lost to a code page.
    std::u16string GetSelTextW() const;
    void MoveSelEnd(int32_t n);
    void MoveSelStart(int32_t n);
    TWPTextObj* GetSelectedTextObject() const;
    // The object just before the start and the one at the end of the selection; nil without.
    TWPTextObj* TextObjectBeforeSelStart() const;
    TWPTextObj* TextObjectAtSelEnd() const;
    // The column of the anchor (or the moving end) in its line; setting moves it to that column
    // of its line, clamped to the line.
    int32_t SelStartLinePos() const;
    void SetSelStartLinePos(int32_t column);
    int32_t SelEndLinePos() const;
    void SetSelEndLinePos(int32_t column);
    // What the selection holds of tables, for enabling the table commands (see the body).
    uint8_t GetTableSelectionFlags() const;
    // Flags 1 table, 2 row, 4 only when different from the other end's, 16 attribute only on
    // change, 32 skip the first paragraph. Without start or end the selection is walked.
    void EnumSelection(uint32_t flags, const TWPSelectionEnum& callbacks, TParagraph* startPar = nullptr,
                       int32_t startPos = 0, TParagraph* endPar = nullptr, int32_t endPos = 0);

    TParagraph* AnchorPar() const { return anchorPar_; }
    int32_t AnchorPos() const { return anchorPos_; }
    TParagraph* EndPar() const { return endPar_; }
    int32_t EndPos() const { return endPos_; }
    bool Reversed() const { return reversed_; }
    bool Selecting() const { return selecting_; }
    bool SelectionLocked() const { return selectionLocked_; }
    int32_t CellSelCount() const { return cellSelCount_; }

    // --- attribute interfaces (cursor_attr_interface.cpp), made on first use ---
    // The character at the caret, the selection, the writing attributes.
    TWPCursorCharAttrInterface& CursorAttr();
    TWPSelectedTextAttrInterface& SelectedAttr();
    TWPCurrentWritingmodeAttrInterface& WritingAttr();
    // The selection's interface while a selection exists, else the writing attributes'.
    TWPAbstractCharAttrInterface& GetAttrInterface();
    // Puts the caret at (par, position) without the rules of a move (no notification, no
    // selection extension); the position is clipped to the paragraph. Nil only clears it.
    void PlaceCaret(TParagraph* par, int32_t position);
    // A caret inside a folded branch goes to the end of the paragraph that folds it.
    void LeaveFoldedText();
    // After the document changed under the caret: a caret without paragraph goes to the start
    // of the active block, one beyond its paragraph's end to that end.
    void KeepCaretInText();
    // Undo and redo put copies in the place of the paragraphs they restore: the caret and the
    // markers are remembered by their paths before, and after, the caret whose paragraph went
    // and each marker moved off a paragraph that went stand again at their path (as far as
    // the tree still has it) instead of at the start of the text.
    void RememberPlaces();
    void RestorePlaces();

    // --- deletion (data_cursor_delete.cpp) ---
    // Deletes (S, sp) up to (E, ep), S not after E. True when deleted, and also when protection
    // refused (then SelectionProtected is set and nothing changed); False when nothing fitted.
    // Markers of fields, links and bookmarks whose partner lies outside the range stay at the
    // deletion point; a pair is never left with one marker.
    bool DeleteRange(TParagraph* startPar, int32_t startPos, bool ignoreProtection, bool recordUndo, int32_t endPos,
                     TParagraph* endPar);
    // Deletes the selection (text, whole tables, rows or selected cells); True when anything
    // was deleted. A protected position anywhere in it refuses the whole deletion.
    bool DeleteSelection(bool ignoreProtection, bool moveCaret);
    bool SelectionHasProtected();
    void SetAnchorToCursor(bool remember);
    // Loads the writing attributes from the text at the caret.
    void RefreshWritingAttr();
    // The cells emptied by the last deletion of a cell selection.
    std::vector<TParagraph*> ClearedCells;
    TParagraph* RefreshPar = nullptr;
    int32_t RefreshPos = 0;

    // --- search (one finder per document, living as long as the cursor) ---
    TWPTextFinder& Finder() const { return *finder_; }
    // The later end of the selection, when it lies in par at or after from, moves by delta.
    void ShiftSelectionEnd(TParagraph& par, int32_t from, int32_t delta);

    // --- the document's hooks ---
    // A paragraph leaves the tree: caret, selection ends and word anchors forget it.
    void ForgetParagraph(TParagraph& par);
    // --- IWPTableCursor ---
    bool UndoActive() const override;
    void SelectedCellSplit(TParagraph& oldCell, TParagraph& newCell) override;
    // --- IWPObjectCursor ---
    // Deletes a selection first; False when the caret has no paragraph or the selection is
    // protected (then nothing changed).
    bool PrepareInsertion(TParagraph*& par, int32_t& position) override;
    void SetCursor(TParagraph& par, int32_t position) override;
    // The attribute word of the document's writing attributes, which typing writes with.
    uint32_t WritingAttrWord() override;
    TWPTextObj* CursorObject() override { return TextObjectAtCursor(); }

    // Options and state read by the editor and the typed input.
    bool Moved = false;
    int32_t FormsDisableCount = 0;
    int32_t GoalColumn = 0;
    int32_t GoalX = 0;
    bool InReportBand = false;
    bool AtRowEnd = false;
    bool RowEndPassed = false;
    bool MovementLocked = false;
    bool InsertMode = true;
    bool AtLineEnd = false;
    bool FieldJump = false;
    bool MouseMoveMode = false;
    bool SelectionProtected = false;
    bool Loading = false;  // a load into the document runs
    TWPTextObj* SelectedObject = nullptr;
    // The laid-out page the engine last showed the caret on (-1: none).
    int32_t PageIndex = -1;
    // The paragraph whose end a click below a page's last line put the caret at (nullptr: the
    // last click was elsewhere).
    TParagraph* PageEndPar = nullptr;
    // The text under the mouse that is shown with its hot attributes: its paragraphs carry the
    // change number taken when it was set (HotMark). The pointers are only compared.
    struct THotStyleRange {
        TParagraph* First = nullptr;
        TParagraph* Last = nullptr;
        int32_t StartPos = 0, EndPos = 0, Flag = 0;
    };
    THotStyleRange HotRange;

private:
    bool Option(TWPEditOption o) const { return engine_ && engine_->HasEditOption(o); }
    bool OptionEx(TWPEditOptionEx o) const { return engine_ && engine_->HasEditOptionEx(o); }
    void Notify(TWPNotifyCode code);
    void NotifyCaret();
    bool FieldRules(TParagraph*& par, int32_t& position);
    bool AskEditField(TWPTextObj* leaving, TWPTextObj* entering);
    void ReanchorInField(TWPTextObj& field);
    void ClearSelectionMarks();
    void NoteMarks(TParagraph* first, TParagraph* last);
    bool TableSelection() const { return cellSelCount_ > 0; }
    void FieldAdjust();
    void WordAdjust();
    void ClearWordState();
    static int32_t LineOf(const TParagraph& par, int32_t position, bool atLineEnd);
    bool ProtectedIn(TParagraph* startPar, int32_t startPos, TParagraph* endPar, int32_t endPos, bool keepExceptions);
    bool DeleteGeneral(TParagraph* s, int32_t sp, bool ignoreProtection, int32_t ep, TParagraph* e, bool record);
    void DeleteCellSelection(TParagraph* table, bool ignoreProtection, bool undo, bool& result, bool& refused);
    void ClearSelectedCells(bool ignoreProtection, bool undo, bool& result);

    TWPRTFDataCollection& collection_;
    IWPCursorEngine* engine_ = nullptr;
    TWPRTFDataBlock* activeBlock_ = nullptr;
    TParagraph* caretPar_ = nullptr;
    int32_t caretPos_ = 0;
    std::vector<TWPPositionMarker> markers_;
    // A place by paragraph path (see TWPRTFDataBlock::GetParagraphPath).
    struct PathPlace {
        TWPRTFDataBlock* Block = nullptr;
        int32_t Path[3] = {0, 0, 0};
        int32_t Pos = 0;
    };
    PathPlace PlaceOf(TParagraph* par, int32_t pos) const;
    TParagraph* Resolve(const PathPlace& place) const;
    PathPlace caretPlace_;
    std::vector<PathPlace> markerPlaces_;

    TParagraph* anchorPar_ = nullptr;
    int32_t anchorPos_ = 0;
    TParagraph* endPar_ = nullptr;
    int32_t endPos_ = 0;
    bool reversed_ = false;
    int32_t cellSelCount_ = 0;
    bool selecting_ = false;
    bool selectionLocked_ = false;
    TParagraph* wordAnchorPar_ = nullptr;
    int32_t wordAnchorPos_ = 0;
    int32_t wordAnchorEdge_ = 0;
    TParagraph* wordEndPar_ = nullptr;
    int32_t wordEndPos_ = 0;
    bool anchorSnapped_ = false;
    // Where selection marks may be set: spans in tree order, each from its first paragraph to its
    // last with that one's subtree, so that hiding or moving a selection touches only what it had
    // marked, not the whole document. After a paragraph that may carry marks leaves the tree
    // (it may come back elsewhere), marksUnknown_ makes the next clearing walk the whole block.
    struct MarkSpan {
        TParagraph* First;
        TParagraph* Last;
    };
    std::vector<MarkSpan> markSpans_;
    bool marksUnknown_ = false;
    // -1 or 1 while MoveLeft or MoveRight moves one step: a selection end that steps onto a
    // field's marker jumps over the field instead of being held at it.
    int32_t horizontalStep_ = 0;
    std::unique_ptr<TWPCursorCharAttrInterface> cursorAttr_;
    std::unique_ptr<TWPSelectedTextAttrInterface> selectedAttr_;
    std::unique_ptr<TWPCurrentWritingmodeAttrInterface> writingAttr_;
    std::unique_ptr<TWPTextFinder> finder_;
};

}  // namespace ov
