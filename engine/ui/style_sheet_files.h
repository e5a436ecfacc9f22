// The style sheet manager's files: which reader a file goes to, read into the styles of a working
// editor, and written from them whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace ov {

class TWPCustomRtfEdit;

// How much of a file is looked at to tell the two kinds apart.
inline constexpr size_t kStyleSheetSniffSize = 300;

// Whether the start of a file is the engine's style sheet text ("name=declarations" lines):
// at least 11 characters, not opening with "[", with a "=" that comes before the first "{"
// (or, without one, before the first "[").
bool IsEngineStyleSheetText(std::string_view head);

// The file's bytes into the working editor's styles: engine text replaces its style sheet,
// anything else goes through a style collection (CSS or sections) applied to the editor.
void LoadStyleSheetBytes(TWPCustomRtfEdit& working, const std::string& bytes);
// The same from a file (EFOpenError, EReadError; a file over 16 MB is refused).
void LoadStyleSheetFile(TWPCustomRtfEdit& working, const std::string& fileName);

// ".dudaz" in any letter case, or ".css" when engineTextForCss is set, writes the engine's
// style sheet text; any other name is written by a style collection by its extension. The file
// is replaced only by a complete text.
void SaveStyleSheetFile(TWPCustomRtfEdit& working, const std::string& fileName, bool engineTextForCss);

}  // namespace ov
