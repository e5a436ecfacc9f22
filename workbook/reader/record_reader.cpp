// TXLSRecordReader: walks the records of a workbook and hands each to the model part it fills.
#include "workbook/reader/record_reader.h"

#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "workbook/reader/body_reader.h"
#include "workbook/reader/cell_format.h"
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/formula_decoder.h"
#include "workbook/reader/formula_handler.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/number_format.h"
#include "workbook/reader/rk_number.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_palette.h"
#include "workbook/reader/xls_workbook.h"
#include "workbook/reader/byte_order.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ov::xls {

namespace {

// A PALETTE record replaces entries 8..63 at most.
constexpr uint16_t kMaxPaletteColors = 56;

}  // namespace

// A reader made this way has no workbook. It serves the ReadRecords that takes an open stream and
// fills the given target; the one that takes a TStream throws. Font names and number formats of
// older files then stay as their record readers return them, without the pass through Text8.
TXLSRecordReader::TXLSRecordReader(TXLSReadTarget target) : target_(target)
{
}

// The target refers to *noSheetMerged_, so that member must be built before target_. C++
// initializes members in the order the class declares them, whatever order is written here. The
// spare object takes merged areas that stand outside every sheet.
TXLSRecordReader::TXLSRecordReader(TXLSWorkbook& owner)
    : noSheetMerged_(std::make_unique<TMergedCells>()),
      target_ {owner.Fonts(), owner.CellFormats(), owner.Sheets().SST(), owner.Palette(), *noSheetMerged_},
      owner_(&owner)
{
}

// Defaulted here because std::unique_ptr must see the complete type it deletes, and TMergedCells
// is complete in this file.
TXLSRecordReader::~TXLSRecordReader() = default;

// The plain walk over an open stream: it goes on until ReadRecord finds no further record and does
// not stop at an EOF record. It needs no workbook, so it must not call anything that goes through
// owner_ unchecked.
void TXLSRecordReader::ReadRecords(TXLSStream& stream, TExcelVersion version)
{
    version_ = version;
    TXLSRecord record;
    for (;;) {
        // The shared string table reads itself from the stream and keeps the data it read
        // (its keys point into it), so its records are not copied into a record first.
        if (stream.PeekRecordId() == BIFF_SST) {
            TXLSRecordHeader header;
            stream.ReadHeader(header);
            target_.SST.ReadSST(stream, header.Length);
            continue;
        }
        if (!stream.ReadRecord(record, true)) break;
        // The records after FILEPASS are encrypted, so decryption has to start before the next one
        // is read. The record itself is not passed on to OnOtherRecord.
        if (record.RecId == BIFF_FILEPASS) {
            StartFilePassDecryption(stream, record.Data, version_, OnPassword);
            continue;
        }
        // A false result means the record was not used up, so the callback sees it. PALETTE takes
        // both ways: its colours are set and the callback still gets it.
        if (!HandleRecord(record) && OnOtherRecord) OnOtherRecord(record);
    }
    target_.Formats.FinishRead();
    target_.Fonts.FinishRead();
}

// Shared by both reads: the plain walk sends its remaining records through here, the workbook read
// the font, cell format and number format records. True means the record is done with; on false
// the caller passes it on or stores it.
bool TXLSRecordReader::HandleRecord(const TXLSRecord& record)
{
    switch (record.RecId) {
    case BIFF_FONT:
    case BIFF_FONT_B3:
        ReadFont(record);
        return true;
    case BIFF_XF:
    case BIFF_XF_B3:
    case BIFF_XF_B4:
        ReadCellFormat(record);
        return true;
    case BIFF_FORMAT:
        ReadNumberFormat(record);
        return true;
    case BIFF_SST:
        target_.SST.ReadSST(record);
        return true;
    case BIFF_MERGEDCELLS:
        ReadMergedCellsRecord(record.Data, target_.Merged);
        return true;
    case BIFF_PALETTE:
        // The colours are taken, the record is kept as well.
        ReadPalette(record);
        return false;
    default:
        return false;
    }
}

void TXLSRecordReader::ReadFont(const TXLSRecord& record)
{
    // The font is added before it is read, so its place in the list is its place in the file.
    TXFont& font = target_.Fonts.Add();
    ReadFontRecord(record.Data, version_, font);
    // Before BIFF8 the name is in the file's code page (the record was checked just above).
    if (owner_ && version_ < xvExcel97) {
        // The offset of the name's length byte, which depends on how many fields the version puts
        // before it. In a BIFF5 record with 5 at offset 14, the name is bytes 15 to 19.
        size_t at = version_ >= xvExcel50 ? 14 : version_ >= xvExcel30 ? 6 : 4;
        font.Name = Text8(std::span<const uint8_t>(record.Data).subspan(at + 1, record.Data[at]));
    }
    // Files leave font index 4 out (their fifth FONT record is font 5): an empty font takes
    // its place, so that the font indexes of cell formats and text runs stay right.
    if (target_.Fonts.Count() == 4) target_.Fonts.Add();
}

void TXLSRecordReader::ReadCellFormat(const TXLSRecord& record)
{
    // BIFF2 keeps its cell formats in the cells; BIFF3-4 formats are taken as they are not
    // read, so that the indexes of later formats stay right.
    if (version_ <= xvExcel21) return;
    // One format is added for each record, read or not, because cells refer to formats by
    // position.
    TCellFormat& format = target_.Formats.Add();
    if (version_ >= xvExcel50) ReadXFRecord(record.Data, version_, format);
}

void TXLSRecordReader::ReadNumberFormat(const TXLSRecord& record)
{
    int32_t index = 0;
    std::u16string text;
    ReadFormatRecord(record.Data, version_, index, text);
    // Before BIFF8 the text is in the file's code page (the record was checked just above).
    if (owner_ && version_ < xvExcel97) text = Text8(std::span<const uint8_t>(record.Data).subspan(3, record.Data[2]));
    // A count of 0 leaves a format's existing non-negative count alone and turns the -1 of an
    // unused built-in into 0.
    target_.Formats.NumberFormats().AddWithIndex(text, index, 0);
}

void TXLSRecordReader::ReadPalette(const TXLSRecord& record)
{
    TBodyReader body(record.Data, "PALETTE");
    // A larger count is cut to 56, so the entries set are 8 to 63 at most. A record too short for
    // its count fails in the loop, after the colours before that point were already set.
    uint16_t count = std::min(body.Word(), kMaxPaletteColors);
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t rgb = body.DWord();  // red, green, blue, unused
        body.Check();
        // The bytes are read as a little-endian number, so red ends up lowest: FF 80 00 00 gives
        // 0x0080FF. The mask drops the unused fourth byte. Entries 0 to 7 are not touched.
        target_.Palette.SetPalette(8 + i, rgb & 0xFFFFFF);
    }
}

}  // namespace ov::xls

// --- The whole read into a workbook ---------------------------------------------------------

