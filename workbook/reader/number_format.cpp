// TNumberFormats: the reference-counted number formats of a workbook, built-ins first.
#include "workbook/reader/number_format.h"

#include "workbook/reader/body_reader.h"
#include "workbook/reader/flagged_string.h"

#include <algorithm>
#include <array>

namespace ov::xls {

namespace {

// Index 0..49 -> text; the currency formats 5-8, the dates 15 and 17 and the scientific
// format 48 are the texts the file format publishes for those indexes.
constexpr std::array<std::u16string_view, kLastBuiltInNumberFormat + 1> kBuiltIn = {
    u"",  // 0: general
    u"0",
    u"0.00",
    u"#,##0",
    u"#,##0.00",
    u"\"$\"#,##0_);(\"$\"#,##0)",  // 5
    u"\"$\"#,##0_);[Red](\"$\"#,##0)",
    u"\"$\"#,##0.00_);(\"$\"#,##0.00)",
    u"\"$\"#,##0.00_);[Red](\"$\"#,##0.00)",
    u"0%",  // 9
    u"0.00%",
    u"0.00E+00",
    u"# ?/?",
    u"# ?"
    u"?/??",  // split so that no trigraph is seen
    u"m/d/yy",  // 14
    u"d-mmm-yy",
    u"d-mmm",
    u"mmm-yy",
    u"h:mm AM/PM",
    u"h:mm:ss AM/PM",
    u"h:mm",  // 20
    u"h:mm:SS",
    u"m/d/yy h:mm",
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
    u"",  // 23-36
    u"#,##0_);(#,##0)",  // 37
    u"#,##0_);[Red](#,##0)",
    u"#,##0.00_);(#,##0.00)",
    u"#,##0.00_);[Red](#,##0.00)",  // 40
    u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)",
    u"_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)",
    u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)",
    u"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)",
    u"mm:ss",  // 45
    u"[h]:mm:ss",
    u"mm:ss.0",
    u"##0.0E+0",
    u"@",  // 49
};

// Hashes the characters as byte pairs, low byte first, so the result does not depend on the
// machine's byte order. AddOrFind compares this hash before the text, so whatever changes an
// entry's Text must also renew its Hash.
uint16_t TextHash(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    return NameHash(bytes);
}

[[noreturn]] void NotFound(int32_t index)
{
    throw Exception("Can not find number format# " + std::to_string(index));
}

}  // namespace

std::u16string_view BuiltInNumberFormat(int32_t index)
{
    // An empty result does not prove the index invalid: index 0 and the indexes 23-36 have empty
    // texts too.
    if (index < 0 || index > kLastBuiltInNumberFormat) return {};
    return kBuiltIn[size_t(index)];
}

TNumberFormats::TNumberFormats()
{
    Reset();
}

// Entries are pushed in index order, which sets up the ascending order that Position depends on. A
// RefCount of -1 marks a format nobody has counted yet; the first counted use turns it into 1
// rather than 0.
void TNumberFormats::Reset()
{
    formats_.clear();
    for (int32_t i = 0; i <= kLastBuiltInNumberFormat; ++i)
        formats_.push_back({TextHash(kBuiltIn[size_t(i)]), std::u16string(kBuiltIn[size_t(i)]), i, -1});
    // The first format added after this gets index 50.
    highest_ = kLastBuiltInNumberFormat;
}

// Removes the built-in formats as well, unlike Reset, yet new formats are still numbered from 50.
void TNumberFormats::Clear()
{
    formats_.clear();
    highest_ = kLastBuiltInNumberFormat;
}

const TNumberFormat& TNumberFormats::Items(int32_t i) const
{
    if (i < 0 || i >= Count()) throw EListError("Number format list index out of bounds (" + std::to_string(i) + ")");
    return formats_[size_t(i)];
}

// Binary search for the first entry whose Index is not below the one asked for, so callers must
// check both for the end and for an equal Index. With 0-49, 60 and 70 in the list, index 65 gives
// position 51, the entry of 70 and the place to insert 65.
int32_t TNumberFormats::Position(int32_t index) const
{
    auto it = std::lower_bound(formats_.begin(), formats_.end(), index,
                               [](const TNumberFormat& f, int32_t i) { return f.Index < i; });
    return int32_t(it - formats_.begin());
}

