// TParagraph: a node of a text block's paragraph tree (paragraph, table, row, cell or
// container) with its 16-bit text and one character attribute word per character.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/char_attr_runs.h"
#include "engine/model/obj_index_map.h"
#include "engine/model/text_obj_base.h"
#include "engine/model/text_style.h"
#include "platform/core/exception.h"
#include "platform/core/large_buffer.h"

namespace ov {

// Paragraphs nest at most this many levels below a top-level paragraph (which is at level 0).
// No real document comes near it; a crafted file, a paste or a program must not build a tree
// that later work on it (layout, writers, the editor's walks) cannot afford. Every operation
// that links paragraphs refuses to go deeper, before it changes anything.
inline constexpr int32_t kMaxParagraphDepth = 10000;

// A tree would nest paragraphs deeper than kMaxParagraphDepth.
class EParagraphTooDeep : public Exception {
public:
    EParagraphTooDeep();
};

class TWPRTFProps;
class IWPParagraphOwner;
class TWPCharAttrStack;
class TWPRTFSectionProps;
class TWPTableRowStyle;
class IWPParagraphMeasure;

// Paragraph types; the names are those of the engine's paragraph-type name table.
enum TParagraphType : uint8_t {
    wpptDiv = 0,
    wpptP,
    wpptLi,
    wpptCode,
    wpptTag,
    wpptCom,
    wpptTable,
    wpptRow,
    wpptALevel,
    wpptBLevel,
    wpptCLevel,
    wpptGroup,
    wpptHeader,
    wpptData,
    wpptFooter,
    wpptOl,
};
const char* ParagraphTypeName(uint8_t type);

// Bits of TParagraph::State (40 bits are used).
namespace wpps {
inline constexpr int PageBreak = 0;
inline constexpr int NewSection = 1;
inline constexpr int NeedsReformat = 4;
inline constexpr int LinesInvalid = 5;
inline constexpr int Selected = 6;  // set with SelectedMark on a cell that a split adds to a selection
inline constexpr int SelectedMark = 7;
inline constexpr int CursorMarker = 8;
// A hidden paragraph or row: laid out, but its page records (and those of a row's cells) are
// marked so that page queries and hit tests pass them by.
inline constexpr int Hidden = 9;
inline constexpr int IsCell = 10;
inline constexpr int MergedLeft = 12;
inline constexpr int MergeStart = 13;  // of a cell
inline constexpr int WidthsFromOtherRow = 13;  // of a row
inline constexpr int MergedAbove = 14;
inline constexpr int Header = 16;
inline constexpr int Footer = 17;
inline constexpr int ReadFromHTML = 19;  // of a table or row: made by the HTML reader, fitted to its cells
inline constexpr int WidthsFixed = 20;  // of a table: column widths fixed from measuring
inline constexpr int RightToLeft = 21;
inline constexpr int Collapsed = 25;  // a paragraph whose children are folded away
inline constexpr int Placeholder = 26;
inline constexpr int HasDeleted = 28;
inline constexpr int NoSpanObjects = 36;
inline constexpr int Count = 40;
}  // namespace wpps

// Per-character layout record written by measuring and line breaking. Lengths are layout
// pixels at the measuring resolution of the document's properties (TWPRTFProps::ResolutionX
// for widths and distances, ResolutionY for heights; 96 per inch until the layout sets
// another), never twips.
struct TWPCharLayout {
    uint16_t Height = 0;  // pixels: the extent of the character's line box
    uint16_t Width = 0;  // pixels: the advance (the stretch of a tab)
    uint16_t Ascent = 0;  // pixels: top of the character box to its baseline
    uint16_t Distance = 0;  // pixels: from the start of the previous character of the line
};
// A paragraph's records, one per character: a paragraph of megabytes has tens of them, which
// large pages fill at a fraction of the cost of small ones (a Return in its middle copies half).
using TWPCharLayouts = TLargeVector<TWPCharLayout>;

// One laid-out line; lengths in layout pixels as in TWPCharLayout. All fields are 32 bits
// wide: long documents and tall lines never wrap.
struct TWPLineRecord {
    int32_t Start = 0;  // characters: the first character of the line
    int32_t Length = 0;  // characters, a closing line feed or break included
    int32_t Page = 0;  // page index since the page numbering last restarted
    int32_t AvailWidth = 0;  // pixels: usable width of the line box, 0 when the text reached the right limit
    int32_t Height = 0;  // pixels: the line height
    int32_t PageLineNr = 0;  // 1-based page line that shows this line; 0 until it is placed
};

class TParagraph;
class TStyleCharAttrMemo;

// Owns a detached chain of paragraphs (the head and its following siblings) until it is
// linked into a tree and released.
struct TParagraphChainDeleter {
    void operator()(TParagraph* chain) const;
};
using TParagraphChainPtr = std::unique_ptr<TParagraph, TParagraphChainDeleter>;

// A data object attached to a paragraph (ID 101 marks the data of a report band).
class TCustomParagraphObj {
public:
    explicit TCustomParagraphObj(int32_t id) : ID(id) { }
    virtual ~TCustomParagraphObj() = default;
    virtual void SaveToString(std::string& text) const { text.clear(); }
    virtual void LoadFromString(const std::string& /*text*/) { }
    virtual void GetTypeName(std::string& name) const { name = "TCustomParagraphObj"; }
    // A new object of the same class with the same ID and state (a save/load round trip).
    std::unique_ptr<TCustomParagraphObj> Clone() const;