namespace ov::xls {

namespace {

// Substream kinds of a BOF record (its word at 2).
constexpr uint16_t kBofGlobals = 0x0005;
// Module, worksheet and macro sheet substreams become a TSheet of their own; the two kinds below
// go other ways in ReadBOF.
constexpr uint16_t kBofModule = 0x0006;
constexpr uint16_t kBofWorksheet = 0x0010;
constexpr uint16_t kBofChart = 0x0020;
constexpr uint16_t kBofMacroSheet = 0x0040;
constexpr uint16_t kBofWorkspace = 0x0100;
// The largest globals BOF that is accepted; a longer one ends the read before it reaches the
// store.
constexpr size_t kMaxBofSize = 256;

// The progress callback is considered once in this many records, not for each of them.
constexpr uint16_t kProgressStep = 100;
// Shorter WRITEACCESS data is filled up with spaces to this length.
constexpr size_t kWriteAccessSize = 112;
constexpr uint8_t kTokenExp = 0x01;  // the formula is part of a shared or array formula
// This option bit tells the two uses of kTokenExp apart: set for a shared formula, clear for an
// array formula.
constexpr uint16_t kFormulaShared = 0x0008;
// The Windows number for little-endian UTF-16. It needs its own handling because it cannot serve
// to convert 8-bit text.
constexpr uint32_t kCodePageUtf16 = 1200;

// Wider than IsBof: any high byte from 0 to 8 passes, so 0x0109 counts as a BOF and 0x0909 does
// not. The substream loops use the same test, which keeps their nesting count in step with
// HandleWorkbookRecord.
bool IsBofLike(uint16_t id)
{
    return (id & 0xFF) == 0x09 && (id >> 8) <= 0x08;
}

// The number is the count of records finished before the failing one: "Error on reading record #
// 12, Offs: 000001A0, id 0x00FD: ". The caller appends the original message. Even with the widest
// numbers the text takes 73 characters, so it fits the buffer.
std::string ReadErrorText(uint32_t handled, uint16_t id, int64_t position)
{
    char text[80];
    std::snprintf(text, sizeof text, "Error on reading record # %u, Offs: %.8llX, id 0x%.4X: ", handled,
                  static_cast<unsigned long long>(position), unsigned(id));
    return text;
}

}  // namespace

// Called in the workbook read only, where owner_ is known to be set.
void TXLSRecordReader::Progress(int32_t value)
{
    if (owner_->OnProgress) owner_->OnProgress(this, value);
}

// Every handler that fills a sheet gets it from here, so a cell record before the first sheet's
// BOF ends as an error and not as a bad index. The reference is to the sheet that ReadBOF added
// last.
TSheet& TXLSRecordReader::CurrentSheet()
{
    if (currentSheet_ < 0 || currentSheet_ >= owner_->Sheets().Count())
        throw EXLSError("a sheet's record stands outside every sheet");
    // Cells, columns and rows name formats by the file's indexes: a cell replaced by another
    // must not delete a format and shift the indexes of those after it.
    if (target_.Formats.DefaultCount() != target_.Formats.Count()) target_.Formats.PinAll();
    return owner_->Sheets().GetItem(currentSheet_);
}

// The whole read into the owner's workbook: open, walk the records, close, with progress 0 at the
// start and 100 after success only. A null source means the workbook's own Filename is opened.
void TXLSRecordReader::ReadRecords(TStream* source)
{
    if (!owner_) throw Exception("The record reader has no workbook to read into");
    stream_ = std::make_unique<TXLSStream>();
    TXLSStream& stream = *stream_;
    currentSheet_ = -1;
    // ReadBOF raises this before using it, so starting at -1 gives the first sheet the first
    // BOUNDSHEET name.
    sheetPosition_ = -1;
    sheetNames_.clear();
    // Both settings are made before the stream is opened, so that they are in force while OpenRead
    // runs.
    stream.SetExtraObjects(&owner_->ExtraObjects());
    stream.SetKeepExtraObjects(owner_->PreserveMacros);
    TExcelVersion version = source ? stream.OpenRead(*source) : stream.OpenRead(Utf16ToUtf8(owner_->Filename));
    owner_->SetVersion(version);
    version_ = version;
    // Records go to the workbook's store until ReadBOF or an INDEX record switches to a sheet's.
    store_ = &owner_->Store();
    // BIFF2 has no format list to read, and its cell handlers pass format 15. These sixteen
    // formats, 0 to 15, make that index exist.
    if (version_ <= xvExcel21)
        for (int i = 0; i < 16; ++i) target_.Formats.Add();
    Progress(0);
    // Failures in the loop get the record's number, offset and id put before their message, after
    // the stream is closed. The password error is caught first and leaves as its own type, so a
    // caller can still tell it from damage. Errors from opening arise before this point and carry
    // no such prefix.
    try {
        ReadRecordLoop();
    } catch (const EXLSPasswordError& e) {
        stream.Close();
        throw EXLSPasswordError(ReadErrorText(recordsHandled_, currentId_, currentPosition_) + e.Message());
    } catch (const Exception& e) {
        stream.Close();
        throw Exception(ReadErrorText(recordsHandled_, currentId_, currentPosition_) + e.Message());
    }
    stream.Close();
    Progress(100);
}

// Gives the join flag for ReadRecord. Joined data carries ContinueStarts, which RecordString needs
// to follow a text across the boundary and KeepRecord needs to cut the record up again.
bool TXLSRecordReader::JoinsContinue(uint16_t id) const
{
    // Records whose handlers take their CONTINUE data with them; every other record keeps its
    // CONTINUE records beside it in the store.
    switch (id) {
    case BIFF_LABEL:
    case BIFF_LABEL_B2:
    case BIFF_RSTRING:
        return true;
    case BIFF_NAME:
    case BIFF_NAME_B3:
    case BIFF_EXTERNSHEET:
    case BIFF_EXTERNNAME:
    case BIFF_EXTERNNAME_B3:
    case BIFF_SUPBOOK:
    case BIFF_HLINK:
    case BIFF_HEADER:
    case BIFF_FOOTER:
    case BIFF_FEATHEADR:
        // Older files get these records without their CONTINUE data, which then arrives as records
        // of its own.
        return version_ >= xvExcel97;
    default:
        return false;
    }
}

// Each round notes the position and id first, since the error text is made from them, and then
// chooses. Shared strings and drawings are peeked at and read from the stream by their own
// readers; other records are read here and dispatched. The order matters: length and id are
// checked before a handler sees any data.
void TXLSRecordReader::ReadRecordLoop()
{
    TXLSStream& stream = *stream_;
    const int64_t maxLength = owner_->MaxRecordLength();
    TXLSRecord record;
    for (;;) {
        currentPosition_ = stream.Position();
        // A record header is two bytes of id and two of length, so a shorter rest cannot hold a
        // record.
        if (stream.Size() - currentPosition_ < 4) break;
        uint16_t id = stream.PeekRecordId();
        currentId_ = id;
        if (id == BIFF_SST) {
            TXLSRecordHeader header;
            stream.ReadHeader(header);
            // The header is already consumed, so moving on by Length lands on the next record. The
            // table's CONTINUE records, if there are any, then come through the loop as ordinary
            // ones.
            if (header.Length > maxLength) {
                stream.Seek(header.Length, soCurrent);
                continue;
            }
            Mark(phSharedStrings);
            target_.SST.ReadSST(stream, header.Length);
            ++recordsHandled_;
            continue;
        }
        if (id == BIFF_MSODRAWINGGROUP && version_ >= xvExcel97) {
            ReadDrawingGroup();
            ++recordsHandled_;
            continue;
        }
        // A sheet's drawing pulls its OBJ, TXO and chart records from the stream itself. A
        // second drawing in one sheet stays in the store as read.
        if (id == BIFF_MSODRAWING && version_ >= xvExcel97 && inSheet_ && HasSheet() &&
            CurrentSheet().Drawing().DrawingId() == 0 && CurrentSheet().Drawing().ShapeCount() == 0) {
            TXLSRecordHeader header;
            stream.ReadHeader(header);
            Mark(phDrawing);
            CurrentSheet().Drawing().Read(stream, header.Length);
            ++recordsHandled_;
            continue;
        }
        if (!stream.ReadRecord(record, JoinsContinue(id))) break;
        // The limit holds for one record as it stands in the file, not for the joined whole: 8000
        // bytes followed by a CONTINUE of 3000 are measured as 8000, not 11000.
        size_t firstLength = record.ContinueStarts.empty() ? record.Data.size() : record.ContinueStarts[0];
        // Longer than the version writes: not a record of this file's kind; stepped over.
        if (int64_t(firstLength) > maxLength) continue;
        // Tested after the length, so an overlong record with such an id is stepped over and does
        // not end the read.
        if (id & 0x8000) throw Exception("Bad record in file");
        // The percentage comes from the position in the stream, not from a record count: byte 250
        // of 1000 reports 25.
        if (++progressCount_ >= kProgressStep) {
            progressCount_ = 0;
            if (owner_->OnProgress && stream.Size() > 0)
                Progress(int32_t(std::lround(double(stream.Position()) / double(stream.Size()) * 100)));
        }
        // Custom views are not part of the model.
        if (customView_) {
            // The closing record is dropped along with the rest. Nothing between the two marks is
            // dispatched, stored or counted.
            if (id == BIFF_USERSVIEWEND) customView_ = false;
            continue;
        }
        if (id == BIFF_USERSVIEWBEGIN) {
            customView_ = true;
            continue;
        }
        // The records that follow are encrypted, so this must happen before the next round reads
        // one. FILEPASS itself does not go into the store.
        if (id == BIFF_FILEPASS) {
            StartFilePassDecryption(stream, record.Data, version_, owner_->OnPassword);
            ++recordsHandled_;
            continue;
        }
        keepRecord_ = true;
        bool handled = HandleWorkbookRecord(record);
        // An unclaimed record goes raw into whichever store is current, which is how content
        // without a model part is preserved.
        if (!handled && keepRecord_) KeepRecord(record);
        ++recordsHandled_;
        // Set once the last listed sheet is done; bytes after it are not looked at.
        if (stopped_) break;
    }
}

void TXLSRecordReader::ReadDrawingGroup()
{
    // The group runs on in CONTINUE records, and some writers cut it into several
    // MSODRAWINGGROUP records: all of it is joined before it is read.
    TXLSStream& stream = *stream_;
    TXLSRecord record;
    stream.ReadRecord(record, true);
    // The buffer is moved out because record is filled again in the loop below.
    std::vector<uint8_t> group = std::move(record.Data);
    while (stream.PeekRecordId() == BIFF_MSODRAWINGGROUP) {
        stream.ReadRecord(record, true);
        group.insert(group.end(), record.Data.begin(), record.Data.end());
    }
    Mark(phDrawingGroup);
    // The source is built once the joining is complete, since a growing vector may move its bytes.
    TMsoBufferSource source(group);
    owner_->MSOPictures().ReadFromSource(source);
}

void TXLSRecordReader::KeepRecord(const TXLSRecord& record)
{
    // A joined record goes back into the store as the file had it: the record, then its
    // CONTINUE records.
    std::span<const uint8_t> data(record.Data);
    size_t start = 0;
    uint16_t id = record.RecId;
    // With n starts there are n + 1 pieces. Ten bytes with starts 4 and 7 are stored as bytes 0 to
    // 3 under the record's own id, then 4 to 6 and 7 to 9 as CONTINUE. Without starts the single
    // piece is the whole record.
    for (size_t i = 0; i <= record.ContinueStarts.size(); ++i) {
        size_t end = i < record.ContinueStarts.size() ? record.ContinueStarts[i] : data.size();
        store_->AddRecord(id, data.subspan(start, end - start));
        id = BIFF_CONTINUE;
        start = end;
    }
}

// Replaces a default record where one exists: first in the current store, then in the workbook's.
// A record that neither knows is appended to the current store, so its data is not lost. The
// result therefore depends on store_, which must be right before the call.
void TXLSRecordReader::SetDefault(uint16_t id, std::span<const uint8_t> data)
{
    if (store_->DefaultRecord(id))
        store_->SetDefaultRecord(id, data);
    else if (owner_->Store().DefaultRecord(id))
        owner_->Store().SetDefaultRecord(id, data);
    else
        store_->AddRecord(id, data);
}

// Has no effect when the current store holds no such placeholder among its defaults, so handlers
// can call it without checking which store is current.
void TXLSRecordReader::Mark(uint16_t placeholder)
{
    if (store_->DefaultRecord(placeholder)) store_->SetPlaceholder(placeholder);
}

// Turns the 8-bit text of a record into UTF-16. BIFF8 stores the low bytes of UTF-16 characters,
// so there each byte is simply widened; older files need the code page that ReadCodePage noted,
// which must therefore come before the texts it applies to.
std::u16string TXLSRecordReader::Text8(std::span<const uint8_t> bytes) const
{
    if (version_ >= xvExcel97) return WidenBytes(bytes);
    // A BIFF5 file marked as UTF-16 (Gnumeric writes them) holds texts of ASCII characters
    // as 8-bit characters and others as UTF-16, their counts counting bytes; nothing but the
    // bytes tells which. UTF-16 it is when every second byte lies below 0x20, which no
    // printable 8-bit text does.
    if (codePage_ == kCodePageUtf16) {
        // Bytes 41 00 42 00 pass, since both second bytes are 0, and give "AB". Bytes 41 42 43 44
        // fail at 42 and are taken as four 8-bit characters. An empty or odd-sized text is not
        // taken as UTF-16.
        bool wide = !bytes.empty() && bytes.size() % 2 == 0;
        for (size_t i = 1; wide && i < bytes.size(); i += 2) wide = bytes[i] < 0x20;
        if (wide) return Utf16LEBytesToWide(bytes);
    }
    // 0 stands for no usable CODEPAGE record. In that case, and for a UTF-16 mark on 8-bit text,
    // the code page of the format settings is used.
    uint32_t codePage = codePage_;
    if (codePage == 0 || codePage == kCodePageUtf16 || !IsCodePageSupported(codePage))
        codePage = owner_->FormulaHandler().FormatSettings().AnsiCodePage;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return CodePageToUtf16(text, codePage);
}

// Reads a text of count characters whose first byte, or option byte, is at the given offset. With
// an option byte, bit 0 chooses between 8 and 16 bits per character; without one the bytes go
// through Text8. A text that does not fit throws EXLSError and no partial text is returned.
std::u16string TXLSRecordReader::RecordString(const TXLSRecord& record, size_t at, uint32_t count,
                                              bool optionByte) const
{
    const std::vector<uint8_t>& data = record.Data;
    auto pastEnd = [&]() {
        return EXLSError(XLSRecordText(record.RecId) + " record: a text of " + std::to_string(count) +
                         " characters runs past the record");
    };
    if (!optionByte) {
        // The offset is tested first, so the subtraction cannot wrap below zero; adding at and
        // count instead could overflow.
        if (at > data.size() || count > data.size() - at) throw pastEnd();
        return Text8(std::span<const uint8_t>(data).subspan(at, count));
    }
    if (at >= data.size()) throw pastEnd();
    uint8_t option = data[at];
    if (option > 1) {
        // Not an option byte: the characters start here, 8 bits each.
        if (count > data.size() - at) throw pastEnd();
        return WidenBytes(std::span<const uint8_t>(data).subspan(at, count));
    }
    size_t pos = at + 1;
    bool wide = option & 1;
    // The first boundary after the option byte; those before it belong to earlier fields of the
    // record.
    auto next = std::upper_bound(record.ContinueStarts.begin(), record.ContinueStarts.end(), uint32_t(at));
    std::u16string text;
    // Capped by the data's size, so a count of 65535 in a 20-byte record reserves 20 characters
    // and not 65535.
    text.reserve(std::min<size_t>(count, data.size()));
    // Take five characters with the option byte 0 at offset 2 and a boundary at 6. Offsets 3 to 5
    // give three 8-bit characters, the byte at 6 is read as a new option byte, and if it is 1 the
    // last two characters come from 7 to 10. Both widths can thus occur in one text.
    while (text.size() < count) {
        // A string that goes on in a CONTINUE record has its option byte again there.
        if (next != record.ContinueStarts.end() && pos == *next) {
            if (pos >= data.size()) throw pastEnd();
            wide = data[pos++] & 1;
            ++next;
        }
        if (wide) {
            if (pos + 2 > data.size()) throw pastEnd();
            text.push_back(char16_t(data[pos] | (data[pos + 1] << 8)));
            pos += 2;
        } else {
            if (pos >= data.size()) throw pastEnd();
            text.push_back(char16_t(data[pos++]));
        }
    }
    return text;
}

// Sends one record to the model part it fills. True means it is finished with, whether used or
// deliberately dropped; false makes ReadRecordLoop put it raw into the current store. Cases that
// return false for older versions do so because their layout is not read here.
bool TXLSRecordReader::HandleWorkbookRecord(const TXLSRecord& record)
{
    const std::vector<uint8_t>& d = record.Data;
    const bool biff5 = version_ >= xvExcel50;
    const bool biff8 = version_ >= xvExcel97;
    const uint16_t id = record.RecId;
    // Tested before the switch because the id differs from version to version.
    if (IsBofLike(id)) {
        ReadBOF(record);
        return true;
    }
    switch (id) {
    case BIFF_DIMENSIONS_B2:
        // In BIFF5 and BIFF8 a record with id 0 is not a used range, so it is dropped unread.
        if (version_ == xvExcel50 || version_ == xvExcel97) return true;
        ReadDimensions(record);
        return true;
    case BIFF_DIMENSIONS:
        ReadDimensions(record);
        return true;
    case BIFF_INTEGER_B2: {
        TBodyReader body(d, "INTEGER");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        // BIFF2 keeps three bytes of cell attributes here in place of a format index. They are
        // skipped and the cell gets format 15, the last of the sixteen formats added at the start
        // of the read.
        body.Skip(3);
        uint16_t value = body.Word();
        body.Check();
        CurrentSheet().AddFloat(col, row, value, 15);
        return true;
    }
    case BIFF_NUMBER_B2: {
        TBodyReader body(d, "NUMBER");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        body.Skip(3);
        double value = body.Double();
        body.Check();
        CurrentSheet().AddFloat(col, row, value, 15);
        return true;
    }
    case BIFF_BLANK_B2: {
        TBodyReader body(d, "BLANK");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        body.Check();
        CurrentSheet().AddBlank(col, row, 15);
        return true;
    }
    case BIFF_BOOLERR_B2: {
        TBodyReader body(d, "BOOLERR");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        body.Skip(3);
        uint8_t value = body.Byte();
        // The same value byte means an error code when this flag is set and a boolean when it is
        // not.
        uint8_t isError = body.Byte();
        body.Check();
        if (isError)
            CurrentSheet().AddError(col, row, ErrorCodeToNumber(value), 15);
        else
            CurrentSheet().AddBoolean(col, row, value != 0, 15);
        return true;
    }
    case BIFF_LABEL_B2:
    case BIFF_LABEL:
    case BIFF_RSTRING:
        ReadLabel(record);
        return true;
    case BIFF_FORMULA:
    case BIFF_FORMULA_B3:
    case BIFF_FORMULA_B4:
        ReadFormula(record);
        return true;
    case BIFF_EOF:
        ReadEOF(record);
        return true;
    case BIFF_CALCCOUNT:
    case BIFF_CALCMODE:
    case BIFF_PRECISION:
    case BIFF_REFMODE:
    case BIFF_DELTA:
    case BIFF_ITERATION:
    case BIFF_WINDOWPROTECT:
    case BIFF_BACKUP:
    case BIFF_DEFCOLWIDTH:
    case BIFF_GUTS:
    case BIFF_GRIDSET:
    case BIFF_HCENTER:
    case BIFF_VCENTER:
    case BIFF_HIDEOBJ:
    case BIFF_SETUP:
    case BIFF_PRINTHEADERS:
    case BIFF_PRINTGRIDLINES:
    case BIFF_SAVERECALC:
    case BIFF_DEFAULTROWHEIGHT:
        // An older file's version of these records is dropped, so the defaults in the store
        // remain.
        if (biff5) SetDefault(id, d);
        return true;
    case BIFF_DATEMODE:
        // Every version: the date system of the cells.
        owner_->Store().SetDefaultRecord(BIFF_DATEMODE, d);
        return true;
    case BIFF_CODEPAGE:
        ReadCodePage(record);
        return true;
    case BIFF_PROTECT:
    case BIFF_FNGROUPCOUNT:
    case BIFF_DSF:
    case BIFF_PROT4REV:
    case BIFF_REFRESHALL:
    case BIFF_RECALCID:
        SetDefault(id, d);
        return true;
    case BIFF_PASSWORD:
        // A sheet's own password record is kept raw in the sheet's store; the workbook's replaces
        // the default.
        if (inSheet_) return false;
        SetDefault(id, d);
        return true;
    case BIFF_HEADER:
    case BIFF_FOOTER:
        ReadHeaderFooter(record);
        return true;
    case BIFF_EXTERNSHEET:
        if (!biff5) return false;
        Mark(phNames);
        // BIFF5 carries names in the file's code page, so its reader needs the one set by
        // ReadCodePage; the BIFF8 reader gets the data alone.
        if (biff8)
            owner_->FormulaHandler().ExternalNames().ReadExternSheet(d);
        else
            owner_->FormulaHandler().ExternalNames().ReadExternSheet5(d, owner_->FormulaHandler().CodePage());
        return true;
    case BIFF_NAME:
    case BIFF_NAME_B3:
        if (!biff5) {
            // Versions 2 to 4: formulas name the definitions by their place in the list, so
            // each is read; the record itself stays kept, as before.
            owner_->FormulaHandler().InternalNames().ReadName(d, version_, owner_->FormulaHandler().CodePage());
            return false;
        }
        Mark(phNames);
        owner_->FormulaHandler().InternalNames().ReadName(d, version_, owner_->FormulaHandler().CodePage());
        return true;
    case BIFF_EXTERNNAME:
    case BIFF_EXTERNNAME_B3:
        if (!biff5) return false;
        Mark(phNames);
        if (biff8)
            owner_->FormulaHandler().ExternalNames().ReadExternName(d);
        else
            owner_->FormulaHandler().ExternalNames().ReadExternName5(d, owner_->FormulaHandler().CodePage());
        return true;
    case BIFF_SUPBOOK:
        if (!biff8) return false;
        Mark(phNames);
        owner_->FormulaHandler().ExternalNames().ReadSupBook(d);
        return true;
    case BIFF_VERTICALPAGEBREAKS:
    case BIFF_HORIZONTALPAGEBREAKS:
        Mark(phPageBreaks);
        CurrentSheet().PrintSettings().ReadPagebreaks(id, d, biff8);
        return true;
    case BIFF_SELECTION:
        if (!biff5) return true;
        // The record is kept raw and also read into the selected areas. SELECTION records directly
        // after a PANE do not arrive here, since ReadPane takes them.
        SetDefault(id, d);
        CurrentSheet().SelectedAreas().Read(d);
        return true;
    case BIFF_LEFTMARGIN:
    case BIFF_RIGHTMARGIN:
    case BIFF_TOPMARGIN:
    case BIFF_BOTTOMMARGIN: {
        TBodyReader body(d, "MARGIN");
        double margin = body.Double();
        // Checked before the placeholder is marked or a margin set, so a short record changes
        // nothing.
        body.Check();
        Mark(phMargins);
        TPrintSettings& print = CurrentSheet().PrintSettings();
        (id == BIFF_LEFTMARGIN        ? print.MarginLeft
             : id == BIFF_RIGHTMARGIN ? print.MarginRight
             : id == BIFF_TOPMARGIN   ? print.MarginTop
                                      : print.MarginBottom) = margin;
        return true;
    }
    case BIFF_WINDOW1:
        // The workbook window's place and options, as the file gives them.
        if (biff5 && d.size() == 18) SetDefault(id, d);
        // A record of any other length is dropped and the default stays.
        return true;
    case BIFF_PANE:
        ReadPane(record);
        return true;
    case BIFF_XCT:
        if (!biff8) return false;
        ReadXCT(record);
        return true;
    case BIFF_WRITEACCESS:
        ReadWriteAccess(record);
        return true;
    case BIFF_COLINFO:
        if (version_ < xvExcel30) return false;
        Mark(phColumns);
        CurrentSheet().Columns().ReadColInfo(d);
        return true;
    case BIFF_RK:
    case BIFF_RK_B3: {
        TBodyReader body(d, "RK");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        uint16_t format = body.Word();
        uint32_t rk = body.DWord();
        body.Check();
        CurrentSheet().AddFloat(col, row, DecodeRK(rk), format);
        return true;
    }
    case BIFF_WSBOOL:
        // Outside a sheet the record is stored as read and replaces no default.
        if (!biff5 || !inSheet_) return false;
        SetDefault(id, d);
        return true;
    case BIFF_BOUNDSHEET:
        ReadBoundSheet(record);
        return true;
    case BIFF_COUNTRY:
        if (biff8) SetDefault(id, d);
        return true;
    case BIFF_PALETTE:
        ReadPalette(record);
        return false;
    case BIFF_MULRK: {
        TBodyReader body(d, "MULRK");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        body.Check();
        // Six bytes are row, first column and the last column at the end; each cell takes six
        // more, a format and a packed number. A record of 24 bytes thus holds (24 - 6) / 6 = 3
        // cells. The last column is not read, since the size already gives the count.
        size_t count = d.size() >= 6 ? (d.size() - 6) / 6 : 0;
        TSheet& sheet = CurrentSheet();
        for (size_t i = 0; i < count; ++i) {
            uint16_t format = body.Word();
            uint32_t rk = body.DWord();
            sheet.AddFloat(int32_t(col + i), row, DecodeRK(rk), format);
        }
        return true;
    }
    case BIFF_MULBLANK: {
        TBodyReader body(d, "MULBLANK");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        body.Check();
        // As for MULRK, but a blank cell is just its two-byte format: 12 bytes give 3 cells.
        size_t count = d.size() >= 6 ? (d.size() - 6) / 2 : 0;
        TSheet& sheet = CurrentSheet();
        for (size_t i = 0; i < count; ++i) sheet.AddBlank(int32_t(col + i), row, body.Word());
        return true;
    }
    case BIFF_NOTE:
        // A note of BIFF2-5 files (another layout), or one whose shape is missing, stays in
        // the store as read.
        if (!biff8 || !HasSheet()) return false;
        return CurrentSheet().Drawing().ReadNote(d);
    case BIFF_DBCELL:
    case BIFF_MSODRAWINGSELECTION:
    case BIFF_EXTSST:
    case BIFF_USERBVIEW:
    case BIFF_EXCEL9FILE:
        // These are dropped on purpose. DBCELL and EXTSST, for instance, hold offsets that fit
        // just the file they were read from.
        return true;
    case BIFF_BOOKBOOL:
        SetDefault(id, d);
        // FONT records set no mark of their own, so the place of the fonts is marked when BOOKBOOL
        // is met.
        Mark(phFonts);
        return true;
    case BIFF_MERGEDCELLS:
        Mark(phDrawing);
        // Areas outside a sheet go to the spare object made in the constructor, so the record is
        // no error there.
        ReadMergedCellsRecord(d, HasSheet() ? CurrentSheet().MergedCells() : target_.Merged);
        return true;
    case BIFF_LABELSST: {
        TBodyReader body(d, "LABELSST");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        uint16_t format = body.Word();
        uint32_t index = body.DWord();
        body.Check();
        CurrentSheet().AddSSTString(col, row, index, format);
        return true;
    }
    case BIFF_CONDFMT:
        // The reader gets the stream as well as the data, because the CF records with the rules
        // follow as records of their own.
        CurrentSheet().ConditionalFormats().ReadCONDFMT(*stream_, d);
        return true;
    case BIFF_DVAL:
        // Its texts are BIFF8 strings: an older file's validations stay in the store as read.
        if (!biff8) return false;
        CurrentSheet().Validations().ReadDVAL(*stream_, d);
        return true;
    case BIFF_HLINK:
        if (!biff8) return false;
        CurrentSheet().Hyperlinks().ReadHLINK(*stream_, d);
        return true;
    case BIFF_BLANK: {
        TBodyReader body(d, "BLANK");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        uint16_t format = body.Word();
        body.Check();
        CurrentSheet().AddBlank(col, row, format);
        return true;
    }
    case BIFF_NUMBER: {
        TBodyReader body(d, "NUMBER");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        uint16_t format = body.Word();
        double value = body.Double();
        body.Check();
        CurrentSheet().AddFloat(col, row, value, format);
        return true;
    }
    case BIFF_BOOLERR: {
        TBodyReader body(d, "BOOLERR");
        uint16_t row = body.Word();
        uint16_t col = body.Word();
        uint16_t format = body.Word();
        uint8_t value = body.Byte();
        uint8_t isError = body.Byte();
        body.Check();
        if (isError)
            CurrentSheet().AddError(col, row, ErrorCodeToNumber(value), format);
        else
            CurrentSheet().AddBoolean(col, row, value != 0, format);
        return true;
    }
    case BIFF_ROW:
        CurrentSheet().Rows().ReadRow(d);
        return true;
    case BIFF_INDEX:
    case BIFF_INDEX_B2:
        // In BIFF2 to BIFF4 ReadBOF leaves the workbook's store current. What comes before INDEX
        // is stored with the workbook, what follows with the sheet.
        if (version_ <= xvExcel40 && HasSheet()) store_ = &CurrentSheet().Store();
        return true;
    case BIFF_WINDOW2:
        ReadWindow2(record);
        return true;
    case BIFF_FEATHEADR:
        // Only the sheet-protection feature (kind 2) holds the options here.
        if (d.size() >= 21 && Word(d, 12) == 2 && HasSheet())
            CurrentSheet().SheetProtection = Word(d, 19) & kAllSheetProtections;
        // Other kinds, and records shorter than the 21 bytes that the word at 19 needs, are
        // dropped without effect.
        return true;
    case BIFF_FONT:
    case BIFF_FONT_B3:
    case BIFF_XF:
    case BIFF_XF_B3:
    case BIFF_XF_B4:
    case BIFF_FORMAT:
        // The same code as in the plain walk, so both reads build fonts and formats with the same
        // indexes.
        return HandleRecord(record);
    default:
        return false;
    }
}

// Starts a substream and sets what later records rely on: the current sheet, inSheet_ and the
// store. The word at offset 2 gives the kind. An embedded chart is caught first, because a chart
// BOF outside a sheet means a chart sheet.
void TXLSRecordReader::ReadBOF(const TXLSRecord& record)
{
    const std::vector<uint8_t>& d = record.Data;
    uint16_t type = Word(d, 2);
    TSheets& sheets = owner_->Sheets();
    if (inSheet_ && type == kBofChart) {
        // A chart embedded in the sheet: its records stay in the sheet's store.
        KeepSubstream(record);
        return;
    }
    switch (type) {
    case kBofGlobals:
        if (d.size() > kMaxBofSize) throw Exception("Invalid BOF size");
        owner_->IsMac = version_ >= xvExcel97 && d.size() >= 12 && (Word(d, 8) & 0x10);
        store_ = &owner_->Store();
        SetDefault(BIFF_BOF, d);
        return;
    case kBofModule:
    case kBofWorksheet:
    case kBofMacroSheet: {
        // Counts the places in the BOUNDSHEET list, chart sheets included, while currentSheet_ is
        // an index into the workbook's sheets. The two may differ and must not be exchanged.
        ++sheetPosition_;
        TSheetKind kind = type == kBofModule ? skModule : type == kBofWorksheet ? skWorksheet : skMacroSheet;
        TSheet& sheet = sheets.Add(kind);
        currentSheet_ = sheets.Count() - 1;
        sheet.ReadFromFile = true;
        inSheet_ = true;
        // These versions have no list of sheet names, so the sheet gets a fixed one. The store is
        // left unswitched; the INDEX record does that.
        if (version_ <= xvExcel40) {
            sheet.SetName(u"Sheet1");
            return;
        }
        // With fewer names than sheets, the extra sheet keeps the name and state that Add gave it.
        if (sheetPosition_ < int32_t(sheetNames_.size())) {
            sheet.SetName(sheetNames_[size_t(sheetPosition_)].Name);
            sheet.Hidden = THiddenState(sheetNames_[size_t(sheetPosition_)].Hidden);
        }
        sheet.BoundSheetIndex = sheetPosition_;
        // The switch must come before SetDefault, or the sheet's BOF would replace the workbook's.
        store_ = &sheet.Store();
        SetDefault(BIFF_BOF, d);
        return;
    }
    case kBofChart:
        // A chart sheet: its records become a chart record tree; it holds a sheet's place.
        ++sheetPosition_;
        if (version_ >= xvExcel97) {
            std::u16string name =
                sheetPosition_ < int32_t(sheetNames_.size()) ? sheetNames_[size_t(sheetPosition_)].Name : u"Chart";
            owner_->SheetCharts().AddChartSheet(*stream_, std::move(name), sheetPosition_, d);
        } else {
            // Before BIFF8 the chart's records are passed over, but it has still taken its place
            // in the count, so later sheets get the right names.
            SkipSubstream();
        }
        // A chart sheet's EOF does not pass through ReadEOF, so the test for the last sheet is
        // repeated here.
        if (!sheetNames_.empty() && sheetPosition_ >= int32_t(sheetNames_.size()) - 1) stopped_ = true;
        return;
    case kBofWorkspace:
        throw Exception("BIFF4 Workbook unhandled");
    default:
        return;
    }
}

// Called with the opening BOF already read, hence a depth of 1. A nested BOF raises it to 2, and
// the loop ends after the EOF that brings it to 0, or at the end of the stream.
void TXLSRecordReader::SkipSubstream()
{
    TXLSRecord record;
    int32_t depth = 1;
    while (depth > 0 && stream_->ReadRecord(record, false)) {
        if (IsBofLike(record.RecId)) ++depth;
        if (record.RecId == BIFF_EOF) --depth;
    }
}

// Follows the nesting as SkipSubstream does, but stores each record, both ends included. Because
// the chart's EOF is consumed here, ReadEOF does not see it and the surrounding sheet stays open.
// Reading without joining keeps CONTINUE records separate, as in the file.
void TXLSRecordReader::KeepSubstream(const TXLSRecord& bof)
{
    store_->AddRecord(bof.RecId, bof.Data);
    TXLSRecord record;
    int32_t depth = 1;
    while (depth > 0 && stream_->ReadRecord(record, false)) {
        if (IsBofLike(record.RecId)) ++depth;
        if (record.RecId == BIFF_EOF) --depth;
        store_->AddRecord(record.RecId, record.Data);
    }
}

void TXLSRecordReader::ReadEOF(const TXLSRecord& record)
{
    SetDefault(BIFF_EOF, record.Data);
    // Shared and array formulas are found by cell position alone, so those of one sheet must not
    // be there when the next sheet's cells are read.
    sharedFormulas_.clear();
    arrays_.clear();
    inSheet_ = false;
    // With three names, the globals' EOF finds position -1 and goes on, and the third sheet's
    // finds 2 and stops. Without names, as in BIFF2 to BIFF4, the first EOF ends the read.
    if (sheetNames_.empty() || sheetPosition_ >= int32_t(sheetNames_.size()) - 1) stopped_ = true;
}

void TXLSRecordReader::ReadBoundSheet(const TXLSRecord& record)
{
    const std::vector<uint8_t>& d = record.Data;
    TBodyReader body(d, "BOUNDSHEET");
    // The sheet's offset in the file is not used: names are matched to sheets by order, so the
    // list must be complete before the first sheet starts.
    body.Skip(4);
    uint8_t hidden = body.Byte() & 3;
    body.Skip(1);
    uint8_t count = body.Byte();
    body.Check();
    Mark(phSheetList);
    TSheetName name;
    // Two bits allow 0 to 3, but 3 is no known state and counts as visible.
    name.Hidden = hidden > 2 ? 0 : hidden;
    // The name follows four bytes of offset, two of options and one of length, hence 7.
    name.Name = RecordString(record, 7, count, version_ >= xvExcel97);
    sheetNames_.push_back(std::move(name));
}

// The text starts at 8 in both layouts: row, column, three attribute bytes and a count byte in
// BIFF2; row, column, format and a two-byte count later. RecordString finds it by that offset, not
// by the reader's position.
void TXLSRecordReader::ReadLabel(const TXLSRecord& record)
{
    const std::vector<uint8_t>& d = record.Data;
    TBodyReader body(d, record.RecId == BIFF_RSTRING ? "RSTRING" : "LABEL");
    uint16_t row = body.Word();
    uint16_t col = body.Word();
    std::u16string text;
    int32_t format = 15;
    if (record.RecId == BIFF_LABEL_B2) {
        body.Skip(3);
        uint8_t count = body.Byte();
        body.Check();
        text = RecordString(record, 8, count, false);
    } else {
        format = body.Word();
        uint16_t count = body.Word();
        body.Check();
        text = RecordString(record, 8, count, version_ >= xvExcel97);
    }
    CurrentSheet().AddString(col, row, text, format);
}

// Reads a formula cell in three steps: the fields by version, then the tokens, which for a shared
// formula come from a SHRFMLA record, then the cached result. Records that belong to the cell are
// pulled from the stream in file order, with SHRFMLA or ARRAY before STRING, so the steps cannot
// be exchanged.
void TXLSRecordReader::ReadFormula(const TXLSRecord& record)
{
    const std::vector<uint8_t>& d = record.Data;
    TBodyReader body(d, "FORMULA");
    uint16_t row = body.Word();
    uint16_t col = body.Word();
    int32_t format = 15;
    std::span<const uint8_t> result;
    uint16_t options = 0;
    uint16_t tokenLength = 0;
    size_t tokensAt = 0;
    if (version_ <= xvExcel21) {
        body.Skip(3);
        result = body.Bytes(8);
        body.Skip(1);
        tokenLength = body.Byte();
        // Row and column 4, attributes 3, result 8, one skipped byte and the length byte make 17.
        tokensAt = 17;
    } else if (record.RecId != BIFF_FORMULA && version_ <= xvExcel40) {
        format = body.Word();
        result = body.Bytes(8);
        options = body.Word();
        tokenLength = body.Word();
        // Row and column 4, format 2, result 8, options 2 and length 2 make 18.
        tokensAt = 18;
    } else {
        format = body.Word();
        result = body.Bytes(8);
        options = body.Word();
        body.Skip(4);
        tokenLength = body.Word();
        // The layout above plus four skipped bytes. A BIFF3 or BIFF4 file that uses the id 0x0006
        // is read this way too, since the id decides there.
        tokensAt = 22;
    }
    body.Check();
    // The Check above proved that the record reaches tokensAt, so the subtraction cannot wrap.
    if (tokenLength > d.size() - tokensAt)
        body.Fail("formula of " + std::to_string(tokenLength) + " bytes runs past the record");
    TFormulaBytes formula;
    // Everything to the end of the record is taken, not just the tokens; TokenLength marks where
    // the tokens stop and the data after them begins.
    formula.Bytes.assign(d.begin() + std::ptrdiff_t(tokensAt), d.end());
    formula.TokenLength = tokenLength;
    TSheet& sheet = CurrentSheet();
    // The length is tested first, so Bytes[0] is not read from an empty vector.
    const bool pointsElsewhere = tokenLength > 0 && formula.Bytes[0] == kTokenExp;

    if (version_ >= xvExcel30 && pointsElsewhere && (options & kFormulaShared)) {
        uint16_t next = stream_->PeekRecordId();
        // The definition follows the formula of one cell of the range. It has to be consumed here:
        // a STRING record with the cached text can stand behind it, and ReadCachedResult looks at
        // the very next record.
        if (next == BIFF_SHRFMLA || next == BIFF_SHRFMLA_B5) {
            TXLSRecord shared;
            stream_->ReadRecord(shared, true);
            TBodyReader s(shared.Data, "SHRFMLA");
            TSharedFormula entry;
            entry.Row1 = s.Word();
            entry.Row2 = s.Word();
            entry.Col1 = s.Byte();
            entry.Col2 = s.Byte();
            s.Skip(2);
            entry.TokenLength = s.Word();
            s.Check();
            if (entry.TokenLength > s.Remaining()) s.Fail("formula runs past the record");
            std::span<const uint8_t> rest = s.Bytes(s.Remaining());
            entry.Bytes.assign(rest.begin(), rest.end());
            sharedFormulas_.push_back(std::move(entry));
        }
        // Cells without a definition of their own find it by range: an entry for rows 2 to 5 in
        // column 1 serves the cell at row 3, column 1. The first match wins. Without one the
        // formula keeps its referring token.
        for (const TSharedFormula& entry : sharedFormulas_) {
            if (row < entry.Row1 || row > entry.Row2 || col < entry.Col1 || col > entry.Col2) continue;
            formula.Bytes = entry.Bytes;
            formula.TokenLength = entry.TokenLength;
            // Works on the copy in formula, because the stored entry is needed unchanged for the
            // other cells of the range.
            ConvertSharedFormula(version_, formula.Bytes, formula.TokenLength, row, col);
            break;
        }
    } else if (version_ >= xvExcel30 && pointsElsewhere) {
        uint16_t next = stream_->PeekRecordId();
        if (next == BIFF_ARRAY) {
            TXLSRecord array;
            stream_->ReadRecord(array, true);
            std::vector<uint8_t> arrayRecord = std::move(array.Data);
            // Before BIFF5 the record has no chain field: it is made to look like a later one.
            if (version_ <= xvExcel40 && arrayRecord.size() >= 8)
                arrayRecord.insert(arrayRecord.begin() + 8, 4, uint8_t(0));
            // Copied under the first cell's position before the record is moved into the sheet
            // below; the other cells of the array look it up here.
            arrays_[CellKey(col, row)] = arrayRecord;
            // A text result's STRING record follows the ARRAY record.
            TFormulaValue value;
            // False means the announced text is missing. The array cell is still added, with an
            // empty text.
            if (!ReadCachedResult(result, value)) value.SetString(u"");
            sheet.AddArrayFormula(col, row, false, std::move(arrayRecord), std::move(value), std::move(formula),
                                  format);
            return;
        }
        // A member's token names the array's first cell: row, then column (a byte before BIFF5).
        const std::vector<uint8_t>& f = formula.Bytes;
        // The token byte, a two-byte row and a column of one byte up to BIFF4 or two bytes later
        // give 4 or 5.
        const size_t exp = version_ <= xvExcel40 ? 4 : 5;
        if (tokenLength >= exp && f.size() >= exp) {
            const int32_t anchorRow = Word(f, 1);
            const int32_t anchorCol = version_ <= xvExcel40 ? f[3] : Word(f, 3);
            auto found = arrays_.find(CellKey(anchorCol, anchorRow));
            if (found != arrays_.end()) {
                const std::vector<uint8_t>& a = found->second;
                // Rows are words at 0 and 2, columns bytes at 4 and 5. A cell that names an array
                // but lies outside its range is not made a member and goes on as an ordinary
                // formula.
                if (a.size() >= 6 && row >= Word(a, 0) && row <= Word(a, 2) && col >= a[4] && col <= a[5]) {
                    TFormulaValue value;
                    if (!ReadCachedResult(result, value)) value.SetString(u"");
                    sheet.AddArrayFormula(col, row, true, a, std::move(value), std::move(formula), format);
                    return;
                }
            }
        }
    }
    ReadFormulaResult(sheet, col, row, format, result, std::move(formula));
}

// Decodes the eight result bytes. They are a double unless the last two are FF FF and the first is
// below 4; that pattern would be a NaN, so no ordinary number is lost. The first byte then gives
// the kind and byte 2 the value. False is returned just for a text whose STRING record does not
// follow.
bool TXLSRecordReader::ReadCachedResult(std::span<const uint8_t> result, TFormulaValue& value)
{
    const bool nonNumeric = result[6] == 0xFF && result[7] == 0xFF && result[0] < 4;
    if (!nonNumeric) {
        TBodyReader body(result, "FORMULA");
        value.SetFloat(body.Double());
        return true;
    }
    switch (result[0]) {
    case 0: {
        // The text follows in a STRING record.
        uint16_t next = stream_->PeekRecordId();
        // A shared definition was already consumed by ReadFormula if the cell announced one, so
        // meeting it here means the records do not fit together.
        if (next == BIFF_SHRFMLA || next == BIFF_SHRFMLA_B5) throw Exception("Unxepected SHRFMLA");
        // The record was just peeked at, so it stays in the stream for the main loop.
        if (next != BIFF_STRING && next != BIFF_STRING_B2) return false;
        TXLSRecord string;
        stream_->ReadRecord(string, true);
        TBodyReader body(string.Data, "STRING");
        if (next == BIFF_STRING_B2) {
            uint8_t count = body.Byte();
            body.Check();
            // The text starts after the count: one byte in the BIFF2 record, two in the later one
            // below.
            value.SetString(RecordString(string, 1, count, false));
        } else {
            uint16_t count = body.Word();
            body.Check();
            value.SetString(RecordString(string, 2, count, version_ >= xvExcel97));
        }
        return true;
    }
    case 1:
        value.SetBoolean(result[2] != 0);
        return true;
    case 2:
        value.SetError(ErrorCodeToNumber(result[2]));
        return true;
    default:
        // Kind 3 is an empty text, which has no STRING record.
        value.SetString(u"");
        return true;
    }
}

// Adds the cell under the type its cached result has, since the sheet has one method for each. The
// formula is taken by value and moved on, so its bytes are not copied again.
void TXLSRecordReader::ReadFormulaResult(TSheet& sheet, int32_t col, int32_t row, int32_t format,
                                         std::span<const uint8_t> result, TFormulaBytes formula)
{
    TFormulaValue value;
    // Unlike an array cell, a plain formula whose text record is missing is not added at all.
    if (!ReadCachedResult(result, value)) return;
    switch (value.Kind) {
    case fvFloat:
        if (formula.TokenLength == 0) return;
        sheet.AddNumberFormula(col, row, value.Float, std::move(formula), format);
        return;
    case fvBoolean:
        sheet.AddBooleanFormula(col, row, value.Boolean, std::move(formula), format);
        return;
    case fvError:
        sheet.AddErrorFormula(col, row, result[2], std::move(formula), format);
        return;
    default:
        sheet.AddStringFormula(col, row, std::move(value.String), std::move(formula), format);
        return;
    }
}

void TXLSRecordReader::ReadHeaderFooter(const TXLSRecord& record)
{
    const std::vector<uint8_t>& d = record.Data;
    std::u16string text;
    // An empty record is valid and sets an empty text. Otherwise BIFF8 has a two-byte count and
    // then the option byte at 2; older files have a count byte and their characters from 1 on.
    if (!d.empty()) {
        if (version_ >= xvExcel97) {
            TBodyReader body(d, record.RecId == BIFF_HEADER ? "HEADER" : "FOOTER");
            uint16_t count = body.Word();
            body.Check();
            // An empty text may be written as its count alone, without the option byte.
            if (count > 0) text = RecordString(record, 2, count, true);
        } else {
            text = RecordString(record, 1, d[0], false);
        }
    }
    Mark(phHeaderFooter);
    TPrintSettings& print = CurrentSheet().PrintSettings();
    (record.RecId == BIFF_HEADER ? print.Header : print.Footer) = std::move(text);
}

// Takes the CRN records that follow along with their header, so the main loop does not meet them.
// Each is filed under the sheet index given here.
void TXLSRecordReader::ReadXCT(const TXLSRecord& record)
{
    TBodyReader body(record.Data, "XCT");
    uint32_t count = body.Word();
    uint16_t sheetIndex = body.Word();
    body.Check();
    // The count may be written as a negative 16-bit number: 0xFFFE becomes 0x10000 - 0xFFFE = 2.
    if (count >= 0xF000) count = 0x10000 - count;
    TXLSRecord crn;
    for (uint32_t i = 0; i < count; ++i) {
        // Fewer CRN records than announced end the read with an error; the rows before that were
        // already added.
        if (stream_->PeekRecordId() != BIFF_CRN) throw Exception("CRN record missing");
        stream_->ReadRecord(crn, false);
        owner_->FormulaHandler().ExternalNames().AddCRN(sheetIndex, crn.Data);
    }
}

// Brings the user name into the BIFF8 layout, so that the store holds one form for all versions.
// An older 05 followed by the name becomes 05 00 00 and the name: a two-byte count and an option
// byte of 0.
void TXLSRecordReader::ReadWriteAccess(const TXLSRecord& record)
{
    std::vector<uint8_t> d = record.Data;
    if (version_ < xvExcel97 && d.size() >= 3) {
        // Before BIFF8 the name has no option byte and no high count byte: make room for both.
        d.insert(d.begin() + 1, 2, uint8_t(0));
        // Back to the old length: the two inserted bytes push out the last two.
        d.resize(record.Data.size());
    }
    // Short data is filled up; data already long enough keeps its length.
    if (d.size() < kWriteAccessSize) d.resize(kWriteAccessSize, uint8_t(' '));
    SetDefault(BIFF_WRITEACCESS, d);
}

// Stores the used range in the 14-byte BIFF8 form whatever the file's version, so that readers of
// the store need to know one layout.
void TXLSRecordReader::ReadDimensions(const TXLSRecord& record)
{
    const std::vector<uint8_t>& d = record.Data;
    TBodyReader body(d, "DIMENSIONS");
    std::vector<uint8_t> wide(14, 0);
    if (version_ >= xvExcel97) {
        body.Bytes(14);
        body.Check();
        // Anything after the first 14 bytes is cut off.
        wide.assign(d.begin(), d.begin() + 14);
    } else {
        uint16_t row1 = body.Word();
        uint16_t row2 = body.Word();
        uint16_t col1 = body.Word();
        uint16_t col2 = body.Word();
        body.Check();
        // Rows grow from two to four bytes, their upper halves being the zeros here. A row2 of 300
        // gives 2C 01 at offsets 4 and 5 and 00 00 at 6 and 7. The last two bytes stay 0.
        uint16_t fields[] = {row1, 0, row2, 0, col1, col2};
        for (size_t i = 0; i < 6; ++i) {
            wide[i * 2] = uint8_t(fields[i]);
            wide[i * 2 + 1] = uint8_t(fields[i] >> 8);
        }
    }
    // Before BIFF5 the sheet's records may come before INDEX switches the store: the used
    // range belongs to the sheet all the same.
    if (HasSheet())
        CurrentSheet().Store().SetDefaultRecord(BIFF_DIMENSIONS, wide);
    else
        SetDefault(BIFF_DIMENSIONS, wide);
}

// Records from before BIFF5 are dropped, so the default view stays.
void TXLSRecordReader::ReadWindow2(const TXLSRecord& record)
{
    if (version_ < xvExcel50) return;
    std::vector<uint8_t> d = record.Data;
    if (version_ < xvExcel97) {
        // A BIFF5 record is brought to 18 bytes. Its first ten are kept and the rest set to zero,
        // whatever stood there.
        d.resize(18);
        std::fill(d.begin() + 10, d.end(), uint8_t(0));
    }
    SetDefault(BIFF_WINDOW2, d);
}

void TXLSRecordReader::ReadPane(const TXLSRecord& record)
{
    TSheet& sheet = CurrentSheet();
    TPane& pane = sheet.Pane();
    pane.Read(record.Data);
    // The frozen state comes from the sheet's options and not from the PANE record, so those
    // options must have been read before.
    if (sheet.GetOptions() & soFrozenPanes) pane.PaneType = ptFrozen;
    TXLSRecord selection;
    // The SELECTION records directly after the pane are taken here, one for each pane that has
    // one.
    while (stream_->PeekRecordId() == BIFF_SELECTION) {
        stream_->ReadRecord(selection, false);
        // The first byte is the pane's number. Pane 3, the top left one, gives the sheet its
        // selected areas; the data of each record is kept with the pane.
        if (!selection.Data.empty() && selection.Data[0] == 3) {
            sheet.SelectedAreas().Read(selection.Data);
            if (version_ >= xvExcel50) SetDefault(BIFF_SELECTION, selection.Data);
        }
        pane.Selections.push_back(selection.Data);
    }
}

// Sets the code page for the 8-bit texts that follow, here and in the formula handler, so it
// affects just the records read after it.
void TXLSRecordReader::ReadCodePage(const TXLSRecord& record)
{
    TBodyReader body(record.Data, "CODEPAGE");
    uint16_t codePage = body.Word();
    body.Check();
    // Older writers mark Windows Latin 1 as 0x8001 and the Macintosh character set as 0x8000;
    // 367 is plain ASCII. A code page we cannot convert leaves the settings' one in force.
    codePage_ = codePage == 0x8001 ? 1252 : codePage == 0x8000 ? 10000 : codePage == 367 ? 20127 : codePage;
    // Zero makes Text8 fall back on the settings. UTF-16 is let through without the test because
    // Text8 treats it separately.
    if (codePage_ != kCodePageUtf16 && !IsCodePageSupported(codePage_)) codePage_ = 0;
    // The handler gets 0 where no 8-bit code page applies: in BIFF8, or when the file is marked as
    // UTF-16.
    owner_->FormulaHandler().SetCodePage(version_ >= xvExcel97 || codePage_ == kCodePageUtf16 ? 0 : codePage_);
    // The store keeps the record as the file had it, not the number translated above.
    if (version_ >= xvExcel50) owner_->Store().SetDefaultRecord(BIFF_CODEPAGE, record.Data);
}

}  // namespace ov::xls
