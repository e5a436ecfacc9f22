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

// Keeps a section's page setup in a counted values record that sections can share; a null record
// stands for values of 0. A getter asks Source and a setter asks Forward, so a group the section
// does not define is read from and written to its parent, which decides again for itself. Writes
// skip equal values and go through OwnValues, which copies a shared record before it is changed. A
// signalled change ends in CalcScreenValues, which works out the pixel copies and tells the owner,
// or waits for EndUpdate while a bracket is open. Reading section text fills a copy, stores it and
// then fits the margins to the page.
void* TWPRTFSectionProps::operator new(size_t size)
{
    return PooledNew<TWPRTFSectionProps>(size);
}

void TWPRTFSectionProps::operator delete(void* memory, size_t size)
{
    PooledDelete<TWPRTFSectionProps>(memory, size);
}

const TWPSectionValues TWPRTFSectionProps::kNoValues;

TWPRTFSectionProps::TWPRTFSectionProps(IWPSectionOwner* owner) : owner_(owner)
{
}

TWPRTFSectionProps::~TWPRTFSectionProps()
{
    ReleaseValues();
}

void TWPRTFSectionProps::ReleaseValues()
{
    // The last holder frees the record. The pointer is cleared in either case, so a second call
    // finds nothing to release.
    if (values_ && --values_->holders == 0) delete values_;
    values_ = nullptr;
}

TWPSectionValues& TWPRTFSectionProps::OwnValues()
{
    // A sole holder may write in place. The result is writable, so call this only for a real
    // change: even an unchanged value would cost the stamp cleared below.
    if (values_ && values_->holders == 1) {
        // The caller writes: what was worked out from the values may no longer hold.
        values_->workedOutResX = values_->workedOutResY = 0;
        return values_->values;
    }
    // The copy must be made before the release, because afterwards Values() would give the zero
    // values. With 3 holders, the old record goes down to 2 and the new one starts at 1 with no
    // resolution stamp.
    auto* own = new SharedValues {Values()};
    ReleaseValues();
    values_ = own;
    return own->values;
}

template <class T> void TWPRTFSectionProps::SetValue(T TWPSectionValues::*field, T value)
{
    // Setting the value already held keeps a shared record shared and its pixel copies valid.
    // Setting 0 on an object without a record therefore makes none.
    if (Values().*field == value) return;
    OwnValues().*field = value;
}

void TWPRTFSectionProps::SetParent(TTextHeader* parent)
{
    // Neither the local flags nor the stored values change here and nothing is signalled, yet the
    // getters of groups not flagged as local answer from the new parent at once.
    parent_ = parent;
}

void TWPRTFSectionProps::StoreValues(const TWPSectionValues& values)
{
    // The comparison covers the pixel copies as well as the twips. On a match the resolution stamp
    // stays; otherwise OwnValues clears it.
    if (values == Values()) return;
    // A record no other section holds is written in place; a shared one is left to the others.
    OwnValues() = values;
}

void TWPRTFSectionProps::ShareValuesWith(const TWPRTFSectionProps& other)
{
    // Records with equal twips but different pixel copies count as different and stay apart. When
    // other has no record and this one holds only zeroes, this object ends up without a record
    // too.
    if (values_ == other.values_ || !(Values() == other.Values())) return;
    ReleaseValues();
    values_ = other.values_;
    if (values_) ++values_->holders;
}

void TWPRTFSectionProps::StartFromPageOf(const TWPRTFSectionProps& other)
{
    if (values_ != nullptr || other.values_ == nullptr || !owner_ || !owner_->SectionRTFProps()) return;
    const TWPSectionValues& page = other.Values();
    // SetPage leaves mirroring and page numbering alone, so a setting taken over here would stay
    // in the new section.
    if (page.MarginMirror != kNoValues.MarginMirror || page.PageNumberingMode != kNoValues.PageNumberingMode) return;
    values_ = other.values_;
    ++values_->holders;
}

void TWPRTFSectionProps::SetLocalFlags(uint8_t flags)
{
    if (parent_ != this) localFlags_ = flags;
}

const TWPRTFSectionProps& TWPRTFSectionProps::Source(uint8_t group) const
{
    // Returning the object itself ends the search: the getters compare the address with this and
    // go on to the parent only when it differs. Without the test for an object that is its own
    // parent they would call themselves forever.
    if (!parent_ || parent_ == this || (localFlags_ & group)) return *this;
    return *parent_;
}

