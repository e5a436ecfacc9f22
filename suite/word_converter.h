// The text-converter bridge: imports foreign documents into the editor and exports them from it
// through converter plug-ins (suite/text_converter_plugin.h) listed in the registry store, and,
// when no plug-in can read a file, through the office suite's conversion to RTF.
#pragma once

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/core/string_list.h"

namespace ov {

class TMemoryStream;
class TWPCustomRtfEdit;

// A plug-in chosen by index failed; the message lists what went wrong, one line a plug-in.
class ETextConverter : public Exception {
public:
    using Exception::Exception;
};

// The registry keys that list the plug-ins of each direction.
inline constexpr const char* kTextConvertersImportKey = "SOFTWARE\\Microsoft\\Shared Tools\\Text Converters\\Import";
inline constexpr const char* kTextConvertersExportKey = "SOFTWARE\\Microsoft\\Shared Tools\\Text Converters\\Export";

// The texts of a plug-in's error codes 0-14.
inline constexpr std::array<const char*, 15> kTextConverterErrorTexts = {
    "Unknown Format",
    "Could not open user file",
    "Error during read",
    "Error opening conversion file",
    "Error during write",
    "Invalid data in conversion file",
    "Error opening exception file",
    "Error writing exception file",
    "Out of memory",
    "Invalid document",
    "Out of space on output",
    "Conversion file too large for target",
    "Internal Error",
    "Conversion canceled by user",
    "Unknown Fileformat"};

// The text of a plug-in's error code (its absolute value), empty for codes outside 0-14.
std::string TextConverterErrorText(int32_t code);

class TWPWordConverter {
public:
    TWPWordConverter();
    explicit TWPWordConverter(TWPCustomRtfEdit* source);
    ~TWPWordConverter();
    TWPWordConverter(const TWPWordConverter&) = delete;
    TWPWordConverter& operator=(const TWPWordConverter&) = delete;

    // The editor loaded into or saved from; forgotten when the editor is destroyed.
    TWPCustomRtfEdit* Source() const;
    void SetSource(TWPCustomRtfEdit* source);

    // One entry a plug-in of the listed direction: " " + its extensions in upper case + "=" +
    // the library's path (" TOY TY=/usr/lib/x.so").
    TStringList Converters;
    // The entry of Converters to use; -1 picks plug-ins by the file's extension.
    int32_t FormatIndex = -1;
    // Load inserts at the insertion point instead of replacing the document.
    bool InsertLoad = false;
    // Save exports the selection only.
    bool SelectionSave = false;

    // Imports the file through the plug-ins (or the chosen one) and else through the office
    // suite. True only when RTF came out and was loaded; otherwise the editor is as it was.
    // Failures are not raised: LastError() says what went wrong.
    bool Load(const std::string& fileName);
    // Exports the document (or the selection) through the chosen plug-in (or the first that
    // matches the extension and succeeds) into a temporary file beside fileName, which takes
    // fileName's place only on success; the old file is kept otherwise. Clears the editor's
    // modified flag on success. ETextConverter when the chosen plug-in failed with a text.
    bool Save(const std::string& fileName);

    // The plug-ins' and the office suite's failures of the last Load or Save, one a line.
    const std::string& LastError() const { return lastError_; }

    // Reading yields nothing and writing is ignored: a converter holds no text of its own.
    std::string AsString() const { return {}; }
    void SetAsString(const std::string&) { }

private:
    friend int32_t RunTextConverter(TWPWordConverter& converter, const std::string& fileName, TMemoryStream& stream,
                                    int32_t index, bool exportMode);
    // RunTextConverter, choosing plug-ins by the extension of matchName while the plug-in works
    // on pluginFile.
    int32_t Run(const std::string& matchName, const std::string& pluginFile, TMemoryStream& stream, int32_t index,
                bool exportMode);
    bool LoadRtf(TMemoryStream& rtf);

    QPointer<TWPCustomRtfEdit> source_;
    std::string lastError_;
};

// Lists the plug-ins of one direction from the registry store into converter.Converters (which
// is cleared first), and when filterList is given, adds "path=Name|*.A;*.B" for each.
void EnumTextConverters(TWPWordConverter& converter, TStringList* filterList, bool exportMode);
// The file-dialog filter of the listed plug-ins: the parts after "=" joined by "|".
std::string BuildConverterFilter(const TStringList& filterList);
// The plug-in's exported description (from "Word" on when it holds that word); empty when the
// library cannot be loaded or exports none.
std::string GetFileDescription(const std::string& libraryPath);

// Runs the plug-in of entry index (or with index < 0 each plug-in whose extensions hold the
// file's, in order, until one succeeds). Import: the RTF comes into stream (emptied first);
// export: stream holds the RTF and the plug-in writes fileName. Returns 0 on success, 14 when
// no plug-in matched, else the code of the last plug-in that failed. With a given index, a
// failure with a text raises ETextConverter. converter.LastError() gets the texts.
int32_t RunTextConverter(TWPWordConverter& converter, const std::string& fileName, TMemoryStream& stream, int32_t index,
                         bool exportMode);

// Converts the file into RTF in stream through the office suite: 0 on success, 1 on any error
// (the text in error when given). Its temporary file is removed on every path.
int32_t ImportViaOffice(const std::string& fileName, TMemoryStream& stream, std::string* error = nullptr);

// Whether a plug-in entry " DOC DOT=path" lists the extension ("DOC") as a whole word.
bool ConverterListsExtension(const std::string& entry, const std::string& extension);

// Whether the file is, by its extension, another program's document (a word processor's or a
// spreadsheet's: ".doc", ".odt", ".xls", ...) that only the plug-ins and the office suite read.
bool IsConverterDocument(const std::string& fileName);

// ASCII letters in upper case; other bytes, UTF-8 included, stay.
std::string UpperAscii(std::string s);
// The file's extension with its dot, in upper case (".DOC"); empty without one.
std::string FileExtensionUpper(const std::string& fileName);

}  // namespace ov