    int32_t ID;
    TParagraph* Paragraph = nullptr;

protected:
    virtual std::unique_ptr<TCustomParagraphObj> CreateSame(int32_t id) const
    {
        return std::make_unique<TCustomParagraphObj>(id);
    }
};

// Tells a position to step over when looking for the attribute word for typing.
using TWPCharWordTest = std::function<bool(const TParagraph& par, int32_t position, bool flag)>;

// Ownership: a parent owns its children (the FirstChild chain) and the text block owns the
// chain of top-level paragraphs; the links themselves are plain pointers. Invariants (see
// Check): sibling links agree both ways, every child's Parent is the node whose chain holds
// it, and no node lies in its own subtree.
class TParagraph final : public TWPTextStyle {
public:
    TParagraph(IWPParagraphOwner* block, TWPRTFProps* props);
    ~TParagraph() override;
    // Paragraphs are taken from a pool of large slabs: a document of deep tables or many
    // sections makes hundreds of thousands of them.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

    // --- links ---
    uint8_t ParagraphType() const { return type_; }
    void SetParagraphType(uint8_t type);
    TParagraph* Next() const { return next_; }
    TParagraph* Prev() const { return PrevLink(); }
    TParagraph* FirstChild() const { return firstChild_; }
    TParagraph* Parent() const { return parent_; }
    void SetOwnerRecursive(IWPParagraphOwner* block, TWPRTFProps* props);
    // The number of ancestors: 0 for a top-level paragraph. Kept by every link operation, so
    // it costs nothing; a detached chain keeps the depth it had (its subtree stays consistent).
    int32_t Depth() const { return depth_; }
    // The levels the deepest descendant lies below this node (0 without children), counted
    // no further than one beyond stopAbove.
    int32_t SubtreeHeight(int32_t stopAbove = kMaxParagraphDepth) const;

    // Each of these throws EParagraphTooDeep, changing nothing, when a linked node or one of
    // its descendants would lie deeper than kMaxParagraphDepth.
    // Throws EParagraphTooDeep when the chain's nodes (only the first unless wholeChain),
    // placed at depth, or their descendants would lie deeper than kMaxParagraphDepth.
    static void RefuseTooDeep(const TParagraph* chain, bool wholeChain, int32_t depth);
    TParagraph* InsertNextPar(TParagraph* par);
    // A new empty paragraph of this one's block and properties, linked after it. Being new, it
    // needs none of the checks InsertNextPar makes of a paragraph linked before (a reader
    // makes one for every paragraph it reads).
    TParagraph* InsertNewNextPar();
    TParagraph* InsertPrevPar(TParagraph* par);
    TParagraph* InsertFirstChild(TParagraph* chain);
    // Appends par after the last child; a detached chain comes whole. Nil appends a new
    // empty paragraph.
    TParagraph* AppendChild(TParagraph* par);
    TParagraph* AddChild(TParagraph* par) { return AppendChild(par); }
    void InsertParChain(TParagraph*& chain);
    void Unlink();
    TParagraph* DetachChain();
    // Unlinks and frees this paragraph; returns the next sibling, else the previous, else
    // the parent.
    TParagraph* DeleteParagraph();

    TParagraph* LastSibling();
    TParagraph* FirstSibling();
    TParagraph* ChildByIndex(int32_t index) const;
    // Position among the siblings; after a change of the tree, the first call numbers the
    // whole sibling list once, so that later calls cost nothing until the next change.
    int32_t SiblingIndex() const;
    TParagraph* LastChild() const;
    int32_t ChildCount() const;
    bool HasChildren() const { return firstChild_ != nullptr; }
    TParagraph* LastDescendant();
    bool HasAncestor(const TParagraph* par) const;
    bool IsAncestorOf(const TParagraph* par) const;
    // Folded: the children keep their text but are not laid out, shown or reached by the
    // caret. Tables, rows and cells hold the table's structure and never fold.
    bool HidesChildren() const
    {
        return firstChild_ && HasOwnState(wpps::Collapsed) && !IsCell() && !IsTableOrRow();
    }
    // The outermost ancestor that hides its children; nil when the paragraph is shown.
    TParagraph* FoldedAncestor() const;

    TParagraph* NextInTree() const;
    TParagraph* NextAfterChildren() const;
    TParagraph* PrevInTree() const;
    TParagraph* NextInTreeSkipCells() const;
    TParagraph* NextAcrossBlocks() const;
    TParagraph* NextSiblingOrFirstChild() const;
    TParagraph* PrevSiblingOrCellParent() const;
    bool IsFirstInBlock() const;
    bool IsLastInBlock() const { return NextInTree() == nullptr; }
    int32_t IndexInBlock() const;
    int32_t TableNestingLevel() const;
    bool IsCell() const { return HasOwnState(wpps::IsCell); }
    bool IsTableOrRow() const { return ParagraphType() == wpptTable || ParagraphType() == wpptRow; }

    // --- state ---
    // Whether the bit changed anywhere. Inline for a paragraph without children: a reader sets
    // and clears bits of every paragraph it makes, and most have none.
    bool IncludeState(int bit)
    {
        if (firstChild_ != nullptr || bit < 0 || bit >= wpps::Count) return IncludeSubtreeState(bit);
        const uint64_t before = StateBits();
        SetStateBits(before | 1ull << bit);
        return (before >> bit & 1u) == 0;
    }
    bool ExcludeState(int bit)
    {
        if (firstChild_ != nullptr || bit < 0 || bit >= wpps::Count) return ExcludeSubtreeState(bit);
        const uint64_t before = StateBits();
        SetStateBits(before & ~(1ull << bit));
        return (before >> bit & 1u) != 0;
    }
    void IncludeStates(uint64_t states);
    bool HasState(int bit) const;
    // The state bit of this node alone (IncludeState and ExcludeState reach the subtree).
    void SetOwnState(int bit, bool on)
    {
        if (bit < 0 || bit >= wpps::Count) return;
        if (on)
            SetStateBits(StateBits() | 1ull << bit);
        else
            SetStateBits(StateBits() & ~(1ull << bit));
    }
    bool HasOwnState(int bit) const { return bit >= 0 && bit < wpps::Count && (StateBits() >> bit) & 1u; }
    uint64_t State() const { return StateBits(); }
    void GetHTMLTagName(std::string& tag) const;
    void SetHTMLTagName(const std::string& tag);
    int32_t HTMLTagIndex() const { return ExtrasOrNull() ? ExtrasOrNull()->htmlTagIndex : 0; }

