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

    // A new document window: empty and called "Bez nazwy N" when FileName is empty, else with
    // the file loaded (the editor tells the format from the content). Null when loading fails.
    TWPMDIChild* CreateMDIChild(const std::string& fileName);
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
    int untitledCount_ = 0;
};

}  // namespace ov::lirna