TWPRTFSectionProps* TWPRTFSectionProps::Forward(uint8_t group) const
{
    if (!parent_ || parent_ == this) return nullptr;
    // ForwardAll affects writing but not reading: a group flagged as local is still read from this
    // object while its setter goes to the parent.
    if (ForwardAll || !(localFlags_ & group)) return parent_;
    return nullptr;
}

void TWPRTFSectionProps::Signal()
{
    // Inside a bracket the change is just remembered, so a run of setters costs one calculation
    // and one message to the owner.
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
    // The count is lowered first, so an inner EndUpdate hands the change on. With count 2 and a
    // pending change, the inner call brings the count to 1 and Signal sets pending_ again; the
    // outer call brings it to 0 and the work is done once.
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
    // Paper is stored upright and turned on reading: a stored 11906 by 16838 in landscape gives a
    // page width of 16838. Orientation and size belong to one group, so both come from the same
    // object.
    return Values().Landscape ? Values().PaperHeight : Values().PaperWidth;
}

int32_t TWPRTFSectionProps::PageHeight() const
{
    const TWPRTFSectionProps& s = Source(wpsecPaper);
    if (&s != this) return s.PageHeight();
    return Values().Landscape ? Values().PaperWidth : Values().PaperHeight;
}

bool TWPRTFSectionProps::Landscape() const
{
    const TWPRTFSectionProps& s = Source(wpsecPaper);
    return &s != this ? s.Landscape() : Values().Landscape;
}

namespace {

// Paper sizes are positive and at most kMaxPaperSize.
int32_t PaperLimit(int32_t value)
{
    // Sizes outside the range move to the nearest limit: 0 becomes 1 and 20000000 becomes
    // 14400000. SetAsString instead ignores a size below 1.
    return std::clamp(value, 1, TWPRTFSectionProps::kMaxPaperSize);
}

}  // namespace

void TWPRTFSectionProps::SetPageWidth(int32_t value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecPaper)) return p->SetPageWidth(value);
    // The value is the width as shown, which in landscape is the stored height. The orientation
    // must therefore be set before the sizes, or they land in the wrong fields.
    SetValue(Values().Landscape ? &TWPSectionValues::PaperHeight : &TWPSectionValues::PaperWidth,
             PaperLimit(value));
    Signal();
}

void TWPRTFSectionProps::SetPageHeight(int32_t value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecPaper)) return p->SetPageHeight(value);
    SetValue(Values().Landscape ? &TWPSectionValues::PaperWidth : &TWPSectionValues::PaperHeight,
             PaperLimit(value));
    Signal();
}

void TWPRTFSectionProps::SetLandscape(bool value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecPaper)) return p->SetLandscape(value);
    // The stored sizes stay as they are; the shown width and height change places because the
    // getters read the other field. An unchanged orientation signals nothing, unlike an unchanged
    // width.
    if (Values().Landscape == value) return;
    SetValue(&TWPSectionValues::Landscape, value);
    Signal();
}

void TWPRTFSectionProps::SetPageSize(TWPPageSettings size)
{
    if (TWPRTFSectionProps* p = Forward(wpsecPaper)) return p->SetPageSize(size);
    int32_t width, height;
    // The sizes go in as shown width and height, so in landscape they are stored crosswise. For
    // wp_Custom, or a size PageSizeTwips does not know, the paper stays and only PageSize is
    // noted.
    if (size != wp_Custom && PageSizeTwips(size, width, height)) {
        SetPageWidth(width);
        SetPageHeight(height);
    }
    PageSize = size;
}

// Makes a getter that climbs to the object defining the group and a setter that writes there. With
// signal true the setter signals even when the value stays the same.
#define OV_SECTION_VALUE(Name, field, group, signal)                                                                   \
    int32_t TWPRTFSectionProps::Name() const                                                                           \
    {                                                                                                                  \
        const TWPRTFSectionProps& s = Source(group);                                                                   \
        return &s != this ? s.Name() : Values().field;                                                                 \
    }                                                                                                                  \
    void TWPRTFSectionProps::Set##Name(int32_t value)                                                                  \
    {                                                                                                                  \
        if (TWPRTFSectionProps* p = Forward(group)) return p->Set##Name(value);                                        \
        SetValue(&TWPSectionValues::field, value);                                                                     \
        if (signal) Signal();                                                                                          \
    }

