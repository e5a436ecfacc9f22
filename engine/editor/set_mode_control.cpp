/*
 * Reads and writes paragraph and character attributes, numbering, colours and borders at the
 * selection or the insertion point. Active picks the interface to work on; a typical setter checks
 * CanWrite, opens a TBracket, hands over its change and calls Written. Brackets nest through
 * updateCount_, so a setter built from other setters stays one undo step. The outermost EndUpdate
 * applies the queue, closes the undo scope and then asks for a reformat. Borders take another
 * route: they are written straight into the paragraphs under an undo scope of their own.
 */
#include "engine/editor/set_mode_control.h"

#include <cmath>
#include <map>
#include <vector>

#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/rich_text.h"
#include "engine/model/attr_table.h"
#include "engine/model/colour_text.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/selected_text_attr.h"
#include "engine/model/text_block.h"
#include "engine/model/vcl_strings.h"
#include "engine/model/writing_mode_attr.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// One write as its own bracket: applied, recorded and reformatted together.
class TBracket {
public:
    // Ties EndUpdate to the end of the block, so an early return such as the one in
    // SetNumberingKind still closes the bracket. Copying is barred because a copy would close it
    // twice.
    explicit TBracket(TWPSetModeControl& control) : control_(control) { control_.BeginUpdate(); }
    ~TBracket() { control_.EndUpdate(); }
    TBracket(const TBracket&) = delete;
    TBracket& operator=(const TBracket&) = delete;

private:
    TWPSetModeControl& control_;
};

// A bit of BorderFlags beside the four side bits; SetBordersOfParagraphs sets it on the last
// paragraph it writes and clears it on those before.
constexpr uint32_t kLastOfGroup = 0x400;

// 0 leaves the bit, 1 sets it, 2 clears it.
uint32_t ApplySide(uint32_t flags, uint32_t bit, int32_t mode)
{
    // With flags 5 and bit 4, mode 2 gives 1, mode 1 gives 5, and mode 0 leaves 5.
    if (mode == 1) return flags | bit;
    if (mode == 2) return flags & ~bit;
    return flags;
}

}  // namespace

TWPSetModeControl::TWPSetModeControl(TWPCustomRichText& editor) : editor_(editor) { }

// Defined here because the header only declares TOperationUndoScope, and unique_ptr needs the full
// type to delete it.
TWPSetModeControl::~TWPSetModeControl() = default;

TWPRTFDataCursor* TWPSetModeControl::Cursor()
{
    // A load may replace the document without a release: the engine's cursor is asked each
    // time, so a kept one never outlives its document.
    cursor_ = editor_.Memo().HasData() ? &editor_.TextCursor() : nullptr;
    return cursor_;
}

bool TWPSetModeControl::HasSelection()
{
    TWPRTFDataCursor* c = Cursor();
    return c && c->HasSelection(false);
}

// The answer follows the selection at the moment of the call and is null without a document.
// Callers ask again rather than keep it; the exception is BeginUpdate, which must end the same
// interface it began.
TWPSelectedTextAttrInterface* TWPSetModeControl::Active()
{
    TWPRTFDataCursor* c = Cursor();
    if (!c) return nullptr;
    if (c->HasSelection(false)) return &c->SelectedAttr();
    return &c->WritingAttr();
}

TParagraph* TWPSetModeControl::CursorPar()
{
    TWPRTFDataCursor* c = Cursor();
    return c ? c->CaretPar() : nullptr;
}

// With a selection the answer is true at once; CheckHasBody is asked only at a bare insertion
// point.
bool TWPSetModeControl::CanWrite()
{
    if (!Cursor()) return false;
    return HasSelection() || editor_.CheckHasBody();
}

// --- basic access ---

bool TWPSetModeControl::GetAttrRaw(int32_t id, int32_t& value)
{
    // Set first, so that value is defined even when there is no document. The return value, not
    // the number, tells whether the attribute was found.
    value = 0;
    TWPSelectedTextAttrInterface* a = Active();
    return a && a->GetParAttr(id, value);
}

int32_t TWPSetModeControl::GetParAttr(int32_t id, int32_t def)
{
    // A stored 0 is returned as 0; def stands in only when the attribute was not found.
    int32_t value = 0;
    return GetAttrRaw(id, value) ? value : def;
}

