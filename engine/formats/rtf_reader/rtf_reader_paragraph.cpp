// TWPRTFReader: paragraph formatting, paragraph ends and breaks, the pending paragraph
// attributes, and the clean-up of attributes at the end of the text.
#include <algorithm>
#include <cstdlib>

#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/attr_cache.h"
#include "engine/model/data_collection.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_char_attr_memo.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// Paragraph property handler numbers.
namespace pw {
constexpr int32_t Pard = 26, IndentLeft = 27, IndentRight = 28, IndentFirst = 29, Align = 30, VertAlign = 31,
                  SpaceBefore = 32, SpaceLine = 33, LineMultiple = 34, SpaceAfter = 35, Keep = 36, KeepNext = 37,
                  ParFlag = 38, TabKind = 39, TabFill = 40, TabColor = 41, Tab = 42, BarTab = 43, Dash = 44,
                  FootnoteChar = 45, Shading = 46, PatternBack = 47, PatternFore = 48, ShadingType = 49, Box = 58,
                  Side = 59, BorderKind = 63, BorderWidth = 64, BorderColor = 65, BorderSpace = 66, CellFormat = 67,
                  MaxPar = 69, NoWrap = 70, ParId = 73, ParHide = 74, ReadOnly = 75, ParFlags = 76,
                  PageBreakBefore = 316, Page = 317, Par = 318, RightToLeft = 321, IgnorePar = 326, Outline = 568;
}  // namespace pw

// A border side as the side words number it: flag bit, type, width and colour attributes,
// and the padding attribute.
struct BorderSide {
    uint16_t flag;
    uint8_t type, width, color, padding;
};
constexpr BorderSide kSides[] = {
    {1, WPAT::BorderTypeL, WPAT::BorderWidthL, WPAT::BorderColorL, WPAT::PaddingLeft},
    {2, WPAT::BorderTypeT, WPAT::BorderWidthT, WPAT::BorderColorT, WPAT::PaddingTop},
    {4, WPAT::BorderTypeR, WPAT::BorderWidthR, WPAT::BorderColorR, WPAT::PaddingRight},
    {8, WPAT::BorderTypeB, WPAT::BorderWidthB, WPAT::BorderColorB, WPAT::PaddingBottom},
    {128, WPAT::BorderTypeV, WPAT::BorderWidthV, WPAT::BorderColorV, 0},
    {256, WPAT::BorderTypeH, WPAT::BorderWidthH, WPAT::BorderColorH, 0},
    {16, WPAT::BorderTypeDiaTLBR, WPAT::BorderWidthDiaTLBR, WPAT::BorderColorDiaTLBR, 0},
    {32, WPAT::BorderTypeDiaTRBL, WPAT::BorderWidthDiaTRBL, WPAT::BorderColorDiaTRBL, 0},
    {64, WPAT::BorderTypeBar, WPAT::BorderWidthBar, WPAT::BorderColorBar, 0},
    {512, WPAT::BorderType, WPAT::BorderWidth, WPAT::BorderColor, WPAT::PaddingAll},
};
constexpr int32_t kBoxSide = 9;
// Paragraph states the engine's own words carry: a hidden paragraph (kept by the native
// format too) and the start and end marks of a report group band.
constexpr int kHiddenParState = wpps::Hidden, kGroupStartState = 23, kGroupEndState = 24;
// Report bands deeper than this are read as plain bands.
constexpr size_t kMaxBandGroupDepth = 64;
// Codes of the dash and bullet character fields.
constexpr int32_t kDashCodes[] = {0, 2013, 2014, 8226};

// The last id of the paragraph attributes (17 on), after the character ones (1-16); the
// border attributes lie among them.
constexpr int32_t kLastParAttr = 94;

// Whether the clean-up against a set of attributes can change a paragraph that holds other
// paragraphs and no characters (a table, row or cell): its own attributes or its end mark say
// something the set says too. The clean-up marks the whole subtree for reformatting, so the
// many that it leaves as they are are not handed to it.
bool CleanUpCanChange(const TParagraph& p, const TWPTextStyle& set, const TWPAttrCache& cache)
{
    if (!p.HasChildren() || p.CharCount() != 0) return true;
    const auto& setAttrs = set.AttrList();
    for (uint32_t e : p.AttrList())
        if (std::find(setAttrs.begin(), setAttrs.end(), e) != setAttrs.end()) return true;
    if ((p.MarkAttr & kCharIndexMask) == 0) return false;
    TWPCharAttrRecord mark;
    cache.GetRecord(p.MarkAttr & kCharIndexMask, mark);
    for (int32_t id : {WPAT::CharFont, WPAT::CharCharset, WPAT::CharFontSize, WPAT::CharColor, WPAT::CharBGColor,
                       WPAT::CharStyleMask})
        if (mark.Has(id) && set.HasOwnAttr(id)) return true;
    return false;
}

