// The formatting dialogs' form base: Escape before any control sees it, and the shared unit.
#include "engine/ui/dialog_form.h"

#include "engine/editor/value_edit.h"
#include "engine/model/edit_unit.h"

#include <QChildEvent>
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
        if (!showingUnit_) {
            SetGlobalValueUnit(sender.UnitType());
            ShowUnit(sender.UnitType());
        }
        if (previous) previous(sender);
    };
}

void TWPDialogForm::ShowUnit(TWPEditUnit unit)
{
    showingUnit_ = true;
    for (TWPValueEdit* field : measureFields_)
        if (field->UnitType() != unit) field->SetUnitType(unit);
    showingUnit_ = false;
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

}  // namespace ov
