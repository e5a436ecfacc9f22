// The main window and the active document: the editing actions, tool panels, View items and
// view options follow the window being edited; the Polish texts, the hint panel with the load
// progress, and the picture in the empty client area.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QStatusTipEvent>
#include <QToolButton>

#include "engine/editor/editor_action.h"
#include "engine/editor/localization_interface.h"
#include "engine/editor/rich_text.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_view.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/command_table.h"
#include "engine/ui/language_control.h"
#include "engine/ui/tool_button.h"
#include "engine/ui/tool_panel.h"
#include "platform/core/string_list.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/spell_service.h"
#include "lirna/wp_actions.h"
#include "suite/paths.h"

namespace ov::lirna {

namespace {

// The special characters "Znaki specjalne" shows: paragraph ends, line breaks, blanks, hard
// blanks and tabs.
constexpr uint32_t kSpecialCharacters =
    wpview::ShowCR | wpview::ShowNL | wpview::ShowSPC | wpview::ShowHardSPC | wpview::ShowTAB;

// The View items that act on the active window's own actions; a separator before Group items.
struct TViewItem {
    const char* Name;
    const char* Caption;
    QAction* TWPMDIChild::*Target;
    bool Checkable;
    bool Group;
};

constexpr TViewItem kViewItems[] = {
    {"PageLayout1", "Układ strony", &TWPMDIChild::ALayoutFullPage, true, false},
    {"NormalLayout1", "Normalny", &TWPMDIChild::ALayoutStandard, true, false},
    {"EditBody1", "Edycja dokumentu", &TWPMDIChild::AEditBody, true, true},
    {"EditHeader1", "Edycja nagłówka", &TWPMDIChild::AEditHeader, true, false},
    {"EditFooter1", "Edycja stopki", &TWPMDIChild::AEditFooter, true, false},
    {"Zoom1001", "Powiększenie 100%", &TWPMDIChild::AZoom100, false, true},
    {"ZoomWidth1", "Szerokość strony", &TWPMDIChild::AZoomWidth, false, false},
    {"ZoomFull1", "Cała strona", &TWPMDIChild::AZoomFull, false, false},
    {"ShowGutter1", "Pokaż margines numeracji", &TWPMDIChild::AShowGutter, true, true},
};

}  // namespace

void TWPMainForm::Localize()
{
    localization_ = std::make_unique<TWPLanguageControl>();
    localization_->LoadFromFile(TWPLanguageControl::ShippedFileName());
    localization_->SetGlobalLanguage("PL");
    localization_->SetActive(true);
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(localization_.get()));
    SetLocalizeOnCreate(true);
    LocalizeEngineStrings();
    LocalizeActionStrings();
    LocalizeDocumentCommands();
}

void TWPMainForm::LocalizeDocumentCommands()
{
    // The data holds, under "WPActions/" and a command's name, the Polish caption (C) and hint
    // (H) of a document command whose own caption is English; the hint follows the caption.
    TWPLocalizationInterface* loc = GlobalLocalization();
    if (!loc) return;
    TStringList values;
    for (QAction* action : wpActions_->Actions()) {
        values.Clear();
        int32_t charset = 0;
        if (!loc->LoadValues("WPActions/" + action->objectName().toStdString(), values, charset)) continue;
        const QString caption = QString::fromStdString(values.Values("C"));
        QString hint = QString::fromStdString(values.Values("H"));
        if (caption.isEmpty()) continue;
        if (hint.isEmpty()) hint = QString(caption).remove(u'&');
        action->setText(caption);
        action->setStatusTip(hint);
        action->setToolTip(hint);
    }
}

void TWPMainForm::CreateViewItems(QMenu* view)
{
    view->addSeparator();
    for (const TViewItem& item : kViewItems) {
        if (item.Group) view->addSeparator();
        QAction* action = AddAction(view, item.Name, item.Caption);
        action->setCheckable(item.Checkable);
        action->setEnabled(false);
    }
    actions_["PageLayout1"]->setChecked(true);
}

