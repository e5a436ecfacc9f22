// TWPMainForm: Lirna's main window, an MDI frame holding the document windows.
#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lirna/main_settings.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace ov {
class TCustomActionList;
class TWPCustomRichText;
class TRecent;
class TWPLanguageControl;
class TWPToolPanel;
}

namespace ov::lirna {

class TDBNavigator;
class TDBStatus;
class TWPActions;
class TWPMDIChild;
class TSpellService;

// The maker's home page, opened by "Odwiedź stronę sieciową Orvella".
inline constexpr const char* kHomePageUrl = "https://www.orvella.pl";

// The settings of section "main" are the form's own fields (TMainSettings).
class TWPMainForm : public QMainWindow, public TMainSettings {
public:
    TWPMainForm();
    ~TWPMainForm() override;

    // Files named on the first start's command line, opened once the window shows.
    void SetStartFiles(const std::vector<std::string>& files);
    const std::vector<std::string>& StartFiles() const { return startFiles_; }
    // A second start's command line, handled after the current event like a posted message:
    // each file it names opens in a window of its own.
    void QueueParamLine(const std::string& line);

    // A new document window, empty when FileName is empty or names no file, else with the file
    // loaded through the native reader (".wpt" and backups) or the chain of fallbacks. A file
    // that fails to load leaves the window open and untitled. ShowMessages allows the question
    // about missing converters; IsRecovery restores a backup copy under its old caption.
    TWPMDIChild* OpenDocument(const std::string& fileName, bool showMessages, bool isRecovery);
    // OpenDocument with messages, as the commands open files.
    TWPMDIChild* CreateMDIChild(const std::string& fileName) { return OpenDocument(fileName, true, false); }
    // Opens every backup copy left in the per-user folder, as the first activation does.
    void RecoverBackups();
    // The document commands, bound to the active document window's editor.
    TWPActions& WPActions() const { return *wpActions_; }
    // The document windows in the order they were made.
    std::vector<TWPMDIChild*> Children() const;
    QMdiArea* MDIArea() const { return mdiArea_; }
    // The active document window, null when none.
    TWPMDIChild* ActiveChild() const;

    // A menu command by its object name ("MNew", "MExit", ...), null when there is none.
    QAction* Action(const std::string& name) const;
    // A tool bar by its name ("TBStandard", "TBFormat1", ...).
    QToolBar* ToolBar(const std::string& name) const;
    QComboBox* CBScale() const { return cbScale_; }
    QLabel* PagePanel() const { return pagePanel_; }
    TRecent& Recent() const { return *recent_; }

    // A new document window joins the frame: its editor gets the editing actions, the format
    // tool panel and the view options of the "Opcje" menu.
    void SetupChild(TWPMDIChild& child);
    // The active document window changed: the editing actions, the format tool panel, the View
    // menu's layout and editing items and the zoom box follow it (Activate false: it went).
    void SetActiveChild(TWPMDIChild* child, bool activate);
    // Shows a document's load progress in the hint panel: 0 the converter starting, 1-99 the
    // percentage done, 100 or more clears it.
    void ShowLoadProgress(int32_t percent);
    // The settings dialog was confirmed: every key goes to section "main", and the active
    // window takes the Unicode choice and the link detection (the others keep theirs).
    void SettingsConfirmed();
    // The zoom box shows the active editor's zoom.
    void ShowActiveZoom();
    // Autotext: "Nowy..." is enabled while the active editor has a selection, the drop-down
    // while there is an active editor; InsertAutotext puts the stored entry at its insertion
    // point.
    void UpdateAutotextActions();
    void InsertAutotext(const std::string& title);
    QAction* AAutotekstNew = nullptr;
    QAction* AAutotekst = nullptr;
    QMenu* PMAutotekst = nullptr;
    // A loaded document names its mail-merge data in the variable DBFileName (a relative name
    // from the document's folder): the data loads and the mail-merge tool bar shows.
    void LoadStoredMergeData(TWPMDIChild& child, const std::string& documentName);
    // The mail-merge tool bar's record navigator and record status, on the active window's data.
    TDBNavigator* DBNav() const { return dbNav_; }
    TDBStatus* DBStatus() const { return dbStatus_; }
    // The text of a file for the search in files, as UTF-8: a PDF's through the PDF extractor;
    // any other file loaded as opening loads it and written as code-page 1250 text; a file no
    // reader takes, its bytes (taken as code page 1250 unless they are UTF-8).
    void ExtractText(const std::string& fileName, std::string& text);
    // The search in files, opening what it finds without messages.
    void FindInFiles();
    // The statistics window for an editor (what the statistics command runs).
    void ShowStatistics(TWPCustomRichText& editor);
    // The "Okno" menu: the arrangement commands, then one item per document window under its
    // caption, the active one ticked.
    void FillWindowMenu();
    QMenu* WindowMenu() const { return windowMenu_; }

