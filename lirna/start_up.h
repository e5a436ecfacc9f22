// Lirna's start-up: the installer modes, the settings file, one instance per user, the word
// engine, the main window and the files named on the command line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "suite/one_instance.h"

namespace ov::lirna {

class TWPMainForm;

inline constexpr const char* kAppTitle = "Orvella LIRNA";

// Sets the settings file to "lirna.ini" in the per-user folder, creating the folder.
void SetLirnaSettingsFile();
// Starts the word engine, its formats and the editor's environment once.
void StartWordEngine();
// Qt's own texts (standard buttons, file, print and message dialogs) in Polish, whatever LANG
// says; a missing translation is reported on stderr and leaves them English.
void SpeakPolish();
// "ASSOCIATE TextCommand WorkbookCommand" or "UNASSOCIATE" as the first argument: registers or
// removes the suite's file types without a window and returns 0; -1 for any other start.
int RunInstallerMode(int argc, char* argv[]);
// A normal start's running part: the single-instance guard that takes a second start's lines,
// and the main window once it exists (lines that come before it wait for it).
struct TLirnaSession {
    TOneInstance Instance {"lirna"};
    std::unique_ptr<TWPMainForm> MainForm;
    ~TLirnaSession();
};
// The normal start once the application object exists: the settings file, Qt's texts in
// Polish, the guard (null when
// a running Lirna took the files), the engine, the splash and the shown main window, which opens
// the first of Files (absolute names) and then restores the backups left behind.
std::unique_ptr<TLirnaSession> StartLirna(const std::string& program, const std::vector<std::string>& files);
// The whole program: returns its exit code.
int RunLirna(int argc, char* argv[]);

}  // namespace ov::lirna
