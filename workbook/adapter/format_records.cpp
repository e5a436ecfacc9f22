// Format records, number-format lookup, built-in formats and the palette.
#include "workbook/adapter/format_records.h"

#include "workbook/adapter/rec_error.h"

#include <algorithm>

namespace ov::xlsrec {

namespace {

// The default colours of palette positions 0-55 (colour indexes 8-63), as 0xRRGGBB.
constexpr uint32_t kDefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

TXlsColor FromRGB(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Index: text. Formats 37-40, 45 and 48 are kept without quote characters around them.
constexpr const char16_t* kBuiltInFormats[50] = {
    u"",
    u"0",
    u"0.00",
    u"#,##0",
    u"#,##0.00",
    u"",
    u"",
    u"",
    u"",
    u"0%",
    u"0.00%",
    u"0.00E+00",
    u"# ?/?",
    u"# ?\?/??",  // "\?" keeps "??/" from reading as a trigraph
    u"DD.MM.YY",
    u"DD. MMM YY",
    u"DD. MMM",
    u"MMM YY",
    u"h:mm AM/PM",
    u"h:mm:ss AM/PM",
    u"hh:mm",
    u"hh:mm:ss",
    u"DD.MM.YYYY hh:mm",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"#,##0 _$;-#,##0 _$",
    u"#,##0 _$;[Red]-#,##0 _$",
    u"#,##0.00 _$;-#,##0.00 _$",
    u"#,##0.00 _$;[Red]-#,##0.00 _$",
    u"",
    u"",
    u"",
    u"",
    u"mm:ss",
    u"[h]:mm:ss",
    u"mm:ss,0",
    u"##0.0E+0",
    u"@",
};

}  // namespace

TXlsColor DefaultColor(int32_t index)
{
    if (index < 0 || index > 55) RaiseRec(rmIndexOutOfRange, index, "Palette index", 0, 55);
    return FromRGB(kDefaultPalette[index]);
}

std::u16string BuiltInFormat(int32_t index)
{
    if (index < 0 || index > 49) return {};
    return kBuiltInFormats[index];
}

std::u16string ReadStringField(const TBaseRecord& record, uint32_t count, size_t flagsAt)
{
    const TBaseRecord* piece = &record;
    size_t position = flagsAt;
    uint8_t flags = 0;
    ReadRecordBytes(piece, position, 1, &flags);
    std::string narrow(count, '\0');
    std::u16string wide(count, u'\0');
    uint32_t charsRead = 0;
    uint8_t pieceFlags = flags, stringFlags = flags;
    // Rich-text and far-east fields come before the characters when flagged.
    if (flags & 0x08) ReadRecordBytes(piece, position, 2, nullptr);
    if (flags & 0x04) ReadRecordBytes(piece, position, 4, nullptr);
    ReadRecordChars(piece, position, narrow, count, charsRead, pieceFlags, stringFlags, wide);
    if (stringFlags & 1) return wide;
    CompressedToWide(narrow, wide);
    return wide;
}

TXFRecord::TXFRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(20);
}

TXFProtection TXFRecord::GetProtection() const
{
    TXFProtection p;
    uint16_t protection = Word(4);
    p.Locked = (protection & 1) != 0;
    p.Hidden = (protection & 2) != 0;
    p.ParentStyle = protection & 0xFFF0;
    p.Wrap = (data_[6] & 0x08) != 0;
    p.Indent = data_[8] & 0x0F;
    p.Shrink = (data_[8] & 0x10) != 0;
    return p;
}

TFontRecord::TFontRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(16);
}

uint8_t TFontRecord::Style() const
{
    uint8_t style = 0;
    if (Word(6) == 700) style |= 1;
    if (Word(2) & 0x02) style |= 2;
    if (Word(2) & 0x08) style |= 4;
    if (Word(8) == 1) style |= 8;
    if (Word(8) == 2) style |= 16;
    return style;
}

uint8_t TFontRecord::Underline() const
{
    switch (data_[10]) {
    case 0x01:
        return 1;
    case 0x02:
        return 2;
    case 0x21:
        return 3;
    case 0x22:
        return 4;
    default:
        return 0;
    }
}

std::u16string TFontRecord::Name() const
{
    return ReadStringField(*this, data_[14], 15);
}

TFormatRecord::TFormatRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(5);
}

std::u16string TFormatRecord::FormatText() const
{
    return ReadStringField(*this, Word(2), 4);
}

TPaletteRecord::TPaletteRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(2);
    // Only the colours the body really holds count.
    count_ = static_cast<int32_t>(std::min<size_t>(Word(0), (data_.size() - 2) / 4));
}

TPaletteRecord::TPaletteRecord() : TBaseRecord(xrPALETTE, TRecordBody(226))
{
    count_ = 56;
    SetWord(data_.data(), 0, 56);
    for (int32_t i = 0; i < 56; ++i) SetLongWord(data_.data(), 2 + 4 * static_cast<size_t>(i), DefaultColor(i));
}

TXlsColor TPaletteRecord::GetColor(int32_t index) const
{
    if (index < 0 || index >= count_) RaiseRec(rmIndexOutOfRange, index, "Palette Color Index", 0, count_ - 1);
    return LongWord(2 + 4 * static_cast<size_t>(index)) & 0x00FFFFFF;
}

void TPaletteRecord::SetColor(int32_t index, TXlsColor color)
{
    if (index < 0 || index >= count_) RaiseRec(rmTooManyEntries, index, count_ - 1);
    SetLongWord(data_.data(), 2 + 4 * static_cast<size_t>(index), color & 0x00FFFFFF);
}

void TFormatRecordList::SortIfNeeded() const
{
    if (sorted_) return;
    auto& items = const_cast<std::vector<std::unique_ptr<TBaseRecord>>&>(items_);
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return static_cast<const TFormatRecord&>(*a).FormatIndex() <
            static_cast<const TFormatRecord&>(*b).FormatIndex();
    });
    sorted_ = true;
}

bool TFormatRecordList::Find(uint16_t formatIndex, int32_t& position) const
{
    SortIfNeeded();
    auto it = std::lower_bound(items_.begin(), items_.end(), formatIndex, [](const auto& record, uint16_t index) {
        return static_cast<const TFormatRecord&>(*record).FormatIndex() < index;
    });
    position = static_cast<int32_t>(it - items_.begin());
    return it != items_.end() && static_cast<const TFormatRecord&>(**it).FormatIndex() == formatIndex;
}

std::u16string TFormatRecordList::GetFormat(int32_t formatIndex) const
{
    int32_t position = 0;
    if (formatIndex >= 0 && formatIndex <= 0xFFFF && Find(static_cast<uint16_t>(formatIndex), position)) {
        return static_cast<const TFormatRecord&>(*items_[static_cast<size_t>(position)]).FormatText();
    }
    return BuiltInFormat(formatIndex);
}

}  // namespace ov::xlsrec
