// The editor's published properties that need more than a field: the stored copies that move
// into the document once it exists, the resize percentage, the frame and the special text.
#include "engine/editor/rtf_edit.h"

#include <utility>

#include "engine/model/paragraph.h"

namespace ov {

void TWPCustomRtfEdit::SetResizing(int32_t percent)
{
    memo_->SetResizing(percent);
}

uint32_t TWPCustomRtfEdit::FormatOptionsEx()
{
    return memo_->HasData() ? RTFData()->FormatOptionsEx : formatOptionsEx_;
}

void TWPCustomRtfEdit::SetFormatOptionsEx(uint32_t value)
{
    formatOptionsEx_ = value;
    if (!memo_->HasData()) return;
    TWPRTFDataCollection* doc = RTFData();
    if (doc->FormatOptionsEx == value) return;
    doc->FormatOptionsEx = value;
    // The options decide how paragraphs are laid out.
    doc->ForEachParagraph([](TParagraph& p) { p.IncludeState(wpps::NeedsReformat); });
    DelayedReformat();
}

TWPObjectWriteRTFModeGlobal TWPCustomRtfEdit::WriteObjectMode()
{
    return memo_->HasData() ? RTFData()->WriteObjectMode : writeObjectMode_;
}

void TWPCustomRtfEdit::SetWriteObjectMode(TWPObjectWriteRTFModeGlobal value)
{
    writeObjectMode_ = value;
    if (memo_->HasData()) RTFData()->WriteObjectMode = value;
}

TCharacterAttrTags& TWPCustomRtfEdit::SpecialTags(uint8_t index)
{
    // The document makes these four kinds as tag attributes.
    return static_cast<TCharacterAttrTags&>(RTFData()->SpecialAttr(index));
}

void TWPCustomRtfEdit::SetBorderStyle(TBorderStyle value)
{
    if (value == borderStyle_) return;
    borderStyle_ = value;
    setFrameShape(value == bsSingle ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
}

bool TWPCustomRtfEdit::SetsUpPrinterPerPage(uint16_t printOptions) const
{
    return OnSetupPrinterEvent || !(printOptions & (1u << wpDoNotChangePrinterDefaults));
}

void TWPCustomRtfEdit::SetBeforeDestroyPaintPage(decltype(TWPRTFEnginePaint::BeforeDestroyPaintPage) handler)
{
    memo_->BeforeDestroyPaintPage = std::move(handler);
}

void TWPCustomRtfEdit::SetOnPaintExternPage(decltype(TWPRTFEnginePaint::OnPaintExternPage) handler)
{
    memo_->OnPaintExternPage = std::move(handler);
}

void TWPCustomRtfEdit::SetOnGetSpecialText(TWPRTFDataCollection::TGetSpecialTextEvent handler)
{
    if (!handler && !memo_->HasData()) return;
    TWPRTFDataCollection* doc = RTFData();
    doc->OnGetSpecialText = std::move(handler);
    // The pages' headers and footers are chosen again.
    doc->ForEachParagraph([](TParagraph& p) { p.IncludeState(wpps::NeedsReformat); });
    DelayedReformat();
}

}  // namespace ov
