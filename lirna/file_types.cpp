/*
 * Makes the suite's programs the desktop's default for chosen document extensions and gives the
 * earlier defaults back. AssociateFileTypes writes the desktop entries and the MIME description,
 * then asks, then passes each ticked extension to SetExtensionType; UnassociateFileTypes runs the
 * same method the other way. What links the two runs is the stored backup: the desktop file name
 * of the earlier default, kept per lower-case extension. Defaults are read and set through
 * xdg-mime, while clearing one edits mimeapps.list directly.
 */
#include "lirna/file_types.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lirna/associate_dialog.h"
#include "platform/core/atomic_file.h"
#include "platform/qt/system_error_text.h"
#include "platform/sys/os_error.h"
#include "platform/sys/process.h"
#include "platform/sys/special_folders.h"
#include "suite/paths.h"
#include "suite/store.h"

namespace ov::lirna {
namespace {

// The limit for one xdg-mime run. SetExtensionType may need two runs, a query and a change, so it
// can wait about twice as long.
constexpr int32_t kXdgTimeoutMs = 10000;

// xdg-mime is a shell script: one that hangs is ended with everything it started.
TProcessOptions GroupEndingOptions(const std::string& outputFile = {})
{
    TProcessOptions options;
    options.OutputFile = outputFile;
    options.EndGroupOnTimeout = true;
    return options;
}

// Changes only A to Z, whatever the locale; the dot and digits stay, so ".WK1" gives ".wk1".
std::string LowerExt(const std::string& ext)
{
    std::string lower = ext;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string DataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over, as the XDG base directory rules ask.
    if (data != nullptr && data[0] == '/') return data;
    return HomeFolder() + "/.local/share";
}

// A file that cannot be opened reads as empty text; ForgetDefault relies on this when the user has
// no mimeapps.list yet.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const std::string& path, const std::string& text)
{
    std::error_code error;
    // The error is not looked at here: a folder that could not be made is left for the write below
    // to report.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // Written beside and renamed over it: a write that fails leaves the user's file as it was.
    try {
        WriteFileAtomically(path, text);
    } catch (const std::exception& failure) {
        throw EOSError("Nie można zapisać pliku " + path + ". " + UserFailureReason(failure.what()), 0);
    }
}

// A desktop entry's Exec argument: as it is when it holds no reserved character (desktop tools
// take the program from the bare first word); else quoted, with the characters the entry format
// reserves inside quotes escaped, then the backslashes of that escaping escaped again for the
// string value.
std::string QuoteExecArgument(const std::string& argument)
{
    // An empty argument goes on to the quoting, since a bare one would vanish from the command
    // line.
    if (!argument.empty() && argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`=%") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        // Two backslashes go before the character: /opt/a$b becomes "/opt/a\\$b" in the file.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        quoted += c;
    }
    return quoted + "\"";
}

// Forgets the default of Mime in the user's mimeapps.list, for an extension that had none.
void ForgetDefault(const std::string& mime)
{
    const std::string path = AppDataFolder() + "/mimeapps.list";
    std::istringstream in(ReadWhole(path));
    std::string line, section, out;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') section = line;
        // Lines for the same type in other sections stay. The "=" ends the name, so "text/plain"
        // does not also take a longer type that begins with it.
        if (section == "[Default Applications]" && line.rfind(mime + "=", 0) == 0) continue;
        out += line + "\n";
    }
    WriteWhole(path, out);
}

void SetDefault(const std::string& mime, const std::string& desktopFile)
{
    // An empty name means there was no default before the install, so the entry is taken out
    // instead of set.
    if (desktopFile.empty()) {
        ForgetDefault(mime);
        return;
    }
    const TProcessResult result = RunProcess({"xdg-mime", "default", desktopFile, mime}, kXdgTimeoutMs,
                                             GroupEndingOptions());
    // Throwing also ends the caller's loop over the extensions; those already handled keep their
    // new default.
    if (!result.Finished || result.ExitCode != 0)
        throw EOSError("xdg-mime nie ustawił programu dla " + mime, 0);
}

// The spreadsheet's own format is unknown to the desktop: its MIME type is described once.
void RegisterOwnWorkbookMime()
{
    WriteWhole(DataHome() + "/mime/packages/orvella-vts.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"" + std::string(kOwnWorkbookMime) + "\">\n"
               "    <comment>Arkusz Orvella</comment>\n"
               "    <glob pattern=\"*.vts\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n");
}

}  // namespace

const std::vector<TFileTypeItem>& FileTypeItems()
{
    // The order matters: AssociateFileTypes takes an item's index as its row in the dialog. WK1,
    // WKS and 123 share one MIME type, so changing the default of one changes it for all three.
    static const std::vector<TFileTypeItem> items = {
        {"RTF", "Rich Text Format", TDocumentKind::Text, "application/rtf"},
        {"DOC", "Microsoft Word 6.0/95/97/2000/XP", TDocumentKind::Text, "application/msword"},
        {"ODT", "OpenDocument Text", TDocumentKind::Text, "application/vnd.oasis.opendocument.text"},
        {"SXW", "OpenOffice.org 1.0 Text Document", TDocumentKind::Text, "application/vnd.sun.xml.writer"},
        {"WRI", "Windows Write", TDocumentKind::Text, "application/x-mswrite"},
        {"WPS", "Works 2000", TDocumentKind::Text, "application/vnd.ms-works"},
        {"WPD", "WordPerfect 6.x", TDocumentKind::Text, "application/vnd.wordperfect"},
        {"TXT", "Pliki tekstowe", TDocumentKind::Text, "text/plain"},
        {"XLS", "Microsoft Excel 4.x/5.0/95/97/2000/XP", TDocumentKind::Workbook, "application/vnd.ms-excel"},
        {"ODS", "OpenDocument Spreadsheet", TDocumentKind::Workbook, "application/vnd.oasis.opendocument.spreadsheet"},
        {"SXC", "OpenOffice.org 1.0 Spreadsheet", TDocumentKind::Workbook, "application/vnd.sun.xml.calc"},
        {"WK1", "Lotus 1", TDocumentKind::Workbook, "application/vnd.lotus-1-2-3"},
        {"WKS", "Lotus 2", TDocumentKind::Workbook, "application/vnd.lotus-1-2-3"},
        {"123", "Lotus 3", TDocumentKind::Workbook, "application/vnd.lotus-1-2-3"},
    };
    return items;
}

const char* TypeKeyOf(TDocumentKind kind) { return kind == TDocumentKind::Text ? kTextTypeKey : kWorkbookTypeKey; }

// Ext needs its dot but may be in any case: ".RTF" is lowered and compared with "." + "rtf".
// Without the dot nothing is found.
std::string MimeOfExtension(const std::string& ext)
{
    const std::string lower = LowerExt(ext);
    if (lower == kOwnWorkbookExt) return kOwnWorkbookMime;
    for (const TFileTypeItem& item : FileTypeItems())
        if (lower == "." + LowerExt(item.Extension)) return item.Mime;
    return {};
}

// The file name must stay the same as the one SetExtensionType builds, for it is what the desktop
// reports as the default.
std::string DesktopEntryPath(const std::string& typeKey) { return DataHome() + "/applications/" + typeKey + ".desktop"; }

std::string QueryDefault(const std::string& mime)
{
    // The answer of xdg-mime is caught in a temporary file, which is removed on every way out, a
    // throwing run included.
    const std::string output = GetTempFile(GetTempDir(), "xdg");
    TProcessResult result;
    try {
        result = RunProcess({"xdg-mime", "query", "default", mime}, kXdgTimeoutMs,
                            GroupEndingOptions(output));
    } catch (...) {
        std::filesystem::remove(output);
        throw;
    }
    std::string text = ReadWhole(output);
    std::filesystem::remove(output);
    // A failed or timed-out query reads as no default; a removal then leaves the extension alone,
    // as empty is never ours.
    if (!result.Finished || result.ExitCode != 0) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

void RegisterFileType(const std::string& typeKey, const std::string& command, const std::string& description)
{
    // No MimeType line: the desktop would fall back on it for every type it lists, so that a type
    // given back on removal would still open here.
    WriteWhole(DesktopEntryPath(typeKey), "[Desktop Entry]\n"
                                          "Type=Application\n"
                                          "Name=" + description + "\n"
                                          "Exec=" + QuoteExecArgument(command) + " %f\n"
                                          "Icon=" + typeKey + "\n"
                                          "NoDisplay=true\n");
}

void SetExtensionType(bool install, const std::string& ext, const std::string& typeKey)
{
    const std::string mime = MimeOfExtension(ext);
    if (mime.empty()) return;
    const std::string ours = typeKey + ".desktop";
    const std::string current = QueryDefault(mime);
    const std::string section = LowerExt(ext);
    if (install) {
        // Already ours: the backup of the first run stays.
        if (current == ours) return;
        // Stored before the change, so a failed store leaves the default untouched. With
        // writer.desktop as the default of ".DOC", section ".doc" keeps "writer.desktop", and
        // removal sets that again.
        StoreWriteString(current, kBackTypeIdent, section);
        SetDefault(mime, ours);
    } else if (current == ours) {
        // A missing or empty backup makes SetDefault clear the entry.
        SetDefault(mime, StoreReadString(kBackTypeIdent, section, ""));
    }
}

void AssociateFileTypes(const std::string& textCommand, const std::string& workbookCommand)
{
    TFAssociate dialog;
    RegisterFileType(kTextTypeKey, textCommand, "Dokument Orvella");
    RegisterFileType(kWorkbookTypeKey, workbookCommand, "Arkusz Orvella");
    RegisterOwnWorkbookMime();
    // Cancelling leaves the entries and the MIME description written above, but no default has
    // changed.
    if (dialog.exec() != QDialog::Accepted) return;
    const std::vector<TFileTypeItem>& items = FileTypeItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (dialog.Ticked(static_cast<int>(i)))
            SetExtensionType(true, "." + LowerExt(items[i].Extension), TypeKeyOf(items[i].Kind));
    SetExtensionType(true, kOwnWorkbookExt, kWorkbookTypeKey);
}

void UnassociateFileTypes()
{
    // Extensions never taken pass through here too: their default is not ours, so nothing is
    // changed.
    for (const TFileTypeItem& item : FileTypeItems())
        SetExtensionType(false, "." + LowerExt(item.Extension), TypeKeyOf(item.Kind));
}

}  // namespace ov::lirna
