// TWPRTFSectionProps: the page setup of one section in twips, each group of values either
// its own or its parent's, with the section text that stores it.
#include "engine/model/section_props.h"

#include "platform/core/unicode.h"

#include <algorithm>

#include "engine/model/engine_tables.h"
#include "engine/model/object_pool.h"
#include "engine/model/rtf_props.h"
#include "engine/model/string_builder.h"
#include "engine/model/text_header.h"

namespace ov {

void* TWPRTFSectionProps::operator new(size_t size)
{
    return PooledNew<TWPRTFSectionProps>(size);
}

void TWPRTFSectionProps::operator delete(void* memory, size_t size)
{
    PooledDelete<TWPRTFSectionProps>(memory, size);
}

TWPRTFSectionProps::TWPRTFSectionProps(IWPSectionOwner* owner) : owner_(owner)
{
}

TWPRTFSectionProps::~TWPRTFSectionProps() = default;

void TWPRTFSectionProps::SetParent(TTextHeader* parent)
{
    parent_ = parent;
}

void TWPRTFSectionProps::SetLocalFlags(uint8_t flags)
{
    if (parent_ != this) localFlags_ = flags;
}

const TWPRTFSectionProps& TWPRTFSectionProps::Source(uint8_t group) const
{
    if (!parent_ || parent_ == this || (localFlags_ & group)) return *this;
    return *parent_;
}

TWPRTFSectionProps* TWPRTFSectionProps::Forward(uint8_t group) const
{
    if (!parent_ || parent_ == this) return nullptr;
    if (ForwardAll || !(localFlags_ & group)) return parent_;
    return nullptr;
}

void TWPRTFSectionProps::Signal()
{
    if (updateCount_ > 0) {
        pending_ = true;
        return;
    }
    PageSetupChanged = true;
    CalcScreenValues();
}

void TWPRTFSectionProps::EndUpdate()
{
    if (updateCount_ > 0) --updateCount_;
    if (pending_) {
        pending_ = false;
        Signal();
    }
}

// --- grouped values ---

int32_t TWPRTFSectionProps::PageWidth() const
{
    const TWPRTFSectionProps& s = Source(wpsecPaper);
    if (&s != this) return s.PageWidth();
    return landscape_ ? paperHeight_ : paperWidth_;
}

int32_t TWPRTFSectionProps::PageHeight() const
{
    const TWPRTFSectionProps& s = Source(wpsecPaper);
    if (&s != this) return s.PageHeight();
    return landscape_ ? paperWidth_ : paperHeight_;
}

bool TWPRTFSectionProps::Landscape() const
{
    const TWPRTFSectionProps& s = Source(wpsecPaper);
    return &s != this ? s.Landscape() : landscape_;
}

namespace {

// Paper sizes are positive and at most kMaxPaperSize.
int32_t PaperLimit(int32_t value)
{
    return std::clamp(value, 1, TWPRTFSectionProps::kMaxPaperSize);
}

}  // namespace

void TWPRTFSectionProps::SetPageWidth(int32_t value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecPaper)) return p->SetPageWidth(value);
    (landscape_ ? paperHeight_ : paperWidth_) = PaperLimit(value);
    Signal();
}

void TWPRTFSectionProps::SetPageHeight(int32_t value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecPaper)) return p->SetPageHeight(value);
    (landscape_ ? paperWidth_ : paperHeight_) = PaperLimit(value);
    Signal();
}

void TWPRTFSectionProps::SetLandscape(bool value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecPaper)) return p->SetLandscape(value);
    if (landscape_ == value) return;
    landscape_ = value;
    Signal();
}

void TWPRTFSectionProps::SetPageSize(TWPPageSettings size)
{
    if (TWPRTFSectionProps* p = Forward(wpsecPaper)) return p->SetPageSize(size);
    int32_t width, height;
    if (size != wp_Custom && PageSizeTwips(size, width, height)) {
        SetPageWidth(width);
        SetPageHeight(height);
    }
    PageSize = size;
}

#define OV_SECTION_VALUE(Name, field, group, signal)                                                                   \
    int32_t TWPRTFSectionProps::Name() const                                                                           \
    {                                                                                                                  \
        const TWPRTFSectionProps& s = Source(group);                                                                   \
        return &s != this ? s.Name() : field;                                                                          \
    }                                                                                                                  \
    void TWPRTFSectionProps::Set##Name(int32_t value)                                                                  \
    {                                                                                                                  \
        if (TWPRTFSectionProps* p = Forward(group)) return p->Set##Name(value);                                        \
        field = value;                                                                                                 \
        if (signal) Signal();                                                                                          \
    }

OV_SECTION_VALUE(LeftMargin, leftMargin_, wpsecMargins, true)
OV_SECTION_VALUE(RightMargin, rightMargin_, wpsecMargins, true)
OV_SECTION_VALUE(TopMargin, topMargin_, wpsecMargins, true)
OV_SECTION_VALUE(BottomMargin, bottomMargin_, wpsecMargins, true)
OV_SECTION_VALUE(MarginHeader, marginHeader_, wpsecMargins, false)
OV_SECTION_VALUE(MarginFooter, marginFooter_, wpsecMargins, false)
#undef OV_SECTION_VALUE