    // --- text ---
    int32_t CharCount() const { return int32_t(Text().size()); }
    int32_t Capacity() const { return TextPtr() ? int32_t(TextPtr()->Text.capacity()) : 0; }
    // The characters, valid until the paragraph's text changes.
    std::u16string_view Text() const { return side_.TextView(); }
    // Appends characters that all carry one attribute word (paragraph building; the editing
    // operations live with the cursor).
    void AppendText(std::u16string_view text, uint32_t attrWord);
    void SetCharAttrAt(int32_t position, uint32_t word);
    // Puts another character in place of the one at position (the attribute word stays).
    void SetCharAt(int32_t position, char16_t ch);
    // The attribute word of a character; 0 outside the text and without words.
    uint32_t CharAttrAt(int32_t position) const;
    // The first position after position where the attribute word may change (words are held
    // as runs): callers walk a run at a time. CharCount() without words; position + 1
    // outside the text.
    int32_t CharAttrRunEnd(int32_t position) const;
    // The words of all characters, one each (tests and dumps).
    std::vector<uint32_t> CharAttrWords() const;
    bool IsEmpty() const { return CharCount() == 0 && !firstChild_; }
    bool IsEmptyText(bool allowWhiteSpace) const;
    bool HasVisibleContent(bool ignoreChildren) const;
    // Object type sets have bit n for kind n. Empty also when every character holds an
    // object of an allowed kind, or is white space (with objects present: any code up to 32).
    bool IsEmptyText(uint16_t allowedObjTypes, bool allowWhiteSpace) const;
    // Visible also through a placeholder (code below 9) of an object whose kind is not in the set.
    bool HasVisibleContent(uint16_t allowedObjTypes, bool ignoreChildren) const;
    char16_t GetCharCode(int32_t position) const;
    bool IsSpaceAt(int32_t position) const;
    bool IsLetterBelowAAt(int32_t position) const;
    bool IsDelimiterAt(int32_t position) const;
    bool IsPunctuationAt(int32_t position) const;
    bool IsNumberAt(int32_t position) const;
    char16_t LastChar(bool remove, char16_t def);
    void GetAnsiText(std::string& text) const;
    void CopyText(int32_t start, int32_t count, std::u16string& text) const;
    // A character that carries an object is left out, or written as "<img/>" when asked.
    void GetPlainText(bool objectsAsTags, bool withNumberText, std::u16string& text) const;
    void GetTreeText(bool objectsAsTags, bool withNumbers, std::u16string& text) const;

    // --- character attributes ---
    uint32_t GetCharAttrIndexAt(int32_t position, const TWPCharWordTest& test = nullptr) const;
    void GetCharAttrRecordAt(int32_t position, TWPCharAttrRecord& record, const TWPCharWordTest& test = nullptr) const;
    uint32_t GetFirstCharAttr() const;
    int32_t GetFontSizeAt(int32_t position) const;
    bool GetShadingColors(int32_t& fgColor, int32_t& bgColor);
    bool GetBorderGroupIndents(int32_t& rightIndent, int32_t& leftIndent);

    // --- objects ---
    uint16_t GetObjIndex(int32_t position) const;
    void SetObjIndex(int32_t position, uint16_t index);
    void AddParagraphObj(std::unique_ptr<TCustomParagraphObj> object);
    TCustomParagraphObj* FindParagraphObj(int32_t id) const;

    // --- inline text objects (slot n-1 of TextObjects holds object index n; may be nil) ---
    const std::vector<std::unique_ptr<TWPTextObjBase>>& TextObjects() const;
    // Takes the object into a new slot and links it here; returns its 1-based index.
    int32_t AttachObject(std::unique_ptr<TWPTextObjBase> object);
    TWPTextObjBase* GetObjectByIndex(int32_t index) const;
    TWPTextObjBase* ObjectAt(int32_t position) const;
    bool HasObjectAt(int32_t position) const;
    // The first position at or after from that carries an object; -1 when none does. Walks over
    // the objects of a long paragraph cost what its objects do, not what its characters do.
    int32_t NextObjectPosition(int32_t from) const;
    int32_t IndexOfObject(const TWPTextObjBase* object) const;
    bool HasObjects() const;
    // An object whose kind is in the set (bit n for kind n).
    bool HasObjects(uint16_t objTypes) const;
    // Frees every text object and the object indexes.
    void ClearObjects();
    // Empties the slot of a 1-based index and hands its object over, unlinked; the characters
    // that referred to it lose the reference. Nil for an empty or missing slot.
    std::unique_ptr<TWPTextObjBase> ReleaseObject(int32_t index);

