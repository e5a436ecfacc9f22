// The main window's autotext tool bar: "Nowy..." stores the active editor's selection, the
// drop-down lists the stored entries and inserts the one chosen.
#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "engine/editor/rich_text.h"
#include "lirna/autotext.h"
#include "lirna/main_form.h"
#include "lirna/wp_actions.h"
#include "platform/core/memory_stream.h"
#include "platform/qt/common_dialogs.h"

namespace ov::lirna {

// Call this once wpActions_ exists, because the closing UpdateAutotextActions reads the active
// editor through it.
void TWPMainForm::CreateAutotextActions(QToolBar* bar)
{
    AAutotekstNew = new QAction(QString::fromUtf8("Nowy..."), this);
    AAutotekstNew->setObjectName("AAutotekstNew");
    AAutotekstNew->setToolTip(QString::fromUtf8("Dodaje zaznaczony tekst do bazy autotekstu"));
    AAutotekstNew->setStatusTip(AAutotekstNew->toolTip());
    connect(AAutotekstNew, &QAction::triggered, this, [this] { NewAutotext(); });
    AAutotekst = new QAction(QString::fromUtf8("Wybierz pozycję autotekstu..."), this);
    AAutotekst->setObjectName("AAutotekst");
    PMAutotekst = new QMenu(this);
    PMAutotekst->setObjectName("PMAutotekst");
    // The list is rebuilt at each opening, so entries stored since the last one appear without any
    // notification.
    connect(PMAutotekst, &QMenu::aboutToShow, this, [this] { FillAutotextMenu(); });
    actions_["AAutotekstNew"] = AAutotekstNew;
    actions_["AAutotekst"] = AAutotekst;
    bar->addAction(AAutotekstNew);
    bar->addAction(AAutotekst);
    // The tool bar makes the button when the action is added, so this lookup must follow
    // addAction.
    auto* button = static_cast<QToolButton*>(bar->widgetForAction(AAutotekst));
    button->setObjectName("TBAutotekstSelect");
    button->setMenu(PMAutotekst);
    button->setPopupMode(QToolButton::InstantPopup);
    UpdateAutotextActions();
}

// Both actions must already exist, as neither pointer is checked.
void TWPMainForm::UpdateAutotextActions()
{
    TWPCustomRtfEdit* editor = wpActions_->ActiveEditor();
    AAutotekstNew->setEnabled(editor != nullptr && editor->HasSelection());
    AAutotekst->setEnabled(editor != nullptr);
}

void TWPMainForm::FillAutotextMenu()
{
    // Clearing deletes the old items, which the menu owns, along with their connections. If
    // reading the titles then throws, the menu stays empty.
    PMAutotekst->clear();
    std::vector<std::string> titles;
    try {
        GetAutotextTitles(&titles);
    } catch (const std::exception& e) {
        Dialogs().MessageBox(this, e.what(), "Autotekst", TMsgIcon::Error);
        return;
    }
    for (const std::string& title : titles) {
        // "&" in a title is shown, not taken as the item's key.
        QAction* item = PMAutotekst->addAction(QString::fromStdString(title).replace('&', "&&"));
        // The title is captured by value because the vector is gone when the item is chosen. It is
        // also the undoubled text: an entry "A&B" has the caption "A&&B" but is looked up as
        // "A&B".
        connect(item, &QAction::triggered, this, [this, title] { InsertAutotext(title); });
    }
}

void TWPMainForm::NewAutotext()
{
    TWPCustomRtfEdit* editor = wpActions_->ActiveEditor();
    // The enabled state dates from the last UpdateAutotextActions call, so the selection is tested
    // again here.
    if (editor == nullptr || !editor->HasSelection()) return;
    try {
        TMemoryStream stream;
        // A false result ends the command without a message; only exceptions reach the box below.
        if (!editor->SaveSelectionToStream(stream, editor->TextSaveFormat())) return;
        AddAutotext(this, ProposedAutotextTitle(editor->SelText()), stream.Bytes());
    } catch (const std::exception& e) {
        Dialogs().MessageBox(this, e.what(), "Autotekst", TMsgIcon::Error);
    }
}

void TWPMainForm::InsertAutotext(const std::string& title)
{
    TWPCustomRtfEdit* editor = wpActions_->ActiveEditor();
    if (editor == nullptr) return;
    try {
        // The qualification is needed: inside the class the plain name finds this one-argument
        // member, which hides the namespace function.
        ov::lirna::InsertAutotext(*editor, title);
    } catch (const std::exception& e) {
        Dialogs().MessageBox(this, e.what(), "Autotekst", TMsgIcon::Error);
    }
    // This also runs after a failed insertion, so typing continues in the document once the
    // message is closed.
    editor->setFocus();
}

}  // namespace ov::lirna