int32_t TWPRTFSectionProps::DefaultTabstop() const
{
    const TWPRTFSectionProps& s = Source(wpsecDefaultTab);
    return &s != this ? s.DefaultTabstop() : defaultTabstop_;
}

void TWPRTFSectionProps::SetDefaultTabstop(int32_t value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecDefaultTab)) return p->SetDefaultTabstop(value);
    if (defaultTabstop_ == value) return;
    defaultTabstop_ = value;
    if (owner_) Signal();
}

bool TWPRTFSectionProps::MarginMirror() const
{
    const TWPRTFSectionProps& s = Source(wpsecMarginMirror);
    return &s != this ? s.MarginMirror() : marginMirror_;
}

void TWPRTFSectionProps::SetMarginMirror(bool value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecMarginMirror)) return p->SetMarginMirror(value);
    marginMirror_ = value;
    Signal();
}

uint8_t TWPRTFSectionProps::GetPageNumberingMode() const
{
    const TWPRTFSectionProps& s = Source(wpsecPageNumbering);
    return &s != this ? s.GetPageNumberingMode() : pageNumberingMode_;
}

// --- whole objects ---

void TWPRTFSectionProps::RecalcWhenOwned()
{
    if (owner_ && owner_->SectionRTFProps()) Signal();
}

void TWPRTFSectionProps::ResetToDefaults()
{
    localFlags_ = 0;
    if (parent_ && parent_ != this) {
        paperWidth_ = parent_->PageWidth();  // the parent's page as shown, already turned
        paperHeight_ = parent_->PageHeight();
        landscape_ = false;
        leftMargin_ = parent_->LeftMargin();
        rightMargin_ = parent_->RightMargin();
        topMargin_ = parent_->TopMargin();
        bottomMargin_ = parent_->BottomMargin();
        marginHeader_ = parent_->MarginHeader();
        marginFooter_ = parent_->MarginFooter();
        defaultTabstop_ = parent_->DefaultTabstop();
        marginMirror_ = parent_->MarginMirror();
    }
    RecalcWhenOwned();
}

void TWPRTFSectionProps::CopyValuesFrom(const TWPRTFSectionProps& source)
{
    paperWidth_ = source.paperWidth_;
    paperHeight_ = source.paperHeight_;
    leftMargin_ = source.leftMargin_;
    rightMargin_ = source.rightMargin_;
    topMargin_ = source.topMargin_;
    bottomMargin_ = source.bottomMargin_;
    defaultTabstop_ = source.defaultTabstop_;
    marginHeader_ = source.marginHeader_;
    marginFooter_ = source.marginFooter_;
    landscape_ = source.landscape_;
    marginMirror_ = source.marginMirror_;
    pageNumberingMode_ = source.pageNumberingMode_;
}

void TWPRTFSectionProps::Assign(const TWPRTFSectionProps& source)
{
    if (&source == this) return;
    CopyValuesFrom(source);
    Signal();
    localFlags_ = source.localFlags_;
}

int32_t TWPRTFSectionProps::CountPages()
{
    if (!owner_) return PageCount = 0;
    int32_t count = owner_->BodyPagesOfSection(SectionID);
    if (count == IWPSectionOwner::kNoBodyBlock)
        PageCount = 0;
    else if (count >= 0)
        PageCount = count;  // before the first layout the old count stays
    return PageCount;
}

void TWPRTFSectionProps::CalcScreenValues()
{
    TWPRTFProps* props = owner_ ? owner_->SectionRTFProps() : nullptr;
    if (!props) return;
    int32_t resX = props->ResolutionX(), resY = props->ResolutionY();
    if (Landscape()) std::swap(resX, resY);
    marginHeader_ = std::max(marginHeader_, kMinHeaderDistance);
    marginFooter_ = std::max(marginFooter_, kMinHeaderDistance);
    paperWidthPx_ = MulDiv(paperWidth_, resX, 1440);
    leftPx_ = MulDiv(leftMargin_, resX, 1440);
    rightPx_ = MulDiv(rightMargin_, resX, 1440);
    paperHeightPx_ = MulDiv(paperHeight_, resY, 1440);
    topPx_ = MulDiv(topMargin_, resY, 1440);
    bottomPx_ = MulDiv(bottomMargin_, resY, 1440);
    headerPx_ = MulDiv(marginHeader_, resY, 1440);
    footerPx_ = MulDiv(marginFooter_, resY, 1440);
    textWidthPx_ = paperWidthPx_ - leftPx_ - rightPx_;
    textHeightPx_ = paperHeightPx_ - topPx_ - bottomPx_;
    owner_->PageSetupChanged();
}

// --- section text ---

