// TWPMergeContexts: the fields' characters of every merge, given back and again.
#include "engine/model/merge_contexts.h"

#include <algorithm>
#include <string_view>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"

namespace ov {

TWPMergedField::TWPMergedField() = default;
TWPMergedField::~TWPMergedField() = default;
TWPMergedField::TWPMergedField(TWPMergedField&&) noexcept = default;
TWPMergedField& TWPMergedField::operator=(TWPMergedField&&) noexcept = default;

namespace {

// Copies the characters [start, end) of from to at of to: runs of one look without objects in
// one insertion each, an object with its character.
void CopyChars(const TParagraph& from, int32_t start, int32_t end, TParagraph& to, int32_t at)
{
    const std::u16string_view text(from.Text());
    for (int32_t i = start; i < end;) {
        if (from.HasObjectAt(i)) {
            from.CopyCharTo(i++, to, at++);
            continue;
        }
        const uint32_t word = from.CharAttrAt(i);
        int32_t j = i + 1;
        while (j < end && !from.HasObjectAt(j) && from.CharAttrAt(j) == word) ++j;
        at = to.InsertText(at, text.substr(size_t(i), size_t(j - i)), word);
        i = j;
    }
}

}  // namespace

TWPMergeContexts::TWPMergeContexts(TWPRTFDataCollection& document) : document_(document) { }

TWPMergeContexts::~TWPMergeContexts() = default;

std::unique_ptr<TParagraph> TWPMergeContexts::FieldContents(const TParagraph& par, int32_t pos)
{
    const auto* open = dynamic_cast<const TWPTextObj*>(par.ObjectAt(pos));
    const TWPTextObj* close = open ? open->GetClosingPartner() : nullptr;
    if (!close || close->ParentPar != &par) return nullptr;
    auto contents = std::make_unique<TParagraph>(nullptr, par.RTFProps());
    CopyChars(par, pos + 1, close->GetCharPos(), *contents, 0);
    return contents;
}

bool TWPMergeContexts::SameContents(const TParagraph& a, const TParagraph& b)
{
    if (a.Text() != b.Text()) return false;
    for (int32_t i = 0; i < a.CharCount(); ++i)
        if (a.CharAttrAt(i) != b.CharAttrAt(i) || a.HasObjectAt(i) || b.HasObjectAt(i)) return false;
    return true;
}

void TWPMergeContexts::Add(std::vector<TWPMergedField> fields)
{
    if (fields.empty()) return;
    for (const TWPMergedField& field : fields) ++blocks_[field.Block];
    // Made while the fields show the latest values: the next context follows them.
    changes_.push_back(std::move(fields));
    current_ = Latest();
}

void TWPMergeContexts::Give(const TWPMergedField& field, const TParagraph& contents)
{
    if (!document_.HasBlock(field.Block)) return;
    // The field is told by its pair number; two fields of one number (a field copied in) cannot
    // be told apart, and neither is touched.
    TWPTextObj* open = nullptr;
    for (TParagraph* par = field.Block->PeekFirstPar(); par; par = par->NextInTree())
        for (const auto& slot : par->TextObjects()) {
            auto* o = dynamic_cast<TWPTextObj*>(slot.get());
            if (!o || o->ObjType != wpobjMergeField || !(o->Mode & wpobjmode::OpeningTag) || o->Number != field.Number)
                continue;
            if (open) return;
            open = o;
        }
    TParagraph* par = open ? open->ParentPar : nullptr;
    const TWPTextObj* close = open ? open->GetClosingPartner() : nullptr;
    if (!close || close->ParentPar != par) return;
    const int32_t from = open->GetCharPos() + 1;
    par->DeleteChars(from, close->GetCharPos() - from);
    CopyChars(contents, 0, contents.CharCount(), *par, from);
    par->IncludeState(wpps::NeedsReformat);
    par->IncludeState(wpps::LinesInvalid);
}

void TWPMergeContexts::SwitchTo(int32_t context)
{
    context = std::clamp(context, first_, Latest());
    if (context == current_) return;
    // The characters change under the caret and the selection: they are kept at their text as
    // a merge keeps them, and no step is recorded.
    TWPRTFDataCursor& cursor = document_.Cursor();
    struct Restore {
        TWPRTFDataCollection& document;
        TWPRTFDataCursor& cursor;
        TWPRTFDataCursor::TKeptPlace place;
        ~Restore()
        {
            document.EnableUndo();
            cursor.RestorePlace(place);
        }
    } restore {document_, cursor, cursor.KeepPlace()};
    document_.DisableUndo();
    while (current_ > context) {
        const std::vector<TWPMergedField>& fields = changes_[size_t(current_ - 1 - first_)];
        for (auto field = fields.rbegin(); field != fields.rend(); ++field) Give(*field, *field->Before);
        --current_;
    }
    while (current_ < context) {
        for (const TWPMergedField& field : changes_[size_t(current_ - first_)]) Give(field, *field.After);
        ++current_;
    }
    document_.NeedReformat = true;
}

void TWPMergeContexts::ForgetBefore(int32_t oldest)
{
    const int32_t drop = std::clamp(oldest - first_, 0, std::min(int32_t(changes_.size()), current_ - first_));
    for (int32_t i = 0; i < drop; ++i)
        for (const TWPMergedField& field : changes_[size_t(i)])
            if (auto it = blocks_.find(field.Block); it != blocks_.end() && --it->second == 0) blocks_.erase(it);
    changes_.erase(changes_.begin(), changes_.begin() + drop);
    first_ += drop;
}

void TWPMergeContexts::ForgetBlock(const TWPRTFDataBlock& block)
{
    if (!blocks_.erase(&block)) return;
    for (std::vector<TWPMergedField>& fields : changes_)
        std::erase_if(fields, [&block](const TWPMergedField& f) { return f.Block == &block; });
}

void TWPMergeContexts::Clear()
{
    const int32_t latest = Latest();
    changes_.clear();
    blocks_.clear();
    first_ = current_ = latest;
}

}  // namespace ov
