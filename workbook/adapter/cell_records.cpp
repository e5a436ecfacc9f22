// Values of the cell records, splitting of multi-cell records, ROW and COLINFO.
#include "workbook/adapter/cell_records.h"

#include "platform/core/stream.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/formula_walker.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/record_chain.h"

#include <cmath>
#include <cstring>

namespace ov::xlsrec {

// Turns the bodies of cell records into values, packs numbers into the short RK form and splits
// multi-cell records into single cells. Constructors check the minimum body size, so later reads
// of fixed fields need no check of their own. A multi-cell record is walked by asking Eof before
// each extraction, which moves its position on by one. A formula owns its ARRAY, TABLE and text
// result; saving writes them after the formula in that order, and TotalSize counts the same parts.
double DecodeRK(uint32_t rk)
{
    double value;
    if (rk & 2) {
        // The signed shift drops the two flag bits and keeps the sign: 495 is 123 * 4 + 2 + 1, so
        // it gives 123 here and 1.23 after the division below.
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

std::optional<uint32_t> EncodeRK(double value)
{
    // The first pass tries the number itself, the second a hundred times the number with bit 0
    // set.
    for (uint32_t flag = 0; flag < 2; ++flag) {
        double d = flag ? value * 100 : value;
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        // A candidate counts only when it reads back as the very same number: a product
        // rounded to a whole number would otherwise change the value by an ulp.
        std::optional<uint32_t> rk;
        if ((bits & 0xFFFFFFFFu) == 0 && ((bits >> 32) & 3) == 0) {
            // The upper 30 bits hold the whole double when the lower 34 are zero: 1.0 becomes
            // 0x3FF00000.
            rk = static_cast<uint32_t>(bits >> 32) | flag;
        } else if (d == std::floor(d) && d >= -536870912.0 && d <= 536870911.0) {
            // Whole numbers with too many significant bits for the form above go here if they fit
            // 30 signed bits: 1234567 becomes 4938270. Multiplying as unsigned keeps negative
            // numbers clear of signed overflow.
            rk = static_cast<uint32_t>(static_cast<int32_t>(d)) * 4u + 2u + flag;
        }
        if (rk) {
            double back = DecodeRK(*rk);
            if (std::memcmp(&back, &value, sizeof value) == 0) return rk;
        }
    }
    return std::nullopt;
}

std::u16string ErrorCodeText(uint8_t code)
{
    switch (code) {
    case 7:
        return u"#DIV/0!";
    case 15:
        return u"#VALUE!";
    case 23:
        return u"#REF!";
    case 29:
        return u"#NAME?";
    case 36:
        return u"#NUM!";
    case 42:
        return u"#N/A";
    default:
        return u"#NULL!";
    }
}

TBoolErrRecord::TBoolErrRecord(uint16_t id, TRecordBody data) : TCellRecord(id, std::move(data))
{
    RequireSize(8);
}

TVariant TBoolErrRecord::GetValue() const
{
    // Byte 7 says how to read byte 6: zero makes it a Boolean, anything else an error code, so 15
    // followed by 1 gives #VALUE!.
    if (data_[7] == 0) return data_[6] != 0;
    return ErrorCodeText(data_[6]);
}

TNumberRecord::TNumberRecord(uint16_t id, TRecordBody data) : TCellRecord(id, std::move(data))
{
    RequireSize(14);
}

TRKRecord::TRKRecord(uint16_t id, TRecordBody data) : TCellRecord(id, std::move(data))
{
    RequireSize(10);
}

TLabelRecord::TLabelRecord(uint16_t id, TRecordBody data) : TCellRecord(id, std::move(data))
{
    RequireSize(9);
}

TVariant TLabelRecord::GetValue() const
{
    const TBaseRecord* record = this;
    size_t position = 6;
    return TExcelString(2, record, position).Value();
}

TTableRecord::TTableRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(4);
}

TArrayRecord::TArrayRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(6);
}

TShrFmlaRecord::TShrFmlaRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(10);
}