void TWPMainForm::BindViewItems(TWPMDIChild* child)
{
    for (const QMetaObject::Connection& connection : viewBindings_) disconnect(connection);
    viewBindings_.clear();
    for (const TViewItem& item : kViewItems) {
        QAction* action = actions_[item.Name];
        action->setEnabled(child != nullptr);
        if (child == nullptr) continue;
        QAction* target = child->*item.Target;
        action->setChecked(target->isChecked());
        // The item runs the window's action and shows its tick.
        viewBindings_.push_back(connect(action, &QAction::triggered, target, [action, target] {
            target->trigger();
            action->setChecked(target->isChecked());
        }));
        viewBindings_.push_back(
            connect(target, &QAction::changed, action, [action, target] { action->setChecked(target->isChecked()); }));
    }
}

void TWPMainForm::ApplyViewOptions()
{
    const bool grid = actions_["MGridLines"]->isChecked();
    const bool special = actions_["MSpecialChars"]->isChecked();
    for (TWPMDIChild* child : Children()) {
        TWPRichText& editor = child->WPRichText1();
        uint32_t options = editor.ViewOptions() & ~(wpview::ShowGridlines | kSpecialCharacters);
        if (grid) options |= wpview::ShowGridlines;
        if (special) options |= kSpecialCharacters;
        editor.SetViewOptions(options);
        editor.ReformatAll(true, true);
    }
}

void TWPMainForm::SetupChild(TWPMDIChild& child)
{
    TWPRichText& editor = child.WPRichText1();
    editor.SetActionList(standardActions_);
    editor.SetWPToolBar(formatPanel_);
    child.OnZoomChanged = [this](TWPMDIChild& changed) {
        if (&changed == ActiveChild()) ShowActiveZoom();
    };
    editor.OnChangeSelection = [this](TWPCustomRtfEdit&) { UpdateAutotextActions(); };
    // "<Edytuj styl...>" and "<Nowy styl...>" of the style box open the one-style dialog on the
    // paragraph's style and on a new one. "Edytuj odnośnik" and "Styl odnośnika" outside a link
    // make a new one in the program's own link dialog (its text and address); inside a link the
    // editor asks for the new address. Save as reached from the editor (the preview's button)
    // is the program's: its dialog, writers and questions; answered even when cancelled, so
    // that the editor's own dialog does not follow.
    editor.OnOpenDialog = [this](TWPCustomRtfEdit& sender, int32_t dialog, bool& result) {
        auto& rich = static_cast<TWPCustomRichText&>(sender);
        if (dialog == wpdiaSaveAs) {
            wpActions_->SaveAsFile(rich);
            result = true;
            return;
        }
        if (dialog == wpdiaEditCurrentStyle || dialog == wpdiaCreateNewStyle) {
            wpActions_->RunStyleDialog(rich, dialog == wpdiaCreateNewStyle);
            result = true;
            return;
        }
        if (dialog != wpEditHyperlink) return;
        if (rich.CurrentHyperlink() != nullptr || rich.GetReadonly()) return;
        wpActions_->InsertHyperlink(rich);
        // Answered, even when cancelled: the editor's own box is not to follow.
        result = true;
    };
    uint32_t options = editor.ViewOptions() & ~(wpview::ShowGridlines | kSpecialCharacters);
    if (actions_["MGridLines"]->isChecked()) options |= wpview::ShowGridlines;
    if (actions_["MSpecialChars"]->isChecked()) options |= kSpecialCharacters;
    editor.SetViewOptions(options);
    editor.ActivateEditor(true);
    SetupChildSpelling(child);
}

