// TWPRTFDataBlock: one text block of a document (body, header, footer, footnote text) that
// owns a chain of top-level paragraphs; its kinds and page ranges, and the header and footer
// choice for a page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/block_layout.h"
#include "engine/model/model_hooks.h"
#include "engine/model/name_list.h"
#include "engine/model/rtf_data_notify.h"

namespace ov {

class TParagraph;
class TWPRTFProps;
class TWPRTFDataBlock;
class TWPRtfStrings;
class TWPMMInsertTextContents;

// A mail-merge handler: sender, the field's name, the contents to fill in.
using TWPMailMergeGetTextEvent =
    std::function<void(void* sender, const std::string& fieldName, TWPMMInsertTextContents& contents)>;
// Makes the contents object of a merge run (a descendant class may carry more).
using TWPMMContentsFactory = std::function<std::unique_ptr<TWPMMInsertTextContents>(TWPRTFDataCollection& document)>;

enum TWPPagePropertyKind : uint8_t {
    wpIsBody = 0,
    wpIsHeader,
    wpIsFooter,
    wpIsFootnote,
    wpIsLoadedBody,
    wpIsDeleted,
    wpIsOwnerSelected,
};
enum TWPPagePropertyRange : uint8_t {
    wpraOnAllPages = 0,
    wpraOnOddPages,
    wpraOnEvenPages,
    wpraOnFirstPage,
    wpraOnLastPage,
    wpraNotOnFirstAndLastPages,
    wpraNotOnLastPage,
    wpraNamed,
    wpraIgnored,
    wpraNotOnFirstPage,
};
// The texts of the kind-name and range-name tables ("" outside them). The localization replaces
// them at start-up; a returned text stays valid until its entry is replaced.
const char* PagePropertyKindName(uint8_t kind);
const char* PagePropertyRangeName(uint8_t range);
// Replace one entry (UTF-8); values outside the tables are ignored.
void SetPagePropertyKindName(uint8_t kind, const std::string& text);
void SetPagePropertyRangeName(uint8_t range, const std::string& text);
// Puts both tables back to their built-in texts.
void ResetPagePropertyNames();

// What a text block needs of the document that holds it. Implemented by the document data
// collection (TWPRTFDataCollection); tests use a small stand-in. What a document must answer
// is pure; what belongs to the cursor, which a document may not have yet, has a neutral
// default.
class IWPBlockDocument {
public:
    virtual ~IWPBlockDocument() = default;
    virtual TWPRTFProps* Props() const = 0;
    // The document's blocks in collection order.
    virtual std::vector<TWPRTFDataBlock*> Blocks() const = 0;
    // The block after block in collection order; nil after the last and for a block not held.
    virtual TWPRTFDataBlock* BlockAfter(const TWPRTFDataBlock& block) const;
    // Removes a block of this document and frees it.
    virtual void DeleteBlock(TWPRTFDataBlock& block) = 0;
    // Tells the attached engines about a change of a block (block cleared, block destroyed).
    virtual void NotifyEngines(TWPNotifyCode code, TWPRTFDataBlock* block) = 0;
    // The current default attribute word of the document, and the cursor's writing word.
    virtual uint32_t DefaultAttrWord() const = 0;
    virtual uint32_t WritingAttrWord() const { return 0; }
    // The document's default character attributes; False when it has none.
    virtual bool DefaultCharAttr(TWPCharAttrRecord& record) const = 0;
    // The generation of a running block load (0 when none runs).
    virtual int32_t BlockLoadGeneration() const { return 0; }
    virtual bool HasFormatOptionEx(TWPFormatOptionEx option) const = 0;
    // 1-based index of a custom tag name in the document's tag list, added when new (0 = none).
    virtual int32_t GetTagIndex(const std::string& tag) = 0;
    virtual std::string GetTagName(int32_t index) const = 0;
    // The cursor's position markers; nil when the document has no cursor.
    virtual std::vector<TWPPositionMarker>* PositionMarkers() { return nullptr; }
    // The cursor as table edits see it; nil when the document has none.
    virtual IWPTableCursor* TableCursor() const { return nullptr; }
    // The document data collection itself; nil for a stand-in.
    virtual TWPRTFDataCollection* DataCollection() const { return nullptr; }
    // Before a paragraph of the block leaves the tree: the cursor forgets its caret,
    // selection and saved references to it.
    virtual void ForgetParagraph(TParagraph& /*par*/) { }
    // After a block was cleared: a caret that was in it goes to the start of what is left.
    virtual void BlockCleared(TWPRTFDataBlock& /*block*/) { }
    virtual void ReformatAll(bool all) = 0;
    // A text object leaves its paragraph; announced: the engines were told of it.
    virtual void TextObjectDetaching(TWPTextObjBase& object, bool announced) = 0;
    // The page setup of a section, created on demand (0 or less: the document's own).
    virtual TWPRTFSectionProps* GetSectionProps(int32_t sectionId) = 0;
    // Creates the page setup of a new section and returns its ID.
    virtual int32_t NewSection() = 0;
};

// Grows whenever a block anywhere is made or freed or changes its kind, page range, section or
// name: what a look over a document's blocks found stays good while the count stands. Counted
// for the whole process, so that no writer of a block can miss its document's count.
uint64_t BlockShapeStamp();
void BumpBlockShapeStamp();

// A field of a block that a look-up over the blocks selects by: it reads as its value, and
// every change of it moves the stamp above.
template <class T>
class TBlockShapeField {
public:
    explicit TBlockShapeField(T value) : value_(value) { }
    TBlockShapeField(const TBlockShapeField&) = default;
    TBlockShapeField& operator=(T value)
    {
        if (value != value_) {
            value_ = value;
            BumpBlockShapeStamp();
        }
        return *this;
    }
    TBlockShapeField& operator=(const TBlockShapeField& other) { return *this = other.value_; }
    operator T() const { return value_; }

private:
    T value_;
};

class TWPRTFDataBlock final : public IWPParagraphOwner {
public:
    explicit TWPRTFDataBlock(IWPBlockDocument* document);
    ~TWPRTFDataBlock() override;
    // Blocks are taken from a pool of large slabs: a document of many sections makes a header
    // block for each.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);
    TWPRTFDataBlock(const TWPRTFDataBlock&) = delete;
    TWPRTFDataBlock& operator=(const TWPRTFDataBlock&) = delete;

