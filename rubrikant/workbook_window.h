// TMDIChild: one open workbook: the grid control filling the window, the file name and modified
// mark in its caption, the undo history, saving in the four file types and the question
// before a modified workbook closes.
#pragma once

#include <QTimer>
#include <QWidget>

class QAction;
class QMenu;

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "grid/core/grid_workbook.h"
#include "rubrikant/history.h"

namespace ov {
class TPrinterService;
}
namespace ov::grid {
class TGridControl;
class TGridPrinter;
}  // namespace ov::grid

namespace ov::rubrikant {

// The program's title: the caption of its questions and of the standard error display.
inline constexpr const char* kAppTitle = "Orvella RUBRIKANT";
inline constexpr const char* kModifiedMark = " (*)";
inline constexpr int kModTimMs = 350;
// Said after a save that wrote some formulas as their last values; "%s" stands for the cells.
inline constexpr const char* kFormulasSavedAsValuesMessage =
    "Formuł w tych komórkach nie można zapisać w tym formacie pliku. W pliku zapisano ich ostatnie "
    "wartości, a w otwartym skoroszycie formuły pozostają: %s";
// Asked before a save as text writes the active sheet's formulas as their values; "%s" stands for
// the cells.
inline constexpr const char* kFormulasAsValuesQuestion =
    "Plik tekstowy nie zawiera formuł: w pliku zostaną zapisane ostatnie wartości formuł z tych komórek, a w "
    "otwartym skoroszycie formuły pozostaną: %s.\r\n\r\nCzy zapisać mimo to?";
// The cells a message names at most; the rest are counted.
inline constexpr size_t kMaxCellsNamed = 20;
// A workbook opened with its password is saved without encryption only after a Yes; "%s" is the
// window's caption.
inline constexpr const char* kUnencryptedSaveCaption = "Zapis bez hasła";
inline constexpr const char* kUnencryptedSaveMessage =
    "Skoroszyt „%s” był chroniony hasłem. Rubrikant zapisuje skoroszyty bez szyfrowania: zapisany plik będzie "
    "można otworzyć bez hasła. Czy zapisać mimo to?";

class TMDIChild : public QWidget {
public:
    // Prints through the printer service (borrowed; it outlives the window).
    explicit TMDIChild(ov::TPrinterService& printer, QWidget* parent = nullptr);
    ~TMDIChild() override;

    grid::TGridWorkbook& Grid() { return book_; }
    grid::TGridControl& Control() { return *control_; }
    THistory& History() { return history_; }

    // The workbook's path, or its untitled name.
    std::string FileName;
    // Save asks for a name (the opening's SaveAsksName) until a save has written the workbook.
    bool SaveAsksName = false;
    // The workbook came from a file encrypted with a password the user typed. Every save writes
    // it without encryption, so the first one asks before it writes; once a save has written
    // it, the workbook is an ordinary unprotected one.
    bool OpenedWithPassword = false;
    // What the file held that the grid does not carry ("5 wykresów"), empty for nothing, and the
    // file that held it (the one opened). A save asks before it writes the workbook without it:
    // the first save, wherever it writes, and every save over that file while it still holds
    // it (a Save As elsewhere leaves the original as it was). Once a save has written over it,
    // nothing is left to lose.
    std::string DroppedObjects;
    std::string DroppedObjectsFile;
    // Where the next search starts.
    int32_t FindRow = 1, FindCol = 1;

    // The caption without the mark; the mark follows it.
    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    bool ModifiedMark() const { return modifiedMark_; }
    void SetModifiedMark(bool on);

    // The grid's changes reach the window (the opening holds them off while it writes).
    void AttachGrid();
    // An opening runs: the window does not close.
    bool Opening = false;
    // While the grid is hidden the window paints the opening's progress in its middle.
    void SetProgressText(const std::string& text);
    void ShowGrid();

    // Ends an opening: the grid's changes count as edits from here on, it is shown, the mark
    // cleared and the present state becomes the one the first change is undone to.
    void AfterLoad();
    // The grid follows the workbook after a change the program made itself.
    void RefreshGrid();

    // Records the workbook as it is now (the state before a command), unless the last undo or
    // redo asked to skip it.
    void TakeSnapshot();
    // The command ended: when it changed the workbook, the state TakeSnapshot recorded is an
    // undo step, and the result is what the next change is undone to.
    void CommandDone();
    void Undo();
    void Redo();

