// Hints from captions.
#include "suite/hints.h"

#include <QAction>
#include <QObject>

namespace ov {

void FillHintsFromCaptions(QObject* owner)
{
    if (owner == nullptr) return;
    for (QAction* action : owner->findChildren<QAction*>()) {
        // A hint that is already set is kept, so a second call leaves filled actions alone. "Save
        // &As" gives the hint "Save As".
        if (!action->statusTip().isEmpty() || action->isSeparator()) continue;
        QString hint = action->text();
        hint.remove(QLatin1Char('&'));
        action->setStatusTip(hint);
        action->setToolTip(hint);
    }
}

}  // namespace ov