    // --- editing (paragraph_edit.cpp); positions are clipped to 0..CharCount ---
    // From this many characters on a paragraph's text and layout records get room to grow when
    // it is first measured, and keep it when a split leaves them this long.
    static constexpr size_t kRoomyParagraphChars = 65536;
    void EnsureCapacity(int32_t length);
    // Inline when there is nothing to trim: a paragraph without records or holding its one
    // character in its link, as most paragraphs a reader makes of a file of many sections.
    void TrimCapacity()
    {
        if (!side_.Empty() && !side_.HoldsChar()) TrimRecords();
    }
    bool EnsureCharAttrArray();
    bool HasCharAttrArray() const { return side_.HoldsChar() ? side_.CharHasWord() : !Runs().Empty(); }
    bool EnsureLayoutArray();
    // Each returns the position after the inserted text.
    int32_t InsertText(int32_t position, std::u16string_view text, uint32_t word);
    void AppendChar(char16_t c, uint32_t word);
    int32_t OverwriteText(int32_t position, std::u16string_view text, uint32_t word);
    int32_t InsertTextWithAttrRec(int32_t position, std::u16string_view text, const TWPCharAttrRecord& record);
    int32_t InsertTextObj(int32_t position, std::unique_ptr<TWPTextObjBase> object, uint32_t word,
                          char16_t placeholder = 1);
    int32_t InsertTextObjWithAttrRec(int32_t position, std::unique_ptr<TWPTextObjBase> object,
                                     const TWPCharAttrRecord& record, char16_t placeholder = 1);
    int32_t AppendTextObj(std::unique_ptr<TWPTextObjBase> object, uint32_t word);
    int32_t InsertCharsFrom(int32_t position, const TParagraph& source, int32_t count);
    void CopyCharTo(int32_t position, TParagraph& destination, int32_t destinationPosition) const;
    void MoveChar(int32_t position, TParagraph& destination, int32_t destinationPosition);
    void SetText(std::u16string_view text);
    void AssignText(std::u16string_view text, uint32_t word);
    // The 8-bit text is read in the system's code page.
    void ReplaceText(int32_t position, int32_t length, std::string_view text);
    void ReplaceTextW(int32_t position, int32_t length, std::u16string_view text);
    bool DeleteChar(int32_t position);
    bool DeleteChars(int32_t position, int32_t count);
    bool DeleteMarkedChars();
    void ClearText(bool alsoChildren);
    void ClearParAttributes();
    void DeleteObjectByIndex(int32_t index);
    void FreeUnusedObjects();

    // --- splitting, joining, copying (paragraph_split.cpp) ---
    TParagraph* SplitAt(int32_t position, bool recordUndo);
    bool JoinWithNext();
    // Appends the next sibling's text, words, objects and markers and deletes the sibling (with
    // any children), whatever its style; records nothing.
    void AbsorbNext();
    void AppendParagraphContent(TParagraph& source);
    // Copies attributes, and with copyText the text, words and objects of another paragraph
    // of the same document.
    void AssignParagraph(const TParagraph& source, bool copyText);
    TParagraph* CreateCopy(bool copyText, bool deep);
    // A detached deep copy of this paragraph and its following siblings up to last (nil: to
    // the end of the chain). The walk keeps its own stack, so depth costs no call stack.
    TParagraph* CopyChain(bool copyText, TParagraph* last);
    // A detached deep copy owned by another block, perhaps of another document: words,
    // fonts and colours are carried over, and the style by its name (added when missing).
    TParagraph* CopyToBlock(IWPParagraphOwner* block, TWPRTFProps* props) const;
    // Frees a detached chain: every paragraph from chain on, each with its subtree.
    static void DeleteChain(TParagraph* chain);
    void MoveDown();
    void MoveUp();
    void ClearCharAttributes(bool alsoOwn) override;
    // Also removes the character attributes equal to other's from the mark and characters.
    void RemoveEqualAttrs(const TWPTextStyle* other) override;
    // With removeChar the old style's equal character attributes and then every character
    // attribute that the new style defines leave the characters.
    void ApplyStyle(TWPRTFStyleElement* element, bool removeEqualPar, bool removeChar) override;
    // Removes from the mark and every character the attributes that the style defines (and
    // other does not); with onlyEqual only where the character's value equals the style's. A pass
    // over many paragraphs passes a memo set to the style, which remembers each record's result.
    void RemoveStyleCharAttrs(const TWPTextStyle* style, bool onlyEqual, const TWPTextStyle* other,
                              TStyleCharAttrMemo* memo = nullptr);

    // --- laid-out lines and positions (paragraph_lines.cpp); x in screen units ---
    int32_t LineCount() const { return LayoutPtr() ? int32_t(LayoutPtr()->Lines.size()) : 0; }
    void EnsureLineCount(int32_t index);
    void SetLineCount(int32_t count);
    int32_t LastLineIndex() const { return LineCount() == 0 ? 0 : LineCount() - 1; }
    bool LineIndexBeyondEnd(int32_t index) const { return index >= LineCount(); }
    int32_t LineLength(int32_t line) const;
    int32_t LineStart(int32_t line) const;
    int32_t LineEnd(int32_t line) const;
    int32_t LineOfPos(int32_t position, bool atLineEnd) const;
    int32_t PosInLine(int32_t position) const;
    int32_t PosOfColumnInLine(int32_t position, int32_t column) const;
    int32_t XFromPos(int32_t line, int32_t positionInLine) const;
    int32_t PosFromX(int32_t line, int32_t x, bool& onObject);
    int32_t GetMaxCharExtent() const;
    void SetCharXOffset(int32_t position, int32_t value, bool negative);
    bool GetCharXOffset(int32_t position, int32_t& x, int32_t& height, int32_t& width) const;
    // Sets the widths of the TAB characters of a measured and broken paragraph from its tab
    // stops, hanging indent and the default tab stop, and breaks the lines again with them:
    // 0 when done, 1 when the full line breaking must run instead. alignWidth (at least 1)
    // replaces the lines' available widths for right and centred alignment.
    int32_t LayoutTabs(bool force, int32_t alignWidth);
    // Sum of the line heights; a table sums its rows, a row takes its tallest cell.
    int32_t CalcHeight() const;
    // The laid-out lines before this paragraph in its block (table lines not counted).
    int32_t GetTextOffset() const;
    // The index of the block's page that holds a line (paragraph_pages.cpp); FirstPage when
    // the block has no laid-out pages or none holds it.
    int32_t GetPageIndexOfLine(int32_t line) const;
    // Step one character forward or back, into the next or previous paragraph in tree order
    // that has characters; False (and nothing but the clipping changed) at the end.
    static bool GetNextCharPos(TParagraph*& par, int32_t& position);
    static bool GetPrevCharPos(TParagraph*& par, int32_t& position);
    // Whether the character belongs to right-to-left text.
    bool IsRTLAt(int32_t position, bool def) const;

