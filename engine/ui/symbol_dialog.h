// TWPSymbolDlg and its form TWPSymbolDialog: the characters 32 to 255 of a font in a grid.
// Attached to an editor, a chosen character is typed there in that font; detached, the dialog
// only hands the chosen font and character back (the bullet dialogs pick bullets this way).
#pragma once

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

#include <QPointer>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ov {

class TCanvas;
class TWPCustomRtfEdit;

class TWPSymbolDialog : public TWPDialogForm {
public:
    static constexpr int32_t kColumns = 32;
    static constexpr int32_t kRows = 7;
    static constexpr int32_t kFirstCode = 32;

    // editor nil: detached, nothing is typed anywhere.
    TWPSymbolDialog(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor, bool withOkButton);

    // The byte a cell stands for, and the character it shows: the byte as the editor's typed
    // input decodes it (its keyboard code page), so the character shown is the one typed. A
    // byte the code page leaves without a printable character gives an empty text.
    static int32_t CellCode(int32_t column, int32_t row) { return (row + 1) * kColumns + column; }
    static std::u16string DecodeByte(int32_t code, uint32_t codePage);
    uint32_t CodePage() const { return codePage_; }

    // The font the grid shows; a name the list lacks leaves it without a selection, and the
    // platform substitutes a font for it.
    void SetFontName(const std::string& name);
    const std::string& FontName() const { return fontName_; }
    const std::u16string& Character() const { return character_; }
    void SetCharacter(const std::u16string& c) { character_ = c; }
    int32_t CurrentColumn() const { return column_; }
    int32_t CurrentRow() const { return row_; }
    bool Inserted() const { return inserted_; }

    // The enlarged character in the preview's coordinates (height h): the current cell's
    // character at (0, 0), h - 2 pixels high, in the grid's font; shows its code.
    void PaintPreview(TCanvas& canvas, int32_t height);

    // The window size of the last run, restored when the next one is shown.
    static int32_t LastWidth, LastHeight;

    QComboBox* cbxFontList;
    QTableWidget* CharacterGrid;
    QWidget* PaintBox1;
    QLabel* CharCode;
    QWidget* Panel1;
    QPushButton *OKButton, *btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    bool WithOk() const;
    void FontChanged();
    void FillGrid();
    void MakeCurrent(int32_t column, int32_t row);
    // Moves the grid's own current cell without choosing it.
    void ShowGridCell(int32_t column, int32_t row);
    void ShowPreview();
    void CellClicked(int32_t row, int32_t column);
    void CellDoubleClicked(int32_t row, int32_t column);
    void Insert();
    void FitGrid();

    QPointer<QObject> editor_;
    uint32_t codePage_;
    std::string fontName_;
    std::u16string character_;
    int32_t column_ = -1, row_ = -1;
    bool doubleClicked_ = false;
    bool inserted_ = false;
    bool shownOnce_ = false;
    bool settingFont_ = false;
    bool syncing_ = false;
};

class TWPSymbolDlg : public TWPCustomAttrDlg {
public:
    using TWPCustomAttrDlg::TWPCustomAttrDlg;
    // Detached: True when OK closed the form, and then FontName and Character hold the choice.
    // Attached: needs an editor that accepts changes; True whenever the form was shown.
    bool Execute() override;

    bool UseOKButton = false;
    bool NotAttachedToEditBox = false;
    std::string FontName = "Arial";
    std::u16string Character;
};

}  // namespace ov
