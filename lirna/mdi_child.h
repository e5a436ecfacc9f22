// TWPMDIChild: one document's window inside the main window, holding its editor.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/editor/mm_data_provider.h"
#include "platform/core/data_set.h"
#include "platform/core/memory_table.h"

class QAction;
class QLabel;
class QSplitter;

namespace ov {
class TWPGutter;
class TWPRichText;
class TWPRuler;
class TWPVertRuler;
}

namespace ov::lirna {

class TWPMDIChild : public QWidget {
public:
    // Caption: the file name without folder, or "Bez nazwy N" for a new document.
    TWPMDIChild(const std::string& caption, QWidget* parent = nullptr);

    TWPRichText& WPRichText1() const { return *editor_; }
    // The editor's file name with its folder; empty for a new document.
    std::string FileName() const;

    // The answer to the save question: the document is saved (or was not modified), its
    // changes are to be dropped, or the window stays (Cancel, or a save that failed or was
    // cancelled).
    enum class TSaveAnswer { Saved, Drop, Keep };
    // Asks whether to save a modified document; Yes saves (Save), and a failure is shown, never
    // raised. No changes nothing yet: the changes go only when the window really closes.
    TSaveAnswer AskToSave();
    // AskToSave for closing this window alone: No drops the changes at once. True when the
    // window may close, i.e. the document is no longer modified.
    bool QuerySave();
    // The save command; a window without one cannot save, and Yes keeps it open.
    std::function<bool(TWPMDIChild&)> Save;

    // Spelling (mdi_child_spell.cpp). While SpellActive is set, the editor marks every word
    // that IsWordCorrect refuses; the editor's start-spell-check modes set it (2) and clear it
    // (3), and mode 0 asks for the spell-check dialog through OnSpellDialog.
    bool SpellActive = false;
    std::function<bool(const std::u16string& word)> IsWordCorrect;
    std::function<void(TWPMDIChild&)> OnSpellDialog;
    // Told when the check goes on, before any word is checked.
    std::function<void()> OnSpellStart;
    // With SpellActive set: the marks go and every word is checked again.
    void RestartSpellCheck();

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
    // A restored document's caption ends with kRecoveredMark until it gets a name of its own,
    // so that the user sees this is a copy, not the file itself.
    static constexpr const char* kRecoveredMark = " (kopia odzyskana)";
    void ShowAsRecovered(const std::string& caption);
    // The caption without the recovered mark: the document's name as the backups carry it.
    std::string DocumentCaption() const;
    // The document was written: its backup and the one it was restored from have nothing left
    // to keep.
    void DocumentSaved();
    // The document has a new name: the caption shows it without folder, and a backup already
    // written moves to a name made of the new caption.
    void FileNameChanged();
    // Caption + "." + the local time as "YYYY-MM-DD-HH-NN-SS-ZZZ" + ".bak" in the per-user folder.
    static std::string GetAutoSaveFileName(const std::string& caption);

    // The view (mdi_child_view.cpp): rulers, gutter, the banner over a header or footer being
    // edited, and the window's own layout, zoom and editing actions.
    TWPRuler* WPRuler1 = nullptr;
    TWPVertRuler* WPVertRuler1 = nullptr;
    TWPGutter* WPGutter1 = nullptr;
    QWidget* InfoPanel = nullptr;
    QLabel* LInfo = nullptr;
    QAction* ALayoutFullPage = nullptr;
    QAction* ALayoutStandard = nullptr;
    QAction* ALayoutStandardBreak = nullptr;
    QAction* AShowGutter = nullptr;
    QAction* AZoomWidth = nullptr;
    QAction* AZoom100 = nullptr;
    QAction* AZoomFull = nullptr;
    QAction* AEditBody = nullptr;
    QAction* AEditHeader = nullptr;
    QAction* AEditFooter = nullptr;
    // 0 standard, 3 standard with page breaks, 7 full page; remembered for the next window.
    void SetLayoutMode(int32_t mode);
    // The remembered layout: full page or standard; any other value leaves the window's.
    void ApplyStoredLayout();
    // Links: clickable and underlined, and typed or loaded addresses become links (on); or
    // plain text (off).
    void SetHyperlinkMode(bool on);
    bool HyperlinkMode() const { return hyperlinkMode_; }
    // Told when the editor's zoom changed (the main window's zoom box shows it).
    std::function<void(TWPMDIChild&)> OnZoomChanged;

    // Mail merge (mdi_child_merge.cpp): the records of the first table of another document,
    // their source, the provider that fills the editor's merge fields from the current record,
    // and the panel listing the fields beside the document (hidden until asked for).
    std::unique_ptr<TMemoryTable> tabMT;
    TDataSource dsMT;
    TWPMMDataProvider mmMT;
    class TMailMergePanel* PanelDB = nullptr;
    QSplitter* SplitterDB = nullptr;
    // Reads the document's first table into the records (each message of a failure shown
    // here); the data loaded before stays when it fails. The document's variable DBFileName
    // names the file from then on. False when nothing was loaded. The fields take the first
    // record; without fillFields (a letter being opened) they keep the values they hold, and
    // the records stand at the first one whose values they are, or at none.
    bool LoadMailMergeData(const std::string& fileName, bool fillFields = true);
    bool MailMergeDataOpen() const { return tabMT != nullptr && tabMT->Active(); }
    // A merge field of the column at the insertion point, showing the current record's value;
    // an empty name asks for a column to be chosen.
    void InsertMergeField(const std::string& fieldName);
    // "Pokaż pola": on, the fields show the records' values and cannot take new paragraphs;
    // off, they show the columns' names. The markers show on the screen in both and never on
    // paper. A new window is on.
    void SetShowMergedData(bool on);
    bool ShowMergedData() const { return showMergedData_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Removes this window's backup and the one it was restored from.
    void DropBackups();
    void DropRestoredBackup();
    void BuildView();
    void BuildMergePanel();
    void ShowEditedText();
    void EditorKeyDown(uint16_t& key, uint16_t shift);
    void WireSpelling();
    // The merge callback while the records stand at none: the letter's own values come back.
    void KeepOwnValues(TWPMMInsertTextContents& contents, bool& done);
    bool hyperlinkMode_ = false;
    bool showMergedData_ = true;
    // The values the fields showed (by pair number) when their names were shown instead, while
    // the letter holds no record's values.
    std::map<int32_t, std::u16string> ownValues_;

    TWPRichText* editor_;
    class QTimer* autoSaveTimer_;
    std::string backupFileName_;
    std::string restoredBackup_;
};

}  // namespace ov::lirna