void TWPSetModeControl::SetParAttr(int32_t id, int32_t value)
{
    // The pattern of the setters below: after CanWrite, Active cannot be null. Written must be
    // called while the bracket is open, because the closing EndUpdate reads the flag it sets.
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->SetParAttr(id, value);
    Written();
}

void TWPSetModeControl::DeleteParAttr(int32_t id)
{
    TWPSelectedTextAttrInterface* a = Active();
    if (!a) return;
    TBracket bracket(*this);
    a->DeleteParAttr(id);
    Written();
}

void TWPSetModeControl::BeginUpdate()
{
    // Inner calls only count; the undo scope and the interface belong to the outermost one.
    if (updateCount_++ > 0) return;
    written_ = false;
    TWPSelectedTextAttrInterface* a = Active();
    // Returns with the count already raised, so the matching EndUpdate is still due. undo_ and
    // bracketed_ then stay null and EndUpdate has nothing to apply.
    if (!a || (!HasSelection() && !editor_.CheckHasBody())) return;
    undo_ = std::make_unique<TOperationUndoScope>(*editor_.RTFData(), editor_.FindActiveText(),
                                                  editor_.Memo().EditOptions & OptionBit(wpActivateUndo));
    // Kept because Active could pick the other interface by the time the bracket closes, if the
    // selection has changed in between.
    bracketed_ = a;
    a->BeginUpdate();
}

void TWPSetModeControl::EndUpdate()
{
    // A call without an open bracket is ignored, so the count never falls below 0.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    // The queued records are applied while the undo scope still records them.
    TWPSelectedTextAttrInterface* a = bracketed_;
    bracketed_ = nullptr;
    {
        // The undo group closes also when applying fails.
        struct TCloseUndo {
            // Refers to the member itself, so leaving the block ends the recording after
            // a->EndUpdate and before the reformat is asked for.
            std::unique_ptr<TOperationUndoScope>& undo;
            ~TCloseUndo() { undo.reset(); }
        } close {undo_};
        if (a) a->EndUpdate();
    }
    // However many writes the bracket held, the editor is marked and reformatted once; a bracket
    // that wrote nothing causes neither.
    if (written_) {
        written_ = false;
        editor_.MarkModified();
        editor_.DelayedReformat();
    }
}

// --- paragraph attributes ---

void TWPSetModeControl::SetLineHeight(int32_t v)
{
    // Joins the removal and the new value into one undo step; on their own, each of the two calls
    // would make its own. SetSpaceBetween does the same the other way round.
    TBracket bracket(*this);
    DeleteParAttr(WPAT::SpaceBetween);
    SetParAttr(WPAT::LineHeight, v);
}

void TWPSetModeControl::SetSpaceBetween(int32_t v)
{
    TBracket bracket(*this);
    DeleteParAttr(WPAT::LineHeight);
    SetParAttr(WPAT::SpaceBetween, v);
}

void TWPSetModeControl::SetIsOutline(bool v)
{
    // Off removes the attribute instead of storing 0; GetIsOutline reads a missing one as false.
    if (v)
        SetParAttr(WPAT::ParIsOutline, 1);
    else
        DeleteParAttr(WPAT::ParIsOutline);
}

void TWPSetModeControl::GetStyleName(std::string& name)
{
    name = editor_.CurrentStyleName();
}

void TWPSetModeControl::ApplyParStyle(const std::string& name)
{
    editor_.ApplyParStyle(name);
}

// --- paragraph colour ---

int32_t TWPSetModeControl::GetShading()
{
    // The background colour counts when ShadingValue is present and 0, or else when ShadingType is
    // present and 0; otherwise the foreground colour does. With foreground 3, background 5 and
    // ShadingValue 0 the result is 5; with ShadingValue 50 and no ShadingType it is 3. A missing
    // background falls back to the foreground.
    const int32_t fg = GetParAttr(WPAT::FGColor, 0);
    int32_t value = 0;
    if (GetAttrRaw(WPAT::ShadingValue, value) && value == 0) return GetParAttr(WPAT::BGColor, fg);
    if (!GetAttrRaw(WPAT::ShadingType, value) || value != 0) return fg;
    return GetParAttr(WPAT::BGColor, fg);
}

