// The editor's open-with-converters and save-with-converter hooks, served by the text-converter
// bridge: files the editor does not read or write itself go through the converter plug-ins and,
// on import, the office suite.
#pragma once

#include <string>

namespace ov {

class TWPCustomRtfEdit;

// The filter of the open dialog before the plug-ins' formats.
inline constexpr const char* kConverterOpenFilter = "Dokument RTF|*.RTF|Dokument HTML|*.HTML;*.HTM|Plik tekstowy ANSI|*.TXT;*.*";

// Why another program's document chosen under one of the editor's own entries was not read.
inline constexpr const char* kNotReadByConverters =
    "Dokument tego rodzaju wczytuje się przez konwerter tekstu lub pakiet biurowy, a żaden z nich go nie odczytał.";

// Opens a file into the editor, replacing its document unless insert. With showDialog an open
// dialog starting in fileNameOrFolder asks for the file and its format (the editor's own
// formats, then one entry a plug-in); without it, RTF, HTML and text files are read by the
// editor and any other file goes to the plug-ins matching its extension, then to the office
// suite. Under the editor's own entries, another program's document that the editor does not
// read (IsConverterDocument: a Word .doc) goes the same way. A text reads in the same letters on
// every path. The editor's load format is the same afterwards. True when a file was loaded. A
// failure of the editor's own reading, and a failed conversion of a document chosen under the
// editor's own entries, is shown when the dialog was used and raised otherwise; a failed
// conversion is silent else.
bool OpenWithConverters(TWPCustomRtfEdit& editor, bool insert, bool showDialog, const std::string& fileNameOrFolder);

// Saves the document through the first export plug-in listing the file's extension (compared
// whole) that succeeds, and names the document so. False without an extension or when none
// succeeded; ETextConverter when a plug-in failed with a text.
bool SaveWithConverter(TWPCustomRtfEdit& editor, bool unused1, bool unused2, const std::string& fileName);

// Sets the editor's two converter hooks to the functions above, and empties them again.
void InstallConverterHooks();
void RemoveConverterHooks();

}  // namespace ov
