// TRecent: list, file and menu.
#include "suite/recent.h"

#include "platform/core/atomic_file.h"
#include "platform/qt/common_dialogs.h"
#include "platform/sys/special_folders.h"
#include "suite/paths.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <sys/stat.h>

namespace ov {

namespace {

bool FileExists(const std::string& path)
{
    struct stat st { };
    return stat(path.c_str(), &st) == 0;
}

void ShowMessageBox(const std::string& text)
{
    Dialogs().MessageBox(nullptr, text, QApplication::applicationName().toStdString(), TMsgIcon::None,
                         TMsgButtons::Ok);
}

}  // namespace

TRecent::TRecent(QMenu* menu, const std::string& fileName)
    : menu_(menu),
      fileName_(fileName.empty() ? GetSettingsPath(CSIDL_APPDATA, ExecutableBaseName() + "_recent.sto") : fileName)
{
    OnMessage = ShowMessageBox;
    Load();
    BuildMenu();
}

TRecent::~TRecent()
{
    if (menu_) qDeleteAll(menu_->actions());  // their clicks would reach this list
    try {
        Save();
    } catch (...) {
        // Losing the list is better than failing while the program ends.
    }
}

void TRecent::Load()
{
    if (!FileExists(fileName_)) return;
    try {
        list_.LoadFromFile(fileName_);
    } catch (const std::exception&) {
        // An unreadable list starts empty, as far as it was read.
    }
}

void TRecent::Save() const
{
    WriteFileAtomically(fileName_, list_.GetText());
}

void TRecent::AddFile(const std::string& fileName)
{
    const int32_t at = list_.IndexOf(fileName);
    if (at >= 0) list_.Delete(at);
    list_.Insert(0, fileName);
    while (list_.Count() > MaxCount) list_.Delete(list_.Count() - 1);
    BuildMenu();
}

void TRecent::ClearList()
{
    list_.Clear();
    BuildMenu();
}

void TRecent::OpenEntry(const std::string& fileName)
{
    if (!OnOpen) return;
    const int32_t at = list_.IndexOf(fileName);
    if (at < 0) return;
    if (!FileExists(fileName)) {
        if (OnMessage) OnMessage("Wskazany plik nie istnieje.");
        list_.Delete(list_.IndexOf(fileName));
        BuildMenu();
        return;
    }
    OnOpen(fileName, true, false);
}

const TStringList& TRecent::Files() const
{
    return list_;
}

const std::string& TRecent::FileName() const
{
    return fileName_;
}

void TRecent::BuildMenu()
{
    if (menu_ == nullptr) return;
    // An entry may be rebuilding the menu from inside its own click, so the old actions
    // are only detached here and deleted once the click is over.
    for (QAction* action : menu_->actions()) {
        menu_->removeAction(action);
        action->deleteLater();
    }
    menu_->menuAction()->setVisible(list_.Count() > 0);
    for (int32_t i = 0; i < list_.Count(); ++i) {
        const std::string name = list_[i];
        QString caption = QString::fromStdString(name);
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* entry = menu_->addAction(caption);
        QObject::connect(entry, &QAction::triggered, entry, [this, name] { OpenEntry(name); });
    }
    if (list_.Count() > 0) {
        menu_->addSeparator();
        QAction* clear = menu_->addAction(QString::fromUtf8("Wyczyść listę"));
        QObject::connect(clear, &QAction::triggered, clear, [this] { ClearList(); });
    }
}

}  // namespace ov