    // The editing actions every document editor shares, and the format tool panel.
    TCustomActionList& StandardActions() const { return *standardActions_; }
    TWPToolPanel* FormatPanel() const { return formatPanel_; }
    QLabel* HintPanel() const { return hintPanel_; }
    QLabel* Background() const { return background_; }
    // The process's localization store, with the Polish texts.
    TWPLanguageControl& Localization() const { return *localization_; }
    // The process's spell checker with its dialog, on the program folder's "pl.dic".
    TSpellService& SpellCheck() const { return *spell_; }
    // "Słownik użytkownika...": the user words in the browser, stored back when confirmed; the
    // active window's marks are then checked again.
    void EditUserWords();
    // The desktop session ends. With nothing changed, nothing to do. When the session lets the
    // program ask (MayAsk, called only then), it ends as at quit: every changed document is
    // asked about first, and false means one stays open and the session's end is to be
    // cancelled. Without leave to ask, each changed document's recovery copy is written now
    // and kept, and the next start brings it back.
    bool CommitSession(const std::function<bool()>& mayAsk);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OpenParamLine(const std::string& line);
    void CreateMenus();
    void CreateToolBars();
    void CreateEditorActions();
    void CreateFormatPanel(QToolBar* bar);
    void CreateAutotextActions(QToolBar* bar);
    void FillAutotextMenu();
    void NewAutotext();
    void CreateMailMergeCommands();
    void BindMailMerge(TWPMDIChild* child);
    void CreateViewItems(QMenu* view);
    // The document commands' items in the File menu, and the Insert, Format and Table menus.
    void CreateDocumentMenus(QMenu* file);
    void BindViewItems(TWPMDIChild* child);
    void ApplyViewOptions();
    void CreateBackground();
    void PlaceBackground();
    void Localize();
    // The document commands' captions from the localization data.
    void LocalizeDocumentCommands();
    void RestoreToolBars();
    void SaveToolBars() const;
    void DefaultToolBars();
    void ApplyZoom(int32_t zoom);
    void UpdatePagePanel();
    QAction* AddAction(QMenu* menu, const char* name, const char* caption, const QKeySequence& keys = {});

    std::unique_ptr<TWPActions> wpActions_;
    QMdiArea* mdiArea_;
    // The number the last untitled document was given.
    int32_t untitledCount_ = 0;
    QComboBox* cbScale_ = nullptr;
    QLabel* pagePanel_ = nullptr;
    QLabel* hintPanel_ = nullptr;
    QMenu* mRecent_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QLabel* background_ = nullptr;
    TCustomActionList* standardActions_ = nullptr;
    TWPToolPanel* formatPanel_ = nullptr;
    TDBNavigator* dbNav_ = nullptr;
    TDBStatus* dbStatus_ = nullptr;
    std::unique_ptr<TWPLanguageControl> localization_;
    // Spelling (main_form_spell.cpp): the checker with its dialog, the "Opcje" items, and what
    // each document window gets of them.
    void CreateSpelling();
    void SetupChildSpelling(TWPMDIChild& child);
    std::unique_ptr<TSpellService> spell_;
    // Spell-as-you-type as the person last chose it: new document windows start with it.
    bool spellAsYouType_ = false;
    // Where each tool bar was read from the settings: a hidden bar is written back there.
    std::map<QToolBar*, std::pair<int32_t, int32_t>> toolBarPlaces_;
    // The View items bound to the active window's own actions, with their connections.
    std::vector<QMetaObject::Connection> viewBindings_;
    std::unique_ptr<TRecent> recent_;
    std::map<std::string, QAction*> actions_;
    std::vector<std::pair<QToolBar*, QAction*>> toolBars_;
    std::vector<std::string> startFiles_;
    bool startFilesOpened_ = false;
};

}  // namespace ov::lirna
