// Lirna's start-up: the installer modes, the settings file, one instance per user, the word
// engine, the main window and the files named on the command line.
#pragma once

namespace ov::lirna {

inline constexpr const char* kAppTitle = "Orvella LIRNA";

// Sets the settings file to "lirna.ini" in the per-user folder, creating the folder.
void SetLirnaSettingsFile();
// Starts the word engine, its formats and the editor's environment once.
void StartWordEngine();
// "ASSOCIATE TextCommand WorkbookCommand" or "UNASSOCIATE" as the first argument: registers or
// removes the suite's file types without a window and returns 0; -1 for any other start.
int RunInstallerMode(int argc, char* argv[]);
// The whole program: returns its exit code.
int RunLirna(int argc, char* argv[]);

}  // namespace ov::lirna
