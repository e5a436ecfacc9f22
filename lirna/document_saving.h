// Saving a document: by the engine's own writers, through a text converter, or by asking for
// a name; with the optional layout-program tags put in the file only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "suite/converter_pack.h"

namespace ov {
class TParagraph;
class TWPCustomRtfEdit;
class TWPCustomRichText;
}  // namespace ov

namespace ov::lirna {

// The save dialog's formats, as "description|pattern" pairs.
inline constexpr const char* kSaveDialogFilter =
    "Rich Text Format (*.rtf)|*.rtf|Plik tekstowy ANSI (*.txt)|*.txt|Word 97-2002 & 6.0/95 (*.doc)|*.doc|"
    "Dokument HTML (*.html)|*.html|Works 2000 (*.wps)|*.wps";

// What saving reads of the settings of section "main".
struct TSaveSettings {
    bool PageMaker_InsertTagsOnSave = false;
};

// What saving asks of the program around it; either may be empty.
struct TSaveServices {
    // A saved file goes to the top of the recent-files list.
    std::function<void(const std::string& fileName)> AddRecent;
};

// Extensions (with the dot, any case) the engine writes itself, and those saved without
// asking for a name (the engine's and the converters'). Whole extensions only: ".HT" is neither.
bool IsNativeSaveExtension(std::string_view extension);
bool IsDirectSaveExtension(std::string_view extension);

// The extension, with its dot, of the index-th (from 1) pattern of a "description|pattern"
// filter; ".rtf" when there is no such pair.
std::string FilterIndexToExt(std::string_view filter, int32_t index);

// Writes the document under fileName with the engine's writer of the type (an extension with
// its dot; by default the file name's own extension), as Save as does: ANSI text in the Polish
// code page, an HTML page with its pictures as files beside it. False when the writer failed; errors of the file are raised.
bool WriteNativeDocument(TWPCustomRichText& editor, const std::string& fileName, const std::string& type = "");

// A tag put before a paragraph, so that exactly it can be taken out again.
struct TInsertedTag {
    TParagraph* Paragraph = nullptr;
    std::u16string Text;
};
// Every non-empty body paragraph outside tables that does not begin with "<" gets "<style
// name>" at its start, in the attributes of its first character. Returns what was put in.
std::vector<TInsertedTag> InsertPageMakerTags(TWPCustomRtfEdit& editor);
// Takes out exactly the tags given, where they still stand at a paragraph of the body.
void RemoveInsertedTags(TWPCustomRtfEdit& editor, const std::vector<TInsertedTag>& tags);

// Saves under fileName: the engine's writers for their extensions, else the converter hook;
// without a converter (or when the user declines to fetch one) Save as, proposing the name in
// the first type, RTF, with the same questions as every save. True when the document was
// written, and it is then no longer modified. A write that fails is shown ("Nie można zapisać
// pliku" with the reason) and leaves the document modified; nothing is raised. Tags put in for
// the save are taken out again also when saving fails.
// The type, an extension with its dot (".html"), chooses the writer when given; by default the
// file name's own extension does. Text of a document that holds more than words (a look,
// a table, a picture) is written only after the user says yes to losing it; no writes nothing.
// Text with characters its code page cannot hold (the text file's own, else the Polish one) is
// written only after the user says OK to UTF-8, which then stays the document's text encoding;
// Anuluj writes nothing.
bool SaveDocument(TWPCustomRichText& editor, const std::string& fileName, const TSaveSettings& settings,
                  const TSaveServices& services, const std::string& type = "");
// Save: a document with a folder and a directly saved extension is written in place; any
// other (a native ".WPT", an untitled or restored one) goes through Save as.
bool SaveFile(TWPCustomRichText& editor, const TSaveSettings& settings, const TSaveServices& services);
// Save as: asks for a name in the save dialog, adds the chosen format's extension to a name
// without one, asks before replacing a file, and saves in the chosen format. False when
// cancelled.
bool SaveFileAs(TWPCustomRichText& editor, const TSaveSettings& settings, const TSaveServices& services);

}  // namespace ov::lirna
