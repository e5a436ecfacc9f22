// TWPTextStyle: tab stops and the queued paragraph operations.
#include "engine/model/text_style.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/model/rtf_props.h"

namespace ov {

// Keeps tab stops as packed 32-bit words in the rare record, searches them, and carries out queued
// paragraph operations. A stop is known by its decoded position, and SetTabEntry replaces a stop
// that is already there, which AddTab and MoveTab rely on. The list keeps insertion order until
// SortTabs runs, so the searches scan it whole. ApplyOperations runs its records in order on the
// state the earlier ones left; its indent operations use FindPrevTab and FindNextTab, of which
// only the latter climbs to base styles.
uint32_t PackTab(int32_t position, uint32_t kindFillColour)
{
    // The clamp keeps the shifted position within 0 to 262143, which exactly fills the 18 bits
    // above the low 14; 720 is held as 15120.
    int32_t p = std::clamp(position, kTabPositionMin, kTabPositionMax);
    return (kindFillColour & 0x3FFFu) | (uint32_t(p - kTabPositionMin) << 14);
}

int32_t TabEntryPosition(uint32_t entry)
{
    return int32_t(entry >> 14) + kTabPositionMin;
}

namespace {

TTabKind EntryKind(uint32_t entry)
{
    return TTabKind(entry & 7u);
}
bool IsTextStop(uint32_t entry)
{
    return (entry & 7u) <= tkDecimal;
}

}  // namespace

void TWPTextStyle::GetTab(int32_t index, int32_t& position, int32_t& colour, int32_t& fill, TTabKind& kind) const
{
    if (index < 0 || index >= TabCount()) {
        position = colour = fill = 0;
        kind = tkLeft;
        return;
    }
    uint32_t e = TabList()[size_t(index)];
    position = TabEntryPosition(e);
    kind = EntryKind(e);
    fill = int32_t((e >> 3) & 7u);
    colour = int32_t((e >> 6) & 0xFFu);
}

int32_t TWPTextStyle::FindTab(int32_t position) const
{
    const std::vector<uint32_t>& tabs = TabList();
    for (size_t i = 0; i < tabs.size(); ++i)
        if (TabEntryPosition(tabs[i]) == position) return int32_t(i);
    return -1;
}

bool TWPTextStyle::SameTabs(const TWPTextStyle* other) const
{
    if (!other) return TabList().empty();
    return TabList() == other->TabList();
}

void TWPTextStyle::AddTab(int32_t position, TTabKind kind, int32_t colour, int32_t fill)
{
    // Each field is cut to its width, so it cannot spill into the next: kind 2, fill 3 and colour
    // 5 give 2 + 24 + 320 = 346.
    SetTabEntry(position, uint32_t(kind & 7) | (uint32_t(fill & 7) << 3) | (uint32_t(colour & 255) << 6));
}

void TWPTextStyle::SetTabEntry(int32_t position, uint32_t packed)
{
    uint32_t entry = PackTab(position, packed);
    // Searches for the clamped position: 300000 is stored as 247743, and looking for the raw
    // number would append a second stop there.
    int32_t i = FindTab(TabEntryPosition(entry));
    if (i >= 0)
        MutableTabs()[size_t(i)] = entry;
    else
        MutableTabs().push_back(entry);
}

bool TWPTextStyle::DeleteTab(int32_t position)
{
    int32_t i = FindTab(position);
    if (i < 0) return false;
    MutableTabs().erase(MutableTabs().begin() + i);
    return true;
}

void TWPTextStyle::MoveTab(int32_t oldPosition, int32_t newPosition)
{
    int32_t i = FindTab(oldPosition);
    if (i < 0) return;
    // The entry is copied before its stop goes; a stop already at the new position is replaced.
    uint32_t e = TabList()[size_t(i)];
    DeleteTab(oldPosition);
    SetTabEntry(newPosition, e & 0x3FFFu);
}

void TWPTextStyle::ClearTabs()
{
    // Assigning a new vector gives the memory back, which clear() would keep; the rare record
    // stays.
    if (Rare* rare = RarePtr()) rare->Tabs = std::vector<uint32_t>();
}

constinit const std::vector<uint32_t> TWPTextStyle::kNoTabs;

// The rare record takes over the owner and the properties that the word held.
TWPTextStyle::Rare& TWPTextStyle::MakeRare()
{
    if (Rare* rare = RarePtr()) return *rare;
    auto rare = std::make_unique<Rare>();
    // Owner and properties are read out before link_ is overwritten, as both are decoded from it.
    rare->Owner = Owner();
    if (!rare->Owner) {
        // Only an object without owner stores its properties; with an owner RTFProps keeps asking
        // the owner.
        rare->Props = RTFProps();
        flags_ |= kOwnProps;
    }
    link_ = reinterpret_cast<uintptr_t>(rare.release()) | kLinkRare;
    return *RarePtr();
}

// An empty list is held as none, as a new style holds it.
void TWPTextStyle::CopyTabs(const std::vector<uint32_t>& tabs)
{
    if (RarePtr() && &tabs == &RarePtr()->Tabs) return;
    if (tabs.empty())
        ClearTabs();
    else
        MutableTabs() = tabs;
}

void TWPTextStyle::SortTabs()
{
    Rare* rare = RarePtr();
    if (!rare) return;
    std::stable_sort(rare->Tabs.begin(), rare->Tabs.end(),
                     [](uint32_t a, uint32_t b) { return TabEntryPosition(a) < TabEntryPosition(b); });
}

int32_t TWPTextStyle::FindNextTab(int32_t x, int32_t limit, int32_t defaultWidth, TTabKind& kind, int32_t& position)
{
    // Without tab stops of its own a style uses its base style's, up the chain as far as
    // attribute reads go, so that base styles naming each other end the search.
    TWPTextStyle* source = this;
    for (int32_t budget = kStyleChainBudget; source->TabList().empty() && budget > 0; --budget) {
        TWPTextStyle* base = source->GetBaseStyle();
        if (!base) break;
        source = base;
    }
    const std::vector<uint32_t>& tabs = source->TabList();
    int32_t best = -1;
    for (size_t i = 0; i < tabs.size(); ++i) {
        int32_t p = TabEntryPosition(tabs[i]);
        if (!IsTextStop(tabs[i]) || p <= x || p >= limit) continue;
        // The list may be unsorted, so the lowest stop past x is sought. The index returned
        // belongs to the list of source, which may be a base style.
        if (best < 0 || p < TabEntryPosition(tabs[size_t(best)])) best = int32_t(i);
    }
    if (best >= 0) {
        position = TabEntryPosition(tabs[size_t(best)]);
        kind = EntryKind(tabs[size_t(best)]);
        return best;
    }
    for (size_t i = 0; i < tabs.size(); ++i) {
        // A right tab at or past the limit is pulled back to it: with a limit of 9000, one at 9360
        // answers 9000.
        if (EntryKind(tabs[i]) == tkRight && TabEntryPosition(tabs[i]) >= limit) {
            kind = tkRight;
            position = limit;
            return int32_t(i);
        }
    }
    if (defaultWidth < 1) return -1;
    // Next multiple of the default width at least 2 twips past x: with 720, 718 gives 720 but 719
    // gives 1440. 64 bits keep the sum from overflowing.
    int64_t p = ((int64_t(x) + defaultWidth + 1) / defaultWidth) * defaultWidth;
    position = int32_t(std::min<int64_t>(p, std::numeric_limits<int32_t>::max()));
    if (p < limit) {
        kind = tkLeft;
        // 10000 marks a default stop, which has no index in the list.
        return 10000;
    }
    return 0;
}

int32_t TWPTextStyle::FindPrevTab(int32_t x, int32_t& position, int32_t defaultWidth, TTabKind& kind) const
{
    const std::vector<uint32_t>& tabs = TabList();
    int32_t best = -1;
    bool anyTextStop = false;
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (!IsTextStop(tabs[i])) continue;
        anyTextStop = true;
        int32_t p = TabEntryPosition(tabs[i]);
        if (p <= 0 || p >= x) continue;
        if (best < 0 || p > TabEntryPosition(tabs[size_t(best)])) best = int32_t(i);
    }
    if (defaultWidth < 1) {
        if (best >= 0) {
            position = TabEntryPosition(tabs[size_t(best)]);
            kind = EntryKind(tabs[size_t(best)]);
        }
        return best;
    }
    // For positive x, the largest multiple of the default width below it: with 720, 1440 gives 720
    // and 1441 gives 1440. The nearer of this and the style's own stop wins.
    int32_t d = ((x - 1) / defaultWidth) * defaultWidth;
    if (best >= 0) {
        int32_t p = TabEntryPosition(tabs[size_t(best)]);
        if (p >= d) {
            position = p;
            kind = EntryKind(tabs[size_t(best)]);
            return best;
        }
        position = d;
        kind = tkLeft;
        return 10000;
    }
    // When the style has text stops but none before x, default stops are not used and the result
    // is -1.
    position = anyTextStop ? 0 : d;
    kind = tkLeft;
    return position >= 1 ? 10000 : -1;
}