void TWPSetModeControl::SetShading(int32_t colour)
{
    TBracket bracket(*this);
    // Both colours get the same index, so GetShading returns it whichever of the two it picks.
    // Zero or a negative index removes both colours and leaves ShadingType and ShadingValue as
    // they are.
    if (colour > 0) {
        DeleteParAttr(WPAT::ShadingType);
        SetParAttr(WPAT::FGColor, colour);
        SetParAttr(WPAT::BGColor, colour);
    } else {
        DeleteParAttr(WPAT::FGColor);
        DeleteParAttr(WPAT::BGColor);
    }
}

// --- numbering ---

void TWPSetModeControl::SetNumberStyle(int32_t id)
{
    TBracket bracket(*this);
    // Zero or less turns numbering off, and the level goes with the style so that none is left
    // behind.
    if (id > 0) {
        SetParAttr(WPAT::NumberStyle, id);
    } else {
        DeleteParAttr(WPAT::NumberStyle);
        DeleteParAttr(WPAT::NumberLevel);
    }
}

void TWPSetModeControl::SetNumberLevel(int32_t level)
{
    // Checked here as well as in SetParAttr, because the numbering styles below are reached
    // through the document.
    if (!Cursor()) return;
    TBracket bracket(*this);
    SetParAttr(WPAT::NumberLevel, level);
    // A level without a style would have nothing to number with, so the style for this level of
    // outline group 1 is fetched, or made, and set in the same undo step.
    if (GetParAttr(WPAT::NumberStyle, 0) == 0) {
        TWPRTFNumberingStyle* style = editor_.RTFData()->Props()->NumberStyles().GetOrAddOutline(1, level);
        if (style) SetParAttr(WPAT::NumberStyle, style->Number());
    }
}

TWPRTFNumberingStyle* TWPSetModeControl::GetNumberingStyle()
{
    // Answers for the caret's paragraph even when a selection exists. The level and the outline
    // flag are results the call demands, and they are dropped here.
    TParagraph* par = CursorPar();
    if (!par) return nullptr;
    int32_t level = 0;
    bool isOutline = false;
    return editor_.RTFData()->Props()->NumberStyles().GetNumberingFor(*par, level, isOutline);
}

void TWPSetModeControl::SetNumberingStyleObject(TWPRTFNumberingStyle* style)
{
    TBracket bracket(*this);
    // No style writes 0 for both attributes rather than deleting them as SetNumberStyle does;
    // GetNumberingKind takes a number of 0 as no numbering.
    SetParAttr(WPAT::NumberStyle, style ? style->Number() : 0);
    SetParAttr(WPAT::NumberLevel, style ? style->LevelInGroup : 0);
}

int32_t TWPSetModeControl::GetNumberingKind()
{
    int32_t number = 0;
    if (!GetAttrRaw(WPAT::NumberStyle, number) || number <= 0) return 0;
    TWPRTFNumberingStyle* style = editor_.RTFData()->Props()->NumberStyles().GetOrAddByNumber(number);
    return style ? int32_t(style->Style()) : 0;
}

void TWPSetModeControl::SetNumberingKind(int32_t kind)
{
    if (!Cursor()) return;
    // Found first, so that a kind nothing numbers with leaves no empty undo step.
    int32_t number = 0, level = 0;
    // Kind 0 skips the search, so the two writes at the end store 0 for style and level. For other
    // kinds the first match in levels 1 to 9 wins: if level 3 is the first with this kind, its
    // style number and level 3 are written.
    if (kind != 0) {
        TWPRTFNumberStyleCollection& styles = editor_.RTFData()->Props()->NumberStyles();
        // GetOutlineLevel takes no group, so the group has to be selected before the loop.
        styles.SelectOutlineGroup(1);
        for (int32_t l = 1; l <= 9 && number == 0; ++l) {
            TWPRTFNumberingStyle* style = styles.GetOutlineLevel(l);
            if (style && int32_t(style->Style()) == kind) {
                number = style->Number();
                level = l;
            }
        }
        // Only a bullet can be made on the spot; another kind that no outline level uses changes
        // nothing.
        if (number == 0 && kind != wp_bullet) return;
    }
    TBracket bracket(*this);
    if (kind != 0 && number == 0) {
        // The new style comes from outside the outline levels searched above, so only its number
        // is written and the paragraph's level stays as it was.
        number = AddNumberStyle(wp_bullet, std::u16string(1, TWPRTFNumberStyleCollection::kDefaultBullet),
                                editor_.NumberingIndent, TWPRTFNumberStyleCollection::kDefaultBulletFont);
        SetParAttr(WPAT::NumberStyle, number);
        return;
    }
    SetParAttr(WPAT::NumberStyle, number);
    SetParAttr(WPAT::NumberLevel, level);
}

