// TFSheetorder: the workbook's sheets in a list the user rearranges with two buttons; OK moves
// the sheets into the list's order.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QListWidget;
class QPushButton;

namespace ov::grid {
class TGridBook;
}

namespace ov::rubrikant {

// One list entry: the sheet's number before the reordering and whether it was the active one.
struct COldIndex {
    int32_t Sheet = 0;
    bool Active = false;
};

class TFSheetorder : public QDialog {
public:
    explicit TFSheetorder(const grid::TGridBook& book, QWidget* parent = nullptr);
    // The entries in the list's order.
    std::vector<COldIndex> Order() const;
    // Moves the selected entry one place, never past either end; it stays selected.
    void MoveSelected(int delta);

private:
    QListWidget* lb_;
    QPushButton* bUp_;
    QPushButton* bDown_;
};

// Moves the sheets so that the new sheet i is the sheet order[i - 1].Sheet was: each sheet
// goes whole (cells, widths, heights, hidden rows, objects, names, print settings), the active
// sheet stays active, and the clipboard is left alone.
void ApplySheetOrder(grid::TGridBook& book, const std::vector<COldIndex>& order);

// Shows the dialog over the book and applies the order on OK.
void SheetOrderExecute(QWidget* parent, grid::TGridBook& book);

}  // namespace ov::rubrikant
