// The value edit: reading and showing its text, steps, keys, wheel, paste and cut, and the
// unit menu.
#include "engine/editor/value_edit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QWheelEvent>

#include <limits>

#include "engine/editor/value_edit_text.h"
#include "engine/model/vcl_strings.h"

namespace ov {

namespace {

// Twips are 1440 to the inch and 20 to the point, so a step is 0.1 inch or 1 pt; 56 is just under
// a tenth of a centimetre (about 56.7). The units that break out of the switch step by 1.
int32_t UnitIncrement(TWPEditUnit unit)
{
    switch (unit) {
    case euInch: return 144;  // a tenth of an inch
    case euCm: return 56;
    case euPt: return 20;
    case euMultiple: return 120;  // half a line
    case euTwips:
    case euPercent:
    case euStandard: break;
    }
    return 1;
}

int32_t ClampedSum(int32_t a, int64_t b)
{
    const int64_t sum = a + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

}  // namespace

TWPValueEdit::TWPValueEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    // A text dropped on the edit would be a paste that EditorEnabled cannot refuse.
    lineEdit()->setAcceptDrops(false);
    setAcceptDrops(false);
    QObject::connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        // Emptying the text is not reported. The edit's own writes are masked by changingText_; a
        // setter that should be heard calls OnChange itself.
        if (!changingText_ && !text.isEmpty() && OnChange) OnChange(*this);
    });
    SetOwnText(QStringLiteral("0"));
}

TWPValueEdit::~TWPValueEdit()
{
    delete unitMenu_.data();
}

QChar TWPValueEdit::DecimalSeparator() const
{
    const QString point = locale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point[0];
}

int32_t TWPValueEdit::Value()
{
    const QString text = lineEdit()->text();
    // Empty text stays empty, so that reading does not end the undefined state.
    if (text.isEmpty()) return 0;
    double number = 0;
    if (!ReadEditNumber(text, DecimalSeparator(), AllowNegative, number)) {
        // SetOwnText raises no OnChange: reading may rewrite the text, but silently.
        SetOwnText(QStringLiteral("0"));
        number = 0;
    }
    return ValidateEditValue(EditNumberToValue(number, unit_), unit_, AllowNegative);
}

void TWPValueEdit::SetValue(int32_t value)
{
    // Cleared before OnChange, so that a handler finds the flags down, and again after it, in case
    // the handler set them. OnChange fires even when the value is the same as before.
    undefined_ = changeToUndefined_ = false;
    ShowValue(value);
    UpdateTextColour();
    if (OnChange) OnChange(*this);
    undefined_ = changeToUndefined_ = false;
    UpdateTextColour();
}

int32_t TWPValueEdit::IntValue()
{
    double number = 0;
    if (!ReadEditNumber(lineEdit()->text(), DecimalSeparator(), AllowNegative, number)) {
        SetOwnText(QStringLiteral("0"));
        return 0;
    }
    return RoundToInt32(number);
}

void TWPValueEdit::SetIntValue(int32_t value)
{
    undefined_ = changeToUndefined_ = false;
    ShowValue(value);
    UpdateTextColour();
}

void TWPValueEdit::SetValueKeepUndefined(int32_t value)
{
    // SetValue clears the flag, so it can only be set afterwards; during the OnChange fired in
    // between it is still down.
    SetValue(value);
    undefined_ = true;
    UpdateTextColour();
}

bool TWPValueEdit::Undefined() const
{
    return undefined_ || lineEdit()->text().isEmpty();
}

void TWPValueEdit::SetUndefined(bool value)
{
    undefined_ = value;
    changeToUndefined_ = false;
    if (value) SetOwnText(QString());
    UpdateTextColour();
}

void TWPValueEdit::SetUnitType(TWPEditUnit unit)
{
    if (unit == unit_) return;
    // Read while unit_ is still the old unit, since Value interprets the text by it. One inch
    // reads 1440 here and then shows as 72 in points.
    const int32_t value = Value();
    const TWPEditUnit old = unit_;
    unit_ = unit;
    const bool plain = [](TWPEditUnit u) { return u == euPercent || u == euMultiple; }(old) ||
                       unit == euPercent || unit == euMultiple;
    // To or from percent and lines the text is not converted: "100" in percent stays "100" in
    // centimetres. An undefined edit is not given the 100 either.
    if (plain) {
        if (unit == euPercent && !Undefined()) ShowValue(100);
    } else if (!Undefined())
        ShowValue(value);
    Increment = UnitIncrement(unit);
    if (OnUnitChange) OnUnitChange(*this);
}

bool TWPValueEdit::IsValidChar(QChar key) const
{
    return key == QChar(8) || key == QChar(27) || (key >= QLatin1Char('0') && key <= QLatin1Char('9')) ||
           key == DecimalSeparator() || (AllowNegative && key == QLatin1Char('-'));
}

