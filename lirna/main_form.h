// TWPMainForm: Lirna's main window, an MDI frame holding the document windows.
#pragma once

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace ov {
class TRecent;
}

namespace ov::lirna {

class TWPActions;
class TWPMDIChild;

class TWPMainForm : public QMainWindow {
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

    // Settings of section "main".
    bool NewOnStart = false;
    bool DetectHyperlinks = false;
    double AutoSaveTime = 5;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OpenParamLine(const std::string& line);
    void CreateMenus();
    void CreateToolBars();
    void ReadSettings();
    void RestoreToolBars();
    void SaveToolBars() const;
    void DefaultToolBars();
    void ApplyZoom(int32_t zoom);
    void ShowActiveZoom();
    void UpdatePagePanel();
    QAction* AddAction(QMenu* menu, const char* name, const char* caption, const QKeySequence& keys = {});

    std::unique_ptr<TWPActions> wpActions_;
    QMdiArea* mdiArea_;
    QComboBox* cbScale_ = nullptr;
    QLabel* pagePanel_ = nullptr;
    QLabel* hintPanel_ = nullptr;
    QMenu* mRecent_ = nullptr;
    std::unique_ptr<TRecent> recent_;
    std::map<std::string, QAction*> actions_;
    std::vector<std::pair<QToolBar*, QAction*>> toolBars_;
    std::vector<std::string> startFiles_;
    bool startFilesOpened_ = false;
};

}  // namespace ov::lirna