void TWPRTFSectionProps::GetAsString(std::string& text) const
{
    TWPStringBuilder b(200, 1252);
    auto has = [&](uint8_t group) { return !parent_ || (localFlags_ & group); };
    if (has(wpsecPaper)) {
        b.AppendKeyInt("landscape", landscape_ ? 1 : 0);
        b.AppendKeyInt("paperw", paperWidth_);
        b.AppendKeyInt("paperh", paperHeight_);
    }
    if (has(wpsecMargins)) {
        b.AppendKeyInt("margr", rightMargin_);
        b.AppendKeyInt("margl", leftMargin_);
        b.AppendKeyInt("margt", topMargin_);
        b.AppendKeyInt("margb", bottomMargin_);
        b.AppendKeyInt("marg_header", marginHeader_);
        b.AppendKeyInt("marg_footer", marginFooter_);
    }
    if (has(wpsecDefaultTab)) b.AppendKeyInt("deftabstop", defaultTabstop_);
    if (has(wpsecMarginMirror)) b.AppendKeyInt("marginmirror", marginMirror_ ? 1 : 0);
    if (has(wpsecPageNumbering)) b.AppendKeyInt("pagenumberingmode", pageNumberingMode_);
    if (has(wpsecNewHeaders)) b.AppendKeyInt("selectnewhdr", 1);
    if (has(wpsecResetOutline)) b.AppendKeyInt("resetoutlnum", 1);
    b.GetString(text);
}

std::string TWPRTFSectionProps::GetAsString() const
{
    std::string text;
    GetAsString(text);
    return text;
}

namespace {

std::string_view TrimSectionBlanks(std::string_view s)
{
    while (!s.empty() && uint8_t(s.front()) < 33) s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) < 33) s.remove_suffix(1);
    return s;
}

}  // namespace

void TWPRTFSectionProps::SetAsString(std::string_view text)
{
    localFlags_ = 0;
    TWPStringBuilder b(int32_t(std::min<size_t>(text.size(), 1u << 20)), 1252);
    b.Append(text);
    b.StartPairs();
    struct Key {
        const char* name;
        int32_t* field;
        uint8_t group;
        bool paper;  // a paper size: positive and at most kMaxPaperSize, else ignored
    };
    const Key keys[] = {
        {"paperw", &paperWidth_, wpsecPaper, true},
        {"paperh", &paperHeight_, wpsecPaper, true},
        {"margr", &rightMargin_, wpsecMargins, false},
        {"margl", &leftMargin_, wpsecMargins, false},
        {"margt", &topMargin_, wpsecMargins, false},
        {"margb", &bottomMargin_, wpsecMargins, false},
        {"marg_header", &marginHeader_, wpsecMargins, false},
        {"marg_footer", &marginFooter_, wpsecMargins, false},
        {"deftabstop", &defaultTabstop_, wpsecDefaultTab, false},
    };
    for (auto kind = b.ReadPair(); kind != TWPStringBuilder::pkEnd; kind = b.ReadPair()) {
        if (kind != TWPStringBuilder::pkNumber) continue;
        std::string_view key = TrimSectionBlanks(b.PairKey());
        int32_t value = b.PairNumber();
        if (SameAscii(key, "landscape")) {
            landscape_ = value != 0;
            localFlags_ |= wpsecPaper;
        } else if (SameAscii(key, "marginmirror")) {
            marginMirror_ = value != 0;
            localFlags_ |= wpsecMarginMirror;
        } else if (SameAscii(key, "pagenumberingmode")) {
            pageNumberingMode_ = uint8_t(value);
            localFlags_ |= wpsecPageNumbering;
        } else if (SameAscii(key, "selectnewhdr") || SameAscii(key, "resetoutlnum")) {
            uint8_t flag = SameAscii(key, "selectnewhdr") ? wpsecNewHeaders : wpsecResetOutline;
            localFlags_ = uint8_t(value != 0 ? (localFlags_ | flag) : (localFlags_ & ~flag));
        } else {
            for (const Key& k : keys) {
                if (!SameAscii(key, k.name)) continue;
                // Values from a file go through the setters' limits: no paper of zero or
                // negative size, no negative margins or distances.
                if (k.paper ? value < 1 : value < 0) break;
                *k.field = k.paper ? std::min(value, kMaxPaperSize) : value;
                localFlags_ |= k.group;
                break;
            }
        }
    }
    ApplyTextLimits();
}

void TWPRTFSectionProps::ApplyTextLimits()
{
    // Margins read from a file must leave a text area; when they do not, the pair of them
    // is cut down evenly so that 100 twips remain, as a reset keeps for the defaults.
    auto fit = [](int32_t& a, int32_t& b, int32_t size) {
        if (int64_t(a) + b + 100 <= size) return;
        a = b = std::max(0, (size - 100) / 2);
    };
    int32_t width = landscape_ ? paperHeight_ : paperWidth_;
    int32_t height = landscape_ ? paperWidth_ : paperHeight_;
    if (!(localFlags_ & wpsecPaper) && parent_ && parent_ != this) {
        width = parent_->PageWidth();
        height = parent_->PageHeight();
    }
    if (width > 0) fit(leftMargin_, rightMargin_, width);
    if (height > 0) fit(topMargin_, bottomMargin_, height);
}

}  // namespace ov
