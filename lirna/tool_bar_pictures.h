// Pictures of the tool bars' buttons.
#pragma once

#include <QIcon>

#include <string>

class QStyle;

namespace ov::lirna {

// The picture of the standard tool bar's command Name ("MNew", "MOpen", "MSave", "wpaPrint",
// "wpaCut", "wpaCopy", "wpaPaste", "wpaUndo", "wpaRedo", "wpaSearch", "AInsertPMTag"): the
// style's own for the file commands, small drawings for the others; null for any other name.
QIcon StandardBarPicture(const std::string& name, const QStyle& style);
// The picture of a command of the "Format II" and table bars (the editor action's name, as
// "wpaBullets" or "wpaInsRow"), all small drawings; null for any other name.
QIcon ToolBarPicture(const std::string& name);

}  // namespace ov::lirna