void TWPSetModeControl::IncNumberLevel()
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    // Passes on a difference instead of a level read beforehand, so that no single level has to
    // stand for a whole selection.
    Active()->IncParAttr(WPAT::NumberLevel, 1, 0);
    Written();
}

void TWPSetModeControl::DecNumberLevel()
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->IncParAttr(WPAT::NumberLevel, -1, 0);
    Written();
}

void TWPSetModeControl::QueueNumberIndent(int32_t indent)
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    // The value goes in as a hanging indent and takes effect when the outermost bracket closes.
    Active()->SetHangingIndent(indent);
    Written();
}

void TWPSetModeControl::QueueLevelUp()
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    // Moves the indent, not the NumberLevel attribute that IncNumberLevel changes.
    Active()->IncIndent();
    Written();
}

void TWPSetModeControl::QueueLevelDown()
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->DecIndent();
    Written();
}

int32_t TWPSetModeControl::AddNumberStyle(int32_t kind, const std::u16string& text, int32_t indent,
                                          const std::string& fontName)
{
    // Without a document the result is 0, which SetNumberStyle takes as no numbering.
    if (!editor_.Memo().HasData()) return 0;
    return editor_.RTFData()->Props()->NumberStyles().FindOrAddNumberStyle(TWPNumberStyle(kind), text, 0, 0, false, 0,
                                                                           indent, fontName, u"");
}

// --- character attributes ---

uint32_t TWPSetModeControl::GetCharStyles()
{
    TWPRTFDataCursor* c = Cursor();
    if (!c) return 0;
    uint32_t styles = 0;
    // A selection answers alone: neither the caret's paragraph nor the document defaults are mixed
    // in.
    if (c->HasSelection(false)) {
        if (!c->SelectedAttr().GetCharStyles(styles)) return 0;
        return styles;
    }
    // At the insertion point the writing attributes come first, then the paragraph, then the
    // defaults. known marks the styles already decided, on or off, so a default fills only the
    // gaps. With styles 1 and known 3, defaults of 6 with mask 6 add only bit 4: the result is 5,
    // and bit 2 stays off.
    uint32_t known = 0;
    c->WritingAttr().GetCharStylesAndMask(styles, known);
    if (TParagraph* par = c->CaretPar()) par->MergeCharStyles(styles, known);
    uint32_t defStyles = 0, defKnown = 0;
    editor_.RTFData()->DefaultAttr().GetCharStylesAndMask(defStyles, defKnown);
    styles |= defStyles & defKnown & ~known;
    known |= defKnown;
    return styles & known;
}

void TWPSetModeControl::IncludeStyles(uint32_t styles)
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->IncludeStyles(styles);
    Written();
}

void TWPSetModeControl::ExcludeStyles(uint32_t styles)
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->ExcludeStyles(styles);
    Written();
}

int32_t TWPSetModeControl::GetUnderlineMode()
{
    int32_t mode = 0;
    TWPSelectedTextAttrInterface* a = Active();
    if (!a || !a->GetUnderlineMode(mode)) return 0;
    return mode;
}

void TWPSetModeControl::GetFontName(std::string& name)
{
    // Cleared first, because an empty name is the sign to try the next source: the active
    // interface, the paragraph's base style, the document default and last the built-in name.
    name.clear();
    if (TWPSelectedTextAttrInterface* a = Active()) a->GetFontName(name);
    TParagraph* par = CursorPar();
    if (name.empty() && par) {
        if (const TWPTextStyle* base = par->GetBaseStyle()) {
            int32_t font = 0;
            // The style holds a font number, which the document's properties turn into a name.
            if (base->GetAttr(WPAT::CharFont, font)) name = editor_.RTFData()->Props()->GetFontName(font);
        }
    }
    if (name.empty() && editor_.Memo().HasData()) editor_.RTFData()->DefaultAttr().GetFontName(name);
    if (name.empty()) name = TWPRTFProps::DefaultFontName();
}