// The pointer refers into the vector, so adding or releasing a format can invalidate it.
const TNumberFormat* TNumberFormats::Find(int32_t index) const
{
    int32_t pos = Position(index);
    if (pos < Count() && formats_[size_t(pos)].Index == index) return &formats_[size_t(pos)];
    return nullptr;
}

std::u16string TNumberFormats::Text(int32_t index) const
{
    const TNumberFormat* format = Find(index);
    return format ? format->Text : std::u16string();
}

void TNumberFormats::UpdateHighest()
{
    // The last entry has the largest Index because the list is sorted. Releasing 52 from 50, 51,
    // 52 brings the highest back to 51, so 52 is handed out again; releasing 51 leaves a gap that
    // is not reused.
    highest_ = formats_.empty() ? 0 : std::max(formats_.back().Index, kLastBuiltInNumberFormat);
}

int32_t TNumberFormats::AddOrFind(std::u16string_view text)
{
    uint16_t hash = TextHash(text);
    for (TNumberFormat& format : formats_) {
        // The hash rules out most entries cheaply, and the text comparison decides when two texts
        // share a hash. If a text occurs twice, the lowest index is returned.
        if (format.Hash == hash && format.Text == text) {
            format.RefCount = format.RefCount < 0 ? 1 : format.RefCount + 1;
            return format.Index;
        }
    }
    // Cell formats keep the number format in a 16-bit word.
    if (highest_ >= 0xFFFF) throw Exception("Too many number formats");
    int32_t index = highest_ + 1;
    // The new index is above all others, so appending keeps the list sorted.
    formats_.push_back({hash, std::u16string(text), index, 1});
    highest_ = index;
    return index;
}

// Stores a text under an index chosen by the caller. An existing entry, built-in ones included,
// has its text replaced and refs added to its count, so references already held to that index now
// see the new text.
void TNumberFormats::AddWithIndex(std::u16string_view text, int32_t index, int32_t refs)
{
    if (index < 0 || index > 0xFFFF) throw Exception("Number format index " + std::to_string(index) + " out of range");
    int32_t pos = Position(index);
    if (pos < Count() && formats_[size_t(pos)].Index == index) {
        TNumberFormat& format = formats_[size_t(pos)];
        format.Text = text;
        format.Hash = TextHash(text);
        format.RefCount = format.RefCount < 0 ? refs : format.RefCount + refs;
    } else {
        // Inserting at the found position, not at the end, keeps the order intact when indexes
        // arrive unsorted.
        formats_.insert(formats_.begin() + pos, {TextHash(text), std::u16string(text), index, refs});
    }
    highest_ = std::max(highest_, index);
}

void TNumberFormats::AddRef(int32_t index)
{
    // Built-in formats are not counted here or in Release, so Release never removes them. Negative
    // indexes return here too, without an error.
    if (index <= kLastBuiltInNumberFormat) return;
    int32_t pos = Position(index);
    if (pos >= Count() || formats_[size_t(pos)].Index != index) NotFound(index);
    TNumberFormat& format = formats_[size_t(pos)];
    format.RefCount = format.RefCount < 0 ? 1 : format.RefCount + 1;
}

void TNumberFormats::Release(int32_t index)
{
    if (index <= kLastBuiltInNumberFormat) return;
    int32_t pos = Position(index);
    if (pos >= Count() || formats_[size_t(pos)].Index != index) NotFound(index);
    // The entry goes when its last reference does, and the highest index is then recomputed
    // because the erased entry may have held it.
    if (--formats_[size_t(pos)].RefCount < 1) {
        formats_.erase(formats_.begin() + pos);
        UpdateHighest();
    }
}

void ReadFormatRecord(std::span<const uint8_t> data, TExcelVersion version, int32_t& index, std::u16string& text)
{
    TBodyReader reader(data, "FORMAT");
    index = reader.Word();
    // From Excel 97 on, the text has a 16-bit character count and is a flagged string; earlier
    // versions have a one-byte count and one byte per character, widened to 16 bits.
    if (version >= xvExcel97) {
        uint16_t count = reader.Word();
        reader.Check();
        auto rest = reader.Bytes(reader.Remaining());
        try {
            text = ReadFlaggedString(rest, count);
        } catch (const Exception& e) {
            // Errors in the string are passed on through the reader, so they are reported as
            // damage to this FORMAT record.
            reader.Fail(e.Message());
        }
    } else {
        uint8_t count = reader.Byte();
        text = WidenBytes(reader.Bytes(count));
        reader.Check();
    }
}

}  // namespace ov::xls