    // --- sections and span attributes (paragraph_sections.cpp) ---
    // Creates the page setup of a new section in the document and starts it here; False
    // when the paragraph belongs to no document.
    bool StartNewSection();
    // The page setup of the section this paragraph lies in: that of the nearest paragraph at
    // or before it that starts a section; nullptr when none does (the document's own).
    TWPRTFSectionProps* GetSectionProps() const;
    // The character attributes in force before position upTo, spans included; a paragraph
    // found to hold no span objects is marked (NoSpanObjects); the mark stands only while
    // no marker object has been added since.
    void InitCharAttrStack(TWPCharAttrStack& stack, int32_t upTo);

    // --- tables (paragraph_table.cpp): tables are type-6 nodes, rows type 7, cells state 10 ---
    // A new table for par's block: the first child of a cell or of a type 8, 9 or 11
    // paragraph, else inserted after par; nil for a row (nothing changes).
    static TParagraph* CreateTable(TParagraph* par);
    // Starts a row of this table (Exception for anything but a table): appended, or after
    // previousRow, or as the first row.
    std::unique_ptr<TWPTableRowStyle> BeginRow(TParagraph* previousRow, bool append);
    // Ends a row: percentages of the cells are scaled to add up to 10000; returns the row.
    static TParagraph* EndRow(std::unique_ptr<TWPTableRowStyle> builder);
    bool MarkChildrenAsCells();

    TParagraph* Table() const;
    TParagraph* Row() const;
    TParagraph* OutermostTable() const;
    TParagraph* OutermostRow() const;
    TParagraph* GroupParagraph() const;
    TParagraph* Cell() const;
    TParagraph* CellInTable(const TParagraph* table) const;
    TParagraph* OuterCell() const;
    TParagraph* FirstRow() const;
    TParagraph* LastRow() const;
    TParagraph* RowByIndex(int32_t index) const;
    int32_t TableRowCount() const;
    TParagraph* FirstCell() const;
    TParagraph* LastCell() const;
    TParagraph* CellByIndex(int32_t index) const;
    int32_t ColumnCount() const;
    int32_t ColumnIndex() const;
    int32_t RowIndex() const;
    // Pixels from the row's left edge to this cell: the widths the table layout gave the cells
    // before it.
    int32_t CellLeft() const;
    // Of a row: whether its cells stand side by side at the widths the table layout gave them.
    // Not before the layout, nor with cells that continue a merge to their left: those are laid
    // out without a width of their own, and there a cell's index is its column.
    bool CellsPlaced() const;
    // Of a placed row: its cells that lie within the pixels from left to right (their middles
    // inside, their edges not reaching far out).
    std::vector<TParagraph*> CellsWithin(int64_t left, int64_t right) const;
    // The cells of the table that lie in this cell's column, row by row: those within this cell's
    // left and right edges (their middles inside). A row where a wider cell spans the column
    // gives none. Before the layout has placed the cells, the cells with this cell's index in the
    // rows that have as many cells as its own.
    std::vector<TParagraph*> ColumnCells() const;
    TParagraph* NextCell() const;
    TParagraph* PrevCell() const;
    bool HasNextCell() const { return NextCell() != nullptr; }
    bool HasPrevCell() const { return PrevCell() != nullptr; }
    TParagraph* NextCellInTable() const;
    TParagraph* PrevCellInTable() const;
    TParagraph* CellBelow() const;
    TParagraph* CellAbove() const;
    TParagraph* CellBelowAt(int32_t column) const;
    TParagraph* CellAboveAt(int32_t column) const;
    // Header rows count -1, -3, ...; footer rows -2, -4, ...; body rows 0, 1, 2, ...;
    // -1000 outside rows.
    int32_t RowOrdinal() const;

    // Merged cells.
    int32_t ColSpan() const;
    // Columns merged into this cell whose own cells went with the merge (0 for none).
    int32_t MergedColumns() const;
    int32_t RowSpan() const;
    TParagraph* MergeOwnerCell() const;
    TParagraph* LastVMergedCellBelow() const;
    TParagraph* CellBelowNotMerged() const;
    void MergeCellWithNext(bool markOnly);
    // Option bit 0: leave unmerged cells alone; bit 1: dissolve a run of three or more; bit 2
    // (kSplitKeepsMerge): a cell of a run merged sideways is halved as any cell is, and its new
    // half goes on with the run (a column inserted inside a merged cell).
    TParagraph* SplitCell(int32_t position, int32_t options);
    static constexpr int32_t kSplitKeepsMerge = 4;
    // The merged cell spans columns more (or, counted below 0, fewer): columns were inserted in
    // (deleted from) its span in the other rows.
    void AddMergedColumns(int32_t count);

    // Column-wide attributes.
    void SetColumnAttr(int32_t id, int32_t value);
    void DeleteColumnAttr(int32_t id);
    void SetRowStateBit0(bool on);

    // Clean-up.
    TParagraph* RemoveTableLevel();
    void DeleteEmptyRows();

    // Widths; Width, MinWidth and MaxWidth are pixels at the properties' ResolutionX.
    int32_t GetCellWidthTwips() const;
    void SetMinMaxWidth(int32_t minimum, int32_t maximum);
    int32_t AdjustTableColumnWidths(bool scale, int32_t width, bool toPercent);
    int32_t FixTableColumnWidths(int32_t grid);
    int32_t FixColumnWidths(int32_t grid);
    // Automatic column widths from measured content; minimum and maximum are only raised.
    // Returns the node's Width.
    int32_t CalcAutoWidths(IWPParagraphMeasure& measure, int32_t width, bool setWidth, int32_t& minimum,
                           int32_t& maximum);

