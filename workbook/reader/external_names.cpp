/*
 * Reads the records that link a workbook's formulas to other books, add-ins and its own sheets,
 * and answers lookups on them. Two lists hold the state: the books, and the sheet entries that
 * point into the books by position. External names and cached cell values attach to the book read
 * last, so a book's record has to come before them. Lookups go from an entry to its book, then to
 * a sheet, name or cached value. New books and entries are appended at the end, so positions
 * already handed out stay valid until Clear. Names are stored as flagged strings, an option byte
 * and then the characters, and are widened for comparison and display.
 */
#include "workbook/reader/external_names.h"

#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "workbook/reader/body_reader.h"
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/formula_decoder.h"
#include "workbook/reader/record_ids.h"

#include <cstring>

namespace ov::xls {

namespace {

// Callers pass a zero-based position, so a one-based name index of 0 is reported as -1.
[[noreturn]] void ThrowIndex(int64_t index)
{
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Option byte and count characters from the reader, kept as a flagged string.
std::string ReadFlagged(TBodyReader& reader, size_t count)
{
    // Masking to bit 0 makes the stored flag exactly 0 or 1, which FlaggedCharCount relies on. A
    // count of 3 takes 3 bytes with flag 0 and 6 with flag 1. A short read is not tested here, so
    // callers check the reader afterwards.
    uint8_t option = reader.Byte() & 1;
    std::span<const uint8_t> bytes = reader.Bytes(count * (option ? 2 : 1));
    std::string flagged(1, static_cast<char>(option));
    flagged.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return flagged;
}

// Characters after the flag byte: 7 stored bytes are 3 characters when the flag is 1 and 6 when it
// is 0.
size_t FlaggedCharCount(const std::string& flagged)
{
    if (flagged.empty()) return 0;
    return flagged[0] == 1 ? (flagged.size() - 1) / 2 : flagged.size() - 1;
}

std::u16string Upper(std::u16string_view text)
{
    return WideUpperToString(text);
}

// The path of a book's encoded name: "C:\dir\file.xls", "\\server\share\file.xls".
std::u16string PathText(const std::string& flagged)
{
    std::u16string name = FlaggedToWide(flagged);
    std::u16string out;
    size_t i = 0;
    // A leading marker below 3 says the name is encoded; the markers follow it.
    if (!name.empty() && name[0] < 3) i = 1;
    // Control characters stand for parts of the path. For example 0x01 0x01 C dir 0x03 file.xls
    // skips the leading marker, turns the second 0x01 and its letter into C:\, copies dir, turns
    // 0x03 into a backslash and gives C:\dir\file.xls.
    for (; i < name.size(); ++i) {
        char16_t c = name[i];
        switch (c) {
        case 0x01:
            // The character after 0x01 is consumed as a drive letter, or as @ for a network path.
            // A 0x01 at the very end adds nothing.
            if (i + 1 < name.size()) {
                ++i;
                if (name[i] == u'@') {
                    out += u"\\\\";
                } else {
                    out += name[i];
                    out += u":\\";
                }
            }
            break;
        case 0x02:
        case 0x03:
            out += u'\\';
            break;
        case 0x04:
            out += u"..\\";
            break;
        // These markers are dropped and leave no trace in the path.
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x08:
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view file)
{
    std::u16string path(folder);
    while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
    if (!path.empty()) path += u'\\';
    path += file;
    return path;
}

std::u16string QuotedPrefix(std::u16string_view text)
{
    std::u16string out = u"'";
    for (char16_t c : text) {
        // An apostrophe inside the quotes has to be doubled, or it would end the quoted part
        // early: Bob's becomes 'Bob''s'!.
        if (c == u'\'') out += u'\'';
        out += c;
    }
    out += u"'!";
    return out;
}

// The index-th value of a CRN's values (type byte and data each).
TFormulaValue CRNValueAt(const std::vector<uint8_t>& values, size_t index)
{
    TFormulaValue value;
    // The error is set up front, so it is the result when the data ends before the wanted value or
    // when that value has an unknown type.
    value.SetError(errValue);
    TBodyReader reader(values, "CRN");
    // Values differ in length, so the earlier ones have to be walked to find where the wanted one
    // starts. The loop ends at that value or when the reader runs out.
    for (size_t i = 0;; ++i) {
        uint8_t type = reader.Byte();
        if (reader.Failed()) return value;
        // A string is a character count, an option byte and the characters. Other types take eight
        // bytes whatever they use of them, which keeps the walk in step even over an unknown type.
        if (type == 0x02) {
            size_t count = reader.Word();
            bool wide = reader.Byte() & 1;
            std::span<const uint8_t> bytes = reader.Bytes(count * (wide ? 2 : 1));
            if (reader.Failed()) return value;
            if (i == index) value.SetString(wide ? Utf16LEBytesToWide(bytes) : WidenBytes(bytes));
        } else {
            std::span<const uint8_t> bytes = reader.Bytes(8);
            if (reader.Failed()) return value;
            if (i == index) {
                switch (type) {
                case 0x00:
                    value.SetEmpty();
                    break;
                case 0x01: {
                    double number;
                    // The bytes have no alignment guarantee for a double, so they are copied
                    // rather than read through a cast pointer.
                    std::memcpy(&number, bytes.data(), 8);
                    value.SetFloat(number);
                    break;
                }
                case 0x04:
                    value.SetBoolean(bytes[0] != 0);
                    break;
                case 0x10:
                    value.SetError(ErrorCodeToNumber(bytes[0]));
                    break;
                default:
                    break;
                }
            }
        }
        if (i == index) return value;
    }
}

}  // namespace

// Builds the name object whose class matches the option bits and keeps whatever follows the name
// as raw bytes, so that RecordData can write the record back without understanding them.
std::unique_ptr<TExtName> TExtName::Read(std::span<const uint8_t> data)
{
    TBodyReader reader(data, "EXTERNNAME");
    uint16_t options = reader.Word();
    uint32_t field2 = reader.DWord();
    size_t count = reader.Byte();
    reader.Check();
    std::unique_ptr<TExtName> name;
    // With no bit above bit 0 set it is a plain name. Otherwise bit 0x0010 decides: 0x0012 gives
    // an OLE name, 0x0002 a DDE one.
    if (options < 2)
        name = std::make_unique<TExtNameName>();
    else if (options & 0x0010)
        name = std::make_unique<TExtNameOLE>();
    else
        name = std::make_unique<TExtNameDDE>();
    name->Options = options;
    name->Field2 = field2;
    name->Name = ReadFlagged(reader, count);
    reader.Check();
    std::span<const uint8_t> rest = reader.Bytes(reader.Remaining());
    name->Rest.assign(rest.begin(), rest.end());
    return name;
}

// Mirrors the layout that Read takes apart: options, the four-byte field, character count, flagged
// name, remaining bytes.
std::vector<uint8_t> TExtName::RecordData() const
{
    std::vector<uint8_t> data;
    // The 7 is two bytes of options, four of Field2 and one for the character count.
    data.reserve(7 + Name.size() + Rest.size());
    data.push_back(static_cast<uint8_t>(Options));
    data.push_back(static_cast<uint8_t>(Options >> 8));
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<uint8_t>(Field2 >> shift));
    // The count has a single byte, so a name can hold at most 255 characters, the length
    // GetOrAddAddIn cuts to.
    data.push_back(static_cast<uint8_t>(FlaggedCharCount(Name)));
    // An empty string lacks even its option byte, but Read expects one after the count, so a zero
    // is written in its place.
    if (Name.empty())
        data.push_back(0);
    else
        data.insert(data.end(), Name.begin(), Name.end());
    data.insert(data.end(), Rest.begin(), Rest.end());
    return data;
}

void TExtName::WriteRecord(TXLSStream& stream) const
{
    std::vector<uint8_t> data = RecordData();
    stream.WriteRecord(BIFF_EXTERNNAME, data.data(), static_cast<int32_t>(data.size()));
}

std::u16string TExtName::NameText() const
{
    return FlaggedToWide(Name);
}

// The result is a view into Rest and is valid only as long as Rest is unchanged.
std::span<const uint8_t> TExtNameName::Formula() const
{
    if (Rest.size() < 2) return {};
    // The first two bytes are the formula's length, low byte first. A length beyond the stored
    // bytes is cut to what is there, and fewer than two bytes give an empty formula.
    size_t length = static_cast<size_t>(Rest[0] | (Rest[1] << 8));
    return std::span<const uint8_t>(Rest).subspan(2, std::min(length, Rest.size() - 2));
}

void TExternalNames::ReadSupBook(std::span<const uint8_t> data)
{
    TBodyReader reader(data, "SUPBOOK");
    auto book = std::make_unique<TSupBook>();
    book->SheetCount = reader.Word();
    uint16_t word1 = reader.Word();
    reader.Check();
    // The second word has two uses: one of two marker values for the workbook itself or the
    // add-ins, or else the character count of the book's name. Marked books get no name and no
    // sheet list, though SheetCount is still set.
    if (word1 == sbSelf || word1 == sbAddIn) {
        book->Kind = word1;
    } else {
        book->Name = ReadFlagged(reader, word1);
        reader.Check();
        for (uint32_t i = 0; i < book->SheetCount; ++i) {
            size_t count = reader.Word();
            TSupBookSheet sheet;
            sheet.Name = ReadFlagged(reader, count);
            reader.Check();
            book->Sheets.push_back(std::move(sheet));
        }
    }
    // The book is added after its whole record has been read, so later name and CRN records attach
    // to a complete one.
    books_.push_back(std::move(book));
}

void TExternalNames::ReadExternSheet(std::span<const uint8_t> data)
{
    TBodyReader reader(data, "EXTERNSHEET");
    size_t count = reader.Word();
    reader.Check();
    // An entry is three words, so 3 entries need 18 bytes. Checking the total here lets the loop
    // read without a check per entry. Entries are appended, so several records build one list.
    if (count * 6 > reader.Remaining()) reader.Fail("the entries run past the record");
    for (size_t i = 0; i < count; ++i) {
        TExtSheet entry;
        entry.Book = reader.Word();
        // The value is kept signed, so 0xFFFE is held as -2. Code that compares it with sheet
        // limits casts it back to uint16_t first.
        entry.FirstSheet = static_cast<int16_t>(reader.Word());
        entry.LastSheet = reader.Word();
        extSheets_.push_back(entry);
    }
}

void TExternalNames::ReadExternName(std::span<const uint8_t> data)
{
    if (books_.empty()) throw Exception("No SUPBOOK for EXTERNNAME");
    books_.back()->Names.push_back(TExtName::Read(data));
}

// In this record layout an EXTERNSHEET describes one book, with its name as code page bytes. No
// sheet entry is added, so ExternName5Text indexes the books directly.
void TExternalNames::ReadExternSheet5(std::span<const uint8_t> data, uint32_t codePage)
{
    TBodyReader reader(data, "EXTERNSHEET");
    size_t count = reader.Byte();
    std::span<const uint8_t> bytes = reader.Bytes(count);
    reader.Check();
    auto book = std::make_unique<TSupBook>();
    book->Name = WideToFlagged(ByteStringToWide(bytes, codePage));
    // The record of the add-in functions' names holds the one character 0x3A.
    if (count == 1 && bytes[0] == 0x3A) book->Kind = sbAddIn;
    books_.push_back(std::move(book));
}

// Has the layout of TExtName::Read except that the name has no option byte and is code page text.
// It is converted to a flagged string so that the rest of the class handles both alike.
void TExternalNames::ReadExternName5(std::span<const uint8_t> data, uint32_t codePage)
{
    if (books_.empty()) throw Exception("No EXTERNSHEET for EXTERNNAME");
    TBodyReader reader(data, "EXTERNNAME");
    uint16_t options = reader.Word();
    uint32_t field2 = reader.DWord();
    size_t count = reader.Byte();
    std::span<const uint8_t> bytes = reader.Bytes(count);
    reader.Check();
    std::unique_ptr<TExtName> name;
    if (options < 2)
        name = std::make_unique<TExtNameName>();
    else if (options & 0x0010)
        name = std::make_unique<TExtNameOLE>();
    else
        name = std::make_unique<TExtNameDDE>();
    name->Options = options;
    name->Field2 = field2;
    name->Name = WideToFlagged(ByteStringToWide(bytes, codePage));
    std::span<const uint8_t> rest = reader.Bytes(reader.Remaining());
    name->Rest.assign(rest.begin(), rest.end());
    books_.back()->Names.push_back(std::move(name));
}

std::u16string TExternalNames::ExternName5Text(int32_t externSheet, int32_t nameIndex) const
{
    // The index is one-based and its sign is ignored: 3 and -3 both mean the book at position 2.
    // Zero becomes -1, which SupBook rejects.
    const int32_t index = (externSheet < 0 ? -externSheet : externSheet) - 1;
    const TSupBook& book = SupBook(index);
    if (nameIndex < 1 || static_cast<size_t>(nameIndex) > book.Names.size()) ThrowIndex(nameIndex - 1);
    std::u16string name = book.Names[static_cast<size_t>(nameIndex - 1)]->NameText();
    // Only an encoded document name (starting with 0x01) names another file.
    std::u16string encoded = FlaggedToWide(book.Name);
    if (encoded.empty() || encoded[0] != 0x01) return name;
    return QuotedPrefix(PathText(book.Name)) + name;
}

void TExternalNames::AddCRN(int32_t sheetIndex, std::span<const uint8_t> data)
{
    if (books_.empty()) throw Exception("No SUPBOOK for CRN");
    TSupBook& book = *books_.back();
    // The sheet index counts within the book read last, and that book must list its sheets by
    // name, so the self and add-in books are refused.
    if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= book.Sheets.size())
        throw Exception("Invalid SUPBOOK Sheet Index");
    TBodyReader reader(data, "CRN");
    TCRN crn;
    // The record stores the last column before the first.
    crn.LastCol = reader.Byte();
    crn.FirstCol = reader.Byte();
    crn.Row = reader.Word();
    reader.Check();
    std::span<const uint8_t> values = reader.Bytes(reader.Remaining());
    // The values stay encoded here. CRNValueAt decodes the one that is asked for.
    crn.Values.assign(values.begin(), values.end());
    book.Sheets[static_cast<size_t>(sheetIndex)].CRNs.push_back(std::move(crn));
}

void TExternalNames::Clear()
{
    extSheets_.clear();
    books_.clear();
}

const TExtSheet& TExternalNames::ExtSheet(int32_t index) const
{
    if (index < 0 || index >= ExtSheetCount()) ThrowIndex(index);
    return extSheets_[static_cast<size_t>(index)];
}

const TSupBook& TExternalNames::SupBook(int32_t index) const
{
    if (index < 0 || index >= SupBookCount()) ThrowIndex(index);
    return *books_[static_cast<size_t>(index)];
}

// Returns null for a bad entry or book position instead of throwing as ExtSheet and SupBook do, so
// that scans over the entries can pass over a dangling one.
const TSupBook* TExternalNames::EntryBook(int32_t entry) const
{
    if (entry < 0 || entry >= ExtSheetCount()) return nullptr;
    int32_t book = extSheets_[static_cast<size_t>(entry)].Book;
    if (book < 0 || book >= SupBookCount()) return nullptr;
    return books_[static_cast<size_t>(book)].get();
}

int32_t TExternalNames::SelfSheetIndex(int32_t entry) const
{
    const TSupBook* book = EntryBook(entry);
    if (!book || book->Kind != sbSelf) return -1;
    // An entry for a special sheet number also comes back negative, for example -2 for 0xFFFE, so
    // -1 is not the sole negative result.
    return extSheets_[static_cast<size_t>(entry)].FirstSheet;
}

// Returns the position of the entry for a range of this workbook's sheets. A negative lastSheet
// means a single sheet, so sheet 2 with -1 looks for the range 2 to 2.
int32_t TExternalNames::GetOrAddSelfRef(int32_t sheet, int32_t sheetCount, int32_t lastSheet)
{
    if (lastSheet < 0) lastSheet = sheet;
    int32_t selfBook = -1;
    for (size_t i = 0; i < extSheets_.size(); ++i) {
        const TSupBook* book = EntryBook(static_cast<int32_t>(i));
        if (!book || book->Kind != sbSelf) continue;
        // Remembered even when the range differs, so that a new entry can reuse this book instead
        // of adding a second self book.
        selfBook = extSheets_[i].Book;
        if (extSheets_[i].FirstSheet == sheet && extSheets_[i].LastSheet == static_cast<uint16_t>(lastSheet))
            return static_cast<int32_t>(i);
    }
    // The self book may exist without any entry pointing at it, so the books themselves are
    // searched before one is created.
    if (selfBook < 0) {
        for (size_t i = 0; i < books_.size() && selfBook < 0; ++i)
            if (books_[i]->Kind == sbSelf) selfBook = static_cast<int32_t>(i);
    }
    if (selfBook < 0) {
        auto book = std::make_unique<TSupBook>();
        book->Kind = sbSelf;
        book->SheetCount = static_cast<uint32_t>(sheetCount);
        books_.push_back(std::move(book));
        selfBook = SupBookCount() - 1;
    }
    extSheets_.push_back({selfBook, static_cast<int16_t>(sheet), static_cast<uint16_t>(lastSheet)});
    return ExtSheetCount() - 1;
}

// Finds or creates the add-in book, the name in it and an entry for the book. The returned entry
// and the one-based nameIndex together identify the function.
int32_t TExternalNames::GetOrAddAddIn(std::u16string_view name, int32_t& nameIndex)
{
    int32_t addIn = -1;
    for (size_t i = 0; i < books_.size() && addIn < 0; ++i)
        if (books_[i]->Kind == sbAddIn) addIn = static_cast<int32_t>(i);
    if (addIn < 0) {
        auto book = std::make_unique<TSupBook>();
        book->Kind = sbAddIn;
        book->SheetCount = 1;
        books_.push_back(std::move(book));
        addIn = SupBookCount() - 1;
    }
    TSupBook& book = *books_[static_cast<size_t>(addIn)];
    const std::u16string wanted = Upper(name);
    // Zero means not found yet, which works because stored positions are counted from one.
    nameIndex = 0;
    for (size_t n = 0; n < book.Names.size() && nameIndex == 0; ++n)
        if (Upper(book.Names[n]->NameText()) == wanted) nameIndex = static_cast<int32_t>(n + 1);
    if (nameIndex == 0) {
        // As files hold an add-in name: no sheet, and the formula #REF!.
        auto added = std::make_unique<TExtNameName>();
        added->Name = WideToFlagged(name.substr(0, 255));
        // The first two bytes are the length 2 that Formula reads, and the other two are the
        // formula itself.
        added->Rest = {0x02, 0x00, 0x1C, 0x17};
        book.Names.push_back(std::move(added));
        nameIndex = static_cast<int32_t>(book.Names.size());
    }
    // One entry serves the whole add-in book, since the name index tells its functions apart.
    for (size_t i = 0; i < extSheets_.size(); ++i)
        if (extSheets_[i].Book == addIn) return static_cast<int32_t>(i);
    extSheets_.push_back({addIn, static_cast<int16_t>(kWorkbookLevelSheet), kWorkbookLevelSheet});
    return ExtSheetCount() - 1;
}

// Compares path and sheet name without regard to case. On success, entry is the first one whose
// book matches, and sheet is the position in that book's sheet list, not the entry's own
// FirstSheet. On failure both are left as they were.
bool TExternalNames::FindExternSheet(std::u16string_view folder, std::u16string_view file,
                                     std::u16string_view sheetName, int32_t& entry, int32_t& sheet) const
{
    const std::u16string path = Upper(JoinPath(folder, file));
    const std::u16string wanted = Upper(sheetName);
    for (size_t i = 0; i < extSheets_.size(); ++i) {
        const TSupBook* book = EntryBook(static_cast<int32_t>(i));
        if (!book || book->Kind != 0 || Upper(PathText(book->Name)) != path) continue;
        for (size_t s = 0; s < book->Sheets.size(); ++s) {
            if (Upper(FlaggedToWide(book->Sheets[s].Name)) == wanted) {
                entry = static_cast<int32_t>(i);
                sheet = static_cast<int32_t>(s);
                return true;
            }
        }
    }
    return false;
}

// The nameIndex set here counts from zero, while ExternSheetText and GetExternValue take one
// counting from one.
bool TExternalNames::FindExternName(std::u16string_view folder, std::u16string_view file, std::u16string_view name,
                                    int32_t& entry, int32_t& nameIndex) const
{
    const std::u16string path = Upper(JoinPath(folder, file));
    const std::u16string wanted = Upper(name);
    for (size_t i = 0; i < extSheets_.size(); ++i) {
        const TSupBook* book = EntryBook(static_cast<int32_t>(i));
        if (!book || book->Kind == sbSelf || Upper(PathText(book->Name)) != path) continue;
        for (size_t n = 0; n < book->Names.size(); ++n) {
            if (Upper(book->Names[n]->NameText()) == wanted) {
                entry = static_cast<int32_t>(i);
                nameIndex = static_cast<int32_t>(n);
                return true;
            }
        }
    }
    return false;
}

// True means the sheet was already known and false that a book with this one sheet was added. Both
// outputs are set either way.
bool TExternalNames::AddExternSheet(std::u16string_view folder, std::u16string_view file, std::u16string_view sheetName,
                                    int32_t& book, int32_t& entry)
{
    int32_t sheet = 0;
    if (FindExternSheet(folder, file, sheetName, entry, sheet)) {
        book = extSheets_[static_cast<size_t>(entry)].Book;
        return true;
    }
    std::u16string encoded(folder);
    while (!encoded.empty() && (encoded.back() == u'\\' || encoded.back() == u'/')) encoded.pop_back();
    // PathText turns this character back into a backslash, so C:\dir and a.xls read back as
    // C:\dir\a.xls, the same text JoinPath builds for a search.
    encoded += char16_t(0x0003);
    encoded += file;
    auto added = std::make_unique<TSupBook>();
    added->SheetCount = 1;
    added->Name = WideToFlagged(encoded);
    TSupBookSheet one;
    one.Name = WideToFlagged(sheetName);
    added->Sheets.push_back(std::move(one));
    books_.push_back(std::move(added));
    book = SupBookCount() - 1;
    extSheets_.push_back({book, 0, 0});
    entry = ExtSheetCount() - 1;
    return false;
}

std::u16string TExternalNames::BookText(int32_t book) const
{
    const TSupBook& b = SupBook(book);
    std::u16string path = PathText(b.Name);
    if (b.Sheets.empty()) return path + u'!';
    // The brackets go around the file name alone: C:\dir\a.xls becomes C:\dir\[a.xls]. Without a
    // backslash the whole text is bracketed.
    size_t slash = path.find_last_of(u'\\');
    path.insert(slash == std::u16string::npos ? 0 : slash + 1, u"[");
    path += u']';
    return path;
}

std::u16string TExternalNames::ExternSheetText(int32_t entry, int32_t nameIndex) const
{
    const TExtSheet& e = ExtSheet(entry);
    const TSupBook& book = SupBook(e.Book);
    // A negative nameIndex asks for the sheet prefix. Otherwise it is a one-based name index, and
    // 0 is out of range.
    if (nameIndex < 0) {
        std::u16string text = BookText(e.Book);
        // As an unsigned number a special sheet value is larger than the sheet list, so the text
        // then stops after the book. With sheet Data at position 0 the result is like
        // 'C:\dir\[a.xls]Data'!.
        uint16_t first = static_cast<uint16_t>(e.FirstSheet);
        if (first < book.Sheets.size()) text += FlaggedToWide(book.Sheets[first].Name);
        return QuotedPrefix(text);
    }
    if (nameIndex < 1 || static_cast<size_t>(nameIndex) > book.Names.size()) ThrowIndex(nameIndex - 1);
    std::u16string name = book.Names[static_cast<size_t>(nameIndex - 1)]->NameText();
    std::u16string path = PathText(book.Name);
    if (book.Kind == sbAddIn || path.empty()) return name;
    return QuotedPrefix(path) + name;
}

TFormulaValue TExternalNames::GetExternValue(int32_t entry, int32_t nameIndex) const
{
    if (entry < 0 || entry >= ExtSheetCount()) throw Exception("Extrensheet index out of range.");
    const TExtSheet& e = extSheets_[static_cast<size_t>(entry)];
    // Names belong to the book and not to a sheet, so both ends must lie above 255. The cast
    // matters: a FirstSheet held as -2 would otherwise fail the test.
    if (!(static_cast<uint16_t>(e.FirstSheet) > 255 && e.LastSheet > 255))
        throw Exception("Extern name is a reference.");
    const TSupBook& book = SupBook(e.Book);
    if (nameIndex < 1 || static_cast<size_t>(nameIndex) > book.Names.size()) ThrowIndex(nameIndex - 1);
    const TExtName& name = *book.Names[static_cast<size_t>(nameIndex - 1)];
    if (name.NameKind() == enDDE) throw Exception("Can not access DDE values.");
    if (name.NameKind() == enOLE) throw Exception("Can not access OLE values.");
    // The cast depends on the DDE and OLE kinds having been ruled out just before.
    std::span<const uint8_t> formula = static_cast<const TExtNameName&>(name).Formula();
    // A single-cell reference takes seven bytes: the token, then sheet, row and column as words.
    // For 3A 00 00 04 00 02 C0 the sheet is 0, the row 4 and the column 0xC002 & 0x3FFF = 2, the
    // mask removing the two relative-reference flags.
    if (formula.size() >= 7 && formula[0] == 0x3A) {
        int32_t sheet = formula[1] | (formula[2] << 8);
        int32_t row = formula[3] | (formula[4] << 8);
        int32_t col = (formula[5] | (formula[6] << 8)) & 0x3FFF;
        return GetCRNValue(e.Book, sheet, col, row);
    }
    TFormulaValue value;
    // A name whose formula is anything else yields its own text as the value.
    value.SetString(name.NameText());
    return value;
}

TFormulaValue TExternalNames::GetCRNValue(int32_t book, int32_t sheet, int32_t col, int32_t row) const
{
    const TSupBook& b = SupBook(book);
    if (sheet >= 0 && static_cast<size_t>(sheet) < b.Sheets.size()) {
        for (const TCRN& crn : b.Sheets[static_cast<size_t>(sheet)].CRNs) {
            // Both column bounds are inclusive, and the first matching run decides. With FirstCol
            // 2, column 5 is value number 3 of the run. A cell that no run covers gives the error
            // below.
            if (crn.Row == row && crn.FirstCol <= col && col <= crn.LastCol)
                return CRNValueAt(crn.Values, static_cast<size_t>(col - crn.FirstCol));
        }
    }
    TFormulaValue value;
    value.SetError(errValue);
    return value;
}

// Keeps references to this workbook's own sheets on the same sheets after an insertion. Entries
// for other books are untouched because their numbers count another book's sheets.
void TExternalNames::SheetInserted(int32_t index)
{
    for (size_t i = 0; i < extSheets_.size(); ++i) {
        const TSupBook* book = EntryBook(static_cast<int32_t>(i));
        if (!book || book->Kind != sbSelf) continue;
        TExtSheet& e = extSheets_[i];
        uint16_t first = static_cast<uint16_t>(e.FirstSheet);
        // The two ends move separately, so an insertion inside a range widens it: 1 to 3 becomes 1
        // to 4 for index 2, and 2 to 4 for index 1. Numbers from kBookLevelSheet up are not sheet
        // positions and stay as they are.
        if (first < kBookLevelSheet && first >= index) e.FirstSheet = static_cast<int16_t>(first + 1);
        if (e.LastSheet < kBookLevelSheet && e.LastSheet >= index) ++e.LastSheet;
    }
}

}  // namespace ov::xls
