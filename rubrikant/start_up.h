// Rubrikant's start-up: settings file, one instance per user, the word engine's formats for the
// splash, the main window and the files named on the command line.
#pragma once

namespace ov::rubrikant {

// Sets the settings file to "rubrikant.ini" in the per-user folder, creating the folder.
void SetRubrikantSettingsFile();
// Starts the word engine and its formats once (the splash and the about box read RTF).
void StartWordEngine();
// Qt's own texts (standard buttons, file, print and message dialogs) in Polish, whatever LANG
// says; a missing translation is reported on stderr and leaves them English.
void SpeakPolish();
// The whole program: returns its exit code.
int RunRubrikant(int argc, char* argv[]);

}  // namespace ov::rubrikant