    // --- numbering ---
    void GetNumberText(TWPTextStyle*& numberingStyle, bool onlyOwnLevel, std::u16string& text) const;

    // --- overrides of the attribute list ---
    bool GetAttr(int32_t id, int32_t& value) const override;
    void SetOrDeleteAttr(int32_t id, int64_t value) override;
    int32_t GetAvailableWidth() const override;
    void Reformat() override;

    // Throws when a link, owner or count of this subtree breaks the tree's invariants.
    void Check() const;

    // --- what measuring, line breaking and the layout write ("pixels" as in TWPCharLayout) ---
    // pixels: the extent when there are no layout records, and the ascent that goes with it
    uint16_t DefaultExtent() const { return side_.Place() ? side_.Place()->DefaultExtent : 0; }
    uint16_t DefaultAscent() const { return side_.Place() ? side_.Place()->DefaultAscent : 0; }
    void SetDefaultExtent(uint16_t pixels);
    void SetDefaultAscent(uint16_t pixels);
    // The laid-out lines before this paragraph (GetTextOffset), less the number its owner keeps
    // for the page LineAnchor: the page the layout laid the paragraph out on. The layout writes
    // both for every node it passes, tables and rows included; a node that holds neither text
    // nor a layout record gets a small record for them (see PlacePart).
    int32_t TextOffset() const { return side_.Place() ? side_.Place()->TextOffset : 0; }
    int32_t LineAnchor() const { return side_.Place() ? side_.Place()->LineAnchor : 0; }
    void SetTextOffset(int32_t lines);
    void SetLineAnchor(int32_t page);
    // pixels: width given by the layout; of a cell its column width
    int32_t Width() const { return side_.Place() ? side_.Place()->Width : 0; }
    void SetWidth(int32_t pixels);
    int32_t NumberValue() const { return LayoutPtr() ? LayoutPtr()->NumberValue : 0; }
    void SetNumberValue(int32_t value);
    // Apart from the two measured widths, a paragraph that was never laid out holds none of
    // it: reads give 0 and empty lists without making anything; the Mutable accessors and the
    // setters make it on first use.
    int32_t MinWidth() const { return LayoutPtr() ? LayoutPtr()->MinWidth : 0; }  // pixels: smallest measured width
    int32_t MaxWidth() const { return LayoutPtr() ? LayoutPtr()->MaxWidth : 0; }  // pixels: largest measured width
    int32_t MeasuredWidth() const { return LayoutPtr() ? LayoutPtr()->MeasuredWidth : 0; }  // twips: of a cell or table
    const std::array<int32_t, 4>& Paddings() const { return Layout().Paddings; }  // pixels: left, top, right, bottom
    int32_t HotMark() const { return LayoutPtr() ? LayoutPtr()->HotMark : 0; }
    int32_t FirstPage() const { return LayoutPtr() ? LayoutPtr()->FirstPage : 0; }
    const TWPCharLayouts& CharLayout() const { return Layout().CharLayout; }
    const std::vector<TWPLineRecord>& Lines() const { return Layout().Lines; }
    void SetMeasuredWidth(int32_t twips);
    void SetPaddings(const std::array<int32_t, 4>& paddings);
    void SetHotMark(int32_t mark);
    void SetFirstPage(int32_t page);
    TWPCharLayouts& MutableCharLayout() { return MakeLayout().CharLayout; }
    std::vector<TWPLineRecord>& MutableLines() { return MakeLayout().Lines; }
    // Empty the lists without making them.
    void ClearCharLayout();
    void ClearLines();

private:
    // The fields follow one another from small to large so that they leave no holes: deep
    // tables and many sections make many paragraphs, and each byte here counts for every one of
    // them.
    uint8_t type_ = wpptDiv;
    // State bits 32 and up (see StateBits): the low 32 fill a hole further on.
    uint8_t stateHigh_ = 0;
    // Parent's depth_ + 1 (see Depth); never above kMaxParagraphDepth. A descendant freed
    // with its ancestor holds kFreedWithAncestor.
    int16_t depth_ = 0;
    static constexpr int16_t kFreedWithAncestor = -1;
    static_assert(kMaxParagraphDepth <= INT16_MAX);

public:
    // The state of paired objects (bit 3: inside a hyperlink, ...) at the paragraph's start,
    // before its own objects: no paragraph begins inside a pair yet.
    static constexpr uint16_t PairState = 0;
    // Fields the model, the readers and the layout write.
    uint32_t MarkAttr = 0;
    int32_t SectionID = 0;

protected:
    const char* StyleTagForLookup() const override { return InCell() ? "td" : "p"; }
    int32_t DefaultTabWidth() const override;

private:
    bool InCell() const;
    // Reads GetAttr's values of many paragraphs by the same rules.
    friend class TWPInheritedAttrs;
    const TParagraph* InheritFrom(int32_t id) const;
    void LinkChainAfter(TParagraph* anchor, TParagraph* chain);
    void RefuseCycle(const TParagraph* chain) const;
    // Adds delta to the depth of this node and every descendant.
    void ShiftDepth(int32_t delta);
    static bool IsDetachedChain(const TParagraph* par);
    void AdoptChain(TParagraph* chain, TParagraph* parent);
    // The out-of-line parts of TrimCapacity, IncludeState and ExcludeState.
    void TrimRecords();
    bool IncludeSubtreeState(int bit);
    bool ExcludeSubtreeState(int bit);
    // Calls visit for this node and every descendant, parents before children.
    template <class Visit> void ForEachInSubtree(Visit visit);
    template <class Visit> void WalkSubtree(Visit visit);  // ForEachInSubtree of a node with children
    // A copy of this node alone (no links, no children) for the given block and properties.
    std::unique_ptr<TParagraph> CopyAlone(IWPParagraphOwner* block, TWPRTFProps* props, bool copyText) const;
    // Copies the chain from first to last (nil: its end) with every subtree; copyOne makes
    // each node. Whatever was built is freed when copyOne throws.
    static TParagraph* CopyTrees(const TParagraph* first, const TParagraph* last,
                                 const std::function<std::unique_ptr<TParagraph>(const TParagraph&)>& copyOne);
    uint32_t WordAtOrDefault(int32_t position) const;
    int32_t CalcAutoWidthsAt(IWPParagraphMeasure& measure, int32_t width, bool setWidth, int32_t& minimum,
                             int32_t& maximum, int32_t depth);
    int32_t CalcTableAutoWidths(IWPParagraphMeasure& measure, int32_t width, bool setWidth, int32_t& minimum,
                                int32_t& maximum, int32_t depth);
    int32_t ScreenToTwips(int32_t pixels) const;
    int32_t TwipsToScreen(int32_t twips) const;
    void CheckNode(const TParagraph* expectedParent, IWPParagraphOwner* owner) const;

