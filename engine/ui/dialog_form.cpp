// The formatting dialogs' form base: Escape before any control sees it, and the shared unit.
#include "engine/ui/dialog_form.h"

#include "engine/editor/value_edit.h"
#include "engine/model/edit_unit.h"

#include <QChildEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>

namespace ov {

TWPDialogForm::TWPDialogForm(TWPCustomAttrDlg* dialog, const char* name, QWidget* parent)
    : TWPShadedForm(dialog, parent)
{
    setObjectName(QString::fromLatin1(name));
}

void TWPDialogForm::AddMeasureField(TWPValueEdit* field)
{
    measureFields_.push_back(field);
    auto previous = field->OnUnitChange;
    field->OnUnitChange = [this, previous](TWPValueEdit& sender) {
        // Only lengths are shared: lines and percent belong to the field that shows them.
        const TWPEditUnit unit = sender.UnitType();
        if (!showingUnit_ && (unit == euTwips || unit == euInch || unit == euCm || unit == euPt)) {
            SetGlobalValueUnit(unit);
            ShowUnit(unit);
        }
        if (previous) previous(sender);
    };
}

void TWPDialogForm::ShowUnit(TWPEditUnit unit)
{
    showingUnit_ = true;
    for (TWPValueEdit* field : measureFields_)
        if (field->UnitType() != unit && FollowsSharedUnit(*field)) field->SetUnitType(unit);
    showingUnit_ = false;
}

bool TWPDialogForm::FollowsSharedUnit(const TWPValueEdit&) const
{
    return true;
}

void TWPDialogForm::showEvent(QShowEvent* event)
{
    // The controls exist by now; each gets the form's look at keys first, as Escape must cancel
    // even when a field or a list would use it.
    WatchKeys(this);
    ShowUnit(GlobalValueUnit());
    TWPShadedForm::showEvent(event);
}

void TWPDialogForm::WatchKeys(QObject* object)
{
    for (QWidget* child : object->findChildren<QWidget*>()) {
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
}

bool TWPDialogForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return TWPShadedForm::eventFilter(watched, event);
}

QLabel* TWPDialogForm::NewLabel(QWidget* parent, const char* name, const char* text, QWidget* buddy)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

QPushButton* TWPDialogForm::NewButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QComboBox* TWPDialogForm::NewList(QWidget* parent, const char* name, bool editable)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(editable);
    if (editable) list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

QString TWPDialogForm::EngineText(TWPVCLString entry)
{
    return QString::fromStdString(VCLString(entry));
}

}  // namespace ov