// The last argument is false for the header and footer distances, which are stored without a
// signal. A changed distance clears the resolution stamp, so the next signalled change works out
// its pixels too.
OV_SECTION_VALUE(LeftMargin, LeftMargin, wpsecMargins, true)
OV_SECTION_VALUE(RightMargin, RightMargin, wpsecMargins, true)
OV_SECTION_VALUE(TopMargin, TopMargin, wpsecMargins, true)
OV_SECTION_VALUE(BottomMargin, BottomMargin, wpsecMargins, true)
OV_SECTION_VALUE(MarginHeader, MarginHeader, wpsecMargins, false)
OV_SECTION_VALUE(MarginFooter, MarginFooter, wpsecMargins, false)
#undef OV_SECTION_VALUE

int32_t TWPRTFSectionProps::DefaultTabstop() const
{
    const TWPRTFSectionProps& s = Source(wpsecDefaultTab);
    return &s != this ? s.DefaultTabstop() : Values().DefaultTabstop;
}

void TWPRTFSectionProps::SetDefaultTabstop(int32_t value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecDefaultTab)) return p->SetDefaultTabstop(value);
    if (Values().DefaultTabstop == value) return;
    SetValue(&TWPSectionValues::DefaultTabstop, value);
    // Without an owner the value is stored but PageSetupChanged is not set, whereas the margin
    // setters set it regardless.
    if (owner_) Signal();
}

bool TWPRTFSectionProps::MarginMirror() const
{
    const TWPRTFSectionProps& s = Source(wpsecMarginMirror);
    return &s != this ? s.MarginMirror() : Values().MarginMirror;
}

void TWPRTFSectionProps::SetMarginMirror(bool value)
{
    if (TWPRTFSectionProps* p = Forward(wpsecMarginMirror)) return p->SetMarginMirror(value);
    SetValue(&TWPSectionValues::MarginMirror, value);
    Signal();
}

uint8_t TWPRTFSectionProps::GetPageNumberingMode() const
{
    const TWPRTFSectionProps& s = Source(wpsecPageNumbering);
    return &s != this ? s.GetPageNumberingMode() : Values().PageNumberingMode;
}

void TWPRTFSectionProps::SetPage(const TWPSectionPage& page)
{
    if (Forward(wpsecPaper) || Forward(wpsecMargins) || Forward(wpsecDefaultTab)) {
        // Some of it goes to the parent: each setter knows where.
        SetLandscape(page.Landscape);
        // These follow SetLandscape because they choose the stored field by the orientation in
        // force.
        SetPageWidth(page.PageWidth);
        SetPageHeight(page.PageHeight);
        SetLeftMargin(page.LeftMargin);
        SetRightMargin(page.RightMargin);
        SetTopMargin(page.TopMargin);
        SetBottomMargin(page.BottomMargin);
        SetMarginHeader(page.MarginHeader);
        SetMarginFooter(page.MarginFooter);
        SetDefaultTabstop(page.DefaultTabstop);
        return;
    }
    // This refers to the live record and must not be read after StoreValues, which may put another
    // record in its place.
    const TWPSectionValues& now = Values();
    // Turns the shown page upright before comparing: a landscape page of 16838 by 11906 gives
    // paper width 11906 and height 16838.
    const int32_t paperWidth = PaperLimit(page.Landscape ? page.PageHeight : page.PageWidth);
    const int32_t paperHeight = PaperLimit(page.Landscape ? page.PageWidth : page.PageHeight);
    // Mostly the page the section started from: then nothing is written, and a record shared
    // with the last section stays shared.
    if (now.Landscape != page.Landscape || now.PaperWidth != paperWidth || now.PaperHeight != paperHeight ||
        now.LeftMargin != page.LeftMargin || now.RightMargin != page.RightMargin || now.TopMargin != page.TopMargin ||
        now.BottomMargin != page.BottomMargin || now.MarginHeader != page.MarginHeader ||
        now.MarginFooter != page.MarginFooter || now.DefaultTabstop != page.DefaultTabstop) {
        // Starting from the present values keeps mirroring, page numbering and the pixel copies,
        // which the page does not carry.
        TWPSectionValues v = now;
        v.Landscape = page.Landscape;
        v.PaperWidth = paperWidth;
        v.PaperHeight = paperHeight;
        v.LeftMargin = page.LeftMargin;
        v.RightMargin = page.RightMargin;
        v.TopMargin = page.TopMargin;
        v.BottomMargin = page.BottomMargin;
        v.MarginHeader = page.MarginHeader;
        v.MarginFooter = page.MarginFooter;
        v.DefaultTabstop = page.DefaultTabstop;
        StoreValues(v);
    }
    // The page width's setter signals whether or not its value changed.
    Signal();
}

