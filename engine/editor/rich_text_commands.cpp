// The command dispatcher of the full editor: every tool button, action and combo box ends here.
#include "engine/editor/rich_text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "engine/editor/edit_undo_scope.h"
#include "engine/editor/set_mode_control.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/vcl_strings.h"

namespace ov {

namespace {

// What Normal switches off: every style of the text's look but hidden, protected and the
// button and user styles.
constexpr uint32_t kNormalOffStyles = 0x0FBF;

// The writes of one command as one change: applied, recorded for undo and reformatted together.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TWPSetModeControl& control) : control_(control) { control_.BeginUpdate(); }
    ~TUpdateBracket() { control_.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TWPSetModeControl& control_;
};

// The refresh that ends every command runs also when the command threw.
class TCommandRefresh {
public:
    TCommandRefresh(TWPCustomRichText& editor, int32_t group, int32_t index, const bool& springBack)
        : editor_(editor), group_(group), index_(index), springBack_(springBack)
    {
    }
    ~TCommandRefresh()
    {
        try {
            if (springBack_) editor_.SetCommandDown(group_, index_, false);
            editor_.UpdateActions = true;
            editor_.UpdateCharacterState();
        } catch (...) {
            // A refresh failing while a command's own error is on its way must not end the
            // program; the next refresh shows the state again.
        }
        editor_.UpdateActions = false;
    }
    TCommandRefresh(const TCommandRefresh&) = delete;
    TCommandRefresh& operator=(const TCommandRefresh&) = delete;

private:
    TWPCustomRichText& editor_;
    int32_t group_;
    int32_t index_;
    const bool& springBack_;
};

}  // namespace

void TWPCustomRichText::ExecuteToolCommand(QObject* sender, uint8_t& kind, const std::string& text,
                                           int32_t group, int32_t index, int32_t value)
{
    (void)value;  // a button's tag: no command reads it
    TToolCommand command { sender, kind, text, index };
    const TCommandRefresh refresh(*this, group, index, command.springBack);
    if (kind == 0) return;
    // The button already shows its new state, so the tool bar is not told; the mask follows
    // it before the command runs, whether or not the command succeeds.
    if (group >= 0 && (group >> 8) < kMaskCount && index >= 1 && index <= 32)
        down_[size_t(group >> 8)] ^= 1u << (index - 1);
    if (group == 2048) {
        command.switchMode = kind == 6 ? 1 : 2;
        kind = 6;
    }
    if (kind != 6 && kind != 7) return;
    switch (group) {
    case 256: ExecuteCharStyleCommand(command); break;
    case 512: ExecuteAlignmentCommand(command); break;
    case 768: ExecuteEditCommand(command); break;
    case 1024: ExecuteFileCommand(command); break;
    case 1280: ExecuteViewCommand(command); break;
    case 1792: ExecuteParagraphCommand(command); break;
    case 2048: ExecuteTableCommand(command); break;
    case 2304: ExecuteNumberingCommand(command); break;
    case 2560: ExecuteFieldCommand(command); break;
    default: break;
    }
}

// --- character styles ---

void TWPCustomRichText::ExecuteCharStyleCommand(TToolCommand& command)
{
    const bool press = command.kind == 6;
    const int32_t index = command.index;
    if (index < 1 || index > 12) return;
    if (index == 5) {
        // The link dialog is not bound to a writable editor.
        if (press) OpenDialog(wpEditHyperlink);
        command.kind = 0;
        return;
    }
    // Normal withdrawn is the one entry that leaves the command to its caller.
    if (index == 1 && !press) return;
    command.kind = 0;
    if (!IsWritable()) return;
    if (index == 10) {
        if (!press) return;
        // Only a dialog that answered can have changed the text.
        if (OpenDialog(wpdiaInsertCode)) DoChange();
        return;
    }
    TWPSetModeControl& smc = *setModeControl_;
    {
        // Superscript replacing subscript is one change: one undo step.
        const TUpdateBracket bracket(smc);
        switch (index) {
        case 1: smc.ExcludeStyles(kNormalOffStyles); break;
        case 2: smc.SetStyles(StyleBit(afsBold), press); break;
        case 3: smc.SetStyles(StyleBit(afsItalic), press); break;
        case 4: smc.SetStyles(StyleBit(afsUnderline), press); break;
        case 6: smc.SetStyles(StyleBit(afsStrikeOut), press); break;
        case 7:
            if (press) smc.ExcludeStyles(StyleBit(afsSub));
            smc.SetStyles(StyleBit(afsSuper), press);
            break;
        case 8:
            if (press) smc.ExcludeStyles(StyleBit(afsSuper));
            smc.SetStyles(StyleBit(afsSub), press);
            break;
        case 9:
            // The button may not show the text's state (an action checked elsewhere): the state
            // the last refresh read decides, so pressing on hidden text shows it again.
            if (press) {
                smc.SetStyles(StyleBit(afsHidden), !hiddenStyle_);
                hiddenStyle_ = !hiddenStyle_;
            } else {
                smc.ExcludeStyles(StyleBit(afsHidden));
            }
            break;
        case 11: smc.SetStyles(StyleBit(afsProtected), press); break;
        case 12: smc.SetStyles(StyleBit(afsUppercaseStyle), press); break;
        default: break;
        }
    }
    DoChange();
}

// --- paragraph alignment ---

void TWPCustomRichText::ExecuteAlignmentCommand(TToolCommand& command)
{
    // Withdrawing shows nothing new: the next refresh presses the real alignment again.
    if (command.kind != 6 || !IsWritable()) return;
    static constexpr uint8_t kAlignmentOfIndex[] = {0, 2, 3, 1};
    if (command.index < 1 || command.index > 4) return;
    setModeControl_->SetAlignment(kAlignmentOfIndex[command.index - 1]);
    UpdateParagraphState();
    DoChange();
}

// --- editing ---

void TWPCustomRichText::ExecuteEditCommand(TToolCommand& command)
{
    const bool press = command.kind == 6;
    // Changes that the keyboard refuses on a read-only editor are refused here too.
    const bool writable = IsWritable() && !GetReadonly();
    switch (command.index) {
    case 1:
        if (!press) return;
        Copy(false);
        break;
    case 2:
        if (!press) return;
        // Cut and Paste report a change themselves, only when there was one.
        if (IsWritable()) Cut();
        break;
    case 3:
        if (!press) return;
        if (IsWritable()) Paste();
        break;
    case 4:
        if (press)
            SelectAll();
        else
            RemoveSelection();
        command.kind = 0;
        return;
    case 5:
        RemoveSelection();
        command.kind = 0;
        return;
    case 6:
        if (!press) return;
        OpenDialog(wpdiaFind);
        command.springBack = true;
        return;
    case 7:
        if (!press) return;
        if (!GetReadonly()) OpenDialog(wpdiaReplace);
        command.springBack = true;
        return;
    case 8: case 14: case 15:
        if (!press) return;
        StartSpellCheck(command.index == 8 ? 0 : command.index == 14 ? 1 : 4);
        command.springBack = true;
        return;
    case 9: case 12:
        if (!press) return;
        if (writable) command.index == 9 ? Undo() : Redo();
        command.springBack = true;
        return;
    case 10:
        if (!press) return;
        OpenDialog(wpStartFindNext);
        command.springBack = true;
        return;
    case 11:
        if (!press) return;
        if (writable && Memo().HasData() && TextCursor().HasSelection(true)) {
            // One step to undo, as a cut is.
            const EditUndoScope undo(*RTFData(), TextCursor().GetActiveBlock(),
                                     Memo().EditOptions & OptionBit(wpActivateUndo));
            DeleteSelection(false);
        }
        command.springBack = true;
        return;
    case 13:
        if (press) {
            StartSpellCheck(2);
        } else {
            StartSpellCheck(3);
            command.kind = 0;
        }
        return;
    default:
        return;
    }
    // Copy, cut and paste: released again and consumed.
    command.springBack = true;
    command.kind = 0;
}

void TWPCustomRichText::RemoveSelection()
{
    // The cursor goes to the start of the text. An empty selection left there would still
    // count as one: the next style command would act on it instead of on the typing.
    SelectRange(0, 0, false);
    HideSelection();
}

// --- files ---

void TWPCustomRichText::ExecuteFileCommand(TToolCommand& command)
{
    if (command.kind != 6) return;
    switch (command.index) {
    case 2:
        // Cancelled at the save question: nothing more happens, the button included.
        if (!OpenDialog(wpdiaCanClose)) return;
        OpenDialog(wpStartNewDocument);
        break;
    case 3:
        try {
            OpenDialog(wpdiaLoad);
        } catch (...) {
            // The open dialog reports a file it could not load itself; the command ends here.
        }
        break;
    case 4: OpenDialog(wpdiaSaveAs); break;
    case 5:
        if (OpenDialog(wpStartSave)) OpenDialog(wpStartNewDocument);
        break;
    default: return;  // Exit is the application's
    }
    command.springBack = true;
    command.kind = 0;
}

// --- printing, zoom and pages ---

namespace {

int32_t ZoomStep(int32_t zoom)
{
    if (zoom > 200) return 50;
    return zoom >= 100 ? 20 : 10;
}

int32_t ZoomIn(int32_t zoom)
{
    if (zoom >= 999) return 1000;
    const int32_t step = ZoomStep(zoom);
    return (zoom + step + 1) / step * step;
}

int32_t ZoomOut(int32_t zoom)
{
    if (zoom <= 10) return 10;
    const int32_t step = ZoomStep(zoom);
    return std::max(10, (zoom - step) / step * step);
}

}  // namespace

void TWPCustomRichText::ExecuteViewCommand(TToolCommand& command)
{
    const bool press = command.kind == 6;
    const int32_t index = command.index;
    if (index == 3 || index == 4) {
        const TWPAutoZoom fit = index == 3 ? wpAutoZoomWidth : wpAutoZoomFullPage;
        if (press) {
            SetAutoZoom(AutoZoom() == fit ? wpAutoZoomOff : fit);
            command.kind = 0;
        } else {
            SetAutoZoom(wpAutoZoomOff);
            SetZooming(100);
        }
        UpdateParagraphState();
        return;
    }
    if (!press) return;
    switch (index) {
    case 1: OpenDialog(wpStartPrint); break;
    case 2: OpenDialog(wpdiaPrinterSetup); break;
    case 5:
    case 6: {
        SetAutoZoom(wpAutoZoomOff);
        SetZooming(index == 5 ? ZoomIn(Zooming()) : ZoomOut(Zooming()));
        UpdateParagraphState();
        if (Memo().HasData()) Memo().ShowCursor();
        break;
    }
    case 7:
    case 8: {
        const int32_t step = index == 7 ? 1 : -1;
        if (EditOptionsEx() & OptionBit(wpDisableCaret)) {
            SetPageNumber(PageNumber() + step);
        } else if (Memo().HasData()) {
            const int32_t page = CPPageIndex();
            if (page >= 0) GotoPage(page + step);
        }
        break;
    }
    case 9: OpenDialog(wpdiaPrint); break;
    default: return;
    }
    command.springBack = true;
    command.kind = 0;
}

// --- paragraph ---

void TWPCustomRichText::ExecuteParagraphCommand(TToolCommand& command)
{
    if (!IsWritable() || (command.index != 1 && command.index != 2)) return;
    const bool on = command.kind == 6;
    if (command.index == 1)
        setModeControl_->SetParProtected(on);
    else
        setModeControl_->SetParKeep(on);
    DoChange();
}

// --- combo boxes ---

void TWPCustomRichText::ExecuteComboCommand(QObject* sender, uint8_t& kind, const std::string& text,
                                            int32_t value)
{
    TWPCustomRtfEdit::ExecuteComboCommand(sender, kind, text, value);
    if (kind == 0 || !IsWritable() || GetReadonly()) return;
    if (kind < 1 || (kind > 5 && kind < 10) || kind > 12) return;
    const bool springBack = false;
    const TCommandRefresh refresh(*this, 0, 0, springBack);
    TWPSetModeControl& smc = *setModeControl_;
    switch (kind) {
    case 1:
        // The box shows blanks for a selection of several fonts: they name no font.
        if (text.find_first_not_of(' ') != std::string::npos) smc.SetFontName(text);
        break;
    case 2: {
        // The box shows no size (-1) for a selection of several sizes. Its text may carry a
        // fraction the whole points of the value lack (" 10.5").
        float size = float(value);
        const size_t start = text.find_first_not_of(' ');
        float typed = 0;
        if (value > 0 && start != std::string::npos) {
            const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), typed);
            if (error == std::errc() && end == text.data() + text.size() && typed >= float(value) &&
                typed < float(value) + 1)
                size = typed;
        }
        if (size > 0) smc.SetFontSize(size);
        break;
    }
    case 3: smc.SetTextColor(value); break;
    case 4: smc.SetBackgroundColor(value); break;
    case 5:
    case 12:
        // The box's two dialog entries leave the change, and the mark of it, to the dialog:
        // one closed by Escape changed nothing.
        if (!ApplyComboStyle(text)) {
            kind = 0;
            return;
        }
        break;
    case 10: ApplyParagraphColor(value); break;
    case 11:
        if (value >= 0 && value <= 3) smc.SetAlignment(uint8_t(value));
        break;
    default: break;
    }
    kind = 0;
    DoChange();
}