bool IsTableOrRow(const TParagraph* par)
{
    return par != nullptr && (par->ParagraphType() == wpptTable || par->ParagraphType() == wpptRow);
}

}  // namespace

bool TWPRTFReader::IsTableOrRowParagraph(const TParagraph* par)
{
    return IsTableOrRow(par);
}

TParagraph* TWPRTFReader::CurrentParagraph()
{
    ApplyPending();
    return par_;
}

void TWPRTFReader::TakeGroupAttrs(TParagraph& par)
{
    TWPRTFReaderGroup& g = Group();
    par.Assign(&g.ParAttrs);
    par.SetStyleID(g.StyleNumber);
    if (g.RightToLeft)
        par.IncludeState(wpps::RightToLeft);
    else
        par.ExcludeState(wpps::RightToLeft);
}

void TWPRTFReader::ApplyPending()
{
    if (groups_.empty()) return;
    if (checkTable_ || Group().InTable) {
        checkTable_ = false;
        if (Group().InTable)
            OpenTableStructure();
        else if (par_ != nullptr && (par_->Parent() != nullptr || IsTableOrRow(par_)))
            LeaveTable();
    }
    if (par_ == nullptr) {
        CurrentAttrIndex = chars_.GetCharAttrIndex();
        par_ = NewParagraph(100);
        if (par_ == nullptr) return;
        TakeGroupAttrs(*par_);
        pendingPar_ = false;
    } else if (pendingPar_) {
        if (!IsTableOrRow(par_)) TakeGroupAttrs(*par_);
        pendingPar_ = false;
    }
    if (keepNPending_ && !IsTableOrRow(par_)) {
        keepNPars_.insert(par_);
        keepNPending_ = false;
    }
    if (pageBreakPending_) {
        if (TParagraph* row = par_->OutermostRow())
            row->SetOwnState(wpps::PageBreak, true);
        else
            par_->IncludeState(wpps::PageBreak);
        pageBreakPending_ = false;
    }
    if (pendingNumberStart_ >= 0) {
        par_->SetAttr(WPAT::NumberStart, pendingNumberStart_);
        pendingNumberStart_ = -1;
    }
    if (pendingSection_ != 0) ApplyPendingSection();
    if (!pendingBookmarks_.empty() && !IsTableOrRow(par_)) FlushPendingBookmarks();
}

void TWPRTFReader::EndParagraph(bool groupTakesAttrs)
{
    afterPage_ = false;
    pnNumber_ = 0;
    CurrentAttrIndex = chars_.GetCharAttrIndex();
    ApplyPending();
    if (par_ == nullptr) return;
    TWPRTFReaderGroup& g = Group();
    FlushChars();
    par_->MarkAttr = CurrentAttrIndex & kCharIndexMask;
    if (bandMark_ != 0) MarkReportBand(*par_);
    if (groupTakesAttrs) {
        g.ParAttrs.MergeAttrs(par_, true);
        g.ParAttrs.AssignTabs(par_);
        g.StyleNumber = par_->StyleNumber();
    }
    for (const int32_t id : {WPAT::NumberStart, WPAT::BANDPAR_STR})  // the band's text is its paragraph's
        DeleteOwnAttr(g.ParAttrs, id);
    TParagraph* next = NewParagraph(100);
    if (next == nullptr) return;
    par_ = next;
    TakeGroupAttrs(*par_);
    for (const int32_t id : {WPAT::ParID, WPAT::ParFlags}) DeleteOwnAttr(*par_, id);
    pendingPar_ = false;
}

