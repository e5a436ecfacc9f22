#include "rubrikant/workbook_opening.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "grid/core/grid_book.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/desktop_opener.h"
#include "rubrikant/dropped_objects.h"
#include "rubrikant/file_types.h"
#include "rubrikant/import_progress.h"
#include "rubrikant/workbook_import.h"
#include "suite/office_convert.h"
#include "suite/paths.h"
#include "workbook/adapter/base_record.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_encryption.h"
#include "workbook/reader/xls_stream.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
namespace {

constexpr const char16_t* kUnsupportedSheet = u"Unsupported sheet type!";

void ProcessEvents()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = char16_t(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = char16_t(y - u'A' + u'a');
        if (x != y) return false;
    }
    return true;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::path(path), error);
}

std::string NameWithoutFolder(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// The temporary file a conversion writes; removed with this object, whatever happened.
class TTempFile {
public:
    TTempFile() = default;
    ~TTempFile()
    {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove(std::filesystem::path(path_), error);
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    const std::string& Make()
    {
        path_ = GetTempFile(GetTempDir(), "ovr");
        return path_;
    }

private:
    std::string path_;
};

// The grid's change handler, taken away while the opening writes and given back at its end.
class THeldModified {
public:
    explicit THeldModified(grid::TGridBook& grid) : grid_(grid), handler_(std::move(grid.OnModified))
    {
        grid_.OnModified = nullptr;
    }
    ~THeldModified() { grid_.OnModified = std::move(handler_); }
    THeldModified(const THeldModified&) = delete;
    THeldModified& operator=(const THeldModified&) = delete;

private:
    grid::TGridBook& grid_;
    std::function<void()> handler_;
};

// Reads path into a fresh reader model, asking onPassword for the password of an encrypted
// one; the reader's failure passes on.
std::unique_ptr<xls::TXLSWorkbook> ReadWorkbook(const std::string& path, xls::TPasswordEvent onPassword = {})
{
    auto reader = std::make_unique<xls::TXLSWorkbook>();
    reader->Filename = ov::Utf8ToUtf16(path);
    reader->OnPassword = std::move(onPassword);
    reader->Read();
    return reader;
}

// fci opening path on a thread of its own; on this thread, later, when no thread can be had.
std::future<void> OpenAside(xlsrec::TXLSImport& fci, const std::string& path)
{
    auto open = [&fci, path] { fci.OpenFile(path); };
    try {
        return std::async(std::launch::async, open);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, open);
    }
}

// The pattern with its "%s" replaced by text, and a second "%s" after it by second.
std::string Filled(std::string pattern, const std::string& text, const std::string& second = {})
{
    size_t at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    pattern.replace(at, 2, text);
    at = pattern.find("%s", at + text.size());
    if (at != std::string::npos) pattern.replace(at, 2, second);
    return pattern;
}

// Gives the reader an encrypted workbook's password each time it wants it: first, without a word,
// the one a workbook is encrypted with when it has only a password to modify (it opens as any
// other), then what the user types. Keeps the last one given: after a read that succeeded, the
// right one.
class TPasswordQuestion {
public:
    TPasswordQuestion(QWidget* parent, const std::string& fileName) : parent_(parent), fileName_(fileName) { }

    xls::TPasswordEvent Handler()
    {
        return [this](std::u16string& password) {
            wanted_ = true;
            triedDefault_ = !defaultGiven_;
            if (triedDefault_) {
                defaultGiven_ = true;
                given_ = xls::kDefaultXLSPassword;
            } else {
                asked_ = true;
                const std::optional<std::string> typed =
                    Dialogs().Password(parent_, kPasswordCaption, Filled(kPasswordPrompt, fileName_));
                cancelled_ = !typed;
                given_ = typed ? ov::Utf8ToUtf16(*typed) : std::u16string();
            }
            password = given_;
        };
    }
    // The reader wanted a password: the workbook is encrypted.
    bool Wanted() const { return wanted_; }
    // The last password given was the one for workbooks without a password to open.
    bool TriedDefault() const { return triedDefault_; }
    bool Asked() const { return asked_; }
    bool Cancelled() const { return cancelled_; }
    const std::u16string& Given() const { return given_; }

private:
    QWidget* parent_;
    std::string fileName_;
    bool wanted_ = false;
    bool defaultGiven_ = false;
    bool triedDefault_ = false;
    bool asked_ = false;
    bool cancelled_ = false;
    std::u16string given_;
};

// The form of encryption a workbook file declares in its workbook records, when it is one no
// reader here decrypts (RC4 is asked a password for); nothing for any other file.
std::optional<std::string> UnreadableEncryption(const std::string& path)
{
    try {
        xls::TXLSStream stream;
        const xls::TExcelVersion version = stream.OpenRead(path);
        xls::TXLSRecord record;
        // The lengths of encrypted records are in the clear: the walk needs no password.
        while (stream.ReadRecord(record, false) && record.RecId != xls::BIFF_EOF) {
            if (record.RecId != xls::BIFF_FILEPASS) continue;
            switch (xls::GetFilePassKind(record.Data, version)) {
            case xls::fpkXor:
                return kXorEncryption;
            case xls::fpkRC4CryptoAPI:
                return kCryptoApiEncryption;
            case xls::fpkUnknown:
                return kUnknownEncryption;
            case xls::fpkRC4:
                return std::nullopt;
            }
        }
    } catch (const std::exception&) {
        // Not a workbook this far: whatever it is, the readers' verdicts say it.
    }
    return std::nullopt;
}

// The records of an encrypted workbook file decrypted with its (right) password, for the
// import component, which reads no encrypted file: in memory, never written to a disk.
std::vector<uint8_t> DecryptedWorkbook(const std::string& path, const std::u16string& password)
{
    xls::TXLSStream stream;
    const xls::TExcelVersion version = stream.OpenRead(path);
    // FILEPASS gives way to a record of the same length that the component steps over, so that
    // no stream position in the records moves.
    return xls::DecryptedRecords(
        stream, version, [&password](std::u16string& given) { given = password; }, xlsrec::xrRECALCID);
}

uintmax_t FileSize(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
    return error ? 0 : size;
}

std::string LowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return extension;
}

