#include "lirna/document_loading.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "engine/editor/converter_hooks.h"
#include "engine/editor/rtf_edit.h"
#include "engine/formats/format_choice.h"
#include "engine/formats/native_format/native_reader.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/text_block.h"
#include "engine/model/text_style.h"
#include "platform/core/best_fit.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/sys/process.h"
#include "suite/paths.h"
#include "suite/word_converter.h"

namespace ov::lirna {

namespace {

// Calls fn on every paragraph of the body, in tree order, without recursion.
template <typename Fn>
void ForEachBodyParagraph(TWPCustomRtfEdit& editor, Fn fn)
{
    if (!editor.RTFData()) return;
    TWPRTFDataBlock* body = editor.BodyText();
    if (!body) return;
    for (TParagraph* par = body->FirstPar(); par; par = par->NextInTree()) fn(*par);
}

std::string UpperExtension(const std::string& fileName)
{
    return ToUpperUtf8(std::filesystem::path(fileName).extension().string());
}

// A folder only this user can read, removed with what it holds when the object goes.
class TPrivateTempFolder {
public:
    TPrivateTempFolder()
    {
        std::string pattern = GetTempDir() + "ov-pdf-XXXXXX";
        if (!mkdtemp(pattern.data())) throw Exception("Cannot create a temporary folder in " + GetTempDir());
        path_ = pattern;
    }
    ~TPrivateTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TPrivateTempFolder(const TPrivateTempFolder&) = delete;
    TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool IsStampCharacter(char c, size_t index)
{
    // "YYYY-MM-DD-HH-NN-SS-ZZZ": dashes after the year and after every two digits up to the seconds.
    static constexpr const char* kShape = "dddd-dd-dd-dd-dd-dd-ddd";
    return kShape[index] == '-' ? c == '-' : (c >= '0' && c <= '9');
}

// Border line types the layout draws: none, single, dotted, dashed.
bool IsKnownBorderType(int32_t type)
{
    return type == 0 || type == 1 || type == 4 || type == 5;
}

}  // namespace

bool LoadRtfViaRichEdit(const std::string&, TWPCustomRtfEdit&, bool, const TLoadSettings&)
{
    // A system RTF control to read through does not exist here; the editor's own reader and
    // the converters take every file.
    return false;
}

bool IsRtfFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    char head[5] = {};
    if (!file.read(head, sizeof head)) return false;
    return std::string_view(head, sizeof head) == "{\\rtf";
}

bool IsNativeFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::string sample(size_t(kFormatSampleSize), '\0');
    file.read(sample.data(), std::streamsize(sample.size()));
    sample.resize(size_t(file.gcount()));
    return NativeReaderClass().CanRead(sample);
}

bool OpensAsText(const std::string& fileName)
{
    if (IsRtfFile(fileName)) return false;
    const std::string extension = UpperExtension(fileName);
    for (const char* other : {".PDF", ".WPT", ".VTS"})
        if (extension == other) return false;
    return !IsConverterDocument(fileName);
}

bool LooksLikeText(std::string_view bytes)
{
    const std::string_view head = bytes.substr(0, 65536);
    // UTF-16 text holds a NUL in every ASCII character; its byte order mark says what it is.
    if (head.size() >= 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF')))
        return true;
    if (bytes.find('\0') != std::string_view::npos) return false;
    size_t controls = 0;
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, line feed, form feed, carriage return, the DOS end mark and escape occur in text.
        if (byte < 0x20 && byte != 9 && byte != 10 && byte != 12 && byte != 13 && byte != 26 && byte != 27) ++controls;
    }
    return controls * 20 <= head.size();
}

bool IsExistingFile(const std::string& fileName)
{
    std::error_code error;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
}

std::string ReadFileToString(const std::string& fileName)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) return {};
    const auto size = std::filesystem::file_size(fileName, error);
    if (error || size > uint64_t(kMaxTextFileSize)) return {};
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return {};
    std::string text(size_t(size), '\0');
    file.read(text.data(), std::streamsize(size));
    text.resize(size_t(file.gcount()));
    return text;
}

std::string PdfToText(const std::string& fileName, int32_t timeLimitMs)
{
    try {
        TPrivateTempFolder folder;
        const std::string outFile = folder.Path() + "/text.txt";
        // A name starting with "-" would be read as an option.
        const std::string source = !fileName.empty() && fileName[0] == '-' ? "./" + fileName : fileName;
        TProcessOptions options;
        options.EndGroupOnTimeout = true;
        const TProcessResult result =
            RunProcess({"pdftotext", "-enc", "UTF-8", source, outFile}, timeLimitMs, options);
        // A run ended by the time limit may have written part of the text: none is better.
        if (!result.Finished) return {};
        return ReadFileToString(outFile);
    } catch (const std::exception&) {
        // No extractor, or no temporary folder: the PDF opens empty.
        return {};
    }
}

