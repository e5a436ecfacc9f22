/*
 * Reads defined-name records into a list and finds names in it by position or by text. ReadName
 * walks one record from front to back, with one layout for versions 2 to 4 and another for the
 * rest, and appends the name as its last step, so positions follow the order of the calls. A
 * built-in name is kept as a code in its first character. FormulaText turns that code into text,
 * and both FindName overloads compare against this text, not against the stored name.
 */
#include "workbook/reader/internal_names.h"

#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "workbook/reader/body_reader.h"
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/formula_decoder.h"

namespace ov::xls {

namespace {

// The position is the built-in code, so the order is fixed: 6 is Print_Area and 13 is
// _FilterDatabase.
constexpr std::u16string_view kBuiltInNames[] = {
    u"Consolidate_Area", u"Auto_Open",       u"Auto_Close",   u"Extract",        u"Database",
    u"Criteria",         u"Print_Area",      u"Print_Titles", u"Recorder",       u"Data_Form",
    u"Auto_Activate",    u"Auto_Deactivate", u"Sheet_Title",  u"_FilterDatabase"};

// A BIFF8 string without its count: option byte, then count characters.
std::u16string ReadUnicodeChars(TBodyReader& reader, size_t count)
{
    // The low bit of the option byte tells two-byte characters from one-byte ones, so 5 characters
    // take 10 or 5 bytes after it.
    bool wide = reader.Byte() & 1;
    std::span<const uint8_t> bytes = reader.Bytes(count * (wide ? 2 : 1));
    return wide ? Utf16LEBytesToWide(bytes) : WidenBytes(bytes);
}

std::u16string ReadText(TBodyReader& reader, size_t count, bool biff8, uint32_t codePage)
{
    // An absent text has no option byte either, so nothing may be read for it.
    if (count == 0) return {};
    if (biff8) return ReadUnicodeChars(reader, count);
    std::span<const uint8_t> bytes = reader.Bytes(count);
    return ByteStringToWide(bytes, codePage);
}

[[noreturn]] void ThrowIndex(int32_t index)
{
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

std::u16string_view BuiltInNameText(char16_t code)
{
    // The empty view for a code past the table makes FormulaText fall back to the stored name.
    return code < std::size(kBuiltInNames) ? kBuiltInNames[code] : std::u16string_view();
}

std::u16string TInternalName::FormulaText() const
{
    if (BuiltIn()) {
        std::u16string_view text = BuiltInNameText(Name[0]);
        if (!text.empty()) return std::u16string(text);
    }
    return Name;
}

void TInternalNames::ReadName(std::span<const uint8_t> data, TExcelVersion version, uint32_t codePage)
{
    const bool biff8 = version >= xvExcel97;
    TBodyReader reader(data, "NAME");
    auto name = std::make_unique<TInternalName>();
    name->Owner = this;
    if (version >= xvExcel21 && version <= xvExcel40) {
        const bool biff2 = version == xvExcel21;
        // Version 2 has one byte each for the options and the formula length, where versions 3 and
        // 4 have two.
        name->Options = biff2 ? reader.Byte() : reader.Word();
        name->Key = reader.Byte();
        const size_t nameLength = reader.Byte();
        name->TokenLength = biff2 ? reader.Byte() : reader.Word();
        reader.Check();
        name->Name = ReadText(reader, nameLength, false, codePage);
        // Version 2 repeats the formula's length after it; in versions 3 and 4 the bytes after
        // the tokens are their array constants.
        if (reader.Remaining() < name->TokenLength) reader.Fail("the formula runs past the record");
        std::span<const uint8_t> formula = reader.Bytes(biff2 ? name->TokenLength : reader.Remaining());
        reader.Check();
        // Can be longer than TokenLength, which marks where the tokens end and the constants
        // begin.
        name->Formula.assign(formula.begin(), formula.end());
        name->Read = true;
        names_.push_back(std::move(name));
        return;
    }
    name->Options = reader.Word();
    name->Key = reader.Byte();
    const size_t nameLength = reader.Byte();
    name->TokenLength = reader.Word();
    name->Value6 = reader.Word();
    name->SheetIndex = reader.Word();
    size_t textLengths[4];
    // All four lengths come before the name, though their texts stand at the very end of the
    // record.
    for (size_t& length : textLengths) length = reader.Byte();
    reader.Check();
    // Calls ReadUnicodeChars directly because the option byte of the name is read even when its
    // length is 0, which ReadText would skip.
    name->Name = biff8 ? ReadUnicodeChars(reader, nameLength) : ReadText(reader, nameLength, false, codePage);
    reader.Check();
    const bool texts = textLengths[0] || textLengths[1] || textLengths[2] || textLengths[3];
    // With no texts behind it, the formula and its constants take all that is left.
    size_t formulaLength = reader.Remaining();
    if (texts) {
        // The texts follow the formula's constants, which only their own lengths measure.
        std::span<const uint8_t> rest = data.subspan(reader.Position());
        // Must precede the call below, which is given TokenLength as the place in rest where the
        // constants begin.
        if (name->TokenLength > rest.size()) reader.Fail("the formula runs past the record");
        // With 11 bytes of tokens and 20 of constants the formula takes 31 bytes, and the first
        // text starts right behind them.
        formulaLength = name->TokenLength + FormulaArrayDataSize(version, rest, name->TokenLength);
    } else if (formulaLength < name->TokenLength) {
        reader.Fail("the formula runs past the record");
    }
    std::span<const uint8_t> formula = reader.Bytes(formulaLength);
    name->Formula.assign(formula.begin(), formula.end());
    name->CustomMenu = ReadText(reader, textLengths[0], biff8, codePage);
    name->Description = ReadText(reader, textLengths[1], biff8, codePage);
    name->HelpTopic = ReadText(reader, textLengths[2], biff8, codePage);
    name->StatusText = ReadText(reader, textLengths[3], biff8, codePage);
    reader.Check();
    name->Read = true;
    names_.push_back(std::move(name));
}

const TInternalName& TInternalNames::Item(int32_t index) const
{
    // Negative values are caught before the cast, which would turn them into huge positions.
    if (index < 0 || index >= Count()) ThrowIndex(index);
    return *names_[static_cast<size_t>(index)];
}

TInternalName& TInternalNames::Item(int32_t index)
{
    if (index < 0 || index >= Count()) ThrowIndex(index);
    return *names_[static_cast<size_t>(index)];
}

std::u16string TInternalNames::GetName(int32_t index) const
{
    // Gives the stored characters, so a built-in name comes back as its code.
    return Item(index).Name;
}

int32_t TInternalNames::FindName(std::u16string_view name) const
{
    const std::u16string wanted = WideUpperToString(name);
    // Ignores the sheet a name belongs to; the first match in list order wins.
    for (size_t i = 0; i < names_.size(); ++i)
        if (WideUpperToString(names_[i]->FormulaText()) == wanted) return static_cast<int32_t>(i);
    return -1;
}

int32_t TInternalNames::FindName(std::u16string_view name, int32_t sheet) const
{
    const std::u16string wanted = WideUpperToString(name);
    int32_t global = -1;
    for (size_t i = 0; i < names_.size(); ++i) {
        const TInternalName& item = *names_[i];
        // SheetIndex counts from 1, with 0 for a name of the whole workbook, while sheet counts
        // from 0. For sheet 2 only the values 0 and 3 pass.
        if (item.SheetIndex != 0 && item.SheetIndex != sheet + 1) continue;
        if (WideUpperToString(item.FormulaText()) != wanted) continue;
        // A name of the sheet itself wins at once, even over a global one found earlier. A global
        // match is only remembered, since a sheet's own name may still follow.
        if (item.SheetIndex != 0) return static_cast<int32_t>(i);
        if (global < 0) global = static_cast<int32_t>(i);
    }
    return global;
}

}  // namespace ov::xls
