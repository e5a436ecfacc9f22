// TWPTypedUndoObject: typed characters recorded alone, and put back or taken out again.
#include "engine/model/typed_undo.h"

#include <algorithm>
#include <memory>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"

namespace ov {

namespace {

constexpr uint8_t kKindDeletion = 3, kKindInput = 4;

}  // namespace

TWPTypedUndoObject::TWPTypedUndoObject(TWPRTFDataCollection& collection, TWPRTFDataBlock& block, TParagraph& par,
                                       int32_t pos, bool inserted, bool caretAtEnd)
    : TWPUndoObject(inserted ? kKindInput : kKindDeletion), Collection(collection), Block(&block), LivePar(&par),
      inserted_(inserted), caretAtEnd_(caretAtEnd), pos_(pos)
{
    Source = &collection;
    MergeContext = collection.MergeContext();
    stamp_ = block.StructureStamp();
    block.GetParagraphPath(&par, path_[0], path_[1], path_[2]);
}

bool TWPTypedUndoObject::Joinable(const TParagraph& par) const
{
    // A step of a group belongs to that group's edit; a changed tree may have freed LivePar;
    // a merge since has given the fields other characters.
    return Group == 0 && LivePar == &par && stamp_ == Block->StructureStamp() &&
        MergeContext == Collection.MergeContext();
}

bool TWPTypedUndoObject::ContinuesInsert(const TParagraph& par, int32_t pos, char16_t first) const
{
    if (!inserted_ || !Joinable(par) || pos != pos_ + int32_t(text_.size())) return false;
    // Typing is undone by words: a word and the blanks or marks after it are one step.
    return text_.empty() || IsWordDelimiterChar(first) || !IsWordDelimiterChar(text_.back());
}

void TWPTypedUndoObject::AddInserted(std::u16string_view text, uint32_t word)
{
    text_.append(text);
    words_.insert(words_.end(), text.size(), word);
}

bool TWPTypedUndoObject::TakesBackBackspace(const TParagraph& par, int32_t pos) const
{
    return inserted_ && !text_.empty() && Joinable(par) && pos == pos_ + int32_t(text_.size()) - 1;
}

void TWPTypedUndoObject::DropLastInserted()
{
    text_.pop_back();
    words_.pop_back();
}

bool TWPTypedUndoObject::ContinuesDelete(const TParagraph& par, int32_t pos, bool backward) const
{
    if (inserted_ || !Joinable(par) || reversed_ != backward || text_.empty()) return false;
    return backward ? pos == pos_ - 1 : pos == pos_;
}

void TWPTypedUndoObject::AddDeleted(const TParagraph& par, int32_t pos)
{
    reversed_ = caretAtEnd_;
    text_.push_back(par.Text()[size_t(pos)]);
    words_.push_back(par.CharAttrAt(pos));
    pos_ = std::min(pos_, pos);
}

std::u16string TWPTypedUndoObject::Text() const
{
    return reversed_ ? std::u16string(text_.rbegin(), text_.rend()) : text_;
}

std::vector<uint32_t> TWPTypedUndoObject::Words() const
{
    return reversed_ ? std::vector<uint32_t>(words_.rbegin(), words_.rend()) : words_;
}

TParagraph* TWPTypedUndoObject::Located() const
{
    if (LivePar && stamp_ == Block->StructureStamp()) return LivePar;
    return Block->ParagraphByPath(path_[0], path_[1], path_[2]);
}

void TWPTypedUndoObject::Apply()
{
    TWPRTFDataCollection& c = Collection;
    if (!c.HasBlock(Block)) return;
    c.stopRedo_ = true;
    // The characters stand where they stood among the fields' values of then.
    c.EnterMergeContext(MergeContext);
    TParagraph* par = Located();
    const std::u16string text = Text();
    const auto n = int32_t(text.size());
    if (!par || pos_ < 0 || pos_ > par->CharCount()) return;
    // Taken out only where they still stand: an edit that recorded nothing may have moved them.
    if (inserted_ && std::u16string_view(par->Text()).substr(size_t(pos_), size_t(n)) != text) return;

    std::vector<uint32_t> words = Words();
    if (inserted_)
        for (int32_t i = 0; i < n; ++i) words[size_t(i)] = par->CharAttrAt(pos_ + i);
    if (c.RedoOption) {
        // The reverse step: taken out again on redo (to the undo list while redoing).
        auto reverse = std::make_unique<TWPTypedUndoObject>(c, *Block, *par, pos_, !inserted_, true);
        reverse->text_ = text;
        reverse->words_ = words;
        c.GetUndoStack().AddUndoObject(!c.redoInProgress_, std::move(reverse));
    }
    struct Quiet {
        TWPRTFDataCollection& c;
        bool was;
        explicit Quiet(TWPRTFDataCollection& col) : c(col), was(col.applyingUndo_) { c.applyingUndo_ = true; }
        ~Quiet() { c.applyingUndo_ = was; }
    } quiet(c);

    int32_t caret = pos_;
    if (inserted_) {
        par->DeleteChars(pos_, n);
    } else {
        for (int32_t i = 0; i < n;) {
            int32_t j = i + 1;
            while (j < n && words[size_t(j)] == words[size_t(i)]) ++j;
            par->InsertText(pos_ + i, std::u16string_view(text).substr(size_t(i), size_t(j - i)), words[size_t(i)]);
            i = j;
        }
        if (caretAtEnd_) caret = pos_ + n;
    }
    // The characters about the change are measured again with the whole paragraph.
    par->IncludeState(wpps::NeedsReformat);
    par->IncludeState(wpps::LinesInvalid);
    c.Cursor().PlaceCaret(par, caret);
    c.NeedReformat = true;
    c.RequestReformat();
}

}  // namespace ov
