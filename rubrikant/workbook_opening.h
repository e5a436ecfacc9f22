// TWorkbookOpening: opens one file into a workbook window's grid. The grid reads its own format
// and text itself; an .xls workbook is read by both .xls readers and copied in cell by cell;
// anything else (and an .xls older than version 8) is converted through the office suite first.
// TEscapeFilter: the Esc key pressed while an opening lets events run.
#pragma once

#include <QObject>

#include <cstdint>
#include <string>

#include "platform/core/format_settings.h"
#include "suite/converter_pack.h"

class QEvent;
class QWidget;

namespace ov::grid {
class TGridBook;
}

namespace ov::rubrikant {

inline constexpr const char* kUntitledPrefix = "Bez nazwy ";
inline constexpr const char* kConvertedExt = ".converted";
inline constexpr const char* kOpeningStatus = "Trwa ładowanie dokumentu. Inicjalizowanie konwertera...";
inline constexpr const char* kCancelQuestion = "Czy chcesz anulować ładowanie dokumentu?";
inline constexpr const char* kCancelCaption = "Trwa ładowanie dokumentu...";
// A file no reader could make a workbook of: the message names the file, then says what each
// reader that tried said about it, one line each.
inline constexpr const char* kDamagedCaption = "Błąd ładowania - uszkodzony plik";
inline constexpr const char* kDamagedMessage =
    "Nie można otworzyć pliku \"%s\": plik jest uszkodzony albo nie jest skoroszytem.";
// A sound workbook the grid cannot take: the first "%s" is the file's name, the second what stops it.
inline constexpr const char* kImportRefusedCaption = "Błąd ładowania";
inline constexpr const char* kImportRefusedMessage = "Nie można otworzyć pliku \"%s\".\n%s";
inline constexpr const char* kEmptyFileMessage = "Nie można otworzyć pliku \"%s\": plik jest pusty (0 bajtów).";
// The readers as the message names them.
inline constexpr const char* kXlsReaderName = "Czytnik skoroszytów XLS";
inline constexpr const char* kImportReaderName = "Moduł importu XLS";
inline constexpr const char* kSuiteName = "Pakiet biurowy";
inline constexpr const char* kConvertedReaderName = "Czytnik skoroszytów XLS (plik przekonwertowany)";
inline constexpr const char* kTextReaderName = "Czytnik tekstu";
inline constexpr const char* kSuiteGaveNoCells = "zwrócił skoroszyt bez żadnej komórki";
// What each reader's line says when it failed; the technical text it gave goes to the message's
// details, hidden until the user opens them.
inline constexpr const char* kXlsReaderVerdict = "plik nie jest skoroszytem, który potrafi odczytać, albo jest uszkodzony";
inline constexpr const char* kSuiteVerdict = "nie potrafił przekonwertować pliku";
inline constexpr const char* kConvertedReaderVerdict = "nie odczytał skoroszytu, który zwrócił pakiet biurowy";
inline constexpr const char* kImportReaderVerdict = "nie potrafił skopiować skoroszytu";
// A text larger than a sheet opens with what fits; "%s" is the file's name, then what was left out.
inline constexpr const char* kTextLeftOutCaption = "Tekst nie mieści się w arkuszu";
inline constexpr const char* kTextLeftOutMessage =
    "Plik \"%s\" nie mieści się w całości w arkuszu: otwarto to, co się zmieściło. %s";
// An .xls the reader refused that the suite could still read: it opens, with a warning first.
inline constexpr const char* kRecoveredCaption = "Uszkodzony plik";
inline constexpr const char* kRecoveredMessage =
    "Plik \"%s\" jest uszkodzony. Pakiet biurowy odczytał z niego tyle, ile się dało: sprawdź dane, zanim "
    "zapiszesz skoroszyt pod nową nazwą.";
// An encrypted workbook: the password is asked for, a wrong one said so and asked again until
// the user gives the right one or cancels (the window then closes without a word).
inline constexpr const char* kPasswordCaption = "Skoroszyt chroniony hasłem";
inline constexpr const char* kPasswordPrompt = "Plik \"%s\" jest chroniony hasłem. Podaj hasło:";
inline constexpr const char* kWrongPasswordCaption = "Nieprawidłowe hasło";
inline constexpr const char* kWrongPasswordMessage =
    "Podane hasło do pliku \"%s\" jest nieprawidłowe. Sprawdź wielkość liter i spróbuj ponownie.";
// Encrypted in a form no reader here decrypts: the first "%s" is the file's name, the second
// the form.
inline constexpr const char* kEncryptedCaption = "Skoroszyt zaszyfrowany";
inline constexpr const char* kUnsupportedEncryptionMessage =
    "Nie można otworzyć pliku \"%s\": skoroszyt jest zaszyfrowany metodą, której Rubrikant nie obsługuje (%s).";
inline constexpr const char* kXorEncryption = "zaciemnianie XOR";
inline constexpr const char* kCryptoApiEncryption = "RC4 CryptoAPI";
inline constexpr const char* kUnknownEncryption = "nieznana metoda szyfrowania";
// The suite's import filter for .xls workbooks (all versions).
inline constexpr const char* kXlsInputFilter = "MS Excel 97";

// Sees every key press of the application while installed (on QCoreApplication) and remembers
// an Esc press, which it keeps from reaching anything else. Pressed() is polled at every cell;
// while Suspend is held (a question is on the screen) Esc goes through as usual.
class TEscapeFilter : public QObject {
public:
    explicit TEscapeFilter(QObject* parent = nullptr);
    ~TEscapeFilter() override;