TFormulaRecord::TFormulaRecord(uint16_t id, TRecordBody data) : TCellRecord(id, std::move(data))
{
    RequireSize(22);
    uint8_t* d = data_.data();
    // These are the top two bytes of the 8-byte result. As a double, 0xFFFF there would be a NaN,
    // so it can mark a result that is not a number; byte 6 then holds the kind and byte 8 the
    // Boolean or error code.
    if (GetWord(d, 12) == 0xFFFF) {
        // Kinds: 0 text (in the STRING record after it), 1 Boolean, 2 error (its text, as
        // BOOLERR cells give it), 3 empty text.
        if (d[6] == 0 || d[6] == 3) {
            Value = std::u16string();
        } else if (d[6] == 1) {
            Value = d[8] == 1;
        } else if (d[6] == 2) {
            Value = ErrorCodeText(d[8]);
        }
    } else {
        Value = GetDouble(d, 6);
    }
    // Written back, the formula keeps its cached result and its own option bits. It does not ask
    // to be calculated on load: a reader that obeys would replace the result with its own, and
    // where it lacks the function (a newer one, an add-in's) with an error, so the copy would no
    // longer read as the file did.
}

bool TFormulaRecord::ResultFieldIsText() const
{
    return Word(12) == 0xFFFF && data_[6] == 0;
}

// StringRecord takes the text with std::get, which throws when Value holds another type, so saving
// and sizing ask here first. Kind 3, the empty text, has no STRING record and answers false.
bool TFormulaRecord::HasStringResult() const
{
    return ResultFieldIsText() && std::holds_alternative<std::u16string>(Value);
}

// Text offered to a formula whose result field is not of kind 0 is dropped, and Value stays as it
// was.
void TFormulaRecord::TakeStringResult(std::u16string text)
{
    if (ResultFieldIsText()) Value = std::move(text);
}

TRecordChain TFormulaRecord::StringRecord() const
{
    // Written from the chain itself: a STRING record object writes nothing, its text lives here.
    TRecordChain chain(xrSTRING);
    chain.AddString(TExcelString(2, std::get<std::u16string>(Value)));
    return chain;
}

std::unique_ptr<TBaseRecord> TFormulaRecord::Clone() const
{
    auto copy = std::make_unique<TFormulaRecord>(Id(), data_);
    // The constructor can rebuild a text result only as empty, because the text is not in the
    // body, so the value is copied separately.
    copy->Value = Value;
    if (table_) copy->table_.reset(static_cast<TTableRecord*>(table_->Clone().release()));
    if (array_) copy->array_.reset(static_cast<TArrayRecord*>(array_->Clone().release()));
    CloneContinueInto(*copy);
    return copy;
}

void TFormulaRecord::SaveToStream(TStream& stream) const
{
    TCellRecord::SaveToStream(stream);
    if (array_) array_->SaveToStream(stream);
    if (table_) table_->SaveToStream(stream);
    if (HasStringResult()) StringRecord().SaveToStream(stream);
}

int64_t TFormulaRecord::TotalSize() const
{
    return TCellRecord::TotalSize() + (array_ ? array_->TotalSize() : 0) + (table_ ? table_->TotalSize() : 0) +
        (HasStringResult() ? StringRecord().TotalSize() : 0);
}

// Matches a body of 22 fixed bytes and one 5-byte token: 0x01 and two words. The first word
// becomes the low half of the key, so words 4 and 2 give 0x00020004.
std::optional<uint32_t> TFormulaRecord::SharedFormulaKey() const
{
    if (data_.size() != 27 || Word(20) != 5 || data_[22] != 0x01) return std::nullopt;
    return Word(23) | (static_cast<uint32_t>(Word(25)) << 16);
}

