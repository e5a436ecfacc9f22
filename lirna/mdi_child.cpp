#include "lirna/mdi_child.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "engine/editor/rich_text.h"
#include "engine/model/page_sizes.h"
#include "engine/model/text_header.h"
#include "lirna/start_up.h"
#include "platform/core/file_stream.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/sys/special_folders.h"
#include "suite/paths.h"
#include "platform/qt/system_error_text.h"

namespace ov::lirna {

namespace {

// A document of a Polish user is A4 with margins of 2 cm, the page the rulers start from; the
// defaults stay, so a file that names no page (text, a cleared document) gets it too.
void UseA4Page(TTextHeader& header)
{
    header.SetDefaultPageSize(wp_DinA4);
    constexpr int32_t kTwoCm = 1134;
    header.DefaultLeftMargin = header.DefaultRightMargin = kTwoCm;
    header.DefaultTopMargin = header.DefaultBottomMargin = kTwoCm;
    header.ResetToDefaults();
}

}  // namespace

TWPMDIChild::TWPMDIChild(const std::string& caption, QWidget* parent)
    : QWidget(parent), editor_(new TWPRichText(this)), autoSaveTimer_(new QTimer(this))
{
    autoSaveTimer_->setObjectName("TimAutoSave");
    connect(autoSaveTimer_, &QTimer::timeout, this, [this] { AutoSave(); });
    setWindowTitle(QString::fromStdString(caption));
    editor_->setObjectName("WPRichText1");
    UseA4Page(editor_->Header());
    BuildView();
    WireSpelling();
}

std::string TWPMDIChild::FileName() const { return editor_->LastFileName(); }

TWPMDIChild::TSaveAnswer TWPMDIChild::AskToSave()
{
    if (!editor_->GetModified()) return TSaveAnswer::Saved;
    // The question is about the document: the body shows while it is asked, and is what is saved.
    editor_->SetWorkOnText(0);
    const std::string text = "Czy zapisać zmiany w dokumencie \"" + windowTitle().toStdString() + "\" ?";
    switch (Dialogs().MessageBox(editor_, text, kAppTitle, TMsgIcon::Question, TMsgButtons::YesNoCancel)) {
    case TMsgResult::Yes:
        // The question comes from a close or the program's end: a failure of the save must not
        // leave it, or the window and every other one would go with their changes.
        try {
            if (Save) Save(*this);
        } catch (const std::exception& error) {
            Dialogs().MessageBox(this, "Nie można zapisać dokumentu \"" + windowTitle().toStdString() + "\".\n" +
                                           UserFailureReason(error.what()),
                                 kAppTitle, TMsgIcon::Error);
        }
        return editor_->GetModified() ? TSaveAnswer::Keep : TSaveAnswer::Saved;
    case TMsgResult::No:
        return TSaveAnswer::Drop;
    default:
        return TSaveAnswer::Keep;
    }
}

bool TWPMDIChild::QuerySave()
{
    switch (AskToSave()) {
    case TSaveAnswer::Saved:
        return true;
    case TSaveAnswer::Drop:
        editor_->SetModified(false);
        return true;
    case TSaveAnswer::Keep:
        break;
    }
    return false;
}

void TWPMDIChild::closeEvent(QCloseEvent* event)
{
    if (!QuerySave()) {
        event->ignore();
        return;
    }
    event->accept();
    autoSaveTimer_->stop();
    // The document is saved or its changes dropped: its backups have nothing left to keep.
    DropBackups();
}

void TWPMDIChild::DocumentSaved()
{
    // A backup older than the saved file would bring back less than the file after a crash.
    DropBackups();
}

void TWPMDIChild::DropBackups()
{
    if (!backupFileName_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(backupFileName_, ignored);
        // The next change's backup is named after the caption it then has.
        backupFileName_.clear();
    }
    DropRestoredBackup();
}

void TWPMDIChild::DropRestoredBackup()
{
    if (restoredBackup_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(restoredBackup_, ignored);
    restoredBackup_.clear();
}

void TWPMDIChild::SetAutoSaveMinutes(double minutes)
{
    if (minutes <= 0) {
        autoSaveTimer_->stop();
        return;
    }
    autoSaveTimer_->start(static_cast<int>(minutes * 60 * 1000));
}

void TWPMDIChild::ShowAsRecovered(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption + kRecoveredMark));
}

std::string TWPMDIChild::DocumentCaption() const
{
    const std::string caption = windowTitle().toStdString();
    const std::string_view mark = kRecoveredMark;
    return caption.ends_with(mark) ? caption.substr(0, caption.size() - mark.size()) : caption;
}

std::string TWPMDIChild::GetAutoSaveFileName(const std::string& caption)
{
    const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd-HH-mm-ss-zzz").toStdString();
    return GetSettingsPath(CSIDL_APPDATA, caption + "." + stamp + ".bak");
}

namespace {

// Writes the document in the native format straight into the file, with no copy of it in
// memory, and flushes it to the disk; false on any failure. The file is the owner's alone.
bool WriteDurably(TWPCustomRtfEdit& editor, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    TFileStream file(path, TFileMode::fmOpenWrite);
    if (!editor.SaveToStream(file, "WPT")) return false;
    file.Flush();
    return true;
}

}  // namespace

bool TWPMDIChild::AutoSave()
{
    if (!editor_->GetModified()) return true;
    if (backupFileName_.empty()) backupFileName_ = GetAutoSaveFileName(DocumentCaption());
    const std::string partial = backupFileName_ + ".part";
    bool written = false;
    try {
        written = WriteDurably(*editor_, partial);
    } catch (const std::exception&) {
        written = false;
    }
    std::error_code error;
    if (written) std::filesystem::rename(partial, backupFileName_, error);
    if (written && !error) {
        // This window's own copy now holds everything the restored one did.
        DropRestoredBackup();
        return true;
    }
    std::filesystem::remove(partial, error);
    // One box at a time: a timer firing again while the first is open adds none.
    static bool showing = false;
    if (!showing) {
        showing = true;
        Dialogs().MessageBox(this, "Nie można zapisać kopii zapasowej \"" + backupFileName_ + "\".", kAppTitle,
                             TMsgIcon::Error);
        showing = false;
    }
    return false;
}

}  // namespace ov::lirna