float TWPSetModeControl::GetFontSize()
{
    float points = 0;
    TWPSelectedTextAttrInterface* a = Active();
    // A size of 0 counts as not set, here and in the fallbacks below, so the search goes on.
    if (a && a->GetFontSize(points) && points > 0) return points;
    TParagraph* par = CursorPar();
    if (par) {
        if (const TWPTextStyle* base = par->GetBaseStyle()) {
            int32_t size = 0;
            // Styles store the size in hundredths of a point: 1150 gives 11.5.
            if (base->GetAttr(WPAT::CharFontSize, size) && size > 0) return float(size) / 100.0f;
        }
    }
    if (editor_.Memo().HasData() && editor_.RTFData()->DefaultAttr().GetFontSize(points) && points > 0) return points;
    return 11.0f;
}

int32_t TWPSetModeControl::GetTextColor()
{
    int32_t index = 0;
    TWPRTFDataCursor* c = Cursor();
    if (!c) return 0;
    // For a selection the search ends here, with 0 when it reports no colour. Only the insertion
    // point goes on to the paragraph and the document default.
    if (c->HasSelection(false)) return c->SelectedAttr().GetCharColor(index) ? index : 0;
    if (c->WritingAttr().GetCharColor(index)) return index;
    if (TParagraph* par = c->CaretPar(); par && par->GetAttr(WPAT::CharColor, index)) return index;
    if (editor_.RTFData()->DefaultAttr().GetCharColor(index)) return index;
    return 0;
}

int32_t TWPSetModeControl::GetBackgroundColor()
{
    int32_t index = 0;
    TWPRTFDataCursor* c = Cursor();
    if (!c) return 0;
    // The same order of sources as in GetTextColor, with the background attribute.
    if (c->HasSelection(false)) return c->SelectedAttr().GetCharBGColor(index) ? index : 0;
    if (c->WritingAttr().GetCharBGColor(index)) return index;
    if (TParagraph* par = c->CaretPar(); par && par->GetAttr(WPAT::CharBGColor, index)) return index;
    if (editor_.RTFData()->DefaultAttr().GetCharBGColor(index)) return index;
    return 0;
}

void TWPSetModeControl::SetFontName(const std::string& name)
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->SetFontName(name);
    Written();
}

void TWPSetModeControl::SetFontSize(float points)
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->SetFontSize(points);
    Written();
}

// Takes a palette index, not an RGB value; ColorToIndex turns one into the other.
void TWPSetModeControl::SetTextColor(int32_t index)
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->SetCharColor(index);
    Written();
}

void TWPSetModeControl::SetBackgroundColor(int32_t index)
{
    if (!CanWrite()) return;
    TBracket bracket(*this);
    Active()->SetCharBGColor(index);
    Written();
}

int32_t TWPSetModeControl::ColorToIndex(uint32_t rgb, bool add)
{
    if (rgb == kUndefinedColor || !editor_.Memo().HasData()) return 0;
    TWPRTFProps& props = *editor_.RTFData()->Props();
    // Black shares index 0 with the unset colour, so a result of 0 does not tell them apart, nor
    // from a colour that was not found and not to be added.
    if (rgb == 0) return 0;
    int32_t freeIndex = -1;
    // An exact match ends the search. On the way the first unused entry is remembered, as a new
    // colour could go there without the palette growing.
    for (int32_t i = 1; i <= props.PaletteMax(); ++i) {
        const uint32_t c = props.GetColor(i);
        if (c == rgb) return i;
        if (c == kUndefinedColor && freeIndex < 0) freeIndex = i;
    }
    if (!add) return 0;
    // The candidate serves only the test against the limit. With no gap and PaletteMax at 0xFFFF
    // it is 0x10000, so the exception comes before FindColor is reached.
    if (freeIndex < 0) freeIndex = props.PaletteMax() + 1;
    // A character colour is stored in 16 bits: an index beyond that would name another colour.
    if (freeIndex > PaletteLimit) throw Exception(VCLString(mePaletteCompletelyUsed));
    int32_t index = 0;
    props.FindColor(rgb, index);
    return index;
}

