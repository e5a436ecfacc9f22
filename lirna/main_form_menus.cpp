// The main window's menus of the document commands: printing and the document's properties in
// the File menu, and the Insert, Format and Table menus. The View menu's zoom, editing and gutter
// items are the document window's own (main_form_view.cpp).
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

#include "lirna/main_form.h"
#include "lirna/wp_actions.h"

namespace ov::lirna {

namespace {

// A null entry is a separator.
void AddItems(QMenu* menu, std::initializer_list<QAction*> items)
{
    for (QAction* item : items)
        if (item != nullptr) menu->addAction(item);
        else menu->addSeparator();
}

QMenu* AddMenu(QMenu* parent, const char* name, const char* caption)
{
    QMenu* menu = parent->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(name);
    return menu;
}

}  // namespace

void TWPMainForm::CreateDocumentMenus(QMenu* file)
{
    TWPActions& a = *wpActions_;
    for (QAction* action : a.Actions()) actions_[action->objectName().toStdString()] = action;

    if (file->objectName().isEmpty()) file->setObjectName("MFile");
    // Printing and the document's own data come after saving, before the file searches.
    const QList<QAction*> fileItems = file->actions();
    const auto tags = fileItems.indexOf(a.AInsertPMTag);
    QAction* before = tags >= 0 && tags + 1 < fileItems.size() ? fileItems[tags + 1] : nullptr;
    for (QAction* item : {static_cast<QAction*>(nullptr), a.APrint, a.AShowPreview, static_cast<QAction*>(nullptr),
                          a.ADocProperties, a.AStats}) {
        if (item != nullptr) file->insertAction(before, item);
        else file->insertSeparator(before);
    }

    // The editing commands, between the File and the View menu as in every word processor. The
    // thesaurus and the RTF code dialog are left off: nothing here provides them.
    auto editorAction = [this](const char* name) { return actions_.at(name); };
    QMenu* edit = new QMenu(QString::fromUtf8("&Edycja"), this);
    edit->setObjectName("MEdit");
    const QList<QAction*> bar = menuBar()->actions();
    const auto fileAt = bar.indexOf(file->menuAction());
    menuBar()->insertMenu(fileAt >= 0 && fileAt + 1 < bar.size() ? bar[fileAt + 1] : nullptr, edit);
    AddItems(edit, {editorAction("wpaUndo"), editorAction("wpaRedo"), nullptr, editorAction("wpaCut"),
                    editorAction("wpaCopy"), editorAction("wpaPaste"), editorAction("wpaDeleteText"), nullptr,
                    editorAction("wpaSellAll"), editorAction("wpaHideSelection"), nullptr, editorAction("wpaSearch"),
                    editorAction("wpaFindNext"), editorAction("wpaReplace")});

    QMenu* insert = menuBar()->addMenu(QString::fromUtf8("W&staw"));
    insert->setObjectName("MInsert");
    AddItems(insert, {a.AInsertSymbol, a.AInsertSymbolPause, a.AInsertSymbolHalfPause, a.AInsertSymbolParagraph, nullptr});
    AddItems(AddMenu(insert, "MFields", "Pole"), {a.AInsertPageNumber, a.AInsertPageCount, nullptr, a.AInsertDate,
                                                  a.AInsertTime, nullptr, a.AInsertFilename, a.AInsertFilenameFull,
                                                  nullptr, a.AInsertCharsCount});
    AddItems(AddMenu(insert, "MPictures", "Obraz"), {a.AInsertEmbeddedGraphic, a.AInsertLinkedGraphic});
    AddItems(insert, {nullptr, a.AInsertFile, a.AInsertBookmark, a.AInsertHyperlink, editorAction("wpaEditHyperlink"),
                      nullptr, editorAction("wpaInsertNumber")});

    QMenu* format = menuBar()->addMenu(QString::fromUtf8("&Format"));
    format->setObjectName("MFormat");
    AddItems(AddMenu(format, "MCharacter", "Znak"),
             {editorAction("wpaBold"), editorAction("wpaItalic"), editorAction("wpaUnderline"),
              editorAction("wpaStrikeout"), editorAction("wpaSuperscript"), editorAction("wpaSubscript"), nullptr,
              editorAction("wpaHidden"), editorAction("wpaProtected"), editorAction("wpaHyperlinkStyle"), nullptr,
              editorAction("wpaNorm")});
    format->addSeparator();
    AddItems(format, {a.APageSize, nullptr, a.AIndentAndSpacingDialog, editorAction("wpaParProtect"),
                      editorAction("wpaParKeep"), a.ABorderDialog, a.ATabstopDialog, a.ABulletDialog, nullptr,
                      a.AStyleSheet, a.ACurrentStyle, nullptr});
    AddItems(AddMenu(format, "MOutline", "Konspekt"),
             {editorAction("wpaIsOutline"), editorAction("wpaOutlineUp"), editorAction("wpaOutlineDown"), nullptr,
              a.aCreateLegalOutline, a.aCreateStandardOutline});

    QMenu* table = menuBar()->addMenu(QString::fromUtf8("&Tabela"));
    table->setObjectName("MTable");
    AddItems(table, {a.AInsertTable, nullptr, a.ACellTop, a.ACellCenter, a.ACellBottom, nullptr, a.aShowGridlines});
    // The grid-line tick shows the current window's view, which the Options menu may have changed.
    connect(table, &QMenu::aboutToShow, this, [this] { wpActions_->UpdateActions(); });
}

}  // namespace ov::lirna
