// TWPMainForm: Lirna's main window, an MDI frame holding the document windows.
#pragma once

#include <QMainWindow>

#include <string>
#include <vector>

class QMdiArea;

namespace ov::lirna {

class TWPMainForm : public QMainWindow {
public:
    TWPMainForm();

    // Files named on the first start's command line, opened once the window shows.
    void SetStartFiles(const std::vector<std::string>& files);
    const std::vector<std::string>& StartFiles() const { return startFiles_; }
    // A second start's command line, handled after the current event like a posted message.
    void QueueParamLine(const std::string& line);
    // The command lines handled so far (each second start's, in order).
    const std::vector<std::string>& ParamLines() const { return paramLines_; }

    QMdiArea* MDIArea() const { return mdiArea_; }

private:
    void OpenParamLine(const std::string& line);

    QMdiArea* mdiArea_;
    std::vector<std::string> startFiles_;
    std::vector<std::string> paramLines_;
};

}  // namespace ov::lirna