// --- borders ---

void TWPSetModeControl::SetBorders(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t inner)
{
    TWPRTFDataCursor* c = Cursor();
    if (!c || !editor_.Memo().HasData()) return;
    TWPRTFDataBlock* block = editor_.FindActiveText();
    if (!block) return;
    // One selected cell is enough to treat the whole call as a cell operation; inner matters only
    // then.
    bool cells = false;
    for (TParagraph* p = block->PeekFirstPar(); p && !cells; p = p->NextInTree())
        cells = p->IsCell() && p->HasOwnState(wpps::SelectedMark);
    {
        // The flags are written straight into the paragraphs: the scope records them for undo
        // and ends the recording on every path.
        TOperationUndoScope undo(*editor_.RTFData(), block, editor_.Memo().EditOptions & OptionBit(wpActivateUndo));
        if (cells)
            SetBordersOfCells(left, top, right, bottom, inner);
        else
            SetBordersOfParagraphs(left, top, right, bottom);
    }
    editor_.MarkModified();
    // Borders change the paragraphs' padding: the layout must follow, not only the picture.
    editor_.DelayedReformat();
}

void TWPSetModeControl::SetBordersOfParagraphs(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Relies on SetBorders having checked that there is a cursor.
    TWPRTFDataCursor& c = *Cursor();
    auto sides = [&](uint32_t flags) {
        // Bit 1 is left, 2 top, 4 right and 8 bottom. From flags 2, turning left and bottom on and
        // top off gives 9.
        flags = ApplySide(flags, 1, left);
        flags = ApplySide(flags, 2, top);
        flags = ApplySide(flags, 4, right);
        return ApplySide(flags, 8, bottom);
    };
    auto write = [](TParagraph* par, uint32_t flags) {
        // Skips paragraphs whose own flags already match; as a missing attribute reads as 0,
        // clearing borders that were never set adds no attribute.
        if (uint32_t(par->GetOwnAttrDef(WPAT::BorderFlags, 0)) != flags) par->SetAttr(WPAT::BorderFlags, flags);
    };
    int32_t startPos = 0, endPos = 0;
    TParagraph* first = c.HasSelection(false) ? c.GetSelStartPar(startPos) : nullptr;
    TParagraph* last = first ? c.GetSelEndPar(endPos) : nullptr;
    if (!first || !last) {
        // Without a selection only the caret's paragraph is written, and it is the last of its
        // group by itself.
        TParagraph* par = c.CaretPar();
        if (par) write(par, sides(uint32_t(par->GetOwnAttrDef(WPAT::BorderFlags, 0))) | kLastOfGroup);
        return;
    }
    // Document order: the end may lie before the start.
    bool ordered = false;
    for (TParagraph* p = first; p; p = p->NextInTree())
        if (p == last) {
            ordered = true;
            break;
        }
    // The positions are swapped with the paragraphs, because the test below needs the position
    // that belongs to the later one.
    if (!ordered) {
        std::swap(first, last);
        std::swap(startPos, endPos);
    }
    // A selection ending at position 0 of a later paragraph covers none of its text. From the
    // first paragraph to the start of the third, only the first two get borders.
    if (first != last && endPos == 0 && last->PrevInTree()) last = last->PrevInTree();
    std::vector<TParagraph*> range;
    for (TParagraph* p = first; p; p = p->NextInTree()) {
        if (!p->IsTableOrRow()) range.push_back(p);
        // Tested outside the filter above, so the walk also stops when the last paragraph is
        // itself a table or a row.
        if (p == last) break;
    }
    for (size_t i = 0; i < range.size(); ++i) {
        // The group bit is removed from every paragraph first and then given to the last alone, so
        // marks from earlier groups inside the range do not survive.
        uint32_t flags = sides(uint32_t(range[i]->GetOwnAttrDef(WPAT::BorderFlags, 0)) & ~kLastOfGroup);
        if (i + 1 == range.size()) flags |= kLastOfGroup;
        write(range[i], flags);
    }
}

