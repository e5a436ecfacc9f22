// Pictures of the main window's tool-bar buttons and the logo of its empty window.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <string>

class QStyle;

namespace ov::rubrikant {

// The picture of a tool-bar command by its action's name ("FileNew", "EditCut1", "Autosum",
// "fontBold", "alignCenter", "modeRectangle", "modeComboBox", ...): the style's own for the
// file commands, small drawings for the others; null for any other name.
QIcon ToolBarPicture(const std::string& name, const QStyle& style);
// The logo shown at the bottom right of the main window's empty workspace.
QPixmap LogoPicture();

}  // namespace ov::rubrikant
