// TDataValidations: a sheet's data validations, from its DVAL record and the DV records after it.
#include "workbook/reader/data_validations.h"

#include "workbook/reader/body_reader.h"
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/formula_handler.h"

#include <algorithm>

namespace ov::xls {

namespace {

// A reference list longer than this is taken as damage: the validation keeps no areas.
constexpr uint16_t kMaxDVAreas = 4096;

// The count is in characters and the option byte gives their width: a count of 5 takes 5 bytes
// with option 0 and 10 bytes with option 1, where each character is a little-endian pair.
std::u16string ReadDVString(TBodyReader& body)
{
    // The option byte is there even for an empty text; an empty text is also written as the
    // one character 0.
    uint16_t count = body.Word();
    uint8_t option = body.Byte();
    // This comes before the option is judged, so that a record that ends early is not reported as
    // an unhandled string.
    body.Check();
    if (option != 0 && option != 1) body.Fail("Unhandled string in DV");
    std::span<const uint8_t> bytes = body.Bytes(option ? size_t(count) * 2 : count);
    body.Check();
    std::u16string text = option ? Utf16LEBytesToWide(bytes) : WidenBytes(bytes);
    // Comparing after widening lets one test cover both widths: a single zero byte and a single
    // zero pair both become the empty text.
    if (text == std::u16string(1, u'\0')) text.clear();
    return text;
}

// The length counts token bytes and leaves out the two bytes skipped after it. A length of 0 gives
// an empty vector, which is how an absent formula is kept. The tokens are copied because ReadDVAL
// reuses its record buffer for the next DV.
std::vector<uint8_t> ReadDVFormula(TBodyReader& body)
{
    uint16_t length = body.Word();
    body.Skip(2);
    std::span<const uint8_t> bytes = body.Bytes(length);
    body.Check();
    return {bytes.begin(), bytes.end()};
}

std::u16string ValidationFormulaText(TFormulaHandler& handler, const std::vector<uint8_t>& formula)
{
    if (formula.empty()) return {};
    return handler.DecodeFormula(formula, formula.size());
}

}  // namespace

std::u16string TDataValidation::Expression1() const
{
    return ValidationFormulaText(*handler_, Formula1);
}

std::u16string TDataValidation::Expression2() const
{
    return ValidationFormulaText(*handler_, Formula2);
}

void TDataValidation::ReadDV(std::span<const uint8_t> data)
{
    TBodyReader body(data, "DV");
    OptionFlags = body.DWord();
    body.Check();
    // Type is bits 0 to 3, style bits 4 to 6 and operator bits 20 to 23. For example, 0x00100013
    // gives type 3 (vtList), style 1 (vsWarning) and operator 1 (vopNotBetween).
    ValidationType = TValidationType(OptionFlags & 0x0F);
    ValidationStyle = TValidationStyle((OptionFlags >> 4) & 0x07);
    ValidationOperator = TValidationOperator((OptionFlags >> 20) & 0x0F);
    InputTitle = ReadDVString(body);
    ErrorTitle = ReadDVString(body);
    InputMsg = ReadDVString(body);
    ErrorMsg = ReadDVString(body);
    Formula1 = ReadDVFormula(body);
    Formula2 = ReadDVFormula(body);
    uint16_t count = body.Word();
    body.Check();
    // 4095 is the longest list that is read. The return is not an error: the texts, flags and
    // formulas read above stay.
    if (count >= kMaxDVAreas) return;
    // The whole list is claimed and checked before the first area is added, so a cut list leaves
    // Areas untouched. The position then goes back by the same amount, 24 bytes for three areas,
    // and the loop reads them one by one.
    body.Bytes(size_t(count) * 8);
    body.Check();
    body.SetPosition(body.Position() - size_t(count) * 8);
    for (uint16_t i = 0; i < count; ++i) {
        std::span<const uint8_t> ref = body.Bytes(8);
        Areas.AddRef8(std::span<const uint8_t, 8>(ref.data(), 8));
    }
}

bool TDataValidation::Intersects(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const
{
    return Areas.Intersects(col1, row1, col2, row2);
}

void TDataValidation::CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow)
{
    Areas.CopyAreas(col1, row1, col2, row2, dCol, dRow);
}

void TDataValidation::DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    Areas.DeleteArea(col1, row1, col2, row2);
}

void TDataValidation::ClipToArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    Areas.ClipToArea(col1, row1, col2, row2);
}

void TDataValidation::OffsetAreas(int32_t dCol, int32_t dRow)
{
    Areas.OffsetAreas(dCol, dRow);
}

void TDataValidation::MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow)
{
    Areas.MoveAreas(col1, row1, col2, row2, dCol, dRow);
}

TDataValidation& TDataValidations::Add()
{
    // Items are held by pointer, so the reference returned here stays good when the vector grows;
    // it ends with Clear.
    items_.push_back(std::make_unique<TDataValidation>(handler_));
    return *items_.back();
}

void TDataValidations::Clear()
{
    items_.clear();
    DVAL = {};
    // No drop-down object.
    std::fill(DVAL.begin() + 10, DVAL.begin() + 14, uint8_t(0xFF));
}

void TDataValidations::ReadDVAL(TXLSStream& stream, std::span<const uint8_t> data)
{
    TBodyReader body(data, "DVAL");
    std::span<const uint8_t> head = body.Bytes(DVAL.size());
    body.Check();
    std::copy(head.begin(), head.end(), DVAL.begin());
    // The DV count is little-endian in the last four bytes: 03 00 00 00 means three records
    // follow. The items are added to those already held.
    uint32_t count = uint32_t(DVAL[14] | (DVAL[15] << 8) | (DVAL[16] << 16) | (uint32_t(DVAL[17]) << 24));
    TXLSRecord record;
    for (uint32_t i = 0; i < count; ++i) {
        // The id is only peeked at, so a record of another kind is still unread when the exception
        // goes out.
        if (stream.PeekRecordId() != BIFF_DV) throw Exception("Excpected record missing: DV");
        stream.ReadRecord(record, true);
        Add().ReadDV(record.Data);
    }
}

void TDataValidation::SetExpression1(std::u16string_view text)
{
    Formula1 = text.empty() ? std::vector<uint8_t>() : handler_->EncodeFormula(text, 0x20, 512);
}

void TDataValidation::SetExpression2(std::u16string_view text)
{
    Formula2 = text.empty() ? std::vector<uint8_t>() : handler_->EncodeFormula(text, 0x20, 512);
}

}  // namespace ov::xls
