// TWPCustomTextWriter: the base of every format writer - the buffered output and the walk over
// a text block (or a part of it) that calls the per-paragraph, per-character and per-table
// operations each format overrides.
#include "engine/formats/text_writer.h"

#include <algorithm>

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj_base.h"

namespace ov {

namespace {
constexpr uint32_t kSoftHyphenBit = 1u << 24;
constexpr uint32_t kAttrIndexMask = 0xFFFFFF;
constexpr int32_t kBorderFlagsAttr = 90;

// Clears the cell bit and the own border flags of a cell written as a plain paragraph, and
// puts both back afterwards, also when writing raises.
class PlainCellScope {
public:
    explicit PlainCellScope(TParagraph& par) : par_(par), wasCell_(par.HasOwnState(wpps::IsCell)) {
        hadBorders_ = par.GetOwnAttr(kBorderFlagsAttr, borders_) && borders_ != 0;
        par_.ExcludeState(wpps::IsCell);
        if (hadBorders_) par_.DeleteAttr(kBorderFlagsAttr);
    }
    ~PlainCellScope() {
        if (wasCell_) par_.IncludeState(wpps::IsCell);
        if (hadBorders_) par_.SetOrDeleteAttr(kBorderFlagsAttr, borders_);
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
    : TVOZadezReaderWriter(collection, props), workStyle_(props) {}

TWPCustomTextWriter::~TWPCustomTextWriter() = default;

void TWPCustomTextWriter::SetRange(TWPRTFDataBlock& block, TParagraph* startPar, TParagraph* endPar,
                                   int32_t startPos, int32_t endPos) {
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

bool TWPCustomTextWriter::WriteText(TStream& stream, TWPRTFDataBlock& block, TParagraph* startPar,
                                    TParagraph* endPar, int32_t startPos, int32_t endPos) {
    out_.SetStream(&stream);
    failed_ = false;
    workStyle_.Clear();
    struct ClearWritten {
        std::vector<TWPRTFDataBlock*>& list;
        ~ClearWritten() { list.clear(); }
    } clearWritten{writtenBlocks_};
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

bool TWPCustomTextWriter::WriteElements(int32_t sectionFilter) {
    for (TWPRTFDataBlock* block : DataCollection()->Blocks()) {
        if (block->Kind() == wpIsDeleted) continue;
        if (sectionFilter >= 0 && block->UsedForSectionID != sectionFilter) continue;
        if (std::find(writtenBlocks_.begin(), writtenBlocks_.end(), block) != writtenBlocks_.end()) continue;
        currentBlock_ = block;
        SetRange(*block, nullptr, nullptr, 0, 0);
        const int32_t savedLevel = tableLevel_;
        tableLevel_ = 0;
        if (ElementStart(*block)) {
            writtenBlocks_.push_back(block);
            if (!WriteBody()) failed_ = true;
            if (!ElementEnd(*block)) failed_ = true;
        }
        tableLevel_ = savedLevel;
    }
    return true;
}

bool TWPCustomTextWriter::WriteBody() {
    if (!WriteParagraphs()) failed_ = true;
    return !failed_;
}

bool TWPCustomTextWriter::HasFollowing(const TParagraph& par) { return par.NextInTree() != nullptr; }

bool TWPCustomTextWriter::WriteParagraphs() {
    currentAttr_ = 0xFFFFFFFF;
    endReached_ = false;
    const bool sameStart = endPar_ != nullptr && endPar_ == startPar_;
    TParagraph* par = startPar_;
    int32_t pos = startPos_;
    while (par != nullptr && !endReached_) {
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
    return true;
}

bool TWPCustomTextWriter::WriteParagraph(TParagraph& par, int32_t startPos, bool noChildren, bool plain) {
    const uint8_t type = par.ParagraphType();
    const bool isCell = !noChildren && par.HasOwnState(wpps::IsCell) && type == wpptDiv && par.Parent() != nullptr &&
                        par.Parent()->ParagraphType() == wpptRow;
    auto writeChildren = [&] {
        for (TParagraph* child = par.FirstChild(); child != nullptr && !endReached_; child = child->Next()) {
            WriteParagraph(*child, 0, false, false);
            if (child == endPar_) break;
        }
    };
    if (!plain && !Flat && type == wpptTable) {
        ++tableLevel_;
        if (WriteTable(par, workStyle_, true)) {
            writeChildren();
            WriteTable(par, workStyle_, false);
        }
        tableLevel_ = std::max(0, tableLevel_ - 1);
        return true;
    }
    if (!plain && !Flat && type == wpptRow) {
        if (!par.HasChildren()) return true;
        const bool levelSet = tableLevel_ == 0;
        if (levelSet) tableLevel_ = 1;
        if (WriteRow(par, workStyle_, true, false)) {
            writeChildren();
            WriteRow(par, workStyle_, false, false);
        }
        if (levelSet) tableLevel_ = 0;
        return true;
    }
    struct CellEnd {
        TWPCustomTextWriter* self;
        TParagraph* cell;
        ~CellEnd() {
            if (cell) self->WriteCell(*cell, self->workStyle_, false);
        }
    } cellEnd{this, nullptr};
    if (isCell && !Flat) {
        WriteCell(par, workStyle_, true);
        cellEnd.cell = &par;
    }
    bool started = false;
    const bool skipStart = isCell && !Flat &&
                           (!par.HasChildren() || (par.CharCount() == 0 && par.FirstChild()->ParagraphType() == wpptTable));
    if (!skipStart) {
        started = true;
        ParagraphStart(par, type, workStyle_);
    }
    int32_t end = par.CharCount();
    bool endHere = false;
    if (!plain && &par == endPar_) {
        end = std::min(endPos_, end);
        endHere = true;
    }
    currentPar_ = &par;
    FirstRun = true;
    const std::u16string& text = par.Text();
    const bool hasWords = par.HasCharAttrArray();
    const bool hasObjects = par.HasObjects();
    for (int32_t i = std::max(0, startPos); i < end; ++i) {
        const uint32_t word = hasWords ? par.CharAttr()[size_t(i)] : 0;
        if (hasWords && (word & kAttrIndexMask) != currentAttr_) {
            currentAttr_ = word & kAttrIndexMask;
            CharAttrChange(currentAttr_);
        }
        if (hasObjects && par.HasObjectAt(i)) {
            if (TWPTextObjBase* obj = par.ObjectAt(i)) {
                const bool skip = (obj->ObjType == 1 && NoMergeFields) || (obj->ObjType == 2 && NoHyperlinks) ||
                                  (obj->ObjType == 3 && NoBookmarks);
                if (!skip) WriteTextObject(*obj, par, i);
            }
            continue;
        }
        const char16_t c = text[size_t(i)];
        if (c == 0) continue;
        if (word & kSoftHyphenBit) SoftHyphen();
        if (!WriteChar(c)) break;
    }
    currentPar_ = nullptr;
    if (endHere) {
        endReached_ = true;
        if (endPos_ >= par.CharCount()) ParagraphEnd(par, type, true);
        return true;
    }
    if (type == wpptALevel || type == wpptBLevel || type == wpptGroup) {
        ParagraphEnd(par, type, true);
        writeChildren();
        ContainerEnd(par);
        return true;
    }
    const bool complete = &par != endPar_;
    if (started && EndBeforeChildren && !Flat) ParagraphEnd(par, type, complete);
    if (!noChildren) writeChildren();
    if (Flat) ParagraphEnd(par, type, complete);
    return true;
}

}  // namespace ov
