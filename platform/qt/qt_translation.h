// Qt's own texts (standard buttons, file, print and message dialogs) in the programs' language.
#pragma once

#include <string>

namespace ov {

// The folder of Qt's translations as this system installs them.
std::string QtTranslationsFolder();
// Loads Qt's Polish translation into the running application, whatever the user's language
// settings say, once; later calls only answer again. Call after the application object is
// made. False when the translation is not installed (Qt's texts then stay English).
bool InstallQtTranslation();

}  // namespace ov