// --- whole objects ---

void TWPRTFSectionProps::RecalcWhenOwned()
{
    // Signal alone would set PageSetupChanged even when there are no measuring properties to
    // calculate with.
    if (owner_ && owner_->SectionRTFProps()) Signal();
}

void TWPRTFSectionProps::ResetToDefaults()
{
    localFlags_ = 0;
    // With the flags cleared the getters already answer from the parent, but PaperWidth() and the
    // pixel calculation read the stored values, hence the copy. Without another object as parent,
    // the values stay and only the flags go.
    if (parent_ && parent_ != this) {
        TWPSectionValues v = Values();
        v.PaperWidth = parent_->PageWidth();  // the parent's page as shown, already turned
        v.PaperHeight = parent_->PageHeight();
        // A parent of 11906 by 16838 in landscape shows a width of 16838, stored here as the paper
        // width. Keeping the orientation as well would turn the page a second time.
        v.Landscape = false;
        v.LeftMargin = parent_->LeftMargin();
        v.RightMargin = parent_->RightMargin();
        v.TopMargin = parent_->TopMargin();
        v.BottomMargin = parent_->BottomMargin();
        v.MarginHeader = parent_->MarginHeader();
        v.MarginFooter = parent_->MarginFooter();
        v.DefaultTabstop = parent_->DefaultTabstop();
        v.MarginMirror = parent_->MarginMirror();
        StoreValues(v);
    }
    RecalcWhenOwned();
}

void TWPRTFSectionProps::CopyValuesFrom(const TWPRTFSectionProps& source)
{
    // The twips values only: the pixel copies stay until they are worked out again.
    const TWPSectionValues& from = source.Values();
    // The source's stored values are taken, not what its getters show, so a group it inherits is
    // copied as it lies in its own record.
    TWPSectionValues v = Values();
    v.PaperWidth = from.PaperWidth;
    v.PaperHeight = from.PaperHeight;
    v.LeftMargin = from.LeftMargin;
    v.RightMargin = from.RightMargin;
    v.TopMargin = from.TopMargin;
    v.BottomMargin = from.BottomMargin;
    v.DefaultTabstop = from.DefaultTabstop;
    v.MarginHeader = from.MarginHeader;
    v.MarginFooter = from.MarginFooter;
    v.Landscape = from.Landscape;
    v.MarginMirror = from.MarginMirror;
    v.PageNumberingMode = from.PageNumberingMode;
    StoreValues(v);
}

void TWPRTFSectionProps::Assign(const TWPRTFSectionProps& source)
{
    // Values and local flags are taken over; owner, parent, section number, page size name and
    // page count stay.
    if (&source == this) return;
    CopyValuesFrom(source);
    Signal();
    localFlags_ = source.localFlags_;
}

