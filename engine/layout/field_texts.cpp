// Field and page-number texts: what a text object shows (page numbers, dates, check boxes,
// symbols, references, code texts) and how large it is.
#include <algorithm>
#include <cmath>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_lock.h"
#include "engine/model/engine_tables.h"
#include "engine/model/number_text.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/word_commands.h"
#include "platform/core/date_time_format.h"
#include "platform/core/unicode.h"
#include "platform/gfx/canvas.h"

namespace ov {

namespace {

// Mode bit of a merge field marker. Measuring copies it from the opening marker to the closing
// one; with it set, a marker keeps its width although merge fields are hidden.
constexpr uint32_t kEditFieldMode = 256;
// Tells that the width of a closing marker came from OnEditFieldGetSize. It shares its bit with
// PaintAsCell, and measuring clears it before deciding again.
constexpr uint32_t kEndmarkSized = wpobjmode::PaintAsCell;  // 4194304

std::u16string Utf16(const std::string& s)
{
    return Utf8ToUtf16(s);
}

std::string Lower(std::string s)
{
    // Only ASCII letters change, so the bytes of multi-byte UTF-8 characters pass through intact
    // and the result does not depend on the locale.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// AppendCodePoint makes no check of its own, so a code taken from a document has to pass this
// first. Zero, surrogates and values above 0x10FFFF are refused.
bool ValidCodePoint(int64_t c)
{
    return c >= 1 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

void AppendCodePoint(char32_t c, std::u16string& text)
{
    // Characters above the 16-bit range become a surrogate pair. U+1F600 leaves 0xF600 after the
    // subtraction; its upper bits give D83D and its lower ten bits DE00.
    if (c >= 0x10000) {
        c -= 0x10000;
        text += char16_t(0xD800 + (c >> 10));
        text += char16_t(0xDC00 + (c & 0x3FF));
    } else {
        text += char16_t(c);
    }
}

// Spaces that hold the place of a page number that cannot be shown, two for each digit: 12 gives
// four spaces. A negative number counts as 0 and gives two.
std::u16string Blanks(int32_t number)
{
    const int32_t digits = std::min<int32_t>(9, int32_t(std::to_string(std::max(0, number)).size()));
    return std::u16string(size_t(2 * digits), u' ');
}

void ReplaceFirst(std::string& s, const std::string& what, const std::string& with)
{
    const size_t at = s.find(what);
    if (at != std::string::npos) s.replace(at, what.size(), with);
}

}  // namespace

// Writes a page number in the numbering style of its section. A section mode of 2 or 3 wins over
// the field's own switches, which are read only in mode 0; whatever is not matched ends as plain
// decimal digits.
void TWPRTFEnginePaint::GetPageNumberText(int32_t number, TWPTextObj* textObject, std::u16string& text,
                                          int32_t sectionId, TWPVirtPage*)
{
    text.clear();
    TWPRTFDataCollection* doc = RTFData();
    TWPRTFSectionProps* props = nullptr;
    if (sectionId == 0 || (textObject && textObject->Name() == "NumPages"))
        props = &doc->Header();
    else
        props = doc->GetSectionProps(sectionId);
    // Without section properties the mode is 1, which skips both style branches below and gives
    // decimal digits.
    const uint8_t mode = props ? props->GetPageNumberingMode() : 1;
    if (mode == 2 || mode == 3) {
        IntToRoman(number, mode == 2, text);
        return;
    }
    if (mode == 0 && textObject) {
        // The search is case-sensitive on purpose of the switch itself: ROMAN and roman differ
        // only in the case of the numerals they ask for.
        const std::string& src = textObject->Source();
        if (src.find("ROMAN") != std::string::npos) return IntToRoman(number, false, text);
        if (src.find("roman") != std::string::npos) return IntToRoman(number, true, text);
        if (src.find("ArabicDash") != std::string::npos) {
            text = u"- " + Utf16(std::to_string(number)) + u" -";
            return;
        }
        if (src.find("alphabetic") != std::string::npos) return FormatNumberByStyle(number, 5, text);
        if (src.find("ALPHABETIC") != std::string::npos) return FormatNumberByStyle(number, 4, text);
    }
    text = Utf16(std::to_string(number));
}

// Serves both measuring and painting: a null canvas means measuring, which also stores sizes in
// the object. Width and height come back in pixels of the page's resolution. A null paintObject on
// return means there is no object to draw besides the text, and handled tells that the event
// handler gave the width.
void TWPRTFEnginePaint::GetTextObjectText(TParagraph& par, int32_t pos, int32_t pageIndex, TWPVirtPage* page,
                                          int32_t& width, int32_t& height, TWPTextObj*& paintObject, TCanvas* canvas,
                                          int32_t sectionId, bool& handled, std::u16string& text)
{
    // The mutex is recursive, so an event handler called below may enter the engine again on the
    // same thread without blocking itself.
    std::lock_guard<std::recursive_mutex> lock(PaintLock());
    text.clear();
    handled = false;
    auto* obj = dynamic_cast<TWPTextObj*>(par.ObjectAt(pos));
    paintObject = obj;
    if (!obj) {
        width = height = 16;
        return;
    }
    width = height = 0;
    TWPRTFDataCollection* doc = RTFData();
    TWPRTFProps* props = doc->Props();
    const int32_t resX = page ? page->ResX : ResolutionX;
    const int32_t resY = page ? page->ResY : ResolutionY;
    // A given page overrides the caller's index, and the result is recorded in the object even
    // when only measuring.
    if (page) pageIndex = page->PageNumber;
    obj->PlacedPage = pageIndex;
    const bool measuring = canvas == nullptr;
    TCanvas* textCanvas = canvas ? canvas : props->GetReferenceCanvas();
    if (measuring && textCanvas) {
        // The font of the character at the object (after it for a closing marker).
        const int32_t at = (obj->Mode & wpobjmode::ClosingTag) ? std::min(pos + 1, par.CharCount()) : pos;
        // The contents of info are not used. The call is made for the font it leaves on
        // textCanvas, with which the text is measured at the end.
        TWPCharPaintInfo info;
        GetCharPaintInfo(par, at, textCanvas, false, false, info, nullptr, false, false);
    }
    TWPRTFDataBlock* active = ActiveText();
    const TWPBlockPages* activePages = active ? PeekPagesOf(*active) : nullptr;
    // Both counts are 0 as long as the active text has no pages. The previous count serves as an
    // estimate while the current one is still growing.
    const int32_t prevCount = activePages ? activePages->PrevPageCount : 0;
    const int32_t curCount = activePages ? activePages->RunPageCount() : 0;
    // Page numbers pass through here so that OnCalcPageNr can replace them. The callers treat a
    // result below 1 as no number to show.
    auto calc = [&](int32_t n) {
        if (OnCalcPageNr) OnCalcPageNr(*this, obj, pageIndex, pageIndex, n);
        return n;
    };
    // Separates a height of 0 that was decided on from one not yet known; only the latter is
    // measured from the text at the end.
    bool heightGiven = false;
    switch (obj->ObjType) {
    case wpobjTextObject: {
        TWPWordCommands commands(obj->GetSource());
        const std::string& name = obj->Name();
        // The numbers of the print job apply to painting only. Measuring keeps to the layout's own
        // counts.
        const bool print = !measuring && PrintPage.UsePrintPageNumber;
        // Pages are numbered from the document's first page number (1 unless the file says
        // otherwise); the page counts stay counts.
        const int32_t first = doc->Layout.FirstPageNumber;
        if (name == "UNICODEC") {
            // The dashes keep the codes 2013 and 2014 their words are read with (not U+07DD).
            const int32_t code = obj->CParam == 2013 ? 0x2013 : obj->CParam == 2014 ? 0x2014 : obj->CParam;
            // An invalid code leaves the text empty, so the object takes no width from it.
            if (ValidCodePoint(code)) AppendCodePoint(char32_t(code), text);
        } else if (name == "PAGE") {
            // The page index counts from 0: index 4 with a first page number of 1 gives 5.
            int32_t n = pageIndex + first;
            // Reserves room for the highest number of the previous layout. With 120 previous pages
            // and a first number of 1, page 5 is measured as 120, three digits wide.
            if (measuring && active) n = std::max(n, prevCount - 1 + first);
            // A header or footer is measured before the body's pages are counted (right after a
            // load): its page number is measured as the first page's, not as nothing, or it would
            // take no room and never be painted.
            if (measuring) n = std::max(n, first);
            // The print job's number is final, so the first page number is not added to it.
            if (print) n = PrintPage.PageNumber;
            n = calc(n);
            if (n >= 1) GetPageNumberText(n, obj, text, sectionId, page);
        } else if (name == "NEXTPAGE") {
            // Index 4 needs a page at index 5, hence at least 6 pages: 4 + 2 <= 6.
            const bool exists = print ? PrintPage.PageNumber < PrintPage.PageCount : pageIndex + 2 <= curCount;
            // A negative marker that carries the page it stands for. If the handler returns it
            // unchanged, blanks keep the place: index 8 gives -10 and four spaces. Another value
            // below 1 leaves the text empty.
            const int32_t missing = -(pageIndex + 2);
            int32_t n = exists ? (print ? PrintPage.PageNumber + 1 : pageIndex + 1 + first) : missing;
            n = calc(n);
            if (n < 1) {
                if (n == missing) text = Blanks(pageIndex + 2);
            } else {
                GetPageNumberText(n, obj, text, sectionId, page);
            }
        } else if (name == "PRIORPAGE") {
            // The first page has no predecessor and gives -1; index 1 with a first number of 1
            // gives 1.
            int32_t n = print ? (PrintPage.PageNumber > 1 ? PrintPage.PageNumber - 1 : -1)
                              : (pageIndex > 0 ? pageIndex - 1 + first : -1);
            n = calc(n);
            if (n < 1) {
                // Outside the body, such as in a header, blanks as wide as the previous page count
                // keep the place. In the body the text stays empty.
                const auto* owner = dynamic_cast<const TWPRTFDataBlock*>(par.Owner());
                if (owner && owner->Kind() != wpIsBody) text = Blanks(prevCount);
            } else {
                GetPageNumberText(n, obj, text, sectionId, page);
            }
        } else if (name == "NUMPAGES") {
            int32_t n = 0;
            if (print && PrintPage.PageCount > 0) {
                n = PrintPage.PageCount;
            } else if (active) {
                n = curCount;
                // While pages are still being counted the current count may be too small, so the
                // larger of the two is measured.
                if (measuring && prevCount > curCount) n = prevCount;
                // Before there is any count, the text stored by an earlier call is measured. As it
                // is not empty, the block below neither asks the handler nor replaces it.
                if (measuring && prevCount == 0 && curCount == 0 && !obj->Params().empty()) {
                    text = Utf16(obj->Params());
                    n = 0;
                }
            }
            if (active && text.empty()) {
                n = calc(n);
                if (n >= 1) GetPageNumberText(n, obj, text, sectionId, page);
            }
        } else if (name == "SECTIONPAGES") {
            // An unknown section counts as 0 pages, which shows nothing unless the handler
            // supplies a number.
            TWPRTFSectionProps* s = doc->GetSectionProps(sectionId);
            int32_t n = calc(s ? s->CountPages() : 0);
            if (n >= 1) GetPageNumberText(n, obj, text, sectionId, page);
        } else if (name == "PARNUM") {
            text = Utf16(std::to_string(par.IndexInBlock()));
        } else if (name == "DATE" || name == "TIME") {
            std::string format;
            // The format switch may be stored with no, one or two backslashes; the first spelling
            // with a value wins. Without a format, the short date or the time is used.
            commands.GetValue("@", format);
            if (format.empty()) commands.GetValue("\\@", format);
            if (format.empty()) commands.GetValue("\\\\@", format);
            const TDateTimeParts now = DateTimePartsOf(Clock ? Clock() : std::time(nullptr));
            std::string s;
            if (!format.empty())
                s = FormatDateTime(format, now, 256);
            else
                s = name == "DATE" ? ShortDateText(now) : TimeText(now);
            text = Utf16(s);
        } else if (name == "FORMCHECKBOX") {
            // The state is kept as a word in Params and compared without regard to ASCII case; an
            // empty value counts as false. The codes chosen here are glyph positions in Wingdings,
            // so they mean a check box only together with the font set below.
            const std::string v = Lower(obj->Params());
            if (v == "true" || v == "yes")
                text = u"\u00FD";
            else if (v.empty() || v == "false" || v == "no")
                text = u"\u0070";
            else if (v == "on")
                text = u"\u00A4";
            else if (v == "off")
                text = u"\u00A1";
            else
                text = Utf16(obj->Params());
            if (textCanvas) {
                textCanvas->Font().Name = "Wingdings";
                textCanvas->Font().Charset = SYMBOL_CHARSET;
            }
        } else if (name == "SYMBOL") {
            std::u16string code;
            commands.GetNumberParam(code);
            // Half of a surrogate pair is no character by itself, so it is dropped and the text
            // stays empty.
            const bool lone = code.size() == 1 && code[0] >= 0xD800 && code[0] <= 0xDFFF;
            if (!lone) text = code;
            if (!measuring) {
                std::string font;
                commands.GetValue("f", font);
                if (!font.empty()) {
                    GetFontNameSubstitute(font, canvas->Font().Name);
                    canvas->Font().Charset = IsSymbolFontName(font) ? SYMBOL_CHARSET : DEFAULT_CHARSET;
                }
            }
        } else if (name == "CALC" || name == "PAINT_CALC") {
            text = Utf16(obj->Params());
        } else {
            text = Utf16(obj->Params());
        }
        // Check boxes must stay out of this block: writing the glyph back to Params would
        // overwrite the true or false state it was chosen from.
        if (name != "FORMCHECKBOX" && name != "SYMBOL") {
            // IParam is in twips, 1440 to the inch: 720 at 96 dpi gives 48 pixels.
            const int32_t minWidth = MulDiv(obj->IParam, resX, 1440);
            if (obj->IParam > 0 && minWidth > width) width = minWidth;
            // Keeps the last text shown. NUMPAGES falls back on it when no pages have been counted
            // yet.
            if (!text.empty()) obj->SetParams(Utf16ToUtf8(text));
            std::string font;
            commands.GetValue("f", font);
            if (textCanvas && !font.empty()) {
                GetFontNameSubstitute(font, textCanvas->Font().Name);
                textCanvas->Font().Charset = IsSymbolFontName(font) ? SYMBOL_CHARSET : DEFAULT_CHARSET;
            }
            // Points become pixels, and the negative sign asks for character height rather than
            // cell height. With a FontZoom of 1, 12 points at 96 dpi give -16.
            const double size = commands.GetFloatValue("s");
            if (textCanvas && size > 0)
                textCanvas->Font().Height = -int32_t(std::nearbyint(FontZoom * std::min(size, 1638.0) * resY / 72.0));
        }
        height = 0;
        paintObject = nullptr;
        break;
    }
    case wpobjFootnote:
        // An unnamed footnote shows the first UTF-16 unit of its Params; a named one gets text
        // only from the event handler.
        if (obj->Name().empty() && !obj->Params().empty()) text = Utf16(obj->Params()).substr(0, 1);
        paintObject = nullptr;
        break;
    case wpobjReference: {
        // The index counts from 0 and is -1 when nothing is found. Index 0 is shown as 1, and that
        // number is saved in Source, so a later failed lookup still shows the last known one.
        int32_t n = active ? active->FindNamedNumber(obj->GetSafeName()) : -1;
        obj->CParam = n;
        if (n >= 0) {
            text = Utf16(std::to_string(n + 1));
            obj->SetSource(std::to_string(n + 1));
        } else {
            text = Utf16(obj->Source());
        }
        paintObject = nullptr;
        break;
    }
    case wpobjMergeField:
    case wpobjHyperlink:
    case wpobjBookmark:
    case wpobjSPANStyle: {
        uint8_t kind = wpsca::InsertPoint;
        bool show = true;
        if (obj->ObjType == wpobjMergeField) {
            // Merge field markers disappear when the insert-point attribute is hidden, and those
            // named __TOC__ are not shown at all. The other three kinds depend on a layout option
            // each.
            show = !doc->SpecialAttr(wpsca::InsertPoint).Hidden() && obj->Name() != "__TOC__";
        } else if (obj->ObjType == wpobjHyperlink) {
            kind = wpsca::Hyperlink;
            show = doc->Layout.Has(wpShowHyperlinkCodes);
        } else if (obj->ObjType == wpobjBookmark) {
            kind = wpsca::Bookmark;
            show = doc->Layout.Has(wpShowBookmarkCodes);
        } else {
            kind = wpsca::SPANObject;
            show = doc->Layout.Has(wpShowSPANCodes);
        }
        if (show) {
            TCharacterAttr& a = doc->SpecialAttr(kind);
            // Works on a copy, so the attribute's template keeps its placeholders for the next
            // object. A template <%N> and the name City give <City>.
            std::string code = (obj->Mode & wpobjmode::OpeningTag) ? a.CodeOpeningText
                : (obj->Mode & wpobjmode::ClosingTag)              ? a.CodeClosingText
                                                                   : a.CodeSingleText;
            ReplaceFirst(code, "%N", obj->Name());
            ReplaceFirst(code, "%S", obj->GetSource());
            ReplaceFirst(code, "%Y", obj->ObjClass());
            ReplaceFirst(code, "%P", obj->Params());
            text = Utf16(code);
            if (canvas) {
                if (a.CodeTextColor() != 0x1FFFFFFF) canvas->Font().Color = a.CodeTextColor();
                canvas->Font().Style = 0;
            }
        }
        if (canvas && obj->ObjType == wpobjMergeField) canvas->Font().Charset = DEFAULT_CHARSET;
        // Applies to painting only. Measuring keeps the text here and gives hidden markers a width
        // of 0 further down.
        if (!measuring && obj->ObjType == wpobjMergeField && (doc->HiddenMask() & 4)) text.clear();
        paintObject = nullptr;
        break;
    }
    case wpobjHorizontalLine:
        width = 36;
        // A height that is not positive counts as 36 twips, which is 2 pixels at 96 dpi after
        // rounding.
        height = MulDiv(obj->Height() > 0 ? obj->Height() : 36, resY, 1440);
        paintObject = nullptr;
        heightGiven = true;
        break;
    case wpobjImage:
        // The stored size is in twips: 2880 at 96 dpi gives 192 pixels. paintObject stays set, so
        // the caller receives the image to draw.
        width = MulDiv(obj->Width(), resX, 1440);
        height = MulDiv(obj->Height(), resY, 1440);
        heightGiven = true;
        break;
    default:
        paintObject = nullptr;
        break;
    }
    if (OnTextObjGetTextEx && obj->ObjType != wpobjImage && obj->ObjType != wpobjHorizontalLine) {
        // Minus one means the handler gave no value, so 0 is a valid answer. A width without a
        // height takes the height from the text, which the handler may have replaced.
        int32_t w = -1, h = -1;
        OnTextObjGetTextEx(textCanvas, *obj, text, w, h, paintObject, resX, resY);
        if (w >= 0) {
            width = w;
            handled = true;
        }
        if (h >= 0) {
            height = h;
            heightGiven = true;
        } else if (w > 0 && !text.empty() && textCanvas) {
            height = textCanvas->TextHeight(text);
            heightGiven = true;
        }
    }
    const bool sized = obj->ObjType == wpobjTextObject || obj->ObjType == wpobjReference ||
        obj->ObjType == wpobjMergeField || obj->ObjType == wpobjHyperlink || obj->ObjType == wpobjBookmark ||
        obj->ObjType == wpobjSPANStyle || obj->ObjType == wpobjFootnote;
    if (measuring && sized) {
        // The bit describes the last measuring, so it is cleared first and set again only if the
        // handler sizes the marker below.
        obj->Mode &= ~kEndmarkSized;
        // The closing marker tests its own bit, so the opening one has to be measured first for
        // the copied bit to take effect.
        if (obj->ObjType == wpobjMergeField && (obj->Mode & wpobjmode::OpeningTag) && (obj->Mode & kEditFieldMode))
            if (TWPTextObj* partner = obj->GetClosingPartner()) partner->Mode |= kEditFieldMode;
        // Leaves before the setters run, so there is no paragraph state to restore.
        if ((doc->HiddenMask() & 4) && obj->ObjType == wpobjMergeField && !(obj->Mode & kEditFieldMode)) {
            width = 0;
            return;
        }
        // Read before the setters, so that a request to reformat made by someone else survives the
        // cleanup at the end.
        const bool wasMarked = par.HasOwnState(wpps::NeedsReformat);
        if (obj->ObjType == wpobjMergeField && (obj->Mode & wpobjmode::ClosingTag) && (obj->Mode & kEditFieldMode) &&
            OnEditFieldGetSize && textCanvas) {
            // The height comes from sample letters, so the marker keeps the height of a line even
            // when its text is empty.
            height = textCanvas->TextHeight(u"Ag");
            // The handler receives the text's width in twips as a proposal it can change: 20
            // pixels at 96 dpi are 300 twips. The result is stored in twips and converted back to
            // pixels.
            int32_t endmark = MulDiv(textCanvas->TextWidth(text), 1440, resX);
            int32_t option = 0;
            TWPTextObj* opening = obj->GetOpeningPartner();
            // A closing marker without a partner is reported with an empty name, no paragraph and
            // position 0.
            OnEditFieldGetSize(*this, opening ? opening->Name() : std::string(), endmark, option, 0, 0,
                               opening ? opening->ParentPar : nullptr, opening ? opening->GetCharPos() : 0, obj);
            obj->SetWidth(endmark);
            width = MulDiv(endmark, resX, 1440);
            obj->Mode |= kEndmarkSized;
        } else if (!text.empty() && textCanvas) {
            // A width set by the handler or by IParam is kept. Sizes measured here are also stored
            // in the object, in twips, so they do not depend on the resolution.
            if (!handled && width == 0) {
                width = textCanvas->TextWidth(text);
                obj->SetWidth(MulDiv(width, 1440, resX));
            }
            if (height == 0 && !heightGiven) {
                height = textCanvas->TextHeight(text);
                obj->SetHeight(MulDiv(height, 1440, resY));
            }
        }
        // The setters above mark the paragraph for measuring, which is running now.
        if (!wasMarked) par.ExcludeState(wpps::NeedsReformat);
    }
}

}  // namespace ov