void TWPRTFReader::MarkReportBand(TParagraph& par)
{
    const bool start = bandMark_ == 3;
    bandMark_ = 0;
    par.SetOwnState(start ? kGroupStartState : kGroupEndState, true);
    if (!bandText_.empty()) par.SetStringAttr(WPAT::BANDPAR_STR, bandText_);
    // The number before the first ";" is the band's kind; an end without one ends a group.
    int32_t kind = start ? -1 : 0;
    if (!bandText_.empty() && bandText_[0] >= u'0' && bandText_[0] <= u'9') {
        kind = 0;
        for (size_t i = 0; i < bandText_.size() && bandText_[i] >= u'0' && bandText_[i] <= u'9' && kind < 1000; ++i)
            kind = kind * 10 + (bandText_[i] - u'0');
    }
    bandText_.clear();
    static constexpr uint8_t kBandTypes[] = {wpptGroup, wpptData, wpptData, wpptHeader, wpptFooter};
    if (kind >= 0 && kind <= 4) par.SetParagraphType(kBandTypes[kind]);
    if (kind == 0) groupBandsRead_ = true;
}

void TWPRTFReader::FixGroupParagraphs()
{
    TWPRTFDataBlock* body = DefaultBlock();
    if (body == nullptr) return;
    std::vector<TParagraph*> pars;
    for (TParagraph* p = body->PeekFirstPar(); p != nullptr; p = p->Next()) pars.push_back(p);
    // The open groups and the last child each holds so far; what lies outside every group stays
    // where it is, so each paragraph moves at most once.
    std::vector<std::pair<TParagraph*, TParagraph*>> open;
    int32_t tooDeep = 0;
    for (TParagraph* p : pars) {
        const bool isGroup = p->ParagraphType() == wpptGroup;
        if (isGroup && p->HasOwnState(kGroupEndState)) {
            p->DeleteAttr(WPAT::ParProtected);
            if (p == par_) par_ = nullptr;
            p->DeleteParagraph();
            if (tooDeep > 0)
                --tooDeep;
            else if (!open.empty())
                open.pop_back();
            continue;
        }
        if (!open.empty()) {
            auto& [group, last] = open.back();
            p->Unlink();
            if (last == nullptr)
                group->InsertFirstChild(p);
            else
                last->InsertNextPar(p);
            last = p;
        }
        if (isGroup && p->HasOwnState(kGroupStartState)) {
            if (p->HasChildren()) throw Exception("Group contains sub paragraph");
            if (open.size() < kMaxBandGroupDepth)
                open.emplace_back(p, nullptr);
            else
                ++tooDeep;
        }
    }
}

void TWPRTFReader::DropCarriedKeepN()
{
    TParagraph* before = par_ != nullptr ? par_->Prev() : nullptr;
    if (before == nullptr || IsTableOrRow(before) || keepNPars_.contains(before)) return;
    before->DeleteAttr(WPAT::ParKeepN);
}

TWPTextStyle* TWPRTFReader::GroupStyle()
{
    const int32_t number = Group().StyleNumber;
    if (number == 0) return nullptr;
    TWPRTFReadStyleEntry* entry = styleSheet_.EntryOfStyle(number);
    return entry != nullptr ? &entry->Element->TextStyle() : RTFProps()->ParStyles().GetTextStyleByNumber(number);
}

void TWPRTFReader::SetParAttr(int32_t id, int32_t value, bool styleAware)
{
    if (TWPTextStyle* style = DefiningStyle()) {
        style->SetAttr(id, value);
        return;
    }
    TWPRTFReaderGroup& g = Group();
    TParagraph* par = IsTableOrRow(par_) ? nullptr : par_;
    bool set = !styleAware;
    if (styleAware) {
        // Against a style that sets another value, 0 must be stored; otherwise 0 means none.
        int32_t own = 0;
        TWPTextStyle* style = GroupStyle();
        set = style != nullptr && (!style->GetOwnAttr(id, own) || own != value);
    }
    if (set) {
        if (par != nullptr) par->SetAttr(id, value);
        g.ParAttrs.SetAttr(id, value);
    } else {
        if (par != nullptr) par->SetOrDeleteAttr(id, value);
        g.ParAttrs.SetOrDeleteAttr(id, value);
    }
}

void TWPRTFReader::DeleteParAttr(int32_t id)
{
    if (TWPTextStyle* style = DefiningStyle()) {
        style->DeleteAttr(id);
        return;
    }
    if (par_ != nullptr && !IsTableOrRow(par_)) DeleteOwnAttr(*par_, id);
    DeleteOwnAttr(Group().ParAttrs, id);
}