void TWPValueEdit::UpClick()
{
    Step(Increment);
    if (!isReadOnly() && OnUpClick) OnUpClick(*this);
}

void TWPValueEdit::DownClick()
{
    Step(-int64_t(Increment));
    if (!isReadOnly() && OnDownClick) OnDownClick(*this);
}

void TWPValueEdit::Step(int64_t delta)
{
    if (isReadOnly()) {
        Beep();
        return;
    }
    // Steps start from the text as it stands, typed or shown. Empty text reads 0, so the first
    // step up asks for Increment itself; "1" in inches goes from 1440 to 1584, which is 1.1.
    // SetValue then ends the undefined state.
    SetValue(ValidateEditValue(ClampedSum(Value(), delta), unit_, AllowNegative));
}

void TWPValueEdit::Beep()
{
    QApplication::beep();
}

QSize TWPValueEdit::sizeHint() const
{
    QSize size = QAbstractSpinBox::sizeHint();
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("-0000,00 cm"));
    size.setWidth(std::max(size.width(), text + 2 * fontMetrics().height() + 8));
    return size;
}

// Only the sign of steps counts: a request for ten still moves by one Increment.
void TWPValueEdit::stepBy(int steps)
{
    // The arrow buttons come here; keys and the wheel are handled where they arrive.
    if (steps > 0)
        UpClick();
    else if (steps < 0)
        DownClick();
}