    // --- the paragraph owner ---
    TParagraph* FirstPar() const override { return firstPar_; }
    void SetFirstPar(TParagraph* par) override;
    int32_t DefaultParStyle() const override { return DefaultStyleNr; }
    TParagraph* NextBlockFirstPar() const override;
    void ParagraphUnlinking(TParagraph& par) override;
    void TopChainCutting(TParagraph& first) override;
    void ParagraphDestroying(TParagraph& par) override;
    void MoveCursorRefsTo(TParagraph& subtree, TParagraph& target) override;
    bool HasFormatOptionEx(TWPFormatOptionEx option) const override;
    bool UndoRecording() const override { return RecordUndo; }
    void SetUndoRecording(bool on) override { RecordUndo = on; }
    std::vector<TWPPositionMarker>* PositionMarkers() override;
    IWPTableCursor* TableCursor() const override { return document_ ? document_->TableCursor() : nullptr; }
    TWPRTFDataCollection* DataCollection() const override { return document_ ? document_->DataCollection() : nullptr; }
    void TextObjectDetaching(TWPTextObjBase& object, bool announced) override;
    TWPRTFSectionProps* GetSectionProps(int32_t sectionId) override;
    int32_t NewSection() override;
    void ReformatBlock() override;
    int32_t AvailablePageWidth(const TParagraph& par) const override;
    int32_t DefaultTabStop() const override;
    bool DontInheritCellAttr() const override;
    bool DefaultCharAttr(TWPCharAttrRecord& record) const override;
    int32_t HTMLTagIndex(const std::string& tag) override;
    std::string HTMLTagName(int32_t index) const override;

    // --- paragraphs ---
    // Frees every paragraph; without noParagraph a new empty one with the old first
    // paragraph's attributes 1..59 stays. Markers into freed paragraphs move to it.
    void Clear(bool noParagraph);
    bool IsEmpty() const;
    TParagraph* PeekFirstPar() const { return firstPar_; }
    TParagraph* GetFirstPar();
    TParagraph* GetLastPar();
    TParagraph* AppendPar(bool noAttributes);
    TParagraph* AddParagraph(TParagraph* before, uint8_t type);
    TParagraph* AppendParagraphAfter(TParagraph* par, TParagraph* anchor);
    // Offsets count every paragraph in tree order as CharCount + 1.
    int32_t ParPosToOffset(const TParagraph* par, int32_t position) const;
    TParagraph* OffsetToParPos(int32_t offset, int32_t& position) const;
    TParagraph* FindParagraphByName(const std::string& name, TParagraph* start) const;
    void GetParagraphPath(const TParagraph* par, int32_t& top, int32_t& child, int32_t& descendant) const;
    TParagraph* ParagraphByPath(int32_t top, int32_t child, int32_t descendant) const;

    // --- mail merge (mail_merge.cpp) ---
    // Fills the merge fields of the block (those whose name and source match the filters,
    // when given) from the environment's handler and then event; True when a field was
    // filled. From startPar (nil: the first paragraph) up to stopPar (nil: the end).
    bool MergeText(void* sender, bool readFieldsOnly, const TWPMailMergeGetTextEvent& event,
                   const std::string& nameFilter, const std::string& sourceFilter, TParagraph* startPar = nullptr,
                   TParagraph* stopPar = nullptr, const TWPMMContentsFactory& contentsClass = nullptr);
    // The merge's after-load step: the field paragraph and the loaded paragraphs exchange
    // attributes as the contents' options ask.
    static void MergeLoadedParagraphs(TParagraph* firstLoaded, TWPMMInsertTextContents& contents);