void TWPRTFReader::Pard()
{
    blendBackground_ = false;
    if (DefiningStyle() != nullptr) return;
    auto reset = [](TWPTextStyle& s) {
        // Nothing to reset is the common case (a "pard" after a paragraph end): it records nothing.
        if (s.AttrList().empty() && s.TabCount() == 0) return;
        // The character, paragraph and border attributes are the ids 1 to 94: one pass over the
        // few the style holds.
        const auto& list = s.AttrList();
        if (std::any_of(list.begin(), list.end(), [](uint32_t e) {
                const int32_t id = AttrEntryId(e);
                return id >= 1 && id <= kLastParAttr;
            }))
            s.DeleteAttrRange(1, kLastParAttr);
        s.ClearTabs();
        for (uint8_t id : {WPAT::ParProtected, WPAT::ParIsOutline, WPAT::ParKeepN, WPAT::NoWrap}) DeleteOwnAttr(s, id);
    };
    if (par_ != nullptr && !IsTableOrRow(par_)) {
        reset(*par_);
        par_->SetStyleID(0);
    }
    TWPRTFReaderGroup& g = Group();
    reset(g.ParAttrs);
    g.StyleNumber = 0;
    if (g.InTable) checkTable_ = true;
    g.InTable = false;
    level_ = 0;
    haveSpaceLine_ = lineMultiple_ = false;
    borderSide_ = -1;
    borderTarget_ = kBorderPar;
}

void TWPRTFReader::AddTabStop(int32_t position, bool bar)
{
    const TTabKind kind = bar ? tkBarTab : TTabKind(tabKind_);
    auto add = [&](TWPTextStyle& s) {
        // A paragraph holds a bounded number of tab stops; further ones are ignored.
        if (s.TabCount() < kMaxTabStops || s.FindTab(position) >= 0) s.AddTab(position, kind, tabColor_, tabFill_);
    };
    if (TWPTextStyle* style = DefiningStyle()) {
        add(*style);
    } else {
        if (par_ != nullptr && !IsTableOrRow(par_)) add(*par_);
        add(Group().ParAttrs);
    }
    tabKind_ = tabFill_ = tabColor_ = 0;
}

void TWPRTFReader::ApplyLineSpacing()
{
    if (!haveSpaceLine_) return;
    const int32_t n = spaceLine_ == 1000 ? 0 : spaceLine_;
    if (lineMultiple_) {
        const int32_t percent = int32_t((std::abs(int64_t(n)) * 100 + 120) / 240);
        DeleteParAttr(WPAT::SpaceBetween);
        if (DefiningStyle() != nullptr && n == 240)
            DeleteParAttr(WPAT::LineHeight);
        else
            SetParAttr(WPAT::LineHeight, percent, true);
    } else {
        DeleteParAttr(WPAT::LineHeight);
        SetParAttr(WPAT::SpaceBetween, n, true);
    }
}

void TWPRTFReader::HandleBorderWord(int32_t id, int32_t value)
{
    if (id == pw::Box) {
        borderSide_ = kBoxSide;
        borderTarget_ = kBorderPar;
        return;
    }
    if (id == pw::Side) {
        borderSide_ = std::clamp(value, 0, 8);
        borderTarget_ = kBorderPar;
        return;
    }
    if (borderSide_ < 0) return;
    const BorderSide& side = kSides[borderSide_];
    TWPTextStyle* target = DefiningStyle();
    auto apply = [&](int32_t attr, int32_t v) {
        if (target != nullptr) {
            target->SetAttr(attr, v);
            return;
        }
        if (par_ != nullptr && !IsTableOrRow(par_)) par_->SetAttr(attr, v);
        Group().ParAttrs.SetAttr(attr, v);
    };
    auto setBits = [&](int32_t attr, uint32_t bits) {
        if (target != nullptr) {
            target->SetAttrBits(attr, bits);
            return;
        }
        if (par_ != nullptr && !IsTableOrRow(par_)) par_->SetAttrBits(attr, bits);
        Group().ParAttrs.SetAttrBits(attr, bits);
    };
    switch (id) {
    case pw::BorderKind:
        if (value == 1) return;  // no border
        setBits(WPAT::BorderFlags, side.flag);
        if (value != 0) apply(side.type, value);
        return;
    case pw::BorderWidth:
        if (value > 0) apply(side.width, std::min(value, 75));
        return;
    case pw::BorderColor:
        if (value != 0) apply(side.color, ColorIndex(value));
        return;
    case pw::BorderSpace:
        if (value != 0 && side.padding != 0) apply(side.padding, value);
        return;
    default:
        return;
    }
}

