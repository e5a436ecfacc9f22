#include "lirna/wp_actions.h"
#include "lirna/wp_popup_menu.h"

#include <QAction>

#include "engine/editor/rich_text.h"
#include "suite/store.h"

namespace ov::lirna {

namespace {

QAction* MakeAction(QObject* owner, const char* name, const char* caption, const QKeySequence& keys = {})
{
    auto* action = new QAction(QString::fromUtf8(caption), owner);
    action->setObjectName(name);
    action->setShortcut(keys);
    return action;
}

}  // namespace

TWPActions::TWPActions()
    : ASaveFile(MakeAction(this, "ASaveFile", "Zapisz", QKeySequence("Ctrl+S"))),
      ASaveAsFile(MakeAction(this, "ASaveAsFile", "Zapisz jako...", QKeySequence("Ctrl+Shift+S"))),
      AInsertPMTag(MakeAction(this, "AInsertPMTag", "Wstaw tagi PM podczas zapisu"))
{
    setObjectName("WPActions");
    AInsertPMTag->setCheckable(true);
    AInsertPMTag->setChecked(StoreReadBool("PageMaker_InsertTagsOnSave", "main", false));
    connect(ASaveFile, &QAction::triggered, this, [this] {
        if (activeEditor_) SaveFile(*activeEditor_);
    });
    connect(ASaveAsFile, &QAction::triggered, this, [this] {
        if (activeEditor_) SaveAsFile(*activeEditor_);
    });
    connect(AInsertPMTag, &QAction::toggled, this,
            [](bool on) { StoreWriteBool(on, "PageMaker_InsertTagsOnSave", "main"); });
    UpdateActions();
    PM = std::make_unique<TWPPopupMenu>(*this);
}

TWPActions::~TWPActions() = default;

TWPCustomRichText* TWPActions::ActiveEditor() const { return activeEditor_; }

void TWPActions::SetActiveEditor(TWPCustomRichText* editor)
{
    activeEditor_ = editor;
    UpdateActions();
}

void TWPActions::UpdateActions()
{
    const bool hasEditor = !activeEditor_.isNull();
    for (QAction* action : {ASaveFile, ASaveAsFile, AInsertPMTag}) action->setEnabled(hasEditor);
}

TSaveSettings TWPActions::Settings() const
{
    TSaveSettings settings;
    settings.PageMaker_InsertTagsOnSave = AInsertPMTag->isChecked();
    return settings;
}

TSaveServices TWPActions::Services() const
{
    TSaveServices services;
    services.AddRecent = AddRecent;
    return services;
}

bool TWPActions::SaveFile(TWPCustomRichText& editor)
{
    const bool saved = lirna::SaveFile(editor, Settings(), Services());
    if (saved && OnSaved) OnSaved(editor);
    return saved;
}

bool TWPActions::SaveAsFile(TWPCustomRichText& editor)
{
    const bool saved = SaveFileAs(editor, Settings(), Services());
    if (saved && OnSaved) OnSaved(editor);
    return saved;
}

}  // namespace ov::lirna