    uint32_t stateLow_ = 0;  // state bits 0 to 31
    uint64_t StateBits() const { return uint64_t(stateHigh_) << 32 | stateLow_; }
    void SetStateBits(uint64_t bits)
    {
        stateLow_ = uint32_t(bits);
        stateHigh_ = uint8_t(bits >> 32);
    }
    static_assert(wpps::Count <= 40);
    TParagraph* next_ = nullptr;
    // The previous sibling; of a first child, the last child of its parent (the children form a
    // ring this way), so that appending child after child costs no walk and no field of its own.
    // Top-level paragraphs and detached chains have no parent: their first has none here.
    // PrevLink is the previous sibling alone.
    TParagraph* prev_ = nullptr;
    TParagraph* firstChild_ = nullptr;
    TParagraph* parent_ = nullptr;
    TParagraph* PrevLink() const { return parent_ && parent_->firstChild_ == this ? nullptr : prev_; }
    // Makes first's ring link name last, the new last child, when first heads a parent's children.
    static void CloseRing(TParagraph* first, TParagraph* last)
    {
        if (first && first->parent_) first->prev_ = last;
    }
    // The characters and their attribute words (empty, or one word per character), made with the
    // first character: tables, rows and cells, a good part of a document's paragraphs, have none,
    // and a paragraph of one character that is not laid out keeps it in its link (SideLink).
    // Both side records come from pools of their own size: nearly every paragraph with text has
    // the one, every laid-out paragraph the other, and the heap would round each up by a word.
    struct TextPart {
        std::u16string Text;
        TWPCharAttrRuns Runs;
        static void* operator new(size_t size);
        static void operator delete(void* memory, size_t size);
    };
    static const TWPCharAttrRuns kNoRuns;
    // The runs of the text record. A character held in the link has none here: its word is
    // read with CharAttrAt and HasCharAttrArray, and MutableRuns moves it into the record.
    const TWPCharAttrRuns& Runs() const
    {
        assert(!side_.HoldsChar() || !side_.CharHasWord());
        return TextPtr() ? TextPtr()->Runs : kNoRuns;
    }
    TextPart& MakeTextPart() { return side_.MakeText(); }
    std::u16string& MutableText() { return MakeTextPart().Text; }
    TWPCharAttrRuns& MutableRuns() { return MakeTextPart().Runs; }
    // Replaces every attribute word w of the text by map(w).
    template <class Map> void TransformWords(Map&& map)
    {
        if (side_.HoldsChar()) {
            if (side_.CharHasWord()) side_.SetCharWord(map(side_.CharWord()));
        } else if (TextPtr()) {
            TextPtr()->Runs.Transform(map);
        }
    }
    // What few paragraphs hold lives apart, made on first use: deep tables and many sections
    // make many paragraphs that have none of it.
    struct Extras {
        int32_t htmlTagIndex = 0;
        TWPObjIndexMap objIndex;
        std::vector<std::unique_ptr<TWPTextObjBase>> textObjects;
        std::vector<std::unique_ptr<TCustomParagraphObj>> parObjects;  // front = most recent
        std::vector<int32_t> charXOffsets;  // pixels per character; 0xFFFFFF unset, negative from the right
        std::vector<std::string> extraLines;
    };
    // Where the layout placed a node and how wide it made it, and its text record: tables and
    // rows, which the layout places but never measures, need no more than this. Made on the
    // first nonzero write.
    struct PlacePart {
        std::unique_ptr<TextPart> text;
        int32_t TextOffset = 0;
        int32_t LineAnchor = 0;
        int32_t Width = 0;
        uint16_t DefaultExtent = 0;
        uint16_t DefaultAscent = 0;
        static void* operator new(size_t size);
        static void operator delete(void* memory, size_t size);
    };
    // What measuring and the layout write, and the extras through it: a paragraph that was never
    // laid out and holds no objects has no side record at all.
    struct LayoutPart {
        // First, so that the objects in the extras go before the text does, as they did when the
        // paragraph held both.
        PlacePart place;
        std::unique_ptr<Extras> extras;
        int32_t MinWidth = 0;
        int32_t MaxWidth = 0;
        int32_t MeasuredWidth = 0;
        int32_t HotMark = 0;
        int32_t FirstPage = 0;
        int32_t NumberValue = 0;
        std::array<int32_t, 4> Paddings {};
        TWPCharLayouts CharLayout;
        std::vector<TWPLineRecord> Lines;
        static void* operator new(size_t size);
        static void operator delete(void* memory, size_t size);
    };
    // One word for the side records: the text record alone; or the place record, which then
    // holds the text record; or the layout record, which holds the place record; or, for a
    // paragraph of one character that was never laid out (a number in a cell, the one letter
    // of a section's header), that character and its attribute word themselves. A laid-out
    // paragraph pays for the links in its layout record, and a paragraph never laid out (the
    // whole tree while a file loads) not at all. A text record once made stays where it is, so
    // a view of the text stays good while the records around it grow.
    class SideLink {
    public:
        SideLink() = default;
        SideLink(const SideLink&) = delete;
        SideLink& operator=(const SideLink&) = delete;
        ~SideLink();
        // The text record; none while the character is held in the link.
        TextPart* Text() const
        {
            switch (word_ & kTags) {
            case kText:
                return reinterpret_cast<TextPart*>(word_);
            case kChar:
                return nullptr;
            default:
                return Place()->text.get();
            }
        }
        std::u16string_view TextView() const
        {
            if ((word_ & kTags) == kChar) return {StableChar(char16_t(word_ >> kCharShift)), 1};
            const TextPart* text = Text();
            return text ? std::u16string_view(text->Text) : std::u16string_view();
        }
        PlacePart* Place() const
        {
            switch (word_ & kTags) {
            case kPlace:
                return reinterpret_cast<PlacePart*>(word_ & ~kTags);
            case kLayout:
                return &reinterpret_cast<LayoutPart*>(word_ & ~kTags)->place;
            default:
                return nullptr;
            }
        }
        LayoutPart* Layout() const
        {
            return (word_ & kTags) == kLayout ? reinterpret_cast<LayoutPart*>(word_ & ~kTags) : nullptr;
        }
        // The text record, made (from the character held in the link, if any) when there is none.
        TextPart& MakeText();
        PlacePart& MakePlace();
        LayoutPart& MakeLayout();
        // Frees the text record; the other records stay.
        void DropText();
        // Moves a text of one character and its word out of its record into the link.
        void FoldSingleChar();
        // No record and no character: a paragraph never written to.
        bool Empty() const { return word_ == 0; }
        // Holds ch in the link (the link must be empty), with an attribute word or none.
        void HoldChar(char16_t ch, bool hasWord, uint32_t word)
        {
            word_ = uintptr_t(word) << kWordShift | uintptr_t(ch) << kCharShift | (hasWord ? kHasWord : 0) | kChar;
        }
        bool HoldsChar() const { return (word_ & kTags) == kChar; }
        // Whether the character held in the link has an attribute word (as a text record has
        // runs or none), and the word.
        bool CharHasWord() const { return (word_ & kHasWord) != 0; }
        uint32_t CharWord() const { return uint32_t(word_ >> kWordShift); }
        void SetCharWord(uint32_t word) { word_ = (word_ & kCharBits) | kHasWord | uintptr_t(word) << kWordShift; }