int32_t TWPRTFSectionProps::CountPages()
{
    if (!owner_) return PageCount = 0;
    int32_t count = owner_->BodyPagesOfSection(SectionID);
    // No body block (-2) gives 0, while a body not laid out yet (-1) leaves the count alone: a
    // count of 7 stays 7.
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
    // In landscape the stored paper width is the shown height, so it is measured at the other
    // resolution. Equal resolutions make this a no-op.
    if (Landscape()) std::swap(resX, resY);
    // The pixel copies still hold, so the work is skipped, but the owner is told all the same.
    // Resolution 0 is excluded because it marks values not worked out yet.
    if (values_ && values_->workedOutResX == resX && values_->workedOutResY == resY && resX != 0) {
        owner_->PageSetupChanged();
        return;
    }
    TWPSectionValues v = Values();
    // The raised distance is stored with the pixels, so a header distance of 0 reads as 254 twips
    // afterwards.
    v.MarginHeader = std::max(v.MarginHeader, kMinHeaderDistance);
    v.MarginFooter = std::max(v.MarginFooter, kMinHeaderDistance);
    // There are 1440 twips to the inch: at 96 pixels per inch, paper 12240 wide gives 816 and a
    // margin of 1440 gives 96.
    v.PaperWidthPx = MulDiv(v.PaperWidth, resX, 1440);
    v.LeftPx = MulDiv(v.LeftMargin, resX, 1440);
    v.RightPx = MulDiv(v.RightMargin, resX, 1440);
    v.PaperHeightPx = MulDiv(v.PaperHeight, resY, 1440);
    v.TopPx = MulDiv(v.TopMargin, resY, 1440);
    v.BottomPx = MulDiv(v.BottomMargin, resY, 1440);
    v.HeaderPx = MulDiv(v.MarginHeader, resY, 1440);
    v.FooterPx = MulDiv(v.MarginFooter, resY, 1440);
    // Subtracting the rounded pixels makes the parts add up exactly to the paper: 816 less two
    // margins of 96 leaves 624. Margins wider than the paper give a negative result.
    v.TextWidthPx = v.PaperWidthPx - v.LeftPx - v.RightPx;
    v.TextHeightPx = v.PaperHeightPx - v.TopPx - v.BottomPx;
    StoreValues(v);
    // This must follow StoreValues, which clears the stamp when it writes. On a shared record the
    // stamp serves the other holders too, since their values are the same.
    if (values_) {
        values_->workedOutResX = resX;
        values_->workedOutResY = resY;
    }
    owner_->PageSetupChanged();
}

// --- section text ---

void TWPRTFSectionProps::GetAsString(std::string& text) const
{
    TWPStringBuilder b(200, 1252);
    // An object without a parent has nothing to inherit from and writes every group. Otherwise
    // only flagged groups are written, so that reading the text back leaves the rest to the
    // parent.
    auto has = [&](uint8_t group) { return !parent_ || (localFlags_ & group); };
    // Stored values are written rather than the shown page: a landscape page has landscape 1 with
    // its paper still upright, as SetAsString expects it.
    const TWPSectionValues& v = Values();
    if (has(wpsecPaper)) {
        b.AppendKeyInt("landscape", v.Landscape ? 1 : 0);
        b.AppendKeyInt("paperw", v.PaperWidth);
        b.AppendKeyInt("paperh", v.PaperHeight);
    }
    if (has(wpsecMargins)) {
        b.AppendKeyInt("margr", v.RightMargin);
        b.AppendKeyInt("margl", v.LeftMargin);
        b.AppendKeyInt("margt", v.TopMargin);
        b.AppendKeyInt("margb", v.BottomMargin);
        b.AppendKeyInt("marg_header", v.MarginHeader);
        b.AppendKeyInt("marg_footer", v.MarginFooter);
    }
    if (has(wpsecDefaultTab)) b.AppendKeyInt("deftabstop", v.DefaultTabstop);
    if (has(wpsecMarginMirror)) b.AppendKeyInt("marginmirror", v.MarginMirror ? 1 : 0);
    if (has(wpsecPageNumbering)) b.AppendKeyInt("pagenumberingmode", v.PageNumberingMode);
    // These two groups have no value; the flag itself is the information.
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

// Strips spaces and control characters. The cast matters where char is signed: bytes from 128 up
// would be negative and be stripped as well.
std::string_view TrimSectionBlanks(std::string_view s)
{
    while (!s.empty() && uint8_t(s.front()) < 33) s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) < 33) s.remove_suffix(1);
    return s;
}

}  // namespace

