// The two process-wide hooks through which the suite's conversion service opens and saves
// files in foreign formats. Both stay empty until that service sets them at its start-up and
// are emptied again at its shut-down; while empty the editor uses its own file dialogs.
#pragma once

#include <functional>
#include <string>

namespace ov {

class TWPCustomRtfEdit;

// Open: Insert puts the file at the insertion point (else it replaces the document); with
// ShowDialog the hook asks for the file itself and the last argument is the folder it starts
// in, else it is the file. True when a file was loaded.
using TOpenWithConvertersHook =
    std::function<bool(TWPCustomRtfEdit& editor, bool insert, bool showDialog, const std::string& fileNameOrFolder)>;
// Save: the two flags are passed as False and not looked at; True when the file was written.
using TSaveWithConverterHook =
    std::function<bool(TWPCustomRtfEdit& editor, bool unused1, bool unused2, const std::string& fileName)>;

// Read and written on the user-interface thread only.
extern TOpenWithConvertersHook OpenWithConvertersHook;
extern TSaveWithConverterHook SaveWithConverterHook;

}  // namespace ov