bool TWPCustomRichText::ApplyComboStyle(const std::string& name)
{
    if (name == VCLString(meEditCurrStyle)) {
        OpenDialog(wpdiaEditCurrentStyle);
        return false;
    }
    if (name == VCLString(meCreateNewStyle)) {
        OpenDialog(wpdiaCreateNewStyle);
        return false;
    }
    // A style chosen in the box is one step to undo, as any other paragraph change.
    const TUpdateBracket bracket(*setModeControl_);
    ApplyParStyle(name == VCLString(meUndefinedStyle) ? std::string() : name);
    return true;
}

void TWPCustomRichText::ApplyParagraphColor(int32_t color)
{
    if (!Memo().HasData()) return;
    TWPSetModeControl& smc = *setModeControl_;
    const bool selection = TextCursor().HasSelection(false);
    TParagraph* par = selection ? nullptr : ActiveParagraph();
    if (!selection && !par) return;
    {
        const TUpdateBracket bracket(smc);
        if (color == 0) {
            for (uint8_t id : {WPAT::ShadingValue, WPAT::ShadingType, WPAT::BGColor, WPAT::FGColor})
                smc.DeleteParAttr(id);
        } else {
            // A shading of 0 % would leave the colour unseen: it is shown in full.
            const int32_t shading = selection ? smc.GetShadingValue() : par->GetOwnAttrDef(WPAT::ShadingValue, 0);
            smc.SetParAttr(WPAT::ShadingType, 0);
            if (shading == 0) smc.SetParAttr(WPAT::ShadingValue, 100);
            smc.SetParAttr(WPAT::FGColor, color);
            smc.SetParAttr(WPAT::BGColor, color);
        }
    }
    viewport()->update();
}

}  // namespace ov
