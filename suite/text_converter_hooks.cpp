// The editor's converter hooks: the open dialog with the plug-ins' formats, the choice between
// the editor's own readers and the plug-ins, and export by extension.
#include "suite/text_converter_hooks.h"

#include "engine/editor/converter_hooks.h"
#include "engine/editor/document_file_check.h"
#include "engine/editor/rtf_edit.h"
#include "engine/model/vcl_strings.h"
#include "platform/qt/application_title.h"
#include "platform/qt/common_dialogs.h"
#include "suite/word_converter.h"

#include <QApplication>

#include <filesystem>
#include <optional>
#include <string_view>

namespace ov {

namespace {

// Gives the editor its load format back on every path.
class TLoadFormatScope {
public:
    explicit TLoadFormatScope(TWPCustomRtfEdit& editor) : editor_(editor), format_(editor.TextLoadFormat()) { }
    ~TLoadFormatScope() { editor_.SetTextLoadFormat(format_); }
    TLoadFormatScope(const TLoadFormatScope&) = delete;
    TLoadFormatScope& operator=(const TLoadFormatScope&) = delete;

private:
    TWPCustomRtfEdit& editor_;
    std::string format_;
};

// Whether a filter text "Name|*.A;*.B" lists the pattern ("*.A") as one of its entries.
bool FilterListsPattern(const std::string& filter, const std::string& pattern)
{
    const size_t bar = filter.find('|');
    if (bar == std::string::npos) return false;
    const std::string_view patterns = std::string_view(filter).substr(bar + 1);
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string_view::npos) end = patterns.size();
        if (patterns.substr(start, end - start) == pattern) return true;
        start = end + 1;
    }
    return false;
}

int32_t PreselectedFilter(const TWPCustomRtfEdit& editor, const std::string& fileName)
{
    const std::string format = UpperAscii(editor.TextLoadFormat());
    if (format == "HTML") return 2;
    if (format == "ANSI") return 3;
    const std::string extension = FileExtensionUpper(fileName);
    if (extension == ".HTM" || extension == ".HTML") return 2;
    if (extension == ".TXT") return 3;
    return 1;
}

// Reads a file with the editor's own formats as the open reads it: the format by name ("AUTO":
// by content), a text's letters by its content (TWPCustomRtfEdit::LoadFromFile), and the pictures
// of a page saved with them in a folder beside it (the engine reads only files inside the
// document's own folder, and only for a document read from a file).
bool LoadWithEditor(TWPCustomRtfEdit& editor, const std::string& fileName, bool insert, const std::string& format)
{
    return editor.LoadFromFile(fileName, !insert, format + "-localfiles");
}

// Reads a file through the import plug-ins that list its extension, and failing them through the
// office suite, as the open reads another program's document.
bool LoadWithConverters(TWPCustomRtfEdit& editor, const std::string& fileName, bool insert)
{
    TWPWordConverter converter(&editor);
    EnumTextConverters(converter, nullptr, false);
    converter.FormatIndex = -1;
    converter.InsertLoad = insert;
    return converter.Load(fileName);
}

bool OpenThroughDialog(TWPCustomRtfEdit& editor, bool insert, const std::string& folder)
{
    TWPWordConverter converter(&editor);
    TStringList filters;
    EnumTextConverters(converter, &filters, false);
    TFileQuestion question;
    question.Filter = kConverterOpenFilter;
    if (filters.Count() > 0) question.Filter += "|" + BuildConverterFilter(filters);
    question.InitialDir = folder;
    question.FilterIndex = PreselectedFilter(editor, folder);
    question.OverwritePrompt = false;
    const std::optional<std::string> chosen = Dialogs().OpenFile(&editor, question);
    if (!chosen) return false;
    if (question.FilterIndex >= 4) {
        converter.FormatIndex = question.FilterIndex - 4;
        converter.InsertLoad = insert;
        editor.SetTextLoadFormat("RTF");
        return converter.Load(*chosen);
    }
    static const char* const formats[] = {"AUTO", "HTML", "ANSI"};
    editor.SetTextLoadFormat(formats[question.FilterIndex == 2 ? 1 : question.FilterIndex == 3 ? 2 : 0]);
    // The editor reports its own reading failures in a message, as its own open dialog does.
    std::string reason;
    bool ok = false;
    try {
        if (IsConverterDocument(*chosen) && !IsDocumentFile(*chosen)) {
            // Another program's document (a Word .doc) comes in as the open reads it.
            ok = LoadWithConverters(editor, *chosen, insert);
            if (!ok) reason = kNotReadByConverters;
        } else {
            // A picture or another file that is no document is refused: read as text, it would
            // be pages of stray characters.
            RequireDocumentFile(*chosen);
            ok = LoadWithEditor(editor, *chosen, insert, editor.TextLoadFormat());
        }
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!ok) {
        std::string text = VCLString(meErrorReadingFile);
        const size_t place = text.find("%s");
        if (place != std::string::npos) text.replace(place, 2, *chosen);
        if (!reason.empty()) text += "\n" + reason;
        Dialogs().MessageBox(&editor, text, ApplicationTitle(), TMsgIcon::Error,
                             TMsgButtons::Ok);
    }
    return ok;
}

}  // namespace

bool OpenWithConverters(TWPCustomRtfEdit& editor, bool insert, bool showDialog, const std::string& fileNameOrFolder)
{
    const TLoadFormatScope keepFormat(editor);
    if (showDialog) return OpenThroughDialog(editor, insert, fileNameOrFolder);
    const std::string extension = FileExtensionUpper(fileNameOrFolder);
    if (extension == ".TXT" || extension == ".RTF" || extension == ".HTML" || extension == ".HTM")
        return LoadWithEditor(editor, fileNameOrFolder, insert, "AUTO");
    return LoadWithConverters(editor, fileNameOrFolder, insert);
}

bool SaveWithConverter(TWPCustomRtfEdit& editor, bool, bool, const std::string& fileName)
{
    const std::string extension = FileExtensionUpper(fileName);
    if (extension.size() < 2) return false;
    const std::string pattern = "*" + extension;
    TWPWordConverter converter(&editor);
    TStringList filters;
    EnumTextConverters(converter, &filters, true);
    for (int32_t i = 0; i < filters.Count(); ++i) {
        if (!FilterListsPattern(UpperAscii(filters.ValueFromIndex(i)), pattern)) continue;
        converter.FormatIndex = i;
        if (converter.Save(fileName)) {
            editor.SetLastFileName(fileName);
            return true;
        }
    }
    return false;
}

void InstallConverterHooks()
{
    OpenWithConvertersHook = OpenWithConverters;
    SaveWithConverterHook = SaveWithConverter;
}

void RemoveConverterHooks()
{
    OpenWithConvertersHook = nullptr;
    SaveWithConverterHook = nullptr;
}

}  // namespace ov