bool LoadWithFallbacks(const std::string& fileName, TWPCustomRtfEdit& editor, bool keepTemplate,
                       const TLoadSettings& settings)
{
    if (LoadRtfViaRichEdit(fileName, editor, keepTemplate, settings)) return true;
    if (IsRtfFile(fileName) && editor.LoadFromFile(fileName, !keepTemplate, "AUTO")) return true;
    if (UpperExtension(fileName) == ".PDF") {
        // pdftotext writes UTF-8; read through 1250 every Polish letter would be garbled.
        editor.LoadFromString(PdfToText(fileName), "ANSI-codepage65001", true);
        return true;
    }
    if (OpenWithConvertersHook) return OpenWithConvertersHook(editor, keepTemplate, false, fileName);
    return false;
}

void FixVMergeStart(TWPCustomRtfEdit& editor)
{
    ForEachBodyParagraph(editor, [](TParagraph& par) {
        if (par.IsCell() && par.HasOwnState(wpps::MergedAbove) && !par.CellAbove())
            par.SetOwnState(wpps::MergedAbove, false);
    });
}

void ApplyDocCommRoundTrip(TWPCustomRtfEdit& editor)
{
    if (!editor.RTFData()) return;
    const TWPRTFExtraDataItem* comment = editor.RTFVariables().Find("DocComm", false);
    if (!comment || comment->Text != "Eksport z ZN-Tekstu") return;
    const std::string bytes = editor.SaveToString(editor.TextSaveFormat());
    editor.LoadFromString(bytes, "AUTO", true);
}

void FixBorderTypes(TWPCustomRtfEdit& editor)
{
    ForEachBodyParagraph(editor, [](TParagraph& par) {
        TWPBorderRecord border;
        if (!par.GetBorder(border, false, true)) return;
        bool changed = false;
        for (int32_t& type : border.Types)
            if (!IsKnownBorderType(type)) {
                type = 0;
                changed = true;
            }
        if (!IsKnownBorderType(border.UniformType)) {
            border.UniformType = 0;
            changed = true;
        }
        if (changed) par.SetBorder(border);
    });
}

void ConvertToAnsi(TWPCustomRtfEdit& editor)
{
    ForEachBodyParagraph(editor, [](TParagraph& par) {
        for (int32_t i = 0; i < par.CharCount(); ++i) {
            // Read again after each replacement, which may shorten the text.
            const std::u16string_view text = par.Text();
            const char16_t c = text[size_t(i)];
            // Plain ASCII, and the codes below 9 that stand for objects, stay as they are.
            if (c < 0x80) continue;
            const std::u16string one(1, c);
            if (CodePageToUtf16(Utf16ToCodePage(one, 1250), 1250) == one) continue;
            const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < par.CharCount() &&
                text[size_t(i) + 1] >= 0xDC00 && text[size_t(i) + 1] <= 0xDFFF;
            const char fit = pair ? '\0' : BestFitAscii(c);
            // The same attribute word goes with the replacement as with the character it replaces.
            par.ReplaceTextW(i, pair ? 2 : 1, std::u16string(1, char16_t(fit ? fit : '?')));
        }
    });
}

void RemovePageMakerTags(TWPCustomRtfEdit& editor)
{
    ForEachBodyParagraph(editor, [](TParagraph& par) {
        // The characters themselves, not their low bytes: "ļ" (U+013C) is no "<".
        const std::u16string_view text = par.Text();
        if (text.empty() || text[0] != u'<') return;
        const size_t close = text.find(u'>');
        if (close == std::u16string::npos) return;
        par.DeleteChars(0, int32_t(close) + 1);
    });
}

void RunLoadFixUps(TWPCustomRtfEdit& editor, const TLoadSettings& settings)
{
    FixVMergeStart(editor);
    ApplyDocCommRoundTrip(editor);
    FixBorderTypes(editor);
    if (settings.ANSIConvertion) ConvertToAnsi(editor);
    if (settings.PageMaker_RemoveTagsOnLoad) RemovePageMakerTags(editor);
}

bool IsRecoveryBackupName(const std::string& fileName)
{
    const std::string name = std::filesystem::path(fileName).filename().string();
    if (name.size() <= kBackupSuffixLength) return false;
    const std::string suffix = name.substr(name.size() - kBackupSuffixLength);
    if (suffix[0] != '.' || suffix.substr(24) != ".bak") return false;
    for (size_t i = 0; i < 23; ++i)
        if (!IsStampCharacter(suffix[1 + i], i)) return false;
    return true;
}

std::string RecoveredDocumentName(const std::string& backupFileName)
{
    if (!IsRecoveryBackupName(backupFileName)) return {};
    const std::string name = std::filesystem::path(backupFileName).filename().string();
    return name.substr(0, name.size() - kBackupSuffixLength);
}

}  // namespace ov::lirna
