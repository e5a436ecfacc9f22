// TfColorPaletteDlg: the colour picker over the grid's 56-colour palette, whose swatches the
// user may also edit through the common colour dialog.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

#include "grid/core/grid_book.h"

class QFrame;

namespace ov::rubrikant {

using TGridPalette = std::array<int32_t, grid::kPaletteSize>;

class TfColorPaletteDlg : public QDialog {
public:
    TfColorPaletteDlg(const TGridPalette& palette, int32_t color, QWidget* parent = nullptr);

    const TGridPalette& Palette() const { return palette_; }
    int32_t Color() const { return color_; }
    // The swatch of a palette entry (0-based), named "Swatch" + its entry number from 1.
    QFrame* Swatch(int entry) const { return swatches_[size_t(entry)]; }

    // A click on a swatch: its colour becomes the chosen one, and it is the one "Edytuj..." edits.
    void ClickSwatch(int entry);
    // Runs the common colour dialog on the chosen colour.
    void EditColor();

private:
    void ShowSelected();

    TGridPalette palette_;
    int32_t color_;
    int clicked_ = -1;
    std::array<QFrame*, grid::kPaletteSize> swatches_ {};
    QFrame* pSelected_ = nullptr;
};

// Shows the picker on a copy of the palette and the colour; on OK both take the choice and
// the answer is true.
bool ColorPaletteExecute(QWidget* parent, TGridPalette& palette, int32_t& color);

}  // namespace ov::rubrikant