void TWPRTFSectionProps::SetAsString(std::string_view text)
{
    // The flags are rebuilt from the keys found, while a value the text does not name keeps what
    // was stored.
    localFlags_ = 0;
    TWPSectionValues v = Values();
    TWPStringBuilder b(int32_t(std::min<size_t>(text.size(), 1u << 20)), 1252);
    b.Append(text);
    b.StartPairs();
    struct Key {
        const char* name;
        int32_t* field;
        uint8_t group;
        bool paper;  // a paper size: positive and at most kMaxPaperSize, else ignored
    };
    // The entries point into the local copy v, so the record stays untouched until StoreValues.
    const Key keys[] = {
        {"paperw", &v.PaperWidth, wpsecPaper, true},
        {"paperh", &v.PaperHeight, wpsecPaper, true},
        {"margr", &v.RightMargin, wpsecMargins, false},
        {"margl", &v.LeftMargin, wpsecMargins, false},
        {"margt", &v.TopMargin, wpsecMargins, false},
        {"margb", &v.BottomMargin, wpsecMargins, false},
        {"marg_header", &v.MarginHeader, wpsecMargins, false},
        {"marg_footer", &v.MarginFooter, wpsecMargins, false},
        {"deftabstop", &v.DefaultTabstop, wpsecDefaultTab, false},
    };
    for (auto kind = b.ReadPair(); kind != TWPStringBuilder::pkEnd; kind = b.ReadPair()) {
        if (kind != TWPStringBuilder::pkNumber) continue;
        std::string_view key = TrimSectionBlanks(b.PairKey());
        int32_t value = b.PairNumber();
        if (SameAscii(key, "landscape")) {
            v.Landscape = value != 0;
            localFlags_ |= wpsecPaper;
        } else if (SameAscii(key, "marginmirror")) {
            v.MarginMirror = value != 0;
            localFlags_ |= wpsecMarginMirror;
        } else if (SameAscii(key, "pagenumberingmode")) {
            v.PageNumberingMode = uint8_t(value);
            localFlags_ |= wpsecPageNumbering;
        } else if (SameAscii(key, "selectnewhdr") || SameAscii(key, "resetoutlnum")) {
            uint8_t flag = SameAscii(key, "selectnewhdr") ? wpsecNewHeaders : wpsecResetOutline;
            // Here 0 takes the flag away, whereas a 0 for orientation or mirroring still makes
            // that group local. Of repeated keys the last one counts.
            localFlags_ = uint8_t(value != 0 ? (localFlags_ | flag) : (localFlags_ & ~flag));
        } else {
            for (const Key& k : keys) {
                if (!SameAscii(key, k.name)) continue;
                // Values from a file go through the setters' limits: no paper of zero or
                // negative size, no negative margins or distances.
                if (k.paper ? value < 1 : value < 0) break;
                *k.field = k.paper ? std::min(value, kMaxPaperSize) : value;
                // Reached only for an accepted value, so "paperw:0" leaves the paper inherited.
                // One accepted margin makes the whole group local, and the margins not named then
                // come from this object's stored values.
                localFlags_ |= k.group;
                break;
            }
        }
    }
    StoreValues(v);
    // Runs after the loop because the keys may come in any order and the check needs the final
    // paper, margins and flags. Nothing is signalled, so the pixel copies wait for the next
    // calculation.
    ApplyTextLimits();
}

void TWPRTFSectionProps::ApplyTextLimits()
{
    // Margins read from a file must leave a text area; when they do not, the pair of them
    // is cut down evenly so that 100 twips remain, as a reset keeps for the defaults.
    auto fit = [](int32_t& a, int32_t& b, int32_t size) {
        // The sum is made in 64 bits because two margins near the 32-bit maximum would overflow.
        if (int64_t(a) + b + 100 <= size) return;
        // On a width of 12240, two margins of 7000 become 6070 each, which leaves 100. A size
        // below 100 gives 0 for both.
        a = b = std::max(0, (size - 100) / 2);
    };
    TWPSectionValues v = Values();
    int32_t width = v.Landscape ? v.PaperHeight : v.PaperWidth;
    int32_t height = v.Landscape ? v.PaperWidth : v.PaperHeight;
    // Inherited paper means the page shown is the parent's, so the margins must fit that one and
    // not the size stored here.
    if (!(localFlags_ & wpsecPaper) && parent_ && parent_ != this) {
        width = parent_->PageWidth();
        height = parent_->PageHeight();
    }
    // A size of 0 means no paper has been set; fitting to it would wipe out the margins.
    if (width > 0) fit(v.LeftMargin, v.RightMargin, width);
    if (height > 0) fit(v.TopMargin, v.BottomMargin, height);
    StoreValues(v);
}

}  // namespace ov
