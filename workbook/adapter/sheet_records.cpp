// Fields of the page-setup, window, note and range records of a sheet.
#include "workbook/adapter/sheet_records.h"

#include "platform/core/unicode.h"
#include "workbook/adapter/excel_string.h"

namespace ov::xlsrec {

// Gives typed access to the fields of a sheet's page-setup, window, note and range records. Most
// constructors demand the body size their fixed-offset accessors rely on, so those accessors can
// read without testing the length again. Bodies of varying length, the header or footer text and
// the printer settings, are instead measured when they are read.
std::u16string THeaderFooterRecord::Text() const
{
    // An empty text may be written as its count alone, without the option byte.
    if (DataSize() == 0 || (DataSize() == 2 && Word(0) == 0)) return {};
    const TBaseRecord* record = this;
    size_t position = 0;
    return TExcelString(2, record, position).Value();
}

TFlagRecord::TFlagRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(2);
}

TMarginRecord::TMarginRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(8);
}

TSetupRecord::TSetupRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    // The last field read is the copies word at offset 32, so 32 + 2 bytes are needed.
    RequireSize(34);
}

TWSBoolRecord::TWSBoolRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    // FitToPage reads the second byte, so one byte would not be enough.
    RequireSize(2);
}

TDefRowHeightRecord::TDefRowHeightRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(4);
}

TDefColWidthRecord::TDefColWidthRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(2);
}

namespace {

// A zero-terminated wide text of at most 32 characters.
std::string WideName(const uint8_t* data)
{
    // The loop may read 64 bytes from data, which the caller must have checked. A name that fills
    // all 32 places has no terminator.
    std::u16string name;
    for (size_t i = 0; i < 32; ++i) {
        char16_t c = static_cast<char16_t>(GetWord(data, 2 * i));
        if (c == 0) break;
        name += c;
    }
    return Utf16ToUtf8(name);
}

}  // namespace

std::optional<TPrinterSettings> TPLSRecord::PrinterSettings() const
{
    // The structure may run on into CONTINUE records when the driver keeps much data.
    std::vector<uint8_t> body;
    for (const TBaseRecord* piece = this; piece; piece = piece->Continue()) {
        body.insert(body.end(), piece->Body().begin(), piece->Body().end());
    }
    // Two leading bytes and the 166 fixed bytes must be there before any field of the structure is
    // read.
    if (body.size() < 2 + 166 || GetWord(body.data(), 0) != 0) return std::nullopt;
    const uint8_t* w = body.data() + 2;
    size_t size = GetWord(w, 68), driverExtra = GetWord(w, 70);
    // With size 220 and driverExtra 100 the body needs 2 + 220 + 100 = 322 bytes.
    if (size < 166 || 2 + size + driverExtra > body.size()) return std::nullopt;
    TPrinterSettings s;
    s.DeviceName = WideName(w);
    s.SpecVersion = GetWord(w, 64);
    s.DriverVersion = GetWord(w, 66);
    s.Fields = GetLongWord(w, 72);
    int16_t* shorts[] = {&s.Orientation, &s.PaperSize,     &s.PaperLength,  &s.PaperWidth, &s.Scale,
                         &s.Copies,      &s.DefaultSource, &s.PrintQuality, &s.Color,      &s.Duplex,
                         &s.YResolution, &s.TTOption,      &s.Collate};
    // The order of the pointers is the layout: Orientation comes from 76, Collate from 100, and
    // the form name follows at 102.
    for (size_t i = 0; i < std::size(shorts); ++i) *shorts[i] = static_cast<int16_t>(GetWord(w, 76 + 2 * i));
    s.FormName = WideName(w + 102);
    // Whatever the structure holds past byte 166 is kept together with the driver's data: 220 +
    // 100 - 166 = 154 bytes in the example above.
    s.Extra.assign(w + 166, w + size + driverExtra);
    return s;
}

TWindow2Record::TWindow2Record(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(2);
}

std::unique_ptr<TBaseRecord> TWindow2Record::Clone() const
{
    auto copy = std::make_unique<TWindow2Record>(Id(), data_);
    // Bit 9 marks a selected sheet, and a copy must not start out selected beside its source.
    copy->SetOption(0x0200, false);
    CloneContinueInto(*copy);
    return copy;
}

void TWindow2Record::SetOption(uint16_t bit, bool on)
{
    uint16_t options = Word(0);
    // Other bits stay as they are: clearing 0x0200 in 0x06B6 gives 0x04B6.
    SetWord(data_.data(), 0, static_cast<uint16_t>(on ? options | bit : options & ~bit));
}

TNoteRecord::TNoteRecord(uint16_t id, TRecordBody data) : TBaseRowColRecord(id, std::move(data))
{
    RequireSize(8);
}

TCondFmtRecord::TCondFmtRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(14);
}

TCFRecord::TCFRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(6);
}

TChartAIRecord::TChartAIRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(8);
}

}  // namespace ov::xlsrec
