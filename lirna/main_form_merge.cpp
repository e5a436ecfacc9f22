// The main window's mail-merge commands and the tool bar's record navigator, on the active
// document window's data.
#include <QAction>
#include <QToolBar>

#include <filesystem>

#include "engine/editor/rich_text.h"
#include "engine/model/rtf_variables.h"
#include "lirna/db_navigator.h"
#include "lirna/mail_merge_panel.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"
#include "platform/qt/common_dialogs.h"

namespace ov::lirna {

void TWPMainForm::CreateMailMergeCommands()
{
    QToolBar* bar = ToolBar("TBMailMerge");
    bar->addSeparator();
    dbNav_ = new TDBNavigator(bar);
    bar->addWidget(dbNav_);
    dbStatus_ = new TDBStatus(bar);
    bar->addWidget(dbStatus_);

    connect(actions_["MMMLoad"], &QAction::triggered, this, [this] {
        TWPMDIChild* child = ActiveChild();
        if (child == nullptr) return;
        TFileQuestion question;
        question.Title = "Źródło danych";
        question.Filter = "Dokumenty|*.rtf;*.htm;*.html;*.txt;*.wpt;*.odt;*.doc;*.docx|Wszystkie pliki|*.*";
        const std::optional<std::string> file = Dialogs().OpenFile(this, question);
        if (file && child->LoadMailMergeData(*file)) child->PanelDB->show();
    });
    connect(actions_["MMMSelect"], &QAction::triggered, this, [this] {
        TWPMDIChild* child = ActiveChild();
        if (child == nullptr) return;
        if (child->MailMergeDataOpen())
            child->PanelDB->show();
        else
            Dialogs().MessageBox(this, "Proszę załadować źródło danych.", kAppTitle, TMsgIcon::Information);
    });
    QAction* show = actions_["MMMShow"];
    show->setCheckable(true);
    connect(show, &QAction::triggered, this, [this](bool checked) {
        if (TWPMDIChild* child = ActiveChild()) child->SetShowMergedData(checked);
    });
}

void TWPMainForm::BindMailMerge(TWPMDIChild* child)
{
    for (const char* name : {"MMMLoad", "MMMSelect", "MMMShow"}) actions_[name]->setEnabled(child != nullptr);
    actions_["MMMShow"]->setChecked(child != nullptr && child->ShowMergedData());
    dbNav_->SetDataSource(child != nullptr ? &child->dsMT : nullptr);
    dbStatus_->SetDataSource(child != nullptr ? &child->dsMT : nullptr);
}

void TWPMainForm::LoadStoredMergeData(TWPMDIChild& child, const std::string& documentName)
{
    std::string stored;
    child.WPRichText1().RTFVariables().GetText("DBFileName", stored);
    if (stored.empty()) return;
    // Any relative name, not only a bare one, is the document's neighbour: the folder the
    // program was started in has nothing to do with it.
    std::filesystem::path data(stored);
    if (data.is_relative()) data = std::filesystem::path(documentName).parent_path() / data;
    // The letter shows what its file holds: the values of the record it was saved on.
    if (!child.LoadMailMergeData(data.lexically_normal().string(), false)) return;
    QAction* tick = actions_["MTBMailMerge"];
    if (!tick->isChecked()) tick->trigger();
}

}  // namespace ov::lirna