    // Saves under the name in a dialog type (1 .vts, 2 Excel 4.0, 3 text, 4 Excel 5.0), the
    // type's extension added as SavedNameForType says, after the warnings; true when written. The
    // name given counts as asked about; a file under a name the extension made is replaced only
    // after a Yes. A failed save shows the error and changes nothing.
    bool SaveAs(const std::string& fileName, int32_t fileType);
    // Saves under the present name in the type it was last written in (or its extension's);
    // a workbook whose file is gone, or that SaveAsksName says must not be saved under it, asks
    // for a name.
    bool Save();
    // The save dialog, then saving in the type chosen there (or named by the extension typed)
    // under the name SavedNameForType makes of the one typed; a file under that name is replaced
    // only after a Yes to a question naming it (No shows the dialog again). False when cancelled.
    bool SaveAsDialog();

    // The answer to the save question: saved (or nothing to save), the changes to be dropped,
    // Cancel (or an entry the cell refuses), or Yes with a save that failed or was cancelled.
    enum class TSaveAnswer { Saved, Drop, Cancel, NotSaved };
    // Puts the entry being typed into the cell, then asks once whether to save a modified
    // workbook; Yes saves. No changes nothing yet: the changes go only when the window closes.
    TSaveAnswer AskToSave();

    // The workbook changed (the main window syncs its drawing-mode actions, queued).
    std::function<void()> AfterChange;
    // The zoom shown changed (percent).
    std::function<void(int32_t)> ZoomChanged;
    // The active cell or the selection moved (the main window shows its alignment).
    std::function<void()> SelectionChanged;
    // A file was written (the recent-files list takes it).
    std::function<void(const std::string&)> FileSaved;

    // Shows an error as the standard error display does.
    void ShowError(const std::string& message);

    // The grid's context menu: the "Obiekt" submenu (object name, object properties, "Usuń"),
    // "Edytuj tekst komórki", insert formula, select all, cut, copy, paste, clear, delete rows
    // and delete columns; all but "Usuń" and "Edytuj tekst komórki" are the main window's
    // actions, found by name.
    void CreateContextMenu(const std::function<QAction*(const char*)>& action);
    QMenu* ContextMenu() const { return pm_; }
    // Before the menu shows: "Obiekt" only while a drawing object is selected.
    void PreparePopup();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The mouse wheel over the grid moves the active cell five rows a notch; a person's key or
    // click ends the grouping of the control's reported changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Saves under exactly this name in the type, after the warnings.
    bool WriteAs(const std::string& name, int32_t fileType);
    // True when no file goes by the name, or the user says Yes to replacing it.
    bool MayReplace(const std::string& name);
    // False when the user keeps a workbook opened with its password from being written without it.
    bool MayDropPassword();
    // Asks before a save to name writes the workbook without the objects its file held, as
    // DroppedObjects says; true when it may.
    bool MayDropObjects(const std::string& name);
    // Asks before a save as text writes the active sheet's formulas as their values; true when it may.
    bool MaySaveFormulasAsValues();
    // A save failed: the reason in the user's words, the technical text in the details.
    void ShowSaveFailure(const std::string& name, const std::exception& failure);
    void GridModified();
    void GridSelChange();
    void GridTopLeftChanged();
    TSnapshot CurrentState();
    // The state with an edit in progress committed into it, as a step records it.
    TSnapshot PreparedState();
    // True when the workbook holds an object no file type but our own keeps.
    bool HasControlObjects() const;

    grid::TGridWorkbook book_;
    grid::TGridControl* control_ = nullptr;
    std::unique_ptr<grid::TGridPrinter> printer_;
    THistory history_;
    // The workbook as it was before the change GridModified reports.
    std::optional<TSnapshot> before_;
    // The state TakeSnapshot recorded before the command that runs now.
    std::optional<TSnapshot> commandStart_;
    QTimer modTim_;
    std::string caption_;
    std::string progressText_;
    bool skipSnapshot_ = false;
    bool modifiedMark_ = false;
    // A save has asked about DroppedObjects and was let through.
    bool droppedAsked_ = false;
    // The type the workbook was last written in under FileName (0: not written yet).
    int32_t fileType_ = 0;
    int32_t lastZoom_ = -1;
    QMenu* pm_ = nullptr;
    QMenu* pmObject_ = nullptr;
    // What the wheel turned short of a whole notch.
    int32_t wheelRest_ = 0;
};

}  // namespace ov::rubrikant