int32_t TWPTextStyle::FirstTabPosition()
{
    TTabKind kind;
    int32_t position = 0;
    return FindNextTab(0, 65535, 0, kind, position) >= 0 ? position : 0;
}

// --- queued operations ---

void TWPTextStyle::ApplyIndentByTab(int32_t a, int32_t dt)
{
    int32_t l0 = GetOwnAttrDef(WPAT::IndentLeft, 0);
    int32_t l = l0;
    TTabKind kind;
    if (a < 0) {
        FindPrevTab(l0, l, dt, kind);
        if (std::abs(int64_t(l) - l0) > 3 * int64_t(dt)) l = l0 - dt;
    } else {
        FindNextTab(l0, std::numeric_limits<int32_t>::max(), dt, kind, l);
        // A stop more than three tab widths away is passed over for a single step: with 720 and an
        // indent of 720, a stop at 4000 gives 1440.
        if (std::abs(int64_t(l) - l0) > 3 * int64_t(dt)) l = l0 + dt;
        int64_t w = int64_t(GetAvailableWidth()) - GetAttrDef(WPAT::IndentRight, 0);
        // Keeps 360 twips for the text: with 9000 available and no right indent, the left indent
        // ends at 8640.
        if (w - 360 < l) l = int32_t(std::max<int64_t>(w - 360, kAttrValueMin));
    }
    if (l > 0)
        SetAttr(WPAT::IndentLeft, l);
    else
        DeleteAttr(WPAT::IndentLeft);
    l = GetOwnAttrDef(WPAT::IndentLeft, 0);
    int32_t f = GetOwnAttrDef(WPAT::IndentFirst, 0);
    int32_t level = 0;
    bool outline = false;
    TWPTextStyle* numbering = GetNumberingStyle(level, outline);
    if (f < 0 && l == 0) {
        // A hanging first line of -360 over a zero indent needs 360 on the left, or it would start
        // left of the margin.
        l = -f;
    } else if (numbering && numbering->GetOwnAttrDef(WPAT::IndentLeft, dt) > l) {
        l = numbering->GetOwnAttrDef(WPAT::IndentLeft, dt);
        f = -l;
        SetAttr(WPAT::IndentFirst, f);
    }
    if (l < 0) l = 0;
    SetAttr(WPAT::IndentLeft, l);
    if (f < 0 && l + f < 0) SetAttr(WPAT::IndentFirst, -l);
}

