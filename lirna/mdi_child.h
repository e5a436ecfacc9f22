// TWPMDIChild: one document's window inside the main window, holding its editor.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace ov {
class TWPRichText;
}

namespace ov::lirna {

class TWPMDIChild : public QWidget {
public:
    // Caption: the file name without folder, or "Bez nazwy N" for a new document.
    TWPMDIChild(const std::string& caption, QWidget* parent = nullptr);

    TWPRichText& WPRichText1() const { return *editor_; }
    // The editor's file name with its folder; empty for a new document.
    std::string FileName() const;

    // Asks whether to save a modified document: Yes saves (Save), No drops the changes. True
    // when the window may close, i.e. the document is no longer modified.
    bool QuerySave();
    // The save command; a window without one cannot save, and Yes keeps it open.
    std::function<bool(TWPMDIChild&)> Save;

    // Autosave every Minutes while modified; 0 or less turns it off.
    void SetAutoSaveMinutes(double minutes);
    // Writes the modified document in the native format to BackupFileName (made on the first
    // write): into a file beside it, renamed over it when complete, so that a failed write
    // keeps the last good copy. The modified flag stays. False when the write failed.
    bool AutoSave();
    const std::string& BackupFileName() const { return backupFileName_; }
    // The backup copy this window was restored from. It stays until the window writes its own
    // backup, is saved or is closed, so a crash before then loses nothing.
    void SetRestoredBackup(const std::string& fileName) { restoredBackup_ = fileName; }
    const std::string& RestoredBackup() const { return restoredBackup_; }
    // The document was written: the backup it was restored from has nothing left to keep.
    void DocumentSaved();
    // The document has a new name: the caption shows it without folder, and a backup already
    // written moves to a name made of the new caption.
    void FileNameChanged();
    // Caption + "." + the local time as "YYYY-MM-DD-HH-NN-SS-ZZZ" + ".bak" in the per-user folder.
    static std::string GetAutoSaveFileName(const std::string& caption);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void DropRestoredBackup();

    TWPRichText* editor_;
    class QTimer* autoSaveTimer_;
    std::string backupFileName_;
    std::string restoredBackup_;
};

}  // namespace ov::lirna
