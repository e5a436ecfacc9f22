// TExternalNames: the supporting books, external sheet references, external names and cached
// cell values through which BIFF8 formulas reach other sheets, workbooks and add-ins.
#pragma once

#include "workbook/reader/formula_value.h"
#include "workbook/reader/xls_stream.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::xls {

// Supporting-book kinds.
constexpr uint16_t sbSelf = 0x0401;  // the workbook itself
constexpr uint16_t sbAddIn = 0x3A01;  // add-in functions

// Sheet values from this one on mark an entry of the book as a whole.
constexpr uint16_t kBookLevelSheet = 0xF000;
constexpr uint16_t kDeletedSheet = 0xFFFF;
constexpr uint16_t kWorkbookLevelSheet = 0xFFFE;

// One EXTERNSHEET entry.
struct TExtSheet {
    int32_t Book = 0;  // index into the supporting books
    int16_t FirstSheet = 0;
    uint16_t LastSheet = 0;
};

// The cached values of one row range of an external sheet (a CRN record).
struct TCRN {
    uint8_t FirstCol = 0;
    uint8_t LastCol = 0;
    uint16_t Row = 0;
    std::vector<uint8_t> Values;  // the record after its 4-byte head
};

struct TSupBookSheet {
    std::string Name;  // flagged string: option byte, characters
    std::vector<TCRN> CRNs;
};

// Kinds of external names.
enum TExtNameKind : uint8_t { enName = 0, enDDE = 1, enOLE = 2 };

// One EXTERNNAME record. Every byte of the record is kept, so that WriteRecord writes it back
// as it was read.
class TExtName {
public:
    virtual ~TExtName() = default;
    // Reads an EXTERNNAME record's data and makes the item its option word calls for.
    static std::unique_ptr<TExtName> Read(std::span<const uint8_t> data);

    // Writes the EXTERNNAME record (0x0023).
    virtual void WriteRecord(TXLSStream& stream) const;
    virtual TExtNameKind NameKind() const = 0;
    std::u16string NameText() const;

    uint16_t Options = 0;
    uint32_t Field2 = 0;  // bytes 2..5: sheet index and reserved word, or the storage id
    std::string Name;  // flagged string
    std::vector<uint8_t> Rest;  // what follows the name (formula, cached DDE values)

protected:
    // The record's data as read.
    std::vector<uint8_t> RecordData() const;
};

class TExtNameName : public TExtName {
public:
    TExtNameKind NameKind() const override { return enName; }
    // The formula's tokens (after its length word), as far as the record holds them.
    std::span<const uint8_t> Formula() const;
};

class TExtNameDDE : public TExtName {
public:
    TExtNameKind NameKind() const override { return enDDE; }
};

class TExtNameOLE : public TExtName {
public:
    TExtNameKind NameKind() const override { return enOLE; }
    uint32_t StorageId() const { return Field2; }
};

struct TSupBook {
    uint32_t SheetCount = 0;
    uint16_t Kind = 0;  // sbSelf, sbAddIn, else 0
    std::string Name;  // flagged string, with the path markers of encoded file names
    std::vector<TSupBookSheet> Sheets;
    std::vector<std::unique_ptr<TExtName>> Names;
};

class TExternalNames {
public:
    // Filling from the records of a BIFF8 workbook. A field running past the record throws
    // the reader's error.
    void ReadSupBook(std::span<const uint8_t> data);
    void ReadExternSheet(std::span<const uint8_t> data);
    // Appends to the last supporting book; Exception "No SUPBOOK for EXTERNNAME" without one.
    void ReadExternName(std::span<const uint8_t> data);
    // BIFF5 keeps its links as one EXTERNSHEET record per document or sheet, each followed by
    // its EXTERNNAME records, with 8-bit texts in codePage; they become books of their own,
    // in the order read, named by the record's encoded text.
    void ReadExternSheet5(std::span<const uint8_t> data, uint32_t codePage);
    void ReadExternName5(std::span<const uint8_t> data, uint32_t codePage);
    // Exception "No SUPBOOK for CRN" without a book, "Invalid SUPBOOK Sheet Index" for a
    // sheet the last book does not have.
    void AddCRN(int32_t sheetIndex, std::span<const uint8_t> data);
    void Clear();

    int32_t ExtSheetCount() const { return static_cast<int32_t>(extSheets_.size()); }
    const TExtSheet& ExtSheet(int32_t index) const;  // EListError outside the list
    int32_t SupBookCount() const { return static_cast<int32_t>(books_.size()); }
    const TSupBook& SupBook(int32_t index) const;  // EListError outside the list
    // The book an entry refers to; null for an index outside either list.
    const TSupBook* EntryBook(int32_t entry) const;

    // The entry's first sheet when its book is the workbook itself, else -1.
    int32_t SelfSheetIndex(int32_t entry) const;
    // An entry of the workbook itself for exactly the sheets sheet..lastSheet (-1: sheet alone),
    // added when missing.
    int32_t GetOrAddSelfRef(int32_t sheet, int32_t sheetCount, int32_t lastSheet = -1);
    // The entry of the add-in functions' book and the 1-based index of the add-in name (letter
    // case ignored), each added when missing: how a formula calls a function by its name.
    int32_t GetOrAddAddIn(std::u16string_view name, int32_t& nameIndex);
    // Searches the book folder+file (letter case ignored) and its sheet or external name.
    bool FindExternSheet(std::u16string_view folder, std::u16string_view file, std::u16string_view sheetName,
                         int32_t& entry, int32_t& sheet) const;
    bool FindExternName(std::u16string_view folder, std::u16string_view file, std::u16string_view name, int32_t& entry,
                        int32_t& nameIndex) const;
    // Adds a book with that one sheet and an entry for it unless both exist; true when found.
    bool AddExternSheet(std::u16string_view folder, std::u16string_view file, std::u16string_view sheetName,
                        int32_t& book, int32_t& entry);

    // A book's name as a formula writes it: "dir\[file.xls]" for books with sheets,
    // "file.xls!" for books without.
    std::u16string BookText(int32_t book) const;
    // For nameIndex < 0 the quoted prefix of a reference into another book
    // ("'C:\dir\[file.xls]Sheet1'!"), else the external name (nameIndex 1-based) after its
    // book's text (an add-in's name alone). EListError for an index outside a list.
    std::u16string ExternSheetText(int32_t entry, int32_t nameIndex) const;
    // A BIFF5 external name: name nameIndex (1-based) after the EXTERNSHEET record externSheet
    // (1-based, either sign); another document's name after its quoted path. EListError for
    // an index outside a list.
    std::u16string ExternName5Text(int32_t externSheet, int32_t nameIndex) const;
    // The value of an external name: the cached cell value for a name that is a 3-D cell
    // reference, else the name as a string. Exceptions as their texts say.
    TFormulaValue GetExternValue(int32_t entry, int32_t nameIndex) const;
    // The cached value at (col, row) of a sheet of a book; error value #VALUE! when none.
    TFormulaValue GetCRNValue(int32_t book, int32_t sheet, int32_t col, int32_t row) const;

    // Entries of the workbook itself at or after index move up by one sheet.
    void SheetInserted(int32_t index);

    // The folder of the workbook, for external references that name files beside it.
    std::u16string Folder;

private:
    std::vector<TExtSheet> extSheets_;
    std::vector<std::unique_ptr<TSupBook>> books_;
};

}  // namespace ov::xls