void TWPTextStyle::ApplyHangingIndent(int32_t a, int32_t dt)
{
    if (a > 0) dt = a;
    int32_t l = GetOwnAttrDef(WPAT::IndentLeft, 0);
    int32_t p = 0;
    TTabKind kind;
    FindPrevTab(l, p, dt, kind);
    if (p != 0) {
        SetAttr(WPAT::IndentFirst, int64_t(l) - p);
        return;
    }
    FindNextTab(l, std::numeric_limits<int32_t>::max(), dt, kind, p);
    // The first line stays at the old left indent: from 0 with a 720 tab, left becomes 720 and
    // first -720. A stop more than four widths away is replaced by one step.
    if (std::abs(int64_t(l) - p) > 4 * int64_t(dt)) p = l + dt;
    SetAttr(WPAT::IndentLeft, p);
    SetAttr(WPAT::IndentFirst, int64_t(l) - p);
}

void TWPTextStyle::ApplyOperations(std::span<const TWPParOperation> records, int32_t count)
{
    size_t n = count < 0 ? records.size() : std::min(records.size(), size_t(count));
    int32_t dt = DefaultTabWidth();
    if (dt < 1) dt = 360;
    for (size_t i = 0; i < n; ++i) {
        const TWPParOperation& r = records[i];
        uint8_t idC = uint8_t(r.C & 0xFF);
        switch (r.Code) {
        case 0:
            // Only attributes go; tab stops and the style number stay.
            attrs_.clear();
            break;
        case 1:
            styleNumber_ = r.A;
            break;
        case 2:
            SetAttr(idC, r.A);
            break;
        case 3:
            DeleteAttr(idC);
            break;
        case 4:
            SetAttrBits(idC, uint32_t(r.B));
            break;
        case 5:
            ClearAttrBits(idC, uint32_t(r.B));
            break;
        case 6:
            // The level is raised from the value GetAttrDef finds and kept at C or above: 2 with A
            // = -3 and C = 0 gives 0.
            if (r.B == WPAT::NumberLevel)
                SetAttr(WPAT::NumberLevel, std::max<int64_t>(int64_t(GetAttrDef(WPAT::NumberLevel, 0)) + r.A, r.C));
            else
                IncAttr(uint8_t(r.B & 0xFF), r.A, r.C);
            break;
        case 14:
            ClearTabs();
            break;
        case 15:
            SetTabEntry(r.A, uint32_t(r.B));
            break;
        case 16:
            MoveTab(r.A, r.C);
            break;
        case 17:
            DeleteTab(r.A);
            break;
        case 18:
            ApplyStyleID(r.A, (r.B & 1) != 0, (r.B & 2) != 0);
            break;
        case 21:
            ApplyIndentByTab(r.A, dt);
            break;
        case 22:
            ApplyHangingIndent(r.A, dt);
            break;
        case 23:
            // 17 to 59 leaves the side borders of kBorderSideTable, 60 to 86, in place.
            DeleteAttrRange(17, 59);
            break;
        case 24:
            DeleteAttrRange(1, 16);
            break;
        case 25:
            RemoveAttrsDefinedIn(GetBaseStyle());
            break;
        default:
            break;  // character operations are applied by the character side
        }
    }
}

}  // namespace ov