    // Installs the filter on the running application (none in a program without one).
    void Install();
    bool Pressed() const { return pressed_; }
    void Clear() { pressed_ = false; }

    class Suspend {
    public:
        explicit Suspend(TEscapeFilter& filter) : filter_(filter) { filter_.suspended_ = true; }
        ~Suspend() { filter_.suspended_ = false; }
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;

    private:
        TEscapeFilter& filter_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressed_ = false;
    bool suspended_ = false;
};

// What the opening tells its window while it runs; the defaults do nothing.
class TOpeningWindow {
public:
    virtual ~TOpeningWindow() = default;
    // The status bar's text; empty clears it.
    virtual void ShowStatus(const std::string& text);
    // The text the window paints in its middle while the grid is hidden.
    virtual void ShowProgress(const std::string& text);
    // The grid is visible now (Visible was set): stop painting the progress text, show the grid.
    virtual void GridShown();
    // The parent of the opening's message boxes.
    virtual QWidget* DialogParent();
};

// How an opening ended: what the window takes over.
struct TOpeningResult {
    // The window must close without asking (the user has been told why); the rest is unset.
    bool Close = false;
    // The window's FileName: the file's path, "<path without extension>.converted" after a
    // conversion, or "Bez nazwy N.xls" for an untitled workbook.
    std::string FileName;
    // The window's caption: the file name without folder, or "Bez nazwy N" when the file does
    // not exist (or no name was given).
    std::string Caption;
    // What the workbook was read as: grid::kFileVts or kFileText for files the grid read itself,
    // kFileExcel5 for an imported or converted workbook, 0 when nothing was read.
    int16_t FileType = 0;
    // Save must go through Save As: untitled, missing, converted, or read from a type Rubrikant
    // does not write under that name (a ".csv", a text in Windows-1250 or one larger than a
    // sheet), which a save under the name would turn into another.
    bool SaveAsksName = false;
    // The file was encrypted with a password the user typed (not the one of a workbook
    // protected only against changes): the window warns before it saves without one.
    bool OpenedWithPassword = false;
    // The objects of the file the grid does not carry ("5 wykresów, 3 komentarze"), empty for
    // none: the opening has said so, and the window asks before a save writes the file without them.
    std::string DroppedObjects;
    // The file that held them: the one opened (its path).
    std::string DroppedObjectsFile;
    // The file for the recent-files list (an existing file, added even when it failed to open);
    // empty for none.
    std::string RecentFile;
};

// Runs one opening on the grid of a new workbook window. The grid's OnModified handler is
// held off while the opening writes and put back at the end; the grid ends visible with
// Repaint and recalculation on and Modified false, unless the result says to close.
// Messages go through the common dialogs; converting through the office suite uses a
// temporary file that is gone when Open returns.
class TWorkbookOpening {
public:
    TWorkbookOpening(grid::TGridBook& grid, TOpeningWindow& window);

    // The separators the imported number formats are shown with.
    ov::TFormatSettings Settings;

    // fileName as the user gave it (may be empty for a new workbook); windowCount: the open
    // workbook windows, this one included, numbering untitled ones.
    TOpeningResult Open(const std::string& fileName, int32_t windowCount);

private:
    class TProgress;

    // automatic false: the file was saved in manual calculation, which the workbook keeps.
    void AfterLoad(bool automatic = true);
    bool ReadDirectly(const std::string& path, int16_t& fileType);

    grid::TGridBook& grid_;
    TOpeningWindow& window_;
};

}  // namespace ov::rubrikant
