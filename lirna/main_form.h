// TWPMainForm: Lirna's main window, an MDI frame holding the document windows.
#pragma once

#include <QMainWindow>

#include <string>
#include <vector>

class QMdiArea;

namespace ov::lirna {

class TWPMDIChild;

class TWPMainForm : public QMainWindow {
public:
    TWPMainForm();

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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenParamLine(const std::string& line);

    QMdiArea* mdiArea_;
    std::vector<std::string> startFiles_;
    bool startFilesOpened_ = false;
    int untitledCount_ = 0;
};

}  // namespace ov::lirna