void TWPSetModeControl::SetBordersOfCells(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t inner)
{
    TWPRTFDataBlock* block = editor_.FindActiveText();
    // The selected cells by row, rows in text order.
    std::vector<std::vector<TParagraph*>> rows;
    TParagraph* lastRow = nullptr;
    for (TParagraph* p = block->PeekFirstPar(); p; p = p->NextInTree()) {
        if (!p->IsCell() || !p->HasOwnState(wpps::SelectedMark)) continue;
        p->IncludeState(wpps::LinesInvalid);
        // Cells come in text order, so a change of row between two selected cells starts a new
        // list.
        if (rows.empty() || p->Row() != lastRow) rows.emplace_back();
        lastRow = p->Row();
        rows.back().push_back(p);
    }
    std::map<TParagraph*, uint32_t> flags;
    // Gathers the new flags before anything is written, as a cell may be changed both for itself
    // and as a neighbour. The references stay valid while more cells are added, because inserting
    // into a std::map does not move its elements.
    auto get = [&](TParagraph* cell) -> uint32_t& {
        auto it = flags.find(cell);
        if (it == flags.end()) it = flags.emplace(cell, uint32_t(cell->GetOwnAttrDef(WPAT::BorderFlags, 0))).first;
        return it->second;
    };
    // Each shared line is kept once, as the Top or Left bit of the cell after it. For two by two
    // cells without borders or a right neighbour, turning everything on gives 3 and 7 in the first
    // row, 11 and 15 in the second.
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<TParagraph*>& row = rows[r];
        for (size_t j = 0; j < row.size(); ++j) {
            uint32_t& f = get(row[j]);
            f = ApplySide(f, 2, r == 0 ? top : inner);
            // Only the last selected row keeps a Bottom bit; above it, the line belongs to the Top
            // bit of the next row.
            f = r + 1 == rows.size() ? ApplySide(f, 8, bottom) : f & ~8u;
            f = ApplySide(f, 1, j == 0 ? left : inner);
            if (j + 1 < row.size()) {
                // Inner vertical lines are the Left bits of the following cells.
                f &= ~4u;
            } else if (TParagraph* next = row[j]->NextCell()) {
                // The outer right line goes to the Left bit of the neighbour, which need not be
                // selected. The Right bit is used only at the end of a row.
                f &= ~4u;
                uint32_t& n = get(next);
                n = ApplySide(n, 1, right);
            } else {
                f = ApplySide(f, 4, right);
            }
        }
    }
    // The values are final by now, so the order of the map does not matter, and cells that did not
    // change are not written.
    for (auto& [cell, value] : flags)
        if (uint32_t(cell->GetOwnAttrDef(WPAT::BorderFlags, 0)) != value) cell->SetAttr(WPAT::BorderFlags, value);
}

// --- copying ---

void TWPSetModeControl::Assign(TWPSetModeControl& source)
{
    // Makes the whole copy one undo step. The getters return fallbacks for what the source lacks,
    // so these are written here as attributes of their own.
    TBracket bracket(*this);
    SetAlignment(uint8_t(source.GetAlignment()));
    SetTextColor(source.GetTextColor());
    SetBackgroundColor(source.GetBackgroundColor());
    std::string name;
    source.GetFontName(name);
    SetFontName(name);
    SetNumberLevel(source.GetNumberLevel());
    SetIsOutline(source.GetIsOutline());
    SetFontSize(source.GetFontSize());
    SetShading(source.GetShading());
    SetIndentFirst(source.GetIndentFirst());
    SetIndentRight(source.GetIndentRight());
    SetIndentLeft(source.GetIndentLeft());
    SetSpaceBefore(source.GetSpaceBefore());
    SetSpaceAfter(source.GetSpaceAfter());
    // Only one of the two may be called, since each removes the other's attribute; a line height
    // of 0 means the source has none.
    if (source.GetLineHeight() == 0)
        SetSpaceBetween(source.GetSpaceBetween());
    else
        SetLineHeight(source.GetLineHeight());
    SetParID(source.GetParID());
}

}  // namespace ov
