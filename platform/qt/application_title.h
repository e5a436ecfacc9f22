// The program's title: the caption of the message boxes the engine shows for it.
#pragma once

#include <string>

namespace ov {

// Set once by the program at start. The window system is not told (a display name would be
// added to every window's title, which names the program already).
void SetApplicationTitle(const std::string& title);
// The title set, else the application's name.
std::string ApplicationTitle();

}  // namespace ov