    private:
        static constexpr uintptr_t kText = 0, kPlace = 1, kLayout = 2, kChar = 3, kTags = 3, kHasWord = 4;
        static constexpr int kCharShift = 16, kWordShift = 32;
        static constexpr uintptr_t kCharBits = (uintptr_t(1) << kWordShift) - 1;
        static_assert(sizeof(uintptr_t) == 8);
        // Where a character held in the link is read from: a table of every code unit that
        // lives as long as the program, so a view of the text stays good when the link turns
        // into a record (the first layout of the paragraph) and the character moves there.
        static const char16_t* StableChar(char16_t ch);
        uintptr_t word_ = 0;
    };
    SideLink side_;
    TextPart* TextPtr() const { return side_.Text(); }
    LayoutPart* LayoutPtr() const { return side_.Layout(); }
    static const LayoutPart kNoLayout;  // what a paragraph without the part reads
    const LayoutPart& Layout() const { return LayoutPtr() ? *LayoutPtr() : kNoLayout; }
    LayoutPart& MakeLayout() { return side_.MakeLayout(); }
    Extras& MakeExtras();
    Extras* ExtrasOrNull() const { return LayoutPtr() ? LayoutPtr()->extras.get() : nullptr; }
    bool HasTextObjectSlots() const { return ExtrasOrNull() && !ExtrasOrNull()->textObjects.empty(); }
    void ClearXOffsets()
    {
        if (ExtrasOrNull()) ExtrasOrNull()->charXOffsets.clear();
    }

    // paragraph_edit.cpp
    void RecordUndo(int32_t action, int32_t undoName);
    void ClearWordMarks(int32_t position);
    void ShiftMarkers(int32_t from, int32_t delta, bool inclusive);
    bool ObjectIndexUsed(int32_t index) const;
    void ShiftLinesAfterDelete(int32_t position, int32_t count);
};

// Reads a paragraph's attribute words at rising positions for one look-up per run; other
// positions cost a look-up each. The paragraph must not change while it is read.
class TWPCharAttrWalk {
public:
    explicit TWPCharAttrWalk(const TParagraph& par) : par_(par) { }
    uint32_t At(int32_t position)
    {
        if (position < from_ || position >= to_) {
            word_ = par_.CharAttrAt(position);
            from_ = position;
            to_ = par_.CharAttrRunEnd(position);
        }
        return word_;
    }

private:
    const TParagraph& par_;
    int32_t from_ = 0;
    int32_t to_ = 0;  // the words from from_ up to here are word_
    uint32_t word_ = 0;
};

// Word delimiter test of the engine: control characters, blank, ASCII punctuation below "A",
// "[", "\", "]", "{", "}", 128, and above 255 only 733 and the double quotation marks.
bool IsWordDelimiterChar(char16_t c);

}  // namespace ov