QAbstractSpinBox::StepEnabled TWPValueEdit::stepEnabled() const
{
    // A read-only edit still takes the click, to beep.
    return isEnabled() ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

bool TWPValueEdit::TypedChar(QChar c)
{
    if (!IsValidChar(c)) {
        Beep();
        return false;
    }
    // Done before the character goes in, so that the OnChange it causes already finds the flag
    // down.
    if (undefined_) {
        undefined_ = false;
        UpdateTextColour();
    }
    return true;
}

void TWPValueEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->key() == Qt::Key_Up ? UpClick() : DownClick();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        // No page steps: the dialog may use these keys.
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        // The event is accepted even when PasteOrCut refuses, so the base class does not paste
        // past EditorEnabled.
        PasteOrCut(event->matches(QKeySequence::Paste));
        event->accept();
        return;
    }
    // Typed characters pass IsValidChar; navigation, Delete, Enter, Tab and shortcuts, whose
    // text is empty or a control character, keep their usual meaning.
    const QString text = event->text();
    if (!text.isEmpty()) {
        const QChar c = text[0];
        // Ctrl+A, for example, carries the character 1 and so goes on to the base class unchecked,
        // while an "x" is checked and swallowed here.
        const bool typed = c.unicode() >= 0x20 && c.unicode() != 0x7F;
        if ((typed || c == QChar(8) || c == QChar(27)) && !TypedChar(c)) {
            event->accept();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TWPValueEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text is typed text: only what IsValidChar accepts goes in.
    QString accepted;
    for (QChar c : event->commitString())
        if (TypedChar(c)) accepted += c;
    if (accepted == event->commitString()) {
        QAbstractSpinBox::inputMethodEvent(event);
        return;
    }
    // The composition and the replaced range are carried over, so only the refused characters are
    // lost: committing "1a2" inserts "12".
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QAbstractSpinBox::inputMethodEvent(&filtered);
    event->accept();
}

void TWPValueEdit::wheelEvent(QWheelEvent* event)
{
    // 120 is one notch. Finer wheels send less at a time, so the rest is kept: three events of 40
    // make one step, and 300 makes two and leaves 60. Turning back first uses up that rest.
    wheelRest_ += event->angleDelta().y();
    while (wheelRest_ >= 120) {
        wheelRest_ -= 120;
        UpClick();
    }
    while (wheelRest_ <= -120) {
        wheelRest_ += 120;
        DownClick();
    }
    event->accept();
}

void TWPValueEdit::PasteOrCut(bool paste)
{
    if (!EditorEnabled || isReadOnly()) return;
    // The text in between is no value yet: OnChange hears of the result only.
    changingText_ = true;
    paste ? lineEdit()->paste() : lineEdit()->cut();
    changingText_ = false;
    // Pasted text does not pass IsValidChar; reading it and showing it again is what brings it
    // into form. Text without a number becomes 0, and so does an edit cut empty, which therefore
    // ends up defined. OnChange fires once, even if nothing changed.
    SetValue(Value());
}

void TWPValueEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (PopupMenu) {
        PopupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    if (AvailableUnits != 0 && unit_ != euPercent && unit_ != euMultiple && unit_ != euStandard) {
        ShowUnitMenu(event->globalPos());
        event->accept();
        return;
    }
    // The usual edit menu, with paste and cut under the same rule as their keys.
    QMenu* menu = lineEdit()->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's own captions (with the shortcut after a tab) name its paste and cut.
    const QString pasteCaption = QLineEdit::tr("&Paste"), cutCaption = QLineEdit::tr("Cu&t");
    for (QAction* action : menu->actions()) {
        const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
        const bool paste = caption == pasteCaption;
        if (!paste && caption != cutCaption) continue;
        // The stock slot has to go, or the action would paste or cut a second time, past the
        // checks in PasteOrCut.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(action->isEnabled() && EditorEnabled && !isReadOnly());
        QObject::connect(action, &QAction::triggered, this, [this, paste] { PasteOrCut(paste); });
    }
    menu->popup(event->globalPos());
    event->accept();
}

void TWPValueEdit::ShowUnitMenu(const QPoint& globalPos)
{
    FreeUnitMenu();
    auto* menu = new QMenu(this);
    unitMenu_ = menu;
    auto add = [&](const QString& caption, bool checked, auto chosen) {
        QAction* action = menu->addAction(caption);
        action->setCheckable(true);
        action->setChecked(checked);
        QObject::connect(action, &QAction::triggered, this, chosen);
    };
    struct Item {
        TWPEditUnit unit;
        QString caption;
    };
    const Item items[] = {{euInch, QString::fromStdString(VCLString(meUnitInch))},
                          {euCm, QString::fromStdString(VCLString(meUnitCm))},
                          {euPt, QStringLiteral("Pt")},
                          {euTwips, QStringLiteral("Twips")}};
    for (const Item& item : items)
        if (HasEditUnit(AvailableUnits, item.unit)) {
            // Copied, because the action runs after this function and its items array are gone.
            const TWPEditUnit unit = item.unit;
            add(item.caption, unit_ == unit, [this, unit] { SetUnitType(unit); });
        }
    if (AllowUndefined)
        add(QStringLiteral("<empty>"), changeToUndefined_, [this] {
            if (changeToUndefined_)
                changeToUndefined_ = false;
            else {
                // SetUndefined clears changeToUndefined_, so the flag is set after it. Choosing
                // the entry again takes back only that flag: the text stays empty.
                SetUndefined(true);
                changeToUndefined_ = true;
            }
        });
    menu->popup(globalPos);
}

QMenu* TWPValueEdit::UnitMenu() const
{
    // A menu that was closed may still exist, hence the visibility check.
    return unitMenu_ && unitMenu_->isVisible() ? unitMenu_.data() : nullptr;
}

void TWPValueEdit::FreeUnitMenu()
{
    // Deleted later, because a focus event can come while the menu is still handling one of its
    // own.
    if (unitMenu_) unitMenu_->deleteLater();
    unitMenu_ = nullptr;
}

void TWPValueEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    // Focus returning from a menu must leave the selection alone and keep the unit menu alive.
    if (event->reason() == Qt::PopupFocusReason) return;
    if (AutoSelect && event->reason() != Qt::MouseFocusReason)
        selectAll();
    else if (!AutoSelect)
        lineEdit()->deselect();
    FreeUnitMenu();
}

void TWPValueEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) FreeUnitMenu();
}

void TWPValueEdit::ShowValue(int32_t value)
{
    // The text shown is what Value reads later, so a text changed by OnFormatValue should still
    // start with the number in unit_. Decimals dropped here are lost: 100 twips are 0.0694 inch,
    // and with two decimals Value need not return exactly 100.
    value = ValidateEditValue(value, unit_, AllowNegative);
    QString text = FormatEditValue(value, unit_, Precision, PlainTwips, DecimalSeparator());
    if (OnFormatValue) OnFormatValue(*this, unit_, value, text);
    SetOwnText(text);
}

void TWPValueEdit::SetOwnText(const QString& text)
{
    // The flag is put down at the end, not restored, so a call within PasteOrCut's own masked span
    // would lift that mask early.
    changingText_ = true;
    lineEdit()->setText(text);
    changingText_ = false;
}

void TWPValueEdit::UpdateTextColour()
{
    // A mixed selection's value is shown in the shadow colour of buttons.
    QPalette palette = lineEdit()->palette();
    const QColor colour = undefined_ ? this->palette().color(QPalette::Dark) : this->palette().color(QPalette::Text);
    // Active stands for both groups, as they are set together below.
    if (palette.color(QPalette::Active, QPalette::Text) == colour) return;
    palette.setColor(QPalette::Active, QPalette::Text, colour);
    palette.setColor(QPalette::Inactive, QPalette::Text, colour);
    lineEdit()->setPalette(palette);
}

}  // namespace ov
