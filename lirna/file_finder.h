// TfFileFinder: the search for documents in a folder whose text matches a query of words and
// phrases joined by AND, OR and NOT; and the query, masks and opening rules it works by.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "lirna/file_query.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ov::lirna {

// Opens a found file in the editor.
using TOpenFileCallback = std::function<void(const std::string& fileName)>;
// The text of a file as UTF-8 (empty when it has none).
using TGetTextCallback = std::function<void(const std::string& fileName, std::string& text)>;

// The masks of a file-type entry: what stands between its first "(" and first ")", else the
// whole text, split at ";" and blanks.
std::vector<std::string> FileTypeMasks(const std::string& fileType);
// Whether a file opens in the editor: its extension (case as written) is one of the editor's.
bool OpensInEditor(const std::string& fileName);
// Whether handing the file to the desktop could start a program: an executable file or a
// desktop entry.
bool CouldStartProgram(const std::string& fileName);

// The fixed file-type entries, the typed masks stand above them.
const std::vector<std::string>& FixedFileTypes();
// At most this many typed masks are kept.
inline constexpr int kMaxOwnMasks = 8;

class TfFileFinder : public QDialog {
public:
    TfFileFinder(TOpenFileCallback openFile, TGetTextCallback getText, QWidget* parent = nullptr);
    ~TfFileFinder() override;

    QLineEdit* eQuery() const { return query_; }
    QLineEdit* de() const { return folder_; }
    QComboBox* cbFileTypes() const { return fileTypes_; }
    QCheckBox* cbSubdirs() const { return subdirs_; }
    QProgressBar* pb() const { return progress_; }
    QListWidget* lbresults() const { return results_; }
    QMenu* pmResults() const { return popup_; }
    QPushButton* bFind() const { return find_; }
    QPushButton* bOpenSelected() const { return openSelected_; }
    QPushButton* bDeselectAll() const { return deselectAll_; }
    // The three status panels: files considered, files found, time taken.
    QLabel* StatusPanel(int index) const { return panels_[index]; }
    // The found files in order.
    std::vector<std::string> Results() const;

    // The search as "Szukaj" runs it.
    void Search();
    // Opens every ticked result in order and unticks it; Esc stops.
    void OpenSelected();
    void DeselectAll();
    // The popup's commands on the first selected result.
    void OpenCurrent();
    void GoToFolder();
    void DeleteCurrent();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Closing keeps the placement and lists for the next time.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FileTypeChosen(int index);
    void RememberMask();
    void SetBusy(bool busy);
    void ShowElapsed();
    // Lets the window show progress; true when Esc was pressed since the work began.
    bool StopAsked();
    void OpenOne(const std::string& fileName);
    void Restore();
    void Store() const;

    TOpenFileCallback openFile_;
    TGetTextCallback getText_;
    QLineEdit* query_;
    QLineEdit* folder_;
    QToolButton* browse_;
    QComboBox* fileTypes_;
    QCheckBox* subdirs_;
    QProgressBar* progress_;
    QListWidget* results_;
    QMenu* popup_;
    QPushButton* find_;
    QPushButton* openSelected_;
    QPushButton* deselectAll_;
    QLabel* panels_[3];
    bool busy_ = false;
    bool stop_ = false;
    qint64 started_ = 0;
    qint64 lastEvents_ = 0;
};

// Shows the search modally. Exception "FileFinder: B01." without GetText, "FileFinder: B02."
// without OpenFile.
void ShowFileFinder(const TOpenFileCallback& openFile, const TGetTextCallback& getText, QWidget* parent = nullptr);

}  // namespace ov::lirna