void TFormulaRecord::UseSharedFormula(const TShrFmlaRecord& shared)
{
    // Keeps the cell fields, result and options, but not the formula's own token length at offset
    // 20. The shared body from offset 8 on starts with its own length word, which lands at 20 with
    // its tokens from 22.
    std::vector<uint8_t> body(data_.begin(), data_.begin() + 20);
    std::span<const uint8_t> tokens = shared.Body().subspan(8);
    body.insert(body.end(), tokens.begin(), tokens.end());
    // DataSize reports the body length in 16 bits, so a longer body could not be described.
    if (body.size() > 65535) RaiseRec(rmFileInvalid);
    data_ = std::move(body);
    // The length word comes from the shared record and may exceed the bytes present, so the walk
    // stops at the end of the body.
    size_t end = std::min<size_t>(22 + Word(20), data_.size());
    try {
        MakeSharedFormulaAbsolute(data_.data(), 22, end, Row(), Column());
    } catch (const ETokenException& e) {
        // A token the walker cannot handle is reported with the cell's row and column.
        RaiseRec(rmFormulaNotSupported, Row(), Column(), e.TokenId());
    }
}

TMulBlankRecord::TMulBlankRecord(uint16_t id, TRecordBody data) : TMultipleValueRecord(id, std::move(data))
{
    RequireSize(6);
}

bool TMulBlankRecord::Eof() const
{
    // The extra one allows for the word that closes the body after the XF words. A body of 10
    // bytes holds 2 cells: position 1 gives 8 and goes on, position 2 gives 10 and ends.
    return (position_ + 1) * 2 + 4 >= data_.size();
}

std::unique_ptr<TCellRecord> TMulBlankRecord::ExtractOneRecord()
{
    uint16_t column = static_cast<uint16_t>(Word(2) + position_);
    auto cell = std::make_unique<TBlankRecord>(xrBLANK, 6, Row(), column, Word(4 + 2 * position_));
    ++position_;
    return cell;
}

TMulRKRecord::TMulRKRecord(uint16_t id, TRecordBody data) : TMultipleValueRecord(id, std::move(data))
{
    RequireSize(6);
}

bool TMulRKRecord::Eof() const
{
    // Each cell takes 6 bytes here, again with a closing word: 18 bytes hold 2 cells, so position
    // 1 gives 16 and goes on, position 2 gives 22 and ends.
    return (position_ + 1) * 6 + 4 >= data_.size();
}

std::unique_ptr<TCellRecord> TMulRKRecord::ExtractOneRecord()
{
    TRecordBody body(10);
    SetWord(body.data(), 0, Row());
    SetWord(body.data(), 2, static_cast<uint16_t>(Word(2) + position_));
    // The XF word and the 4-byte number lie in the same order in both records, so one copy moves
    // them together.
    std::memcpy(body.data() + 4, data_.data() + 4 + 6 * position_, 6);
    ++position_;
    return std::make_unique<TRKRecord>(xrRK, std::move(body));
}

TRowRecord::TRowRecord(uint16_t id, TRecordBody data) : TBaseRowColRecord(id, std::move(data))
{
    RequireSize(16);
    // The value the file had at offset 8 is not carried over.
    SetWord(data_.data(), 8, 0);
}

TRowRecord::TRowRecord(uint16_t row) : TBaseRowColRecord(xrROW, TRecordBody(16))
{
    SetRow(row);
    SetHeight(255);
}

void TRowRecord::SetCustomHeight(bool custom)
{
    data_[12] = static_cast<uint8_t>(custom ? data_[12] | 0x40 : data_[12] & ~0x40);
}

void TRowRecord::SetRowXF(uint16_t xf)
{
    data_[12] = static_cast<uint8_t>(data_[12] | 0x80);
    data_[13] = static_cast<uint8_t>(data_[13] | 0x01);  // the bit the format keeps set
    // The upper four bits of the word are kept and the XF is cut to 12 bits: 0x2005 with XF 0x0013
    // becomes 0x2013.
    SetWord(data_.data(), 14, static_cast<uint16_t>((Word(14) & 0xF000) | (xf & 0x0FFF)));
}

TColInfoRecord::TColInfoRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(10);
}

}  // namespace ov::xlsrec
