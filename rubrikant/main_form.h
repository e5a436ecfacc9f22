// TMainForm: Rubrikant's main window: the workbook windows in an MDI area, menus, tool bars
// whose visibility and place last across restarts, the recent-files list, dropped files, a
// second start's command line, the zoom box, the font boxes and the drawing-mode actions.
#pragma once

#include <QMainWindow>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QActionGroup;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace ov {
class TPrinterService;
class TRecent;
class TWPComboBox;
}  // namespace ov

namespace ov::rubrikant {

class TMDIChild;
class TSearchCommands;

inline constexpr const char* kMainCaption = "Orvella™ RUBRIKANT";
inline constexpr const char* kSettingsSection = "Rubrikant";
// The place of a tool bar that was never stored.
inline constexpr int32_t kNeverStored = 2205;
inline constexpr const char* kOpenFilter =
    "Wszystkie pliki skoroszytów i arkuszy|*.csv; *.ods; *sxc; *.vts; *.xls; *.txt|Microsoft Excel 97/2000/XP "
    "(*.xls)|*.xls|Microsoft Excel 4.x/5.0/95 (*.xls)|*.xls|OpenDocument Spreadsheet (*.ods)|*.ods|OpenOffice.org "
    "1.0 Spreadsheet (*.sxc)|*.sxc|Lotus 1-2-3 (*.wk1; *.wks; *.123)|*.wk1; *.wks; *.123|Wszystkie pliki (*.*)|*.*";

class TMainForm : public QMainWindow {
public:
    // Prints through the printer service (borrowed; it outlives the window). Reads the tool
    // bars' places from the settings store and the recent-files list from its file.
    explicit TMainForm(ov::TPrinterService& printer, QWidget* parent = nullptr);
    // Writes the tool bars' places and the recent-files list.
    ~TMainForm() override;

    // The files to open on the first activation (the first one; absolute names).
    void SetStartFiles(std::vector<std::string> files) { startFiles_ = std::move(files); }
    // A second start's command line (program path, then the file name): opened through a
    // queued call, so that the hand-over returns at once.
    void OnSecondInstance(const std::string& cmdLine);

    // Opens a workbook in a new window, or an untitled one for an empty name; answers the
    // window, null when the opening ended without one. A workbook open already is not read
    // again: its window comes forward and is answered.
    TMDIChild* CreateMDIChild(const std::string& fileName);
    // The window holding the workbook of this file, when one is open; null otherwise.
    TMDIChild* OpenedChild(const std::string& fileName) const;
    TMDIChild* ActiveChild() const;
    bool HasActiveChild() const { return ActiveChild() != nullptr; }
    std::vector<TMDIChild*> Children() const;

    QAction* Action(const std::string& name) const;
    // A menu of the menu bar by its caption ("&Plik", "Wstaw", "Format", "Dane", ...).
    QMenu* Menu(const std::string& caption) const;
    TSearchCommands& Search() { return *search_; }
    // Checks the alignment action of the selection's alignment.
    void ShowSelectionAlignment();
    // Shows the selection's font: name and size in the boxes, the four style actions checked
    // by its flags, and its colour as CurrentFontColor.
    void ShowSelectionFont();
    // Sets the selection's font from the name and size boxes, the style actions' checked states
    // and CurrentFontColor. A size that is not a number gives 10.
    void FontChange();
    ov::TWPComboBox* FontNameBox() const { return cbFontName_; }
    ov::TWPComboBox* FontSizeBox() const { return cbFontSize_; }
    // The font colour last chosen or read from the selection (RGB, red in the low byte); sent
    // with every font change.
    int32_t CurrentFontColor = 0;
    QToolBar* ToolBar(const std::string& name) const;
    QComboBox* ScaleBox() const { return cbScale_; }
    QMdiArea* MdiArea() const { return mdi_; }
    QLabel* Logo() const { return background_; }
    QMenu* RecentMenu() const { return mRecent_; }
    ov::TRecent& Recent() { return *recent_; }
    // Checks the drawing-mode action of the active workbook's Mode.
    void SyncModes();
    // Applies the zoom box's text to the active workbook.
    void ApplyZoom();

protected:
    friend void AddPrintCommands(TMainForm& form, QMenu* menu);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Adds the dialog commands through AddCommand.
    friend void AddDialogCommands(TMainForm& form);

    // A command on the active workbook: nothing without one; a tag other than 0 records the
    // workbook before it runs (Undo and Redo excepted). Errors go to the error display.
    QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, int32_t tag,
                        std::function<void(TMDIChild&)> handler, const QKeySequence& shortcut = {});
    // Runs a command on the active workbook as AddCommand's actions do.
    void RunCommand(const std::string& name, int32_t tag, const std::function<void(TMDIChild&)>& handler);
    // A command of the program itself.
    QAction* AddAction(QMenu* menu, const char* name, const QString& caption, std::function<void()> handler,
                       const QKeySequence& shortcut = {});
    void CreateMenus();
    // The commands over the grid: the forwarding table and those with logic of their own.
    void CreateGridCommands();
    // The font style and colour commands, and the font-name and size boxes of TBFormat.
    void CreateFontCommands();
    void CreateFontBoxes(QToolBar* bar);
    void FontColor(TMDIChild& child);
    // A box's choice or typed Enter: the font change, recorded like a command.
    void FontBoxChanged();
    QMenu* AddMenu(const char* caption);
    void InsertPicture(TMDIChild& child);
    void DefaultFont(TMDIChild& child);
    void CreateToolBars();
    // The logo IBG_OV in the empty workspace, kept near its bottom right corner.
    void CreateBackground();
    void PlaceBackground();
    void ReadToolBars();
    void WriteToolBars();
    void OpenCommand();
    void HandleParamLine(const std::string& cmdLine);
    // Opens a file handed over from outside (a second start, a drop) now, or, while a workbook
    // is loading, once the loads end: an opening lets events run, and one must not start inside
    // another.
    void OpenWhenFree(const std::string& fileName);
    void OpenWaiting();
    void FillWindowMenu();
    void ShowError(const std::string& message);

    ov::TPrinterService& printer_;
    QMdiArea* mdi_ = nullptr;
    QMenu* mRecent_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QComboBox* cbScale_ = nullptr;
    QLabel* background_ = nullptr;
    ov::TWPComboBox* cbFontName_ = nullptr;
    ov::TWPComboBox* cbFontSize_ = nullptr;
    // Set while the boxes are filled from the selection or a font change runs: their change
    // events are detached meanwhile.
    bool fontBoxesQuiet_ = false;
    QActionGroup* modes_ = nullptr;
    std::vector<QToolBar*> toolBars_;
    QActionGroup* alignments_ = nullptr;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::unique_ptr<TSearchCommands> search_;
    std::unique_ptr<ov::TRecent> recent_;
    std::vector<std::string> startFiles_;
    bool activated_ = false;
    int32_t untitled_ = 0;
    // Openings in progress, and the files that wait for them to end, oldest first.
    int32_t loading_ = 0;
    std::deque<std::string> waitingFiles_;
};

}  // namespace ov::rubrikant
