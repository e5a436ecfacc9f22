// Special folders: where this platform keeps per-user settings, documents, program data and
// temporary and run-time files.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

// Folder numbers as the callers name them.
constexpr int32_t CSIDL_PERSONAL = 5;  // the user's documents
constexpr int32_t CSIDL_APPDATA = 26;  // the per-user application-data folder

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string AppDataFolder();
// The user's documents folder (XDG_DOCUMENTS_DIR of the environment or of user-dirs.dirs)
// when it exists, else the home folder.
std::string DocumentsFolder();
// The folder for CSIDL_APPDATA or CSIDL_PERSONAL; empty for any other number.
std::string SpecialFolderPath(int32_t csidl);

// Full path of the running program (empty when it cannot be found).
std::string ExecutablePath();
// The running program's file name without folder and extension ("lirna").
std::string ExecutableBaseName();
// The folder of the data files installed beside the program: the program's own folder, or
// the source tree's data/ folder for a program run from the build tree.
std::string ProgramFolder();

// $TMPDIR when it is an absolute path, else "/tmp"; always with a trailing "/".
std::string TempFolder();
// The user's private folder for sockets and locks: $XDG_RUNTIME_DIR when it is set and
// absolute, else "orvella-<uid>" in the temporary folder, created with mode 0700.
// EOSError when that folder cannot be created or is not a real folder of this user
// closed to others.
std::string RuntimeFolder();

}  // namespace ov
