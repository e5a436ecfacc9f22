// TWPBulletStyleDialog: one numbering style's kind, font, size, colour, texts around the number,
// legal mode and indent, as the bullets dialog adds and edits them.
#pragma once

#include "engine/ui/dialog_form.h"
#include "platform/gfx/color.h"

#include <QString>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ov {

class TWPValueEdit;

class TWPBulletStyleDialog : public TWPDialogForm {
public:
    explicit TWPBulletStyleDialog(TWPCustomAttrDlg* dialog, QWidget* parent = nullptr);

    // The kind, as the list's index (TWPNumberStyle 0 to 7); a kind is taken modulo 128.
    int32_t Type() const;
    void SetType(int32_t type);
    // The font list's text; setting selects the entry of that name (any letter case), or none.
    std::string FontName() const;
    void SetFontName(const std::string& name);
    // Points as typed into the size list (a fraction as the user gave it); 0 when empty.
    // False when the text is no size at all.
    bool ReadSize(double& points) const;
    double Size() const;
    void SetSize(double points);
    // The colour of both texts (clWindowText when none was chosen).
    TColor Colour() const { return colour_; }
    void SetColour(TColor colour);
    std::u16string TextB() const;
    void SetTextB(const std::u16string& text);
    std::u16string TextA() const;
    void SetTextA(const std::u16string& text);
    bool LegalMode() const;
    void SetLegalMode(bool on);
    int32_t Indent();
    void SetIndent(int32_t twips);

    QComboBox *SelectType, *SelectFont, *cbxFontSize;
    QLineEdit *EditTextB, *EditTextA;
    QCheckBox* CheckUsePrev;
    TWPValueEdit* EditIndent;
    QPushButton *btnSelectFont, *btnSelectSymbol, *btnOK, *btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Both texts in the chosen font and colour.
    void ShowTextFont();
    void TypeChanged();
    void PickColour();
    void PickSymbol();
    void Confirm();

    void KeepIndentText();

    TColor colour_ = clWindowText;
    int32_t indent_ = 0;
    QString indentText_;
};

}  // namespace ov
