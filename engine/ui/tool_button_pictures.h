// The pictures of tool buttons, by the name a button carries (its StyleName): the program
// registers its own; the formatting buttons have drawn ones until it does.
#pragma once

#include <QIcon>

#include <string>

namespace ov {

// The picture for a name (case as given); a null icon for a name nobody knows.
QIcon ToolButtonPicture(const std::string& name);
// Replaces the picture of a name for every button that takes it from now on; a null icon
// forgets it.
void RegisterToolButtonPicture(const std::string& name, const QIcon& icon);

}  // namespace ov
