// TFdlginsertCells: the choice of how inserted cells make room.
#pragma once

#include <QDialog>

#include <cstdint>

namespace ov {
class TRadioGroup;
}

namespace ov::rubrikant {

class TFdlginsertCells : public QDialog {
public:
    explicit TFdlginsertCells(QWidget* parent = nullptr);
    // 1 cells right, 2 cells down, 3 whole rows, 4 whole columns: the grid's InsertCells codes.
    int16_t Shift() const;

private:
    TRadioGroup* rgShiftType_;
};

// Asks for the shift; false when cancelled.
bool InsertCellsExecute(QWidget* parent, int16_t& shift);

}  // namespace ov::rubrikant
