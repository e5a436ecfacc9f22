/*
 * Ties an editor to its tool bar, rulers, gutter and action list and keeps them in step with the
 * cursor. The refresh methods run the base class first, read the state at the cursor through the
 * set-mode control, and record it with EnableCommand and SetCommandDown, which keep bit masks and
 * pass the change to the tool bar. UpdateCharacterState includes UpdateParagraphState and then
 * serves the combos and actions. Links are cleared when the linked object is destroyed, and the
 * set-mode control must let go of the cursor before its document is released.
 */
#include "engine/editor/rich_text.h"

#include <QFont>

#include <cmath>

#include "engine/editor/editor_action.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/ruler_state.h"
#include "engine/editor/set_mode_control.h"
#include "engine/editor/tool_ctrl.h"
#include "engine/model/attr_table.h"
#include "engine/model/colour_text.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/selected_text_attr.h"
#include "engine/model/text_block.h"
#include "platform/qt/clipboard_adapter.h"

namespace ov {

namespace {

// The styles whose absence shows the Normal button pressed.
constexpr uint32_t kNormalStyles = 0x207F;

// A group is its mask number times 256: 256 uses mask 1 and 2304 mask 9. Numbers outside the
// table, negative ones included, have no mask.
bool ValidMask(int32_t group)
{
    const int32_t number = group >> 8;
    return number >= 0 && number < TWPCustomRichText::kMaskCount;
}

bool HasStyle(uint32_t styles, TOneWrtStyle style)
{
    return styles & (1u << style);
}

}  // namespace

TWPCustomRichText::TWPCustomRichText(QWidget* parent)
    : TWPCustomRtfEdit(parent), setModeControl_(std::make_unique<TWPSetModeControl>(*this))
{
    resize(100, 100);
    DialogSet = 0x74FF;
}

TWPCustomRichText::~TWPCustomRichText()
{
    // A tool bar still showing this editor lets it go now, while it is whole: later its boxes
    // would see an editor already half gone.
    if (TWPCustomToolCtrl* bar = WPToolBar(); bar != nullptr && bar->Editor() == this) bar->AttachEditor(nullptr);
    // This only cuts the link and does not detach the bar, which is why the bar was told
    // beforehand. The null setters also drop the destroyed connections, so a tool that dies later
    // calls nothing here.
    SetWPToolBar(nullptr);
    SetWPRuler(nullptr);
    SetActionList(nullptr);
    SetVRuler(nullptr);
    SetWPGutter(nullptr);
    ReleaseSearchDialogs();
}

// --- links ---

void TWPCustomRichText::SetWPToolBar(TWPCustomToolCtrl* toolBar)
{
    // The old connection goes first: otherwise the end of a former tool bar would clear the link
    // to the new one. The other link setters keep the same order.
    disconnect(toolBarGone_);
    toolBarLink_ = toolBar;
    if (!toolBar) return;
    toolBarGone_ = connect(toolBar, &QObject::destroyed, this, [this] { SetWPToolBar(nullptr); });
    toolBar->AttachEditor(this);
}

TWPCustomToolCtrl* TWPCustomRichText::WPToolBar() const
{
    return dynamic_cast<TWPCustomToolCtrl*>(toolBarLink_.data());
}

void TWPCustomRichText::SetWPRuler(TWPCustomRuler* ruler)
{
    disconnect(rulerGone_);
    rulerLink_ = ruler;
    if (ruler) rulerGone_ = connect(ruler, &QObject::destroyed, this, [this] { SetWPRuler(nullptr); });
}

TWPCustomRuler* TWPCustomRichText::WPRuler() const
{
    return dynamic_cast<TWPCustomRuler*>(rulerLink_.data());
}

void TWPCustomRichText::SetVRuler(TWPCustomRuler* ruler)
{
    disconnect(vRulerGone_);
    vRulerLink_ = ruler;
    if (ruler) vRulerGone_ = connect(ruler, &QObject::destroyed, this, [this] { SetVRuler(nullptr); });
}

TWPCustomRuler* TWPCustomRichText::VRuler() const
{
    return dynamic_cast<TWPCustomRuler*>(vRulerLink_.data());
}

void TWPCustomRichText::SetWPGutter(TWPCustomGutter* gutter)
{
    // The old gutter is released only if it still serves this editor, as another may have taken it
    // over. When the call comes from destroyed, the gutter's own class is already gone, WPGutter()
    // gives null, and nothing is called on it.
    if (TWPCustomGutter* old = WPGutter(); old && old->Editor() == this) old->SetEditor(nullptr);
    disconnect(gutterGone_);
    gutterLink_ = gutter;
    if (!gutter) return;
    gutterGone_ = connect(gutter, &QObject::destroyed, this, [this] { SetWPGutter(nullptr); });
    gutter->SetEditor(this);
    gutter->Refresh();
}

TWPCustomGutter* TWPCustomRichText::WPGutter() const
{
    return dynamic_cast<TWPCustomGutter*>(gutterLink_.data());
}

void TWPCustomRichText::SetActionList(TCustomActionList* list)
{
    // Actions of a list that is being replaced must not keep this editor. Setting the same list
    // again leaves their editor alone.
    if (TCustomActionList* old = ActionList(); old && old != list)
        for (TVOZadezBasicCustomAction* action : old->EditorActions()) action->StoreEditor(nullptr);
    disconnect(actionListGone_);
    actionListLink_ = list;
    if (!list) return;
    actionListGone_ = connect(list, &QObject::destroyed, this, [this] { SetActionList(nullptr); });
    // Only captions are refreshed here; the actions get this editor in UpdateCharacterState or
    // ActivateEditor.
    for (TVOZadezBasicCustomAction* action : list->EditorActions()) action->UpdateCaption();
}

TCustomActionList* TWPCustomRichText::ActionList() const
{
    return dynamic_cast<TCustomActionList*>(actionListLink_.data());
}

// --- the block the cursor works in ---

int32_t TWPCustomRichText::WorkOnText()
{
    // 5 is the answer both without a document and without an active block.
    if (!Memo().HasData()) return 5;
    TWPRTFDataBlock* block = TextCursor().GetActiveBlock();
    return block ? int32_t(block->Kind()) : 5;
}

void TWPCustomRichText::SetWorkOnText(int32_t kind)
{
    // Only the kinds of text a user can work in: the others name no block to make.
    if (!Memo().HasData() || kind < wpIsBody || kind > wpIsFootnote) return;
    // A header or footer is the one printed on the page the user is on (a first page may have
    // its own); a page without one gets the header or footer of all pages.
    const bool headerOrFooter = kind == wpIsHeader || kind == wpIsFooter;
    // -1 means that no page matters: body and footnote text skip the page lookup and use the block
    // for all pages.
    const int32_t page = headerOrFooter ? CPPageIndex() : -1;
    TWPRTFDataBlock* block = page >= 0 ? Memo().GetPageBlock(uint8_t(kind), page) : nullptr;
    if (!block) block = RTFData()->GetOrAddBlock(TWPPagePropertyKind(kind), wpraOnAllPages, "");
    // The caret shows in it on that page, not on the first page that prints it.
    if (page >= 0) Memo().MousePageIndex = page;
    TextCursor().SetActiveBlock(block);
    if (LayoutMode() < wplayLayout) Memo().SetActiveText(block);
}

// --- command state ---

void TWPCustomRichText::EnableCommand(int32_t group, int32_t index, bool enabled)
{
    // Index 1 is the lowest bit: EnableCommand(2048, 13, false) sets 0x1000 in mask 8. An index of
    // 0 or less addresses the group as a whole: enabling clears the mask, disabling sets the bits
    // of indexes 1 to 28.
    if (ValidMask(group)) {
        uint32_t& mask = disabled_[size_t(group >> 8)];
        if (index <= 0) {
            mask = enabled ? 0 : 0x0FFFFFFF;
        } else if (index <= 32) {
            const uint32_t bit = 1u << (index - 1);
            mask = enabled ? mask & ~bit : mask | bit;
        }
    }
    // The tool bar is told even when the group or index has no bit here, so it can hold commands
    // the masks do not cover.
    if (TWPCustomToolCtrl* bar = WPToolBar()) bar->SetCommandEnabled(0, group, index, enabled);
}

bool TWPCustomRichText::SetCommandDown(int32_t group, int32_t index, bool down)
{
    if (TWPCustomToolCtrl* bar = WPToolBar()) {
        if (down)
            bar->SelectCommand(0, group, index);
        else
            bar->DeselectCommand(0, group, index);
    }
    // Unlike EnableCommand, an index of 0 does not stand for the whole group here; it changes no
    // mask.
    if (ValidMask(group) && index >= 1 && index <= 32) {
        uint32_t& mask = down_[size_t(group >> 8)];
        const uint32_t bit = 1u << (index - 1);
        mask = down ? mask | bit : mask & ~bit;
    }
    // The caller gets back the value it passed, whether or not a bit was stored.
    return down;
}

uint32_t TWPCustomRichText::DisabledMask(int32_t number) const
{
    return number >= 0 && number < kMaskCount ? disabled_[size_t(number)] : 0;
}

uint32_t TWPCustomRichText::DownMask(int32_t number) const
{
    return number >= 0 && number < kMaskCount ? down_[size_t(number)] : 0;
}

bool TWPCustomRichText::IsCommandEnabled(int32_t group, int32_t index) const
{
    // A command without a bit counts as enabled, and in IsCommandDown as not pressed, so unknown
    // commands are never blocked by the masks.
    if (!ValidMask(group) || index < 1 || index > 32) return true;
    return !(disabled_[size_t(group >> 8)] & (1u << (index - 1)));
}

bool TWPCustomRichText::IsCommandDown(int32_t group, int32_t index) const
{
    if (!ValidMask(group) || index < 1 || index > 32) return false;
    return down_[size_t(group >> 8)] & (1u << (index - 1));
}

// --- state refresh ---

void TWPCustomRichText::UpdateParagraphState()
{
    TWPCustomRtfEdit::UpdateParagraphState();
    // UpdateCharacterState calls this method before it reaches the action list, and there the flag
    // lets the actions update themselves.
    UpdateActions = true;
    SetCommandDown(1280, 3, AutoZoom() == wpAutoZoomWidth);
    SetCommandDown(1280, 4, AutoZoom() == wpAutoZoomFullPage);

    // Without a document or a caret paragraph both pointers stay null, and the tests below then
    // switch the cell commands off.
    TParagraph* par = Memo().HasData() ? TextCursor().CaretPar() : nullptr;
    TParagraph* cell = par ? par->Cell() : nullptr;
    const uint8_t tableFlags = Memo().HasData() ? TextCursor().GetTableSelectionFlags() : 0;
    const uint32_t editOptions = Memo().EditOptions;

    // Outside a cell a table can always be created; inside one only if the options allow nested
    // tables.
    EnableCommand(2048, 1, (editOptions & OptionBit(wpAllowCreateTableInTable)) || !cell);
    if (cell) {
        bool split = true;
        // Under this option only combined cells may be split: a selection answers through its
        // table flags, while a bare caret looks whether the next cell is merged into the one on
        // its left. Without the option each cell can be split.
        if (Memo().EditOptionsEx & OptionBit(wpAllowSplitOfCombinedCellsOnly)) {
            if (TextCursor().HasSelection(false)) {
                split = tableFlags & 64;
            } else {
                TParagraph* next = cell->NextCell();
                split = next && next->HasOwnState(wpps::MergedLeft);
            }
        }
        EnableCommand(2048, 13, split);
        EnableCommand(2048, 14, tableFlags & 4);
    } else {
        EnableCommand(2048, 13, false);
        EnableCommand(2048, 14, false);
    }
    for (int32_t index : {7, 8, 9, 10, 11, 12, 15, 16}) EnableCommand(2048, index, cell != nullptr);

    // Inside a table the buttons show the borders of the cell, not those of the paragraph in it.
    const TParagraph* bordered = cell ? cell : par;
    const uint32_t borders = bordered ? uint32_t(bordered->GetAttrDef(WPAT::BorderFlags, 0)) : 0;
    SetCommandDown(2048, 3, borders & 1);
    SetCommandDown(2048, 4, borders & 2);
    // Bits and buttons do not run in step: bit 4 belongs to button 6 and bit 8 to button 5.
    SetCommandDown(2048, 6, borders & 4);
    SetCommandDown(2048, 5, borders & 8);

    SetCommandDown(2304, 5, setModeControl_->GetIsOutline());
    TWPRTFNumberingStyle* numbering = setModeControl_->GetNumberingStyle();
    // Without a numbering style the kind is only a filler; the null tests below keep both list
    // buttons up.
    const TWPNumberStyle kind = numbering ? numbering->Style() : TWPNumberStyle(0);
    SetCommandDown(2304, 1, numbering && (kind == wp_bullet || kind == wp_circle));
    SetCommandDown(2304, 2, numbering && kind >= wp_1);

    const int32_t alignment = setModeControl_->GetAlignment();
    // The numbers differ from the button order: alignment 1 lights button 4, while 2 and 3 light
    // the buttons of the same number.
    SetCommandDown(512, 1, alignment == 0);
    SetCommandDown(512, 2, alignment == 2);
    SetCommandDown(512, 4, alignment == 1);
    SetCommandDown(512, 3, alignment == 3);

    if (TWPCustomToolCtrl* bar = WPToolBar(); bar && par) {
        int32_t fg = 0, bg = 0;
        par->GetShadingColors(fg, bg);
        // The foreground shading colour wins; the background is shown only when the foreground is
        // 0.
        bar->UpdateCombo(10, "", fg != 0 ? fg : bg);
    }
}

void TWPCustomRichText::UpdateCharacterState()
{
    TWPCustomRtfEdit::UpdateCharacterState();
    UpdateParagraphState();
    TWPSetModeControl& smc = *setModeControl_;
    const uint32_t styles = smc.GetCharStyles();
    const int32_t underline = smc.GetUnderlineMode();
    SetCommandDown(256, 2, HasStyle(styles, afsBold));
    SetCommandDown(256, 3, HasStyle(styles, afsItalic));
    // The underline button is down for the plain style bit and also for an underline mode from 1
    // to 199.
    SetCommandDown(256, 4, HasStyle(styles, afsUnderline) || (underline >= 1 && underline <= 199));
    SetCommandDown(256, 6, HasStyle(styles, afsStrikeOut));
    SetCommandDown(256, 7, HasStyle(styles, afsSuper));
    SetCommandDown(256, 8, HasStyle(styles, afsSub));
    SetCommandDown(256, 12, HasStyle(styles, afsUppercaseStyle));
    SetCommandDown(256, 9, HasStyle(styles, afsHidden));
    SetCommandDown(256, 11, HasStyle(styles, afsProtected));

    const TVOZadezEnviroment* env = EditorEnvironment();
    // Without an environment a printer is assumed, so the print commands stay enabled.
    const bool printer = !(env && TVOZadezEnviroment::NoPrinterInstalled);
    EnableCommand(1280, 1, printer);
    EnableCommand(1280, 9, printer);

    hiddenStyle_ = HasStyle(styles, afsHidden);
    const bool selection = Memo().HasData() && TextCursor().HasSelection(false);
    // Pressed when none of the styles it stands against is on.
    SetCommandDown(256, 1, !selection && !(styles & kNormalStyles));

    if (TWPCustomToolCtrl* bar = WPToolBar()) {
        std::string font;
        // A size of -1 stays when no positive size is found. A selection that gives no font name
        // shows two spaces, so the box does not keep the previous font.
        int32_t size = -1;
        if (selection) {
            TWPSelectedTextAttrInterface& sel = TextCursor().SelectedAttr();
            if (!sel.GetFontName(font) || font.empty()) font = "  ";
            float points = 0;
            if (sel.GetFontSize(points) && points > 0) size = int32_t(std::lround(points));
        } else {
            smc.GetFontName(font);
            const float points = smc.GetFontSize();
            // Sizes are shown in whole points, with halves rounded up: 10.5 shows as 11.
            if (points > 0) size = int32_t(std::lround(points));
        }
        bar->UpdateCombo(1, font, 0);
        const std::string style = Memo().HasData() ? CurrentStyleName() : std::string();
        bar->UpdateCombo(5, style, 0);
        bar->UpdateCombo(12, style, 0);
        bar->RefreshCombos();
        bar->UpdateCombo(2, "", size);
        bar->UpdateCombo(3, "", smc.GetTextColor());
        bar->UpdateCombo(4, "", smc.GetBackgroundColor());
    }
    if (TCustomActionList* list = ActionList()) {
        for (TVOZadezBasicCustomAction* action : list->EditorActions()) {
            // The actions may last have served another editor, so each is given this one before it
            // updates.
            action->SetEditor(this);
            if (UpdateActions) action->Update();
        }
    }
    // The handler is called last, when the masks, tool bar and actions already show the new state.
    if (OnCharacterAttrChange) OnCharacterAttrChange(*this, smc);
}

void TWPCustomRichText::UpdateClipboardState()
{
    TWPCustomRtfEdit::UpdateClipboardState();
    if (!Memo().HasData()) return;
    const uint8_t tableFlags = TextCursor().GetTableSelectionFlags();
    const bool selection = TextCursor().HasSelection(false);
    // With neither a tool bar nor an action list to show the result, the clipboard is not
    // examined.
    if (!WPToolBar() && !ActionList()) return;
    TClipboardContent content(&ClipboardData());
    bool canPaste = content.Has(TClipFormat::Vozadez) || content.Has(TClipFormat::Html) ||
                    content.Has(TClipFormat::Rtf) || content.Has(TClipFormat::Text) ||
                    content.Has(TClipFormat::UnicodeText);
    // The image is asked for last: only when no text format is there and the options do not forbid
    // pasting graphics.
    if (!canPaste && !(ClipboardOptions & OptionBit(wpcoDontPasteGraphics))) canPaste = content.HasImage();
    EnableCommand(768, 3, canPaste);
    EnableCommand(768, 2, selection);
    EnableCommand(768, 11, selection);
    EnableCommand(768, 5, selection);
    EnableCommand(768, 1, selection);
    SetCommandDown(768, 4, tableFlags & 32);
}

void TWPCustomRichText::UpdateUndoState()
{
    TWPCustomRtfEdit::UpdateUndoState();
    if (!Memo().HasData()) return;
    EnableCommand(768, 9, RTFData()->CanUndo());
    EnableCommand(768, 12, RTFData()->CanRedo());
}

void TWPCustomRichText::UpdateRulers()
{
    if (TWPCustomGutter* gutter = WPGutter()) {
        gutter->SetEditor(this);
        gutter->Refresh();
    }
    TWPCustomRuler* ruler = WPRuler();
    TWPCustomRuler* vRuler = VRuler();
    if (!ruler && !vRuler) return;
    TWPRTFDataCollection* doc = Memo().HasData() ? RTFData() : nullptr;
    TParagraph* par = doc ? TextCursor().CaretPar() : nullptr;
    // Without a caret paragraph there is no page rectangle to measure from, so the rulers get no
    // editor and their zoom and origin stay as they were.
    if (!par) {
        if (ruler) ruler->UpdateFromData(doc, nullptr, nullptr);
        if (vRuler) vRuler->UpdateFromData(doc, nullptr, nullptr);
        return;
    }
    int32_t bottom = 0, right = 0, top = 0, left = 0;
    Memo().GetPositionPageRect(par, TextCursor().CaretPos(), -1, bottom, right, top, left);
    if (ruler) {
        ruler->Zoom = Memo().ZoomFactor;
        // x() is this widget's offset in its parent, so the origin counts from the parent's left
        // edge.
        ruler->Origin = left + x();
        // The horizontal ruler takes its margin flags from wplayExtendedPageGap on, the vertical
        // one from wplayLayout on.
        ruler->MarginFlags = LayoutMode() >= wplayExtendedPageGap ? 3 : 0;
        ruler->UpdateFromData(doc, this, nullptr);
    }
    if (vRuler) {
        vRuler->Zoom = Memo().ZoomFactor;
        vRuler->Origin = top;
        vRuler->MarginFlags = LayoutMode() >= wplayLayout ? 3 : 0;
        vRuler->UpdateFromData(doc, this, nullptr);
    }
}

// --- overrides ---

void TWPCustomRichText::HandleNotification(int32_t kind, int32_t param)
{
    TWPCustomRtfEdit::HandleNotification(kind, param);
    // While notification 1 is pending the rulers are left alone.
    if (!IsNotificationPending(1) && (kind == 13 || kind == 14)) UpdateRulers();
}

void TWPCustomRichText::ReleaseRTFData()
{
    // The cursor belongs to the document, so the control must drop it before the base class
    // releases that document.
    setModeControl_->DropCursor();
    // The rulers must not keep the document that goes.
    for (TWPCustomRuler* ruler : {WPRuler(), VRuler()})
        if (ruler) ruler->UpdateFromData(nullptr, ruler->LinkedEditor(), nullptr);
    TWPCustomRtfEdit::ReleaseRTFData();
}

void TWPCustomRichText::AssignRTFData(TWPRTFDataCollection* collection)
{
    TWPCustomRtfEdit::AssignRTFData(collection);
    // Runs after the base class has taken the document; it is the counterpart of DropCursor in
    // ReleaseRTFData.
    if (collection) setModeControl_->SetCursor(&collection->Cursor());
}

void TWPCustomRichText::ActivateEditor(bool active)
{
    TWPCustomRtfEdit::ActivateEditor(active);
    // An editor being destroyed must not hand itself to its tools again.
    if (Destroying()) return;
    if (TCustomActionList* list = ActionList())
        for (TVOZadezBasicCustomAction* action : list->EditorActions()) action->SetEditor(this);
    if (TWPCustomGutter* gutter = WPGutter()) {
        gutter->SetEditor(this);
        gutter->Refresh();
    }
    UpdateRulers();
    if (TWPCustomToolCtrl* bar = WPToolBar()) bar->AttachEditor(this);
    // The search dialogs follow only a real activation; a call with false, as from ApplyFont, just
    // brings the tools up to date.
    if (active) FollowSearchDialogs();
    UpdateCharacterState();
    UpdateClipboardState();
}

TWPCustomRichText* TWPCustomRichText::EditorOrCurrent(TWPCustomRichText* editor)
{
    // The result is null as well when the current editor is not a TWPCustomRichText, so callers
    // must test it.
    return editor ? editor : dynamic_cast<TWPCustomRichText*>(CurrentEditor());
}

bool TWPCustomRichText::HasEditorOrCurrent(TWPCustomRichText* editor)
{
    return EditorOrCurrent(editor) != nullptr;
}

// --- shortcuts ---

void TWPCustomRichText::ApplyFont(const QFont& font, uint32_t color)
{
    TWPSetModeControl& smc = *setModeControl_;
    // The changes are bracketed as one update, and the catch closes the bracket before passing the
    // error on; otherwise the control would stay in its update.
    smc.BeginUpdate();
    try {
        smc.SetFontName(font.family().toStdString());
        const uint32_t bold = 1u << afsBold, italic = 1u << afsItalic, underline = 1u << afsUnderline,
                       strike = 1u << afsStrikeOut;
        uint32_t on = 0;
        if (font.bold()) on |= bold;
        if (font.italic()) on |= italic;
        if (font.underline()) on |= underline;
        if (font.strikeOut()) on |= strike;
        // All four styles are settled, not just those the font has: a bold, underlined font
        // switches italic and strike-out off. Styles outside these four stay.
        const uint32_t off = (bold | italic | underline | strike) & ~on;
        if (off) smc.ExcludeStyles(off);
        if (on) smc.IncludeStyles(on);
        if (color != kUndefinedColor) smc.SetTextColor(smc.ColorToIndex(color, true));
        // Qt gives -1 for a font sized in pixels; the text then keeps its size.
        if (font.pointSizeF() > 0) smc.SetFontSize(float(font.pointSizeF()));
    } catch (...) {
        smc.EndUpdate();
        throw;
    }
    smc.EndUpdate();
    ActivateEditor(false);
}

void TWPCustomRichText::ChangeTabStop(int32_t position, TTabKind kind, bool remove, int32_t fill, int32_t fillColor)
{
    // Positions end at 0x3FFFF, so 300000 becomes 262143. The limit applies to removal too, so a
    // tab set with a larger value is found again with that value.
    if (position >= 0x40000) position = 0x3FFFF;
    TWPSetModeControl& smc = *setModeControl_;
    smc.BeginUpdate();
    try {
        if (remove)
            DeleteTabStop(position);
        else
            AddTabStop(position, kind, fill, fillColor);
    } catch (...) {
        smc.EndUpdate();
        throw;
    }
    smc.EndUpdate();
}

}  // namespace ov
