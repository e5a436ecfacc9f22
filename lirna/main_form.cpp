#include "lirna/main_form.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <filesystem>

#include "engine/editor/rich_text.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"
#include "platform/qt/common_dialogs.h"
#include "suite/command_line.h"

namespace ov::lirna {

TWPMainForm::TWPMainForm()
    : mdiArea_(new QMdiArea(this))
{
    setWindowTitle(kAppTitle);
    setCentralWidget(mdiArea_);
    resize(1024, 700);
}

void TWPMainForm::SetStartFiles(const std::vector<std::string>& files) { startFiles_ = files; }

void TWPMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (startFilesOpened_) return;
    startFilesOpened_ = true;
    QTimer::singleShot(0, this, [this] {
        for (const std::string& file : startFiles_) CreateMDIChild(file);
    });
}

void TWPMainForm::QueueParamLine(const std::string& line)
{
    QTimer::singleShot(0, this, [this, line] { OpenParamLine(line); });
}

void TWPMainForm::OpenParamLine(const std::string& line)
{
    std::string token;
    std::string_view rest = GetNextParam(line, token);  // the program
    while (true) {
        rest = GetNextParam(rest, token);
        if (token.empty()) break;
        CreateMDIChild(token);
    }
}

TWPMDIChild* TWPMainForm::CreateMDIChild(const std::string& fileName)
{
    const std::string caption = fileName.empty() ? "Bez nazwy " + std::to_string(++untitledCount_)
                                                 : std::filesystem::path(fileName).filename().string();
    auto* child = new TWPMDIChild(caption);
    if (!fileName.empty()) {
        bool loaded = false;
        try {
            loaded = child->WPRichText1().LoadFromFile(fileName);
        } catch (const std::exception&) {
            loaded = false;
        }
        if (!loaded) {
            delete child;
            Dialogs().MessageBox(this, "Nie można otworzyć pliku \"" + fileName + "\".", kAppTitle, TMsgIcon::Error);
            return nullptr;
        }
        child->WPRichText1().SetModified(false);
    }
    QMdiSubWindow* window = mdiArea_->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    return child;
}

std::vector<TWPMDIChild*> TWPMainForm::Children() const
{
    std::vector<TWPMDIChild*> children;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = dynamic_cast<TWPMDIChild*>(window->widget())) children.push_back(child);
    return children;
}

void TWPMainForm::closeEvent(QCloseEvent* event)
{
    // Every document answers the save question before the program ends; one that stays open
    // keeps the program running.
    for (TWPMDIChild* child : Children())
        if (!child->QuerySave()) {
            event->ignore();
            return;
        }
    event->accept();
}

}  // namespace ov::lirna
