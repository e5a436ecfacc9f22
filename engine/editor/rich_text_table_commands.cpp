// The full editor's table, border, numbering and field commands.
#include "engine/editor/rich_text.h"

#include <string>

#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/set_mode_control.h"
#include "engine/editor/table_select.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "platform/core/unicode.h"
#include "platform/qt/key_translation.h"

namespace ov {

namespace {

// NumberMode values of the two kinds that show a symbol instead of a number.
constexpr int32_t kModeBullet = 24, kModeCircle = 19;

// Border sides: 0 leaves a side, 1 switches it on, 2 off.
constexpr int32_t kLeave = 0, kOn = 1, kOff = 2;

// How a paragraph is numbered, as the list commands look at it.
struct TParNumbering {
    bool numbered = false;  // a numbering style applies (its own or its paragraph style's)
    int32_t mode = 0;  // that style's NumberMode
    int32_t style = 0;  // the number of the numbering style that applies
    bool ownStyle = false;  // the paragraph carries NumberStyle itself
    int32_t ownLevel = 0;  // its own NumberLevel, 0 when absent
    bool Symbol() const { return numbered && (mode == kModeBullet || mode == kModeCircle); }
};

TParNumbering NumberingOf(const TParagraph& par)
{
    TParNumbering n;
    TWPTextStyle* style = nullptr;
    std::u16string text;
    // Only the paragraph's own level: the prefixes of the levels above are not needed here.
    par.GetNumberText(style, true, text);
    n.numbered = style != nullptr;
    if (style) n.mode = style->GetOwnAttrDef(WPAT::NumberMode, par.GetAttrDef(WPAT::NumberMode, 0));
    n.ownStyle = par.GetOwnAttr(WPAT::NumberStyle, n.style) && n.style > 0;
    if (!n.ownStyle) n.style = par.GetAttrDef(WPAT::NumberStyle, 0);
    n.ownLevel = par.GetOwnAttrDef(WPAT::NumberLevel, 0);
    return n;
}

// The momentary table commands: their button goes up again after they ran.
bool IsMomentaryTableCommand(int32_t index)
{
    return index == 1 || index == 2 || (index >= 7 && index <= 15);
}

// A set-mode bracket that closes on every path, the queued changes then applied as one step.
class TAttrBracket {
public:
    explicit TAttrBracket(TWPSetModeControl& control) : control_(control) { control_.BeginUpdate(); }
    ~TAttrBracket() { control_.EndUpdate(); }
    TAttrBracket(const TAttrBracket&) = delete;
    TAttrBracket& operator=(const TAttrBracket&) = delete;

private:
    TWPSetModeControl& control_;
};

// Scrolls the cursor into view; an editor without a document has none.
void ShowCursorIfAny(TWPCustomRichText& ed)
{
    if (ed.Memo().HasData()) ed.Memo().ShowCursor();
}

// The paragraph the list commands look back from: the one before the selection, else the one
// before the insertion point. firstItself: a selection starting the text looks at its own first
// paragraph.
TParagraph* ParagraphBeforeWork(TWPCustomRichText& ed, bool firstItself)
{
    TWPRTFDataCursor& cursor = ed.TextCursor();
    if (cursor.HasSelection(false)) {
        int32_t pos = 0;
        TParagraph* start = cursor.GetSelStartPar(pos);
        if (!start) return nullptr;
        TParagraph* before = start->PrevInTree();
        return before || !firstItself ? before : start;
    }
    TParagraph* par = cursor.CaretPar();
    return par ? par->PrevInTree() : nullptr;
}

void StartOrContinueBullets(TWPCustomRichText& ed)
{
    TWPSetModeControl& smc = ed.SetModeControl();
    // Back over empty paragraphs to a bullet of the first level: the new items join its list.
    // Anything else that is numbered, or a paragraph with text, ends the look back.
    TParagraph* p = ParagraphBeforeWork(ed, false);
    while (p) {
        const TParNumbering n = NumberingOf(*p);
        if (n.numbered) {
            if (n.mode != kModeBullet || n.ownLevel != 0) p = nullptr;
            break;
        }
        if (!p->IsEmpty())
            p = nullptr;
        else
            p = p->PrevInTree();
    }
    TAttrBracket bracket(smc);
    if (p) {
        smc.DeleteParAttr(WPAT::NumberLevel);
        smc.SetParAttr(WPAT::NumberStyle, NumberingOf(*p).style);
    } else {
        smc.SetNumberingKind(wp_bullet);
    }
    smc.QueueNumberIndent(ed.NumberingIndent);
}

void StartOrContinueNumbers(TWPCustomRichText& ed)
{
    TWPSetModeControl& smc = ed.SetModeControl();
    TWPRTFDataCursor& cursor = ed.TextCursor();
    // The paragraph that gets the list's restart.
    int32_t startPos = 0;
    TParagraph* q = cursor.HasSelection(false) ? cursor.GetSelStartPar(startPos) : cursor.CaretPar();
    TParagraph* p = ParagraphBeforeWork(ed, true);
    // One undo step for the whole command, the start number written into q included.
    TOperationUndoScope undo(*ed.RTFData(), ed.FindActiveText(), ed.Memo().EditOptions & OptionBit(wpActivateUndo));
    bool restart = false;
    bool startQ = false;
    {
        TAttrBracket bracket(smc);
        if (smc.GetNumberingKind() >= wp_circle) {
            smc.SetNumberingKind(0);
        } else {
            // The numbered paragraph above lends its style; a bullet above lends none, so that
            // Numbers always numbers.
            const TParNumbering above = p ? NumberingOf(*p) : TParNumbering {};
            if (p && above.ownStyle && above.ownLevel == 0 && !above.Symbol())
                smc.SetNumberStyle(above.style);
            else
                smc.SetNumberingKind(wp_1);
            // Back over empty paragraphs and first-level bullets to the list to continue; a
            // bullet on the way restarts the numbering.
            while (p) {
                const TParNumbering n = NumberingOf(*p);
                if (n.numbered) {
                    if (n.ownLevel != 0 || !n.Symbol()) break;
                    restart = true;
                } else if (!p->IsEmpty()) {
                    break;
                }
                p = p->PrevInTree();
            }
            if (IsKeyDown(VK_CONTROL)) restart = !restart;
            if (p && q) {
                smc.DeleteParAttr(WPAT::NumberStart);
                if (!p->IsEmpty()) {
                    const TParNumbering n = NumberingOf(*p);
                    if (!n.ownStyle) {
                        startQ = !restart;
                    } else {
                        smc.SetParAttr(WPAT::NumberStyle, n.style);
                        startQ = restart;
                        if (n.ownLevel != 0)
                            smc.SetParAttr(WPAT::NumberLevel, n.ownLevel);
                        else
                            smc.DeleteParAttr(WPAT::NumberLevel);
                    }
                }
            }
        }
    }
    // After the bracket: its queued removal of the start number must not undo this one.
    if (startQ && q) {
        undo.Record(q, wpundoact::Attributes);
        q->SetAttr(WPAT::NumberStart, 1);
        q->IncludeState(wpps::NeedsReformat);
    }
    TAttrBracket bracket(smc);
    smc.QueueNumberIndent(ed.NumberingIndent);
}

void NumberingOff(TWPSetModeControl& smc)
{
    TAttrBracket bracket(smc);
    // A hanging indent made for the number folds back, so that the text stays where it was.
    const int32_t first = smc.GetIndentFirst();
    if (first < 0) {
        smc.SetIndentLeft(smc.GetIndentLeft() + first);
        smc.SetIndentFirst(0);
    }
    smc.SetNumberStyle(0);
}

void InsertMergeFieldAsStep(TWPCustomRichText& ed, const std::string& name)
{
    if (!ed.CheckHasBody()) return;
    ed.FlushPendingInput();
    // The field goes in as one undo step: the replaced selection first, then the paragraph
    // that receives the field.
    TOperationUndoScope undo(*ed.RTFData(), ed.FindActiveText(), ed.Memo().EditOptions & OptionBit(wpActivateUndo));
    if (ed.HasSelection()) {
        ed.DeleteSelection(false);
        // Protected text that could not go stays as it is, and takes no field.
        if (ed.HasSelection()) return;
    }
    undo.Record(ed.TextCursor().CaretPar(), wpundoact::ParText);
    ed.InsertMergeField(name, Utf8ToUtf16(name), false);
}

}  // namespace

// --- tables and borders ---

void TWPCustomRichText::ExecuteTableCommand(TToolCommand& command)
{
    if (!IsWritable()) return;
    TWPSetModeControl& smc = SetModeControl();
    const int32_t s = command.switchMode;
    switch (command.index) {
    case 1: {
        QWidget* anchor = qobject_cast<QWidget*>(command.sender);
        ShowTableSelect(this, anchor, this, Memo().EditOptions & OptionBit(wpAllowCreateTableInTable));
        viewport()->update();
        break;
    }
    case 2:
        smc.SetBorders(kOff, kOff, kOff, kOff, kOff);
        break;
    case 3:
        smc.SetBorders(s, kLeave, kLeave, kLeave, kLeave);
        break;
    case 4:
        smc.SetBorders(kLeave, s, kLeave, kLeave, kLeave);
        break;
    case 5:
        smc.SetBorders(kLeave, kLeave, kLeave, s, kLeave);
        break;
    case 6:
        smc.SetBorders(kLeave, kLeave, s, kLeave, kLeave);
        break;
    case 7:
        if (Memo().HasData()) TextCursor().SelectRow(false);
        break;
    case 8:
        if (IsKeyDown(VK_CONTROL))
            InsertRowBefore();
        else
            InsertRowAfter();
        ShowCursorIfAny(*this);
        break;
    case 9:
        // A row holding protected text stays whole.
        if (!Memo().ContainsProtectedText(ActiveRow(), false)) DeleteRow();
        ShowCursorIfAny(*this);
        break;
    case 10:
        DeleteColumn();
        break;
    case 11:
        SplitColumn();
        break;
    case 12:
        if (Memo().HasData()) TextCursor().SelectColumn(false);
        break;
    case 13:
        SplitCells();
        break;
    case 14:
        CombineCells();
        break;
    case 15:
        smc.SetBorders(kOn, kOn, kOn, kOn, kOn);
        break;
    case 16:
        smc.SetBorders(kLeave, kLeave, kLeave, kLeave, s);
        break;
    case 17:
        SetOuterBorder(s == kOn, -1);
        break;
    default:
        break;
    }
    if (IsMomentaryTableCommand(command.index)) command.springBack = true;
    command.kind = 0;
    DoChange();
}

// --- numbering and outline ---

void TWPCustomRichText::ExecuteNumberingCommand(TToolCommand& command)
{
    if (!IsWritable() || !Memo().HasData()) return;
    const bool press = command.kind == 6;
    TWPSetModeControl& smc = SetModeControl();
    switch (command.index) {
    case 1:
        if (press)
            StartOrContinueBullets(*this);
        else
            NumberingOff(smc);
        break;
    case 2:
        if (press)
            StartOrContinueNumbers(*this);
        else
            NumberingOff(smc);
        break;
    case 3:
    case 4:
        if (!press) return;
        if (smc.GetNumberStyle() > 0) {
            TAttrBracket bracket(smc);
            if (command.index == 3) {
                smc.IncNumberLevel();
                smc.QueueLevelUp();
            } else {
                smc.DecNumberLevel();
                smc.QueueLevelDown();
            }
        }
        command.springBack = true;
        break;
    case 5:
        smc.SetIsOutline(press);
        break;
    default:
        return;
    }
    DoChange();
}

// --- fields and hyperlinks ---

void TWPCustomRichText::ExecuteFieldCommand(TToolCommand& command)
{
    if (command.kind != 6 || !IsWritable()) return;
    switch (command.index) {
    case 1:
        InsertTextField(command.text, "");
        break;
    case 2:
        InsertMergeFieldAsStep(*this, command.text);
        break;
    case 3:
        OpenDialog(wpEditHyperlink);
        break;
    default:
        return;
    }
    command.springBack = true;
}

}  // namespace ov
