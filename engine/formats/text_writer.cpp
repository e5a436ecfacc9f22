// TWPCustomTextWriter: the base of every format writer - the buffered output and the walk over
// a text block (or a part of it) that calls the per-paragraph, per-character and per-table
// operations each format overrides.
#include "engine/formats/text_writer.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/section_blocks.h"
#include "engine/model/text_obj_base.h"

namespace ov {

bool CellHasOwnLine(const TParagraph& cell)
{
    return cell.CharCount() > 0 || !cell.HasChildren();
}

namespace {

// Clears the cell bit and the own border flags of a cell written as a plain paragraph, and
// puts both back afterwards, also when writing raises. The bit is the cell's own: the lines
// typed in the cell and the cells of a table nested in it keep theirs as they are.
class PlainCellScope {
public:
    explicit PlainCellScope(TParagraph& par) : par_(par), wasCell_(par.HasOwnState(wpps::IsCell))
    {
        hadBorders_ = par.GetOwnAttr(WPAT::BorderFlags, borders_) && borders_ != 0;
        par_.SetOwnState(wpps::IsCell, false);
        if (hadBorders_) par_.DeleteAttr(WPAT::BorderFlags);
    }
    ~PlainCellScope()
    {
        if (wasCell_) par_.SetOwnState(wpps::IsCell, true);
        if (hadBorders_) par_.SetOrDeleteAttr(WPAT::BorderFlags, borders_);
    }
    PlainCellScope(const PlainCellScope&) = delete;
    PlainCellScope& operator=(const PlainCellScope&) = delete;

private:
    TParagraph& par_;
    bool wasCell_;
    bool hadBorders_ = false;
    int32_t borders_ = 0;
};
}  // namespace

TWPCustomTextWriter::TWPCustomTextWriter(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : TVOZadezReaderWriter(collection, props), workStyle_(props)
{
}

TWPCustomTextWriter::~TWPCustomTextWriter() = default;

bool TWPCustomTextWriter::WriteBinaryBytes(std::string_view bytes, bool asHex)
{
    if (!asHex) return WriteString(bytes);
    static const char kDigits[] = "0123456789abcdef";
    std::string chunk;
    chunk.reserve(8192);
    for (size_t i = 0; i < bytes.size(); ++i) {
        chunk.push_back(kDigits[uint8_t(bytes[i]) >> 4]);
        chunk.push_back(kDigits[uint8_t(bytes[i]) & 15]);
        if (chunk.size() >= 8192 || i + 1 == bytes.size()) {
            if (!WriteString(chunk)) return false;
            chunk.clear();
        }
    }
    return true;
}

void TWPCustomTextWriter::SetRange(TWPRTFDataBlock& block, TParagraph* startPar, TParagraph* endPar, int32_t startPos,
                                   int32_t endPos)
{
    if (startPar != nullptr) {
        startPar_ = startPar;
        endPar_ = endPar;
        startPos_ = startPos;
        endPos_ = endPos;
    } else {
        startPar_ = block.FirstPar();
        endPar_ = nullptr;
        startPos_ = 0;
        endPos_ = 0;
    }
}

bool TWPCustomTextWriter::WriteText(TStream& stream, TWPRTFDataBlock& block, TParagraph* startPar, TParagraph* endPar,
                                    int32_t startPos, int32_t endPos)
{
    out_.SetStream(&stream);
    failed_ = false;
    workStyle_.Clear();
    struct ClearWritten {
        std::unordered_set<const TWPRTFDataBlock*>& list;
        ~ClearWritten() { list.clear(); }
    } clearWritten {writtenBlocks_};
    currentBlock_ = &block;
    Prepare();
    currentBlock_ = nullptr;
    writtenBlocks_ = {&block};
    afterBody_ = false;
    if (SelectionOnly && block.Kind() != wpIsBody) WriteHeaderFooter = false;
    SetRange(block, startPar, endPar, startPos, endPos);
    const bool elements = !(SelectionOnly && !WriteHeaderFooter);
    if (!WriteHeader()) {
        failed_ = true;
    } else {
        if (elements && !WriteElements(SectionFilter)) failed_ = true;
        SetRange(block, startPar, endPar, startPos, endPos);
        currentBlock_ = &block;
        if (!WriteBody()) failed_ = true;
        afterBody_ = true;
        if (elements && !WriteElements(SectionFilter)) failed_ = true;
        if (!WriteFooter()) failed_ = true;
    }
    // A write that the stream refused anywhere, the final flush included, fails the save.
    if (!out_.Flush() || out_.WriteFailed()) failed_ = true;
    return !failed_;
}

bool TWPCustomTextWriter::WriteElements(int32_t sectionFilter)
{
    // A section's blocks come from its group, not from a walk over all blocks at each of the
    // document's section breaks. The groups (and the list) are held for the loop: what the
    // blocks written add or remove is not written now.
    std::shared_ptr<const TWPSectionBlocks> groups;
    std::vector<TWPRTFDataBlock*> all;
    std::span<TWPRTFDataBlock* const> blocks;
    if (sectionFilter >= 0) {
        groups = SectionBlocksOf(*DataCollection());
        blocks = groups->OfSection(sectionFilter);
    } else {
        all = DataCollection()->Blocks();
        blocks = all;
    }
    for (TWPRTFDataBlock* block : blocks) {
        if (block->Kind() == wpIsDeleted) continue;
        if (writtenBlocks_.contains(block)) continue;
        currentBlock_ = block;
        SetRange(*block, nullptr, nullptr, 0, 0);
        const int32_t savedLevel = tableLevel_;
        tableLevel_ = 0;
        if (ElementStart(*block)) {
            writtenBlocks_.insert(block);
            if (!WriteBody()) failed_ = true;
            if (!ElementEnd(*block)) failed_ = true;
        }
        tableLevel_ = savedLevel;
    }
    return true;
}

bool TWPCustomTextWriter::WriteBody()
{
    if (!WriteParagraphs()) failed_ = true;
    return !failed_;
}

bool TWPCustomTextWriter::HasFollowing(const TParagraph& par)
{
    return par.NextInTree() != nullptr;
}

namespace {
// The innermost cell (a paragraph marked as cell whose parent is a row) that holds par.
TParagraph* EnclosingCell(TParagraph* par)
{
    for (TParagraph* p = par; p != nullptr; p = p->Parent())
        if (p->HasOwnState(wpps::IsCell) && p->Parent() != nullptr && p->Parent()->ParagraphType() == wpptRow) return p;
    return nullptr;
}
constexpr uint32_t kNoWidening = (1u << 23) | (1u << 24);

// The outermost table whose first place in the text is position 0 of par and that does not hold
// start; nullptr for none. A cell holding text itself has it before its paragraphs.
TParagraph* TableBeginningAt(TParagraph* par, const TParagraph* start)
{
    TParagraph* found = nullptr;
    for (TParagraph* p = par; p->Parent() != nullptr && p->Prev() == nullptr; p = p->Parent()) {
        TParagraph* parent = p->Parent();
        if (parent->CharCount() > 0) break;
        if (parent->ParagraphType() == wpptTable && parent != start && !parent->IsAncestorOf(start)) found = parent;
    }
    return found;
}
}  // namespace

bool TWPCustomTextWriter::OpenAncestor(TParagraph& par)
{
    const uint8_t type = par.ParagraphType();
    if (!Flat && type == wpptTable) {
        ++tableLevel_;
        return WriteTable(par, workStyle_, true);
    }
    if (!Flat && type == wpptRow) return WriteRow(par, workStyle_, true, false);
    if (Flat || type > wpptRow) return ParagraphStart(par, type, workStyle_);
    return true;
}

void TWPCustomTextWriter::CloseAncestor(TParagraph& par)
{
    const uint8_t type = par.ParagraphType();
    if (!Flat && type == wpptTable) {
        WriteTable(par, workStyle_, false);
        tableLevel_ = std::max(0, tableLevel_ - 1);
    } else if (!Flat && type == wpptRow) {
        WriteRow(par, workStyle_, false, false);
    } else if (Flat || type > wpptRow) {
        ParagraphEnd(par, type, false);
    }
}

bool TWPCustomTextWriter::WriteParagraphs()
{
    currentAttr_ = 0xFFFFFFFF;
    endReached_ = false;
    // A range begun before a table that ends at the start of its first cell holds no part of
    // the table (two paragraphs selected down to the table): it ends with the paragraph before.
    if (startPar_ != nullptr && endPar_ != nullptr && endPar_ != startPar_ && endPos_ == 0)
        if (TParagraph* table = TableBeginningAt(endPar_, startPar_); table != nullptr && table->PrevInTree() != nullptr) {
            endPar_ = table->PrevInTree();
            endPos_ = endPar_->CharCount();
        }
    const bool sameStart = endPar_ != nullptr && endPar_ == startPar_;
    const bool sameContainer = startPar_ != nullptr && endPar_ != nullptr &&
        (endPar_->Parent() == startPar_ ||
         (startPar_->ParagraphType() == wpptDiv && startPar_->Parent() != nullptr &&
          startPar_->Parent()->ParagraphType() == wpptDiv && startPar_->Parent() == endPar_->Parent()));
    // A selection from one cell to another of the same table is written as whole rows.
    TParagraph* outerTable = nullptr;
    bool widened = false;
    if (!sameStart && !sameContainer && startPar_ != nullptr && endPar_ != nullptr && !(SaveOptions & kNoWidening)) {
        TParagraph* startCell = EnclosingCell(startPar_);
        TParagraph* endCell = EnclosingCell(endPar_);
        if (startCell != nullptr && endCell != nullptr && startCell->Parent()->Parent() != nullptr &&
            startCell->Parent()->Parent() == endCell->Parent()->Parent()) {
            outerTable = startCell->Parent()->Parent();
            startPar_ = startCell->Parent();
            startPos_ = 0;
            endPar_ = endCell->Parent()->Next();
            endPos_ = 0;
            widened = true;
        }
    }
    // Opens the start's ancestors, outermost first, when the range leaves its container.
    std::vector<TParagraph*> opened;
    if (startPar_ != nullptr && startPar_ != endPar_ && !sameStart && !sameContainer) {
        for (TParagraph* a = startPar_->Parent(); a != nullptr; a = a->Parent()) {
            opened.push_back(a);
            if (a == outerTable) break;
        }
        std::reverse(opened.begin(), opened.end());
        for (TParagraph* a : opened) OpenAncestor(*a);
    }
    TParagraph* par = startPar_;
    int32_t pos = startPos_;
    if (sameContainer && endPar_->Parent() == startPar_) {
        {
            PlainCellScope scope(*startPar_);
            WriteParagraph(*startPar_, startPos_, true, true);
        }
        par = startPar_->FirstChild();
        pos = 0;
    }
    while (par != nullptr && !endReached_) {
        if (widened && par == endPar_) break;  // the row after the selection
        if (sameStart && par->HasOwnState(wpps::IsCell)) {
            PlainCellScope scope(*par);
            WriteParagraph(*par, pos, false, true);
        } else {
            WriteParagraph(*par, pos, false, false);
        }
        pos = 0;
        if (par == endPar_) break;
        par = par->Next();
    }
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) CloseAncestor(**it);
    return true;
}

// What is left to write of a paragraph once its children are written.
struct TWPCustomTextWriter::Frame {
    enum Close : uint8_t { kTable, kRow, kContainer, kFlatEnd, kNothing };
    TParagraph* par;
    TParagraph* nextChild;  // nil: no child left to write
    Close close;
    bool cellEnd;  // a cell: WriteCell ends it
    bool levelSet;  // a row that set the table level itself
    bool complete;
};

bool TWPCustomTextWriter::WriteParagraph(TParagraph& par, int32_t startPos, bool noChildren, bool plain)
{
    // The tree is as deep as the document made it: it is walked with a stack of our own.
    std::vector<Frame> stack;
    EnterParagraph(par, startPos, noChildren, plain, stack);
    while (!stack.empty()) {
        Frame& top = stack.back();
        TParagraph* child = endReached_ ? nullptr : top.nextChild;
        if (child != nullptr) {
            top.nextChild = child == endPar_ ? nullptr : child->Next();
            EnterParagraph(*child, 0, false, false, stack);
            continue;
        }
        const Frame done = top;
        stack.pop_back();
        LeaveParagraph(done);
    }
    return true;
}

void TWPCustomTextWriter::EnterParagraph(TParagraph& par, int32_t startPos, bool noChildren, bool plain,
                                         std::vector<Frame>& stack)
{
    // A folded paragraph, row included, goes with everything under it.
    if (IgnoreCollapsedPar && par.HasOwnState(wpps::Collapsed)) return;
    const uint8_t type = par.ParagraphType();
    if (!plain && !Flat && type == wpptTable) {
        ++tableLevel_;
        if (WriteTable(par, workStyle_, true))
            stack.push_back({&par, par.FirstChild(), Frame::kTable, false, false, true});
        else
            tableLevel_ = std::max(0, tableLevel_ - 1);
        return;
    }
    if (!plain && !Flat && type == wpptRow) {
        if (!par.HasChildren()) return;
        const bool levelSet = tableLevel_ == 0;
        if (levelSet) tableLevel_ = 1;
        if (WriteRow(par, workStyle_, true, false))
            stack.push_back({&par, par.FirstChild(), Frame::kRow, false, levelSet, true});
        else if (levelSet)
            tableLevel_ = 0;
        return;
    }
    const bool isCell = !noChildren && par.HasOwnState(wpps::IsCell) && type == wpptDiv && par.Parent() != nullptr &&
        par.Parent()->ParagraphType() == wpptRow;
    const bool cellEnd = isCell && !Flat;
    if (cellEnd) WriteCell(par, workStyle_, true);
    bool started = false;
    const bool skipStart =
        cellEnd && (!par.HasChildren() || (par.CharCount() == 0 && par.FirstChild()->ParagraphType() == wpptTable));
    if (!skipStart) {
        started = true;
        ParagraphStart(par, type, workStyle_);
    }
    int32_t end = par.CharCount();
    bool endHere = false;
    // Also for a cell written as a plain paragraph: a selection inside one cell ends where
    // the selection ends, not at the end of the cell.
    if (&par == endPar_) {
        end = std::min(endPos_, end);
        endHere = true;
    }
    currentPar_ = &par;
    FirstRun = true;
    const std::u16string_view text = par.Text();
    const bool hasWords = par.HasCharAttrArray();
    const bool hasObjects = par.HasObjects();
    TWPCharAttrWalk words(par);
    for (int32_t i = std::max(0, startPos); i < end;) {
        const uint32_t word = words.At(i);
        if (hasWords && (word & kCharIndexMask) != currentAttr_) {
            currentAttr_ = word & kCharIndexMask;
            CharAttrChange(currentAttr_);
        }
        if (hasObjects && par.HasObjectAt(i)) {
            if (TWPTextObjBase* obj = par.ObjectAt(i)) {
                const bool skip = (obj->ObjType == 1 && NoMergeFields) || (obj->ObjType == 2 && NoHyperlinks) ||
                    (obj->ObjType == 3 && NoBookmarks);
                if (!skip) WriteTextObject(*obj, par, i);
            }
            ++i;
            continue;
        }
        const char16_t c = text[size_t(i)];
        if (c == 0) {
            ++i;
            continue;
        }
        if (word & kCharHyphenPoint) SoftHyphen();
        // The characters that follow with the same attributes go as one run.
        const uint32_t runWord = word & kCharIndexMask;
        int32_t j = i + 1;
        while (j < end && text[size_t(j)] != 0 &&
               (!hasWords || (words.At(j) & (kCharIndexMask | kCharHyphenPoint)) == runWord) &&
               !(hasObjects && par.HasObjectAt(j)))
            ++j;
        if (!WriteChars(std::u16string_view(text).substr(size_t(i), size_t(j - i)))) break;
        i = j;
    }
    currentPar_ = nullptr;
    if (endHere) {
        endReached_ = true;
        if (endPos_ >= par.CharCount()) ParagraphEnd(par, type, true);
        if (cellEnd) WriteCell(par, workStyle_, false);
        return;
    }
    if (type == wpptALevel || type == wpptBLevel || type == wpptGroup) {
        ParagraphEnd(par, type, true);
        stack.push_back({&par, par.FirstChild(), Frame::kContainer, cellEnd, false, true});
        return;
    }
    const bool complete = &par != endPar_;
    if (started && EndBeforeChildren && !Flat) ParagraphEnd(par, type, complete);
    stack.push_back({&par, noChildren ? nullptr : par.FirstChild(), Flat ? Frame::kFlatEnd : Frame::kNothing, cellEnd,
                     false, complete});
}

void TWPCustomTextWriter::LeaveParagraph(const Frame& frame)
{
    TParagraph& par = *frame.par;
    switch (frame.close) {
    case Frame::kTable:
        WriteTable(par, workStyle_, false);
        tableLevel_ = std::max(0, tableLevel_ - 1);
        return;
    case Frame::kRow:
        WriteRow(par, workStyle_, false, false);
        if (frame.levelSet) tableLevel_ = 0;
        return;
    case Frame::kContainer:
        ContainerEnd(par);
        break;
    case Frame::kFlatEnd:
        ParagraphEnd(par, par.ParagraphType(), frame.complete);
        break;
    case Frame::kNothing:
        break;
    }
    if (frame.cellEnd) WriteCell(par, workStyle_, false);
}

}  // namespace ov
