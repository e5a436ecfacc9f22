// TWPParagraphBorderDlg and its form TWPParagraphBord: the borders (sides, line kind, width,
// colours, distance to the text) and the shading of the current paragraph, the selected
// paragraphs, or the table cell that holds the cursor, with a drawn sample that follows every
// change. "Update" applies at once as one undo step; OK applies and closes.
#pragma once

#include <QPointer>
#include <QToolButton>

#include <array>
#include <cstdint>

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ov {

class TCanvas;
class TWPAbstractCharAttrInterface;
class TParagraph;
class TWPTextStyle;
class TWPComboBox;
class TWPCustomRtfEdit;
class TWPValueEdit;

// A button that shows and keeps a palette index of the document (-1: not set).
class TWPBorderColorButton : public QToolButton {
public:
    TWPBorderColorButton(QWidget* parent, const char* name);

    int32_t Tag() const { return tag_; }
    // Stores the index and shows its colour (rgb: the palette colour, ignored for -1).
    void SetTag(int32_t index, uint32_t rgb);

private:
    int32_t tag_ = -1;
};

class TWPParagraphBord : public TWPDialogForm {
public:
    TWPParagraphBord(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor, QWidget* parent = nullptr);

    TWPCustomRtfEdit* Editor() const;

    // Paints the sample in the paint box's pixels, as the controls stand now.
    void PaintBox1Paint(TCanvas& canvas) const;
    // Writes the controls to the editor as one undo step (nothing without an editor).
    void Update();

    QCheckBox *btnTop, *btnLeft, *btnRight, *btnBottom, *drBox, *Ndouble, *Dotted;
    QToolButton* cbxAll;
    TWPBorderColorButton *btnTColor, *btnLColor, *btnRColor, *btnBColor, *WPToolButton1;
    TWPValueEdit *vePenWidth, *veSpace, *cpxShadingValue;
    TWPComboBox* cbxShading;
    QWidget* PaintBox1;
    QPushButton *btnOk, *btnCancel, *btnUpdate, *btnUndo;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    // The attribute writes of Update; True when a distance to the text changed.
    bool WriteTo(TWPAbstractCharAttrInterface& target);
    // whole: the attributes of one paragraph, where a missing one means none; else what a
    // selection shares, where a missing one may differ between its paragraphs.
    void LoadFrom(TWPTextStyle& par, bool whole);
    uint32_t PaletteColor(int32_t index) const;
    int32_t ShadingIndex() const;
    void PickColor(TWPBorderColorButton* button);
    void AllSidesClick();
    void DottedClick();
    void DoubleClick();
    void UndoClick();
    void Changed();
    void ShowUndo();

    QPointer<QWidget> editor_;
    bool loaded_ = false;
    bool reacting_ = false;
};

class TWPParagraphBorderDlg : public TWPCustomAttrDlg {
public:
    using TWPCustomAttrDlg::TWPCustomAttrDlg;
    // True after OK. Needs an editor; the editor is repainted whatever the result.
    bool Execute() override;

    // "Update" is hidden.
    bool AutoUpdate = false;
};

}  // namespace ov