    // --- names, kind, pages ---
    // Name lists that the field texts search; each entry carries a number. Made when the
    // layout first writes one: a block that is never laid out has none and reads them empty.
    using TNameList = TWPNameList;
    TNameList& NameLists(int index);
    const TNameList& NameLists(int index) const;
    int32_t FindNamedNumber(const std::string& name) const;
    TWPPagePropertyKind Kind() const { return kind_; }
    void SetKind(TWPPagePropertyKind kind);
    // 1 for a block that is not the body or has not been laid out.
    int32_t PageCount() const;
    void ReformatDone() { }
    // Lays the block out through the registered layout (nothing without one): everything for
    // -1, -1, else the pages startPage .. stopPage.
    void Reformat(int32_t startPage, int32_t stopPage);
    // The laid-out pages and measured heights, kept here for the layout that made them (in the
    // side record: a header block of a file of many sections is never laid out).
    std::unique_ptr<IWPBlockPageStore>& PageStore();
    // The page store, nil when the block has none.
    IWPBlockPageStore* PeekPageStore() const { return extras_ ? extras_->pageStore.get() : nullptr; }
    // Counts paragraphs unlinked or freed while the block has its side record, which holds any
    // laid-out pages: pages that point at such paragraphs are stale. Without the record there
    // are no pages to go stale.
    uint64_t TreeChanges() const { return extras_ ? extras_->treeChanges : 0; }

    IWPBlockDocument* Document() const { return document_; }
    // The document's properties, taken when the block is made: a document changes them only
    // once it holds no block.
    TWPRTFProps* RTFProps() const { return ParagraphProps(); }
    TWPRtfStrings& Strings();

    // The fields follow one another so that they leave no holes, the switches one bit each: a
    // file of many sections makes a header block for each.
    bool NeedReformat : 1 = true;
    bool PageSizeChanged : 1 = false;
    bool RecordUndo : 1 = false;
    bool ContentsChanged : 1 = true;
    bool Readonly : 1 = false;
    bool MergeDeletedStartPar : 1 = false;

private:
    bool clearing_ : 1 = false;
    TWPPagePropertyKind kind_ = wpIsBody;

public:
    TBlockShapeField<TWPPagePropertyRange> Range {wpraIgnored};
    uint8_t ActiveNameList = 0;  // the name list the field texts search
    TBlockShapeField<int32_t> UsedForSectionID {0};
    int32_t DefaultStyleNr = 0;
    int32_t LoadGeneration = 0;
    const int32_t SerialNr;
    // Pages laid out by the reformat (-1: no page list yet).
    int32_t LaidOutPages() const { return extras_ ? extras_->laidOutPages : -1; }
    void SetLaidOutPages(int32_t pages);
    // The block's name ("" for nearly all blocks).
    const std::string& Name() const;
    void SetName(const std::string& name);

private:
    // What a block needs only once it is named, read as lines, laid out or searched by path.
    struct Extras {
        std::string name;
        std::unique_ptr<TWPRtfStrings> strings;
        std::array<TNameList, 2> nameLists;
        // The top-level paragraphs in order, for finding one by its path; valid while
        // topParsStamp is the structure stamp.
        std::vector<TParagraph*> topPars;
        uint32_t topParsStamp = 0;
        int32_t laidOutPages = -1;
        uint64_t treeChanges = 0;
        std::unique_ptr<IWPBlockPageStore> pageStore;
    };
    Extras& GetExtras() const;

    IWPBlockDocument* document_;
    TParagraph* firstPar_ = nullptr;
    // One of the top-level paragraphs (nil: none known), from which the walk to the last one
    // goes on: appending paragraph after paragraph costs O(1). Every cut of the top-level list
    // moves it to a paragraph that stays or forgets it, so it never names one that left.
    TParagraph* lastParHint_ = nullptr;
    // Made on first use: a file of many sections makes many header blocks that are never read
    // as lines.
    mutable std::unique_ptr<Extras> extras_;
};

// The header or footer block (kind) for a page: first page, last page, odd and even pages,
// then any block whose range fits; nil when none. Blocks of other sections are not used, so
// the blocks given may be all of a document's or only those of the section.
TWPRTFDataBlock* FindHeaderFooterForPage(std::span<TWPRTFDataBlock* const> blocks, int32_t pageIndex,
                                         TWPPagePropertyKind kind, bool isLastPage, int32_t sectionID);
// The first block of the kind, range (any for the body), section and name ("*" any name).
TWPRTFDataBlock* FindBlock(std::span<TWPRTFDataBlock* const> blocks, TWPPagePropertyKind kind,
                           TWPPagePropertyRange range, const std::string& name, int32_t sectionID);

}  // namespace ov