void TWPRTFReader::HandleParagraphWord(int32_t id, int32_t value, bool /*hasParam*/)
{
    if ((id == pw::VertAlign || (id >= pw::Shading + 4 && id <= pw::ShadingType + 8) ||
         (id >= pw::Side + 1 && id <= pw::BorderColor)) &&
        DefiningStyle() == nullptr && HandleCellFormatWord(id, value))
        return;
    if (id == pw::BorderSpace && borderTarget_ != kBorderPar) return;
    switch (id) {
    case pw::Pard:
        Pard();
        return;
    case pw::IndentLeft:
        SetParAttr(WPAT::IndentLeft, value, false);
        return;
    case pw::IndentRight:
        SetParAttr(WPAT::IndentRight, value, false);
        return;
    case pw::IndentFirst:
        SetParAttr(WPAT::IndentFirst, value, false);
        return;
    case pw::SpaceBefore:
        SetParAttr(WPAT::SpaceBefore, std::max(value, 0), true);
        return;
    case pw::SpaceAfter:
        SetParAttr(WPAT::SpaceAfter, std::max(value, 0), true);
        return;
    case pw::SpaceLine:
        spaceLine_ = value;
        haveSpaceLine_ = true;
        ApplyLineSpacing();
        return;
    case pw::LineMultiple:
        lineMultiple_ = value == 1;
        ApplyLineSpacing();
        return;
    case pw::Align:
        if (IsTableOrRow(par_) && DefiningStyle() == nullptr)
            Group().ParAttrs.SetOrDeleteAttr(WPAT::Alignment, value);
        else
            SetParAttr(WPAT::Alignment, value, true);
        return;
    case pw::VertAlign:
        SetParAttr(WPAT::VertAlignment, value, true);
        return;
    case pw::Keep:
        SetParAttr(WPAT::ParKeep, 1, true);
        return;
    case pw::KeepNext:
        if (IgnoreKeepN) return;
        SetParAttr(WPAT::ParKeepN, 1, true);
        if (DefiningStyle() != nullptr) return;
        Group().KeepNRead = true;
        if (par_ != nullptr && !IsTableOrRow(par_) && !pendingPar_)
            keepNPars_.insert(par_);
        else
            keepNPending_ = true;
        return;
    case pw::ParFlag:
        if (value == 2) SetParAttr(WPAT::ParProtected, 1, false);
        if ((value == 3 || value == 4) && DefiningStyle() == nullptr) bandMark_ = value;
        return;
    case pw::TabKind:
        tabKind_ = value == 1 ? tkRight : value == 2 ? tkCenter : tkDecimal;
        return;
    case pw::TabFill:
        tabFill_ = value;
        return;
    case pw::TabColor:
        tabColor_ = ColorIndex(value);
        return;
    case pw::Tab:
    case pw::BarTab:
        AddTabStop(value, id == pw::BarTab);
        return;
    case pw::Dash:
        if (value >= 1 && value <= 3) InsertCharField(kDashCodes[value]);
        return;
    case pw::FootnoteChar:
        TextChar(u'#');
        return;
    case pw::Shading: {
        int32_t v = int32_t(std::abs(int64_t(value)) / 100);
        if (v == 0 && value != 0) v = 1;
        SetParAttr(WPAT::ShadingValue, std::min(v, 100), true);
        return;
    }
    case pw::PatternBack:
    case pw::PatternFore: {
        if (id == pw::PatternBack && blendBackground_) {
            blendBackground_ = false;
            return;
        }
        const int32_t index = ColorIndex(value);
        SetParAttr(id == pw::PatternBack ? WPAT::BGColor : WPAT::FGColor, index == 0 ? RTFProps()->BlackIndex() : index,
                   true);
        return;
    }
    case pw::ShadingType:
        SetParAttr(WPAT::ShadingType, value < 0 ? 2 : value, true);
        return;
    case pw::Box:
    case pw::Side:
    case pw::BorderKind:
    case pw::BorderWidth:
    case pw::BorderColor:
    case pw::BorderSpace:
        HandleBorderWord(id, value);
        return;
    case pw::CellFormat:
        if (par_ != nullptr) par_->SetAttr(WPAT::PAR_FORMAT, value);
        return;
    case pw::MaxPar:
        if (par_ != nullptr) par_->SetAttr(WPAT::paresK, value);
        return;
    case pw::ParId:
        if (par_ != nullptr) par_->SetAttr(WPAT::ParID, value);
        return;
    case pw::ParFlags:
        if (par_ != nullptr) par_->SetAttr(WPAT::ParFlags, value);
        return;
    case pw::NoWrap:
        SetParAttr(WPAT::NoWrap, 1, true);
        return;
    case pw::ReadOnly:
        if (DefiningStyle() == nullptr && CurrentBlock() != nullptr) CurrentBlock()->Readonly = value != 0;
        return;
    case pw::ParHide:
        if (DefiningStyle() != nullptr) return;
        ApplyPending();
        if (par_ != nullptr && !IsTableOrRow(par_)) par_->SetOwnState(kHiddenParState, value != 0);
        return;
    case pw::Par: {
        if (ignoreNextPar_) {
            ignoreNextPar_ = false;
            return;
        }
        if (Group().NestProps) return;
        // Right after a table the mark ends the (empty) paragraph that follows the table: made
        // first, it is ended as every paragraph is, so the next text starts another one.
        const bool afterTable = ParAfterTable();
        EndParagraph(true);
        // The cell's next paragraph is where its text goes on.
        if (!afterTable && Group().InTable && level_ < int32_t(tables_.size())) {
            TWPRTFTableStack& ts = *tables_[size_t(level_)];
            if (ts.CellOpen && par_ != nullptr && ts.Cell != nullptr && par_->Parent() == ts.Cell) ts.Text = par_;
        }
        intblRead_ = false;
        return;
    }
    case pw::Page:
        PageBreak();
        return;
    case pw::PageBreakBefore:
        if (par_ != nullptr) par_->IncludeState(wpps::PageBreak);
        return;
    case pw::RightToLeft:
        Group().RightToLeft = value == 1;
        return;
    case pw::IgnorePar:
        ignoreNextPar_ = true;
        return;
    case pw::Outline:
        if (value > 0)
            SetParAttr(WPAT::ParIsOutline, value, false);
        else
            DeleteParAttr(WPAT::ParIsOutline);
        return;
    default:
        return;
    }
}

