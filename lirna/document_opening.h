// Opening a document in a window of its own: the settings it reads, the question about missing
// converters, and the backup copies left for recovery.
#pragma once

#include <string>
#include <vector>

#include "lirna/document_loading.h"

namespace ov::lirna {

// What opening reads of the settings of section "main".
struct TOpenSettings {
    bool UseTemplate = false;
    bool UseTemplateForExistedFiles = false;
    std::string TemplateFileName;
    bool LoadDefaultStyles = false;
    std::string DefaultStylesFileName;
    bool SaveFileAfterCreate = false;
    std::string CharsCode;
    double AutoSaveTime = 5;
    TLoadSettings Load;
};
TOpenSettings ReadOpenSettings();

// Says that the document could not be read for want of converters and offers their download
// page; Yes opens it, and a page that cannot be opened is said so.
void AskForConverters();

// The backup copies in the per-user folder that recovery restores, sorted by name.
std::vector<std::string> RecoveryBackups();

}  // namespace ov::lirna
