// TWPRtfStrings: a text block's top-level paragraphs as lines of text.
#include "engine/model/strings_view.h"

#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"

namespace ov {

// Reads and edits the block's linked list of sibling paragraphs by walking it from the first one,
// so no positions are cached and access by index takes longer the higher the index. Put, Insert,
// Add and AddStrings finish in Changed, which asks the document for a reformat unless an update is
// under way. A negative index ends in the same exception as one past the last paragraph.
TParagraph* TWPRtfStrings::GetParagraph(int32_t index) const
{
    TParagraph* p = index >= 0 ? block_.PeekFirstPar() : nullptr;
    for (int32_t i = 0; p && i < index; ++i) p = p->Next();
    if (!p) throw Exception("Wrong Index");
    return p;
}

std::string TWPRtfStrings::Get(int32_t index) const
{
    return Utf16ToUtf8(GetParagraph(index)->Text());
}

int32_t TWPRtfStrings::Count() const
{
    int32_t n = 0;
    for (TParagraph* p = block_.PeekFirstPar(); p; p = p->Next()) ++n;
    return n;
}

void TWPRtfStrings::Put(int32_t index, const std::string& text)
{
    TParagraph* p = GetParagraph(index);
    if (p->ParagraphType() != wpptTable && p->ParagraphType() != wpptRow)
        p->AssignText(Utf8ToUtf16(text), block_.Document() ? block_.Document()->WritingAttrWord() : 0);
    Changed();
}

// The new paragraph is linked nowhere yet: the caller has to put it into the block.
TParagraph* TWPRtfStrings::NewParagraph(const std::string& text)
{
    auto* par = new TParagraph(&block_, block_.RTFProps());
    par->AssignText(Utf8ToUtf16(text), block_.Document() ? block_.Document()->WritingAttrWord() : 0);
    return par;
}

void TWPRtfStrings::Insert(int32_t index, const std::string& text)
{
    TParagraph* par = NewParagraph(text);
    TParagraph* first = block_.PeekFirstPar();
    if (!first) {
        block_.SetFirstPar(par);
    } else {
        TParagraph* at = first;
        // A negative index skips the loop and inserts before the first line; with 2 lines, index 2
        // runs off the list and appends.
        for (int32_t i = 0; at && i < index; ++i) at = at->Next();
        if (at)
            at->InsertPrevPar(par);
        else
            first->LastSibling()->InsertNextPar(par);
    }
    Changed();
}

int32_t TWPRtfStrings::Add(const std::string& text)
{
    // Counted before linking, so it is the index the new line gets.
    int32_t index = Count();
    TParagraph* par = NewParagraph(text);
    if (TParagraph* first = block_.PeekFirstPar())
        first->LastSibling()->InsertNextPar(par);
    else
        block_.SetFirstPar(par);
    Changed();
    return index;
}

void TWPRtfStrings::AddStrings(const TStringList& lines)
{
    if (lines.Count() == 0) return;
    // The earlier state is restored, so inside a caller's BeginUpdate the final Changed stays
    // quiet; otherwise there is one reformat instead of one per line.
    bool was = updating_;
    updating_ = true;
    for (int32_t i = 0; i < lines.Count(); ++i) Add(lines.Get(i));
    updating_ = was;
    Changed();
}

void TWPRtfStrings::Delete(int32_t index)
{
    if (!block_.PeekFirstPar()) return;
    GetParagraph(index)->DeleteParagraph();
}

void TWPRtfStrings::Clear()
{
    block_.Clear(true);
}

void TWPRtfStrings::SetUpdateState(bool updating)
{
    // A plain flag, not a counter: one EndUpdate ends several BeginUpdate calls. It is set before
    // Changed, which reads it.
    updating_ = updating;
    if (!updating) Changed();
}

void TWPRtfStrings::Changed()
{
    if (!updating_ && block_.Document()) block_.Document()->ReformatAll(false);
}

}  // namespace ov