void TWPRTFReader::InsertCharField(int32_t code)
{
    // The dashes keep the codes 2013 and 2014 that the writers turn back into their words.
    if (Group().Dest != wprdText) {
        TextChar(code == 2013 ? u'\u2013' : code == 2014 ? u'\u2014' : char16_t(code));
        return;
    }
    ApplyPending();
    CurrentAttrIndex = chars_.GetCharAttrIndex();
    if (TWPTextObj* object = AddTextObject(wpobjTextObject, "UNICODEC", "", false, false)) object->CParam = code;
}

void TWPRTFReader::PageBreak()
{
    if (ignoreNextPar_) {
        pageBreakPending_ = true;
        return;
    }
    ApplyPending();
    if (par_ == nullptr) return;
    FlushChars();
    if (TParagraph* row = par_->OutermostRow(); row != nullptr || IsTableOrRow(par_)) {
        // Inside a table the page break goes before the outermost row; after a row, before
        // the next one.
        if (row == nullptr && par_->ParagraphType() == wpptRow) row = par_;
        if (row != nullptr)
            row->SetOwnState(wpps::PageBreak, true);
        else
            pageBreakPending_ = true;
        return;
    }
    if (par_->CharCount() == 0 && !par_->HasChildren()) {
        par_->IncludeState(wpps::PageBreak);
        afterPage_ = true;
        return;
    }
    EndParagraph(false);
    if (par_ != nullptr) par_->IncludeState(wpps::PageBreak);
    afterPage_ = true;
}

template <class Visit> void TWPRTFReader::ForEachReadBlock(Visit&& visit)
{
    if (TWPRTFDataBlock* body = DefaultBlock()) visit(*body);
    for (TWPRTFDataBlock* block : readBlocks_) visit(*block);
    if (firstSectionBlock_ < 0) return;
    for (int32_t i = firstSectionBlock_; i < DataCollection()->Count(); ++i)
        if (TWPRTFDataBlock* block = DataCollection()->GetItem(i); block->UsedForSectionID != 0) visit(*block);
}