void TWPMainForm::SetActiveChild(TWPMDIChild* child, bool activate)
{
    // The window area loses its active window when the frame loses the focus; the window
    // last edited stays the one the commands work on.
    if (activate && child == nullptr) child = ActiveChild();
    if (!activate && child != ActiveChild()) return;
    TWPMDIChild* active = activate ? child : nullptr;
    if (active != nullptr) {
        TWPRichText& editor = active->WPRichText1();
        editor.SetWPToolBar(formatPanel_);
        editor.ActivateEditor(true);
    } else {
        for (TVOZadezBasicCustomAction* action : standardActions_->EditorActions()) {
            action->SetEditor(nullptr);
            action->setEnabled(false);
        }
        formatPanel_->AttachEditor(nullptr);
        // With nothing to edit the boxes show nothing, not the last document's font and size.
        // (The boxes have no meta-object of their own: the zoom box must not be taken for one.)
        for (QComboBox* combo : findChildren<QComboBox*>())
            if (auto* box = dynamic_cast<TWPComboBox*>(combo)) {
                box->setCurrentIndex(-1);
                if (box->isEditable()) box->clearEditText();
            }
        for (QToolButton* tool : formatPanel_->findChildren<QToolButton*>())
            if (auto* button = dynamic_cast<TWPToolButton*>(tool); button != nullptr && !button->IsAlignment())
                button->setChecked(false);
    }
    wpActions_->SetActiveEditor(active != nullptr ? &active->WPRichText1() : nullptr);
    if (active != nullptr) spell_->SetEditor(&active->WPRichText1());
    BindViewItems(active);
    BindMailMerge(active);
    ShowActiveZoom();
    UpdateAutotextActions();
}

void TWPMainForm::SettingsConfirmed()
{
    // Saving takes the tags from the switch: it shows the setting as confirmed.
    wpActions_->AInsertPMTag->setChecked(PageMaker_InsertTagsOnSave);
    WriteMainSettings();
    // The backup interval holds for every open document at once: one changed before a crash
    // in a window opened earlier is backed up as the setting says.
    for (TWPMDIChild* open : Children()) open->SetAutoSaveMinutes(AutoSaveTime);
    TWPMDIChild* child = ActiveChild();
    if (child == nullptr) return;
    // "ANSI" takes the Unicode option off. "Unicode" does not put it on, as opening does not:
    // the RTF writer then leaves out the code page, and the file reads back with other
    // character sets than it was saved with.
    if (CharsCode == "ANSI") child->WPRichText1().Memo().SaveOptions &= ~kUnicodeSaveOption;
    child->SetHyperlinkMode(DetectHyperlinks);
}

void TWPMainForm::ShowLoadProgress(int32_t percent)
{
    if (percent <= 0)
        hintPanel_->setText(QString::fromUtf8("Trwa otwieranie dokumentu. Inicjalizowanie konwertera..."));
    else if (percent < 100)
        hintPanel_->setText(QString::fromUtf8("Trwa otwieranie dokumentu. Wykonano %1%.").arg(percent));
    else
        hintPanel_->clear();
    // Loading holds the event loop: the text shows only if painted now.
    hintPanel_->repaint();
}

bool TWPMainForm::event(QEvent* event)
{
    // Hints of menu items and tool buttons go to the hint panel, beside the page number.
    if (event->type() == QEvent::StatusTip) {
        hintPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TWPMainForm::CreateBackground()
{
    background_ = new QLabel(mdiArea_->viewport());
    background_->setObjectName("IBG_OV");
    background_->setPixmap(QPixmap(QString::fromStdString(ProgramFolder() + "/lirna/background.png")));
    background_->adjustSize();
    background_->lower();
    PlaceBackground();
}

void TWPMainForm::PlaceBackground()
{
    if (background_ == nullptr) return;
    // Near the bottom right corner of the window, clear of the status bar.
    const QPoint corner(width() - background_->width() - 40, height() - background_->height() - 90);
    background_->move(mdiArea_->viewport()->mapFrom(this, corner));
    background_->lower();
}

void TWPMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceBackground();
}

}  // namespace ov::lirna
