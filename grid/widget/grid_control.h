// TGridControl: the grid control as the spreadsheet window holds it: the edit bar above the
// grid widget and the sheet tabs below it, all showing one workbook.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "grid/core/grid_workbook.h"
#include "grid/widget/grid_widget.h"

class QLineEdit;
class QTabBar;

namespace ov::grid {

class TGridControl : public QWidget {
public:
    explicit TGridControl(TGridWorkbook& book, QWidget* parent = nullptr);

    TGridWorkbook& Book() { return book_; }
    TGridWidget* Grid() const { return grid_; }
    QLineEdit* EditBar() const { return editBar_; }
    QTabBar* SheetTabs() const { return tabs_; }
    // Where refused entries are reported; without it a message box shows them.
    void SetErrorHandler(std::function<void(const std::string&)> handler);

    // Shows the workbook as it is now: sheets, the active cell's content, the edit bar's
    // visibility. The program calls it after changing the workbook itself.
    void Refresh();

protected:
    // Closing the control's window commits the edit in progress; a refused one keeps it open.
    void closeEvent(QCloseEvent* event) override;
    // Enter in the edit bar enters its text into the active cell and moves on as in the cell
    // (Shift+Enter upwards); Esc puts the cell's content back. Either way the grid takes the keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False when the workbook refused the entry (the bar keeps the text).
    bool CommitEditBar();
    void CancelEditBar();
    void ChangeSheet(int index);

    TGridWorkbook& book_;
    QLineEdit* editBar_ = nullptr;
    TGridWidget* grid_ = nullptr;
    QTabBar* tabs_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace ov::grid
