#include "lirna/mdi_child.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include <filesystem>

#include "engine/editor/rich_text.h"
#include "lirna/start_up.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"

namespace ov::lirna {

TWPMDIChild::TWPMDIChild(const std::string& caption, QWidget* parent)
    : QWidget(parent), editor_(new TWPRichText(this))
{
    setWindowTitle(QString::fromStdString(caption));
    editor_->setObjectName("WPRichText1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
}

std::string TWPMDIChild::FileName() const { return editor_->LastFileName(); }

bool TWPMDIChild::QuerySave()
{
    if (!editor_->GetModified()) return true;
    const std::string text = "Czy zapisać zmiany w dokumencie \"" + windowTitle().toStdString() + "\" ?";
    switch (Dialogs().MessageBox(editor_, text, kAppTitle, TMsgIcon::Question, TMsgButtons::YesNoCancel)) {
    case TMsgResult::Yes:
        if (Save) Save(*this);
        break;
    case TMsgResult::No:
        editor_->SetModified(false);
        break;
    default:
        break;
    }
    return !editor_->GetModified();
}

void TWPMDIChild::closeEvent(QCloseEvent* event)
{
    if (QuerySave())
        event->accept();
    else
        event->ignore();
}

}  // namespace ov::lirna
