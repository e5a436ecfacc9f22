// TWorkbookImport: copies a workbook read by the two .xls readers into the grid, cell by cell.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/core/format_settings.h"

namespace ov {
class TStream;
}
namespace ov::grid {
class TGridBook;
}
namespace ov::xls {
class TXLSWorkbook;
}
namespace ov::xlsrec {
class TXLSImport;
}

namespace ov::rubrikant {

class TImportProgress;

// The copy failed or was cancelled. The message is the one the user sees; Cause() tells why.
class EImportFailed : public ov::Exception {
public:
    explicit EImportFailed(std::string cause);
    const std::string& Cause() const { return cause_; }

protected:
    EImportFailed(const std::string& message, std::string cause);

private:
    std::string cause_;
};

// The user stopped the copy (Esc, then Yes): not a fault of the file.
class EImportCancelled : public EImportFailed {
public:
    EImportCancelled();
};

// The file is sound, but the grid cannot take what it holds (a sheet's name longer than the grid
// takes): the message says what, and blames no format.
class EImportRefused : public EImportFailed {
public:
    explicit EImportRefused(const std::string& message);
};

inline constexpr const char* kImportFailedMessage =
    "Nie można załadować pliku. Skonwertuj plik do formatu Microsoft Excel 5.0 (XLS) za pomocą innego arkusza "
    "kalkulacyjnego i spróbuj otworzyć plik ponownie.";
inline constexpr const char* kImportFailedCaption = "Błąd ładowania - nieznany format pliku";
inline constexpr const char* kImportCancelled = "Operacja anulowana na życzenie użytkownika";
// A sheet's name the grid does not take; "%s" stands for the name.
inline constexpr const char* kSheetNameRefused =
    "Arkusz \"%s\" ma nazwę, której Rubrikant nie przyjmuje: nazwa arkusza może mieć najwyżej 31 znaków, nie "
    "może zawierać znaków [ ] : \\ / ? * i musi się różnić od nazw innych arkuszy nie tylko wielkością liter.";
// Said after an opening that left sheets out; "%s" stands for their names.
inline constexpr const char* kSkippedSheetsMessage =
    "Arkusze, których Rubrikant nie potrafi wyświetlić (wykresy, makra, okna dialogowe), zostały pominięte "
    "i nie znajdą się w zapisanym pliku: %s";
inline constexpr const char* kSkippedSheetsCaption = "Pominięte arkusze";

// The reader (already read from the file) gives the palette, each sheet's last column,
// formula texts, fills and pictures; the import component opens the same file and gives
// everything else. The grid should be hidden with Repaint off; the import shows it at row
// 2000 of the first sheet and after that sheet.
class TWorkbookImport {
public:
    TWorkbookImport(grid::TGridBook& grid, xls::TXLSWorkbook& reader, xlsrec::TXLSImport& fci,
                    TImportProgress& progress);

    // The separators number formats are shown with (the user's locale).
    ov::TFormatSettings Settings;
    // The file as the reader read it before the office suite converted it into the workbook
    // copied here, when the reader could: the formula texts are taken from it, as the suite's
    // copy loses what it cannot convert (an add-in function of a version-5 file becomes an
    // unnamed call). Null when the workbook copied is the file itself.
    xls::TXLSWorkbook* Original = nullptr;

    // Opens fileName in the import component and copies every sheet. Any failure raises
    // EImportFailed, a cancel EImportCancelled; the grid then holds part of the workbook.
    void Run(const std::string& fileName);
    // The same from a bare workbook stream: an encrypted file's records as the reader decrypted
    // them, which the import component cannot read from the file itself.
    void Run(TStream& workbookStream);
    // The same after the import component opened the file on a thread of its own (beside the
    // reader's reading): waits for it; its failure is the import's.
    void Run(std::future<void>& opened);
    // The sheets of the file the grid cannot hold (charts, macros, dialogs), left out of the copy.
    const std::vector<std::u16string>& SkippedSheets() const { return skippedSheets_; }

private:
    class TCopy;

    template <class Source>
    void RunFrom(Source& source);

    grid::TGridBook& grid_;
    xls::TXLSWorkbook& reader_;
    xlsrec::TXLSImport& fci_;
    TImportProgress& progress_;
    std::vector<std::u16string> skippedSheets_;
};

}  // namespace ov::rubrikant