// Text files may be empty: an empty table.
bool IsTextFileName(const std::string& path)
{
    const std::string extension = LowerExtension(path);
    return extension == ".txt" || extension == ".csv";
}

// An .xls file goes to the suite as an .xls: left to guess, the suite reads a damaged one (or
// anything else it does not know) as text and hands back its bytes as cells. A zip archive
// under that name is a newer workbook the suite finds out by itself.
std::string SuiteInputFilter(const std::string& path)
{
    if (LowerExtension(path) != ".xls") return {};
    char head[4] = {};
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    in.read(head, sizeof head);
    if (in.gcount() == sizeof head && std::string_view(head, sizeof head) == std::string_view("PK\x03\x04", 4)) return {};
    return kXlsInputFilter;
}

bool HoldsCells(xls::TXLSWorkbook& reader)
{
    bool any = false;
    for (int32_t i = 0; i < reader.Sheets().Count() && !any; ++i)
        reader.GetSheet(i).Cells().ForEach([&any](xls::TCell&) { any = true; });
    return any;
}

// What the office suite prints about itself, whatever the file ("Warning: failed to launch
// javaldx - java may not function correctly"): no word about the file, left out of messages.
bool SuiteChatter(std::string_view line)
{
    return line.find("javaldx") != std::string_view::npos || line.starts_with("Warning:") ||
        line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The technical text a reader gave, on one line, without the suite's chatter.
std::string TechnicalText(const std::string& said)
{
    std::string text;
    for (size_t start = 0; start < said.size();) {
        size_t end = said.find('\n', start);
        if (end == std::string::npos) end = said.size();
        std::string_view line(said.data() + start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (!SuiteChatter(line)) text += (text.empty() ? "" : " ") + std::string(line);
        start = end + 1;
    }
    return text;
}

// What each reader that tried a file said about it, in the order they tried: a line in Polish
// each for the message, and apart, for its details, the technical texts the readers gave (in
// English, for whoever looks into it).
class TReaderVerdicts {
public:
    // A reader's failure: the Polish line is the reader's own, said its technical text.
    void Add(const std::string& reader, const std::string& said) { Add(reader, VerdictOf(reader), said); }
    void Add(const std::string& reader, const std::string& verdict, const std::string& said)
    {
        lines_ += "\r\n" + reader + ": " + verdict;
        const std::string technical = TechnicalText(said);
        if (!technical.empty()) details_ += "\r\n" + reader + ": " + technical;
    }
    bool Empty() const { return lines_.empty(); }

    // The headline (its "%s" the file's name), then a line per reader.
    std::string Message(const std::string& headline, const std::string& fileName) const
    {
        std::string text = Filled(headline, fileName);
        if (!lines_.empty()) text += "\r\n" + lines_;
        return text;
    }
    // The technical texts, a line per reader that gave one, each after the reader's name.
    std::string Details() const { return details_.empty() ? details_ : details_.substr(2); }

private:
    static std::string VerdictOf(const std::string& reader)
    {
        if (reader == kXlsReaderName) return kXlsReaderVerdict;
        if (reader == kSuiteName) return kSuiteVerdict;
        if (reader == kConvertedReaderName) return kConvertedReaderVerdict;
        return kImportReaderVerdict;
    }

    std::string lines_;
    std::string details_;
};

// What a text larger than a sheet left out, in sentences: the lines below the last row and the
// fields right of the last column, then the fields cut to what a cell holds.
std::string LeftOutText(const grid::TTextReading& text)
{
    std::string omitted;
    if (text.RowsLeftOut > 0)
        omitted = std::to_string(text.RowsLeftOut) + " " +
            PolishPlural(text.RowsLeftOut, "wiersz", "wiersze", "wierszy") + " poniżej wiersza 65 536";
    if (text.FieldsLeftOut > 0)
        omitted += (omitted.empty() ? "" : " i ") + std::to_string(text.FieldsLeftOut) + " " +
            PolishPlural(text.FieldsLeftOut, "pole", "pola", "pól") + " na prawo od kolumny IV";
    std::string said = omitted.empty() ? "" : "Pominięto " + omitted + ".";
    if (text.FieldsCut > 0)
        said += std::string(said.empty() ? "" : " ") + "Skrócono do 32 767 znaków " + std::to_string(text.FieldsCut) +
            " " + PolishPlural(text.FieldsCut, "pole", "pola", "pól") + ".";
    return said;
}

// The document's properties of a file (title, author, ...), which the saves write back as they
// were read: the grid keeps nothing of them itself.
std::vector<grid::TGridFileStream> PropertyStreams(xls::TXLSWorkbook& reader)
{
    std::vector<grid::TGridFileStream> streams;
    for (const xls::TExtraStream& stream : reader.ExtraObjects().Streams) {
        const std::u16string name = ov::ToUpper(stream.Name);
        if (name == u"\x05SUMMARYINFORMATION" || name == u"\x05" u"DOCUMENTSUMMARYINFORMATION")
            streams.push_back({stream.Name, stream.Data});
    }
    return streams;
}

}  // namespace

// ---- TEscapeFilter ----

TEscapeFilter::TEscapeFilter(QObject* parent) : QObject(parent)
{
}

TEscapeFilter::~TEscapeFilter() = default;

void TEscapeFilter::Install()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool TEscapeFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!suspended_ && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            pressed_ = true;
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- TOpeningWindow ----

void TOpeningWindow::ShowStatus(const std::string&)
{
}

void TOpeningWindow::ShowProgress(const std::string&)
{
}

void TOpeningWindow::GridShown()
{
}

QWidget* TOpeningWindow::DialogParent()
{
    return nullptr;
}

// ---- The import's progress: status bar, the window's painted text, events and Esc ----

class TWorkbookOpening::TProgress : public TImportProgress {
public:
    TProgress(grid::TGridBook& grid, TOpeningWindow& window) : grid_(grid), window_(window) { escape_.Install(); }

    void Progress(const std::string& text, int32_t, bool onFirstSheet) override
    {
        window_.ShowStatus(text);
        if (onFirstSheet) window_.ShowProgress(text);
        ProcessEvents();
    }

    void GridShown() override { window_.GridShown(); }

    // The user pressed Esc since the last cell: ask, with the grid drawing again behind the
    // question.
    bool CancelRequested() override
    {
        if (!escape_.Pressed()) return false;
        grid_.SetRepaint(true);
        ProcessEvents();
        TMsgResult answer;
        {
            TEscapeFilter::Suspend asking(escape_);
            answer = Dialogs().MessageBox(window_.DialogParent(), kCancelQuestion, kCancelCaption, TMsgIcon::Question,
                                          TMsgButtons::YesNoDefaultNo);
        }
        escape_.Clear();
        if (answer == TMsgResult::Yes) return true;
        ProcessEvents();
        grid_.SetRepaint(false);
        return false;
    }

private:
    grid::TGridBook& grid_;
    TOpeningWindow& window_;
    TEscapeFilter escape_;
};

// ---- TWorkbookOpening ----

TWorkbookOpening::TWorkbookOpening(grid::TGridBook& grid, TOpeningWindow& window)
    : grid_(grid), window_(window)
{
}

TOpeningResult TWorkbookOpening::Open(const std::string& fileName, int32_t windowCount)
{
    THeldModified held(grid_);
    TOpeningResult result;
    const std::string untitled = kUntitledPrefix + std::to_string(windowCount);
    const bool exists = FileExists(fileName);
    std::string path = exists ? AbsoluteFileName(ExpandLongPath(fileName)) : fileName;
    result.FileName = path.empty() ? untitled + ".xls" : path;
    result.Caption = exists ? NameWithoutFolder(path) : untitled;
    result.SaveAsksName = !exists;

    // Hidden, the grid does not draw per cell, nor look like an empty workbook while the file
    // is read or converted; the window paints the progress instead.
    grid_.SetVisible(false);
    grid_.SetMousePointer(11);
    grid_.SetShowEditBar(true);
    window_.ShowStatus(kOpeningStatus);
    window_.ShowProgress(kOpeningStatus);
    ProcessEvents();
    grid_.SetRepaint(false);

    if (!exists) {
        AfterLoad();
        return result;
    }
    result.RecentFile = path;

    QWidget* parent = window_.DialogParent();
    auto closed = [&] {
        window_.ShowStatus("");
        TOpeningResult ending;
        ending.Close = true;
        ending.RecentFile = result.RecentFile;
        return ending;
    };
    auto close = [&](const std::string& text, const std::string& caption, const std::string& details = {}) {
        TOpeningResult ending = closed();
        Dialogs().MessageBox(parent, text, caption, TMsgIcon::Error, TMsgButtons::Ok, details);
        return ending;
    };
    const std::string shownName = NameWithoutFolder(path);
    TReaderVerdicts verdicts;
    auto damaged = [&] {
        return close(verdicts.Message(kDamagedMessage, shownName), kDamagedCaption, verdicts.Details());
    };

    // The grid would take an empty file for empty text; only a text file may be empty.
    const uintmax_t size = FileSize(path);
    if (size == 0 && !IsTextFileName(path)) return close(Filled(kEmptyFileMessage, shownName), kDamagedCaption);

    try {
        if (ReadDirectly(path, result.FileType)) {
            const grid::TTextReading& text = grid_.LastTextReading();
            result.SaveAsksName = !SavesUnderItsName(path, result.FileType, text);
            AfterLoad(grid_.GetAutoRecalc());
            if (!text.Whole())
                Dialogs().MessageBox(parent, Filled(kTextLeftOutMessage, shownName, LeftOutText(text)),
                                     kTextLeftOutCaption, TMsgIcon::Warning, TMsgButtons::Ok);
            return result;
        }
    } catch (const grid::EGridTextRefused& e) {
        // A text: no workbook reader knows it better, and the user learns what is wrong with it.
        verdicts.Add(kTextReaderName, e.what(), "");
        return damaged();
    }

    grid_.ResetWorkbook();
    grid_.SetAutoRecalc(false);

    // The import component reads the file on a thread of its own while the reader reads it
    // here: for a large workbook the two readings are most of the wait. The import takes that
    // reading when it copies the file as it stands; the thread ends before the component goes.
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport fci;
    fci.Adapter = &adapter;
    std::future<void> fciOpened = OpenAside(fci, path);

    // The reader knows versions 2 to 8; the import component version 8 alone. Anything else,
    // and a version the component refuses, goes through the office suite as version 8.
    std::unique_ptr<xls::TXLSWorkbook> reader;
    TPasswordQuestion password(parent, shownName);
    for (;;) {
        try {
            reader = ReadWorkbook(path, password.Handler());
        } catch (const xls::EXLSPasswordError& e) {
            // Cancelled: the window goes without a word, as after a cancelled load.
            if (password.Cancelled()) return closed();
            if (password.TriedDefault()) continue;
            if (password.Asked()) {
                Dialogs().MessageBox(parent, Filled(kWrongPasswordMessage, shownName), kWrongPasswordCaption,
                                     TMsgIcon::Warning, TMsgButtons::Ok);
                continue;
            }
            verdicts.Add(kXlsReaderName, e.what());
        } catch (const std::exception& e) {
            verdicts.Add(kXlsReaderName, e.what());
        }
        break;
    }
    // Encrypted otherwise: the suite could not read it either, and the user learns why.
    if (!reader)
        if (const std::optional<std::string> form = UnreadableEncryption(path))
            return close(Filled(kUnsupportedEncryptionMessage, shownName, *form), kEncryptedCaption);
    result.OpenedWithPassword = reader && password.Asked();
    // The import component reads no encrypted file: it gets the reader's decryption of it.
    std::optional<TMemoryStream> decrypted;
    if (reader && password.Wanted()) {
        try {
            decrypted.emplace();
            decrypted->SetBytes(DecryptedWorkbook(path, password.Given()));
        } catch (const std::exception& e) {
            verdicts.Add(kXlsReaderName, e.what());
            return close(verdicts.Message(kImportFailedMessage, shownName), kImportFailedCaption, verdicts.Details());
        }
    }
    TTempFile converted;
    std::string source = path;
    const std::string inputFilter = SuiteInputFilter(path);
    bool recovered = false;
    // A file of an older version the reader read is kept: its formula texts are its own, where
    // the suite's conversion may lose some.
    std::unique_ptr<xls::TXLSWorkbook> original;
    if (!reader || reader->GetVersion() != xls::xvExcel97) {
        original = std::move(reader);
        try {
            source = converted.Make();
            ConvertViaOffice(path, source, "MS Excel 97", kOfficeConvertTimeLimitMs, inputFilter);
        } catch (const EConvertOONoInstalled&) {
            TOpeningResult ending = closed();
            if (Dialogs().MessageBox(parent, kNoConvertersMessage, kNoConvertersCaption, TMsgIcon::Error,
                                     TMsgButtons::YesNo) == TMsgResult::Yes &&
                !DesktopOpener().OpenUrl(kConverterPackUrl))
                Dialogs().MessageBox(parent, kNoBrowserMessage, kNoBrowserCaption, TMsgIcon::Warning, TMsgButtons::Ok);
            return ending;
        } catch (const std::exception& e) {
            verdicts.Add(kSuiteName, e.what());
            return damaged();
        }
        try {
            reader = ReadWorkbook(source);
        } catch (const std::exception& e) {
            verdicts.Add(kConvertedReaderName, e.what());
            return damaged();
        }
        // The suite makes an empty workbook of a file it cannot make sense of; a file with
        // bytes to read is no empty workbook.
        if (size > 0 && !HoldsCells(*reader)) {
            verdicts.Add(kSuiteName, kSuiteGaveNoCells, "");
            return damaged();
        }
        recovered = !inputFilter.empty() && !verdicts.Empty();
        result.FileName = std::filesystem::path(path).replace_extension(kConvertedExt).string();
        result.SaveAsksName = true;
    }

    std::string skippedSheets;
    try {
        TProgress progress(grid_, window_);
        TWorkbookImport import(grid_, *reader, fci, progress);
        import.Settings = Settings;
        import.Original = original.get();
        if (!decrypted && source == path) {
            import.Run(fciOpened);
        } else {
            fciOpened.wait();  // its reading is not the one copied, nor its failure
            if (decrypted)
                import.Run(*decrypted);
            else
                import.Run(source);
        }
        for (const std::u16string& name : import.SkippedSheets())
            skippedSheets += (skippedSheets.empty() ? "" : ", ") + ov::Utf16ToUtf8(name);
    } catch (const EImportCancelled&) {
        // The user asked for it: the window goes without a word.
        return closed();
    } catch (const EImportRefused& e) {
        // A sound file with what the grid cannot take: said as it is, with no word of formats.
        return close(Filled(kImportRefusedMessage, shownName, e.what()), kImportRefusedCaption);
    } catch (const EImportFailed& e) {
        // Whatever stopped the copy leaves part of a workbook: the window closes rather than
        // offer it for saving over the file.
        verdicts.Add(kImportReaderName, e.Cause());
        return close(verdicts.Message(kImportFailedMessage, shownName), kImportFailedCaption, verdicts.Details());
    } catch (const std::exception& e) {
        verdicts.Add(kImportReaderName, e.what());
        return close(verdicts.Message(kImportFailedMessage, shownName), kImportFailedCaption, verdicts.Details());
    }
    result.FileType = grid::kFileExcel5;
    result.SaveAsksName = result.SaveAsksName || !SavesUnderItsName(path, result.FileType);
    // A file the suite converted keeps the properties the user's file had, where the reader
    // read that one too.
    grid_.SetFileStreams(PropertyStreams(original ? *original : *reader));
    // The suite's conversion may lose some of what the user's file holds (a version-5 file's
    // conditional formats): what the reader read of that file counts too.
    TDroppedObjects dropped = CountDroppedObjects(*reader);
    if (original) dropped.TakeLarger(CountDroppedObjects(*original));
    result.DroppedObjects = dropped.Text();
    if (!result.DroppedObjects.empty()) result.DroppedObjectsFile = path;
    AfterLoad((original ? *original : *reader).OptionsDialog().CalcMode != xls::cmManual);
    if (recovered)
        Dialogs().MessageBox(parent, verdicts.Message(kRecoveredMessage, shownName), kRecoveredCaption,
                             TMsgIcon::Warning, TMsgButtons::Ok, verdicts.Details());
    if (!skippedSheets.empty())
        Dialogs().MessageBox(parent, Filled(kSkippedSheetsMessage, skippedSheets), kSkippedSheetsCaption,
                             TMsgIcon::Warning, TMsgButtons::Ok);
    if (!result.DroppedObjects.empty())
        Dialogs().MessageBox(parent, Filled(kDroppedObjectsOpenMessage, result.DroppedObjects), kDroppedObjectsCaption,
                             TMsgIcon::Warning, TMsgButtons::Ok);
    return result;
}

// The grid reads its own format and text; "Unsupported sheet type!" in A1 is its way of saying
// it could not, as is an exception, except its refusal of a text (EGridTextRefused), which
// passes on.
bool TWorkbookOpening::ReadDirectly(const std::string& path, int16_t& fileType)
{
    try {
        int16_t type = 0;
        grid_.LoadFile(path, type);
        grid_.SetSheet(1);
        grid_.SetRow(1);
        grid_.SetCol(1);
        if (SameIgnoringAsciiCase(grid_.GetText(), kUnsupportedSheet)) return false;
        fileType = type;
        return true;
    } catch (const grid::EGridTextRefused&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// The end of every opening that keeps its window: the grid shown and ready for editing.
void TWorkbookOpening::AfterLoad(bool automatic)
{
    window_.GridShown();
    grid_.SetMousePointer(0);
    grid_.SetShowEditBar(true);
    grid_.SetShowSelections(1);
    grid_.SetVisible(true);
    grid_.SetRepaint(true);
    // Turned on, it ends the opening: the file's cells are in. A workbook saved in manual
    // calculation stays in it, as it was saved.
    grid_.SetAutoRecalc(true);
    if (!automatic) grid_.SetAutoRecalc(false);
    window_.ShowStatus("");
    grid_.SetModified(false);
}

}  // namespace ov::rubrikant
