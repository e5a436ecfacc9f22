// Pictures of the standard tool bar's buttons.
#pragma once

#include <QIcon>

#include <string>

class QStyle;

namespace ov::lirna {

// The picture of the standard tool bar's command Name ("MNew", "MOpen", "MSave", "wpaPrint",
// "wpaCut", "wpaCopy", "wpaPaste", "wpaUndo", "wpaRedo", "wpaSearch", "AInsertPMTag"): the
// style's own for the file commands, small drawings for the others; null for any other name.
QIcon StandardBarPicture(const std::string& name, const QStyle& style);

}  // namespace ov::lirna
