// TWPValueEdit: the numeric edit with measuring units that every length of the formatting
// dialogs is typed in. Its text is its state: Value reads the text and setting it shows the
// value in UnitType; the arrows, the arrow keys and the wheel step by Increment; a right
// click offers the units.
#pragma once

#include <QAbstractSpinBox>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

#include "engine/model/edit_unit.h"

class QMenu;

namespace ov {

class TWPValueEdit : public QAbstractSpinBox {
public:
    explicit TWPValueEdit(QWidget* parent = nullptr);
    ~TWPValueEdit() override;

    // Twips (for euPercent and euStandard the plain number): the number at the start of the
    // text in UnitType, validated. Text that holds no number is reset to "0" and reads 0.
    int32_t Value();
    // Shows the value, leaves the undefined state and fires OnChange.
    void SetValue(int32_t value);
    // The number at the start of the text, rounded, without unit or validation.
    int32_t IntValue();
    // Shows the (validated) value without firing OnChange.
    void SetIntValue(int32_t value);
    // Shows the value of a mixed selection: the value in grey, still undefined.
    void SetValueKeepUndefined(int32_t value);

    // True while the undefined flag is set or the text is empty. Setting True empties the text.
    bool Undefined() const;
    void SetUndefined(bool value);
    // Set when the user chose "<empty>" in the unit menu.
    bool ChangeToUndefined() const { return changeToUndefined_; }

    TWPEditUnit UnitType() const { return unit_; }
    // Shows the same length in the new unit (percent and lines only switch; percent shows
    // 100), sets Increment and fires OnUnitChange.
    void SetUnitType(TWPEditUnit unit);

    // Accepts backspace, escape, digits, the locale's decimal separator and, with
    // AllowNegative, "-"; anything else is dropped with a beep.
    virtual bool IsValidChar(QChar key) const;
    // Value ± Increment, then OnUpClick / OnDownClick; a read-only edit only beeps.
    virtual void UpClick();
    virtual void DownClick();

    // The locale's decimal separator (Polish ",").
    QChar DecimalSeparator() const;
    // The unit menu while it is open, else nil.
    QMenu* UnitMenu() const;

    // Units the right-click menu offers (inches, centimetres, points, twips).
    TWPEditUnits AvailableUnits = EditUnitBit(euInch) | EditUnitBit(euCm) | EditUnitBit(euPt);
    // Decimals shown for inches and centimetres.
    int32_t Precision = 2;
    bool AllowNegative = false;
    // The unit menu offers "<empty>".
    bool AllowUndefined = false;
    // Paste and cut are allowed.
    bool EditorEnabled = true;
    // Twips added or taken by one step; set by SetUnitType.
    int32_t Increment = 1;
    // Twips without the unit text.
    bool PlainTwips = false;
    // Entering the edit other than by a left click selects all of its text.
    bool AutoSelect = true;
    // A menu of the application's own that a right click shows instead of the units.
    QPointer<QMenu> PopupMenu;

    std::function<void(TWPValueEdit& sender)> OnChange, OnUnitChange, OnUpClick, OnDownClick;
    // May change the text of a value about to be shown.
    std::function<void(TWPValueEdit& sender, TWPEditUnit unit, int32_t value, QString& text)> OnFormatValue;

    QSize sizeHint() const override;
    void stepBy(int steps) override;

protected:
    // The warning sound of a refused key or step.
    virtual void Beep();

    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowValue(int32_t value);
    void SetOwnText(const QString& text);
    void UpdateTextColour();
    void Step(int64_t delta);
    void PasteOrCut(bool paste);
    void ShowUnitMenu(const QPoint& globalPos);
    void FreeUnitMenu();
    bool TypedChar(QChar c);

    TWPEditUnit unit_ = euTwips;
    bool undefined_ = false;
    bool changeToUndefined_ = false;
    // Set while the edit changes its own text, so that OnChange hears only the user's.
    bool changingText_ = false;
    int wheelRest_ = 0;
    QPointer<QMenu> unitMenu_;
};

}  // namespace ov