void TWPRTFReader::FinishText()
{
    EndTitlePage();
    if (!pendingBookmarks_.empty()) {
        // Bookmarks that wait for text at the end go to the last paragraph.
        if (par_ != nullptr && IsTableOrRow(par_)) LeaveTable();
        ApplyPending();
        if (par_ != nullptr) FlushPendingBookmarks();
    }
    FlushChars();
    // A last paragraph end leaves an empty paragraph that is no part of the text.
    if (par_ != nullptr && lastPropertyId_ == pw::Par && par_->CharCount() == 0 && !par_->HasChildren() &&
        par_->ParagraphType() == wpptDiv && par_->Prev() != nullptr) {
        TParagraph* gone = par_;
        par_ = nullptr;
        gone->DeleteParagraph();
    }
    FinishStyleSheet();
    CleanUpParagraphs(!DontFixAttr && !(FormatOptions & kNoAttrCleanup));
    if (groupBandsRead_) FixGroupParagraphs();
}

void TWPRTFReader::CleanUpParagraphs(bool clean)
{
    // The document's defaults take the default font and size of the text (not when pasting or
    // loading only a body into a document that keeps its own).
    TWPOwnedCharAttrInterface& defaults = DataCollection()->DefaultAttr();
    if (clean && !ClipboardOperation && !OnlyBody) {
        // Without "deff" the text is in the program's default font, not the one of the document
        // the file replaces.
        defaults.SetAttr(WPAT::CharFont, hasDefaultFont_ ? defaultFont_.Index : -1);
        defaults.SetAttr(WPAT::CharFontSize, defaultSize_);
    }
    // D: what text in the document's default font and size need not say.
    TWPTextStyle defaultSet(RTFProps());
    if (hasDefaultFont_ && defaults.Record.Has(WPAT::CharFont) &&
        defaults.Record.Value(WPAT::CharFont) == defaultFont_.Index)
        defaultSet.SetAttr(WPAT::CharFont, defaultFont_.Index);
    if (defaults.Record.Has(WPAT::CharFontSize) && defaults.Record.Value(WPAT::CharFontSize) == defaultSize_)
        defaultSet.SetAttr(WPAT::CharFontSize, defaultSize_);
    const bool haveDefaults = !defaultSet.AttrList().empty();
    // D less what a style sets otherwise (against a style's own font the default font must be
    // said), made again for each style.
    TWPTextStyle styledSet(RTFProps());
    int32_t styledSetFor = -1;
    const TWPAttrCache& cache = RTFProps()->AttrCache();
    // The sets do not change during the pass, nor do the records: what one paragraph's record
    // became under a set holds for every paragraph. A set's key is its style number and which
    // of the two sets of that number it is.
    TStyleCharAttrMemo memo;
    auto removeEqual = [&](TParagraph& p, const TWPTextStyle& set, int32_t number, bool styled) {
        if (!CleanUpCanChange(p, set, cache)) return;
        // What TParagraph::RemoveEqualAttrs does, with the memo.
        p.TWPTextStyle::RemoveEqualAttrs(&set);
        memo.UseStyle(uint64_t(uint32_t(number)) << 1 | uint64_t(styled));
        p.RemoveStyleCharAttrs(&set, true, nullptr, &memo);
    };
    const auto cleanUp = [&](TParagraph& p) {
        const int32_t number = p.StyleNumber();
        if (number == 0) {
            if (haveDefaults) removeEqual(p, defaultSet, 0, true);
            return;
        }
        if (IsTableOrRow(&p)) {
            p.SetStyleID(0);
            return;
        }
        TWPTextStyle* style = nullptr;
        if (TWPRTFReadStyleEntry* entry = styleSheet_.EntryOfStyle(number); entry != nullptr)
            style = DontOverwriteStyles || (FormatOptions & kKeepExistingStyles) ? entry->Attrs.get()
                                                                                 : &entry->Element->TextStyle();
        else
            style = RTFProps()->ParStyles().GetTextStyleByNumber(number);
        // Paragraphs drop what their style already says.
        if (style != nullptr) removeEqual(p, *style, number, false);
        if (!haveDefaults) return;
        if (styledSetFor != number) {
            styledSet.Assign(&defaultSet);
            int32_t value = 0, own = 0;
            for (uint8_t id : {WPAT::CharFont, WPAT::CharFontSize})
                if (style != nullptr && style->GetAttr(id, value) && defaultSet.GetOwnAttr(id, own) && value != own)
                    styledSet.DeleteAttr(id);
            styledSetFor = number;
        }
        removeEqual(p, styledSet, number, true);
    };
    ForEachReadBlock([&](TWPRTFDataBlock& block) {
        for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
            if (clean) cleanUp(*p);
            p->TrimCapacity();
        }
    });
}

}  // namespace ov
