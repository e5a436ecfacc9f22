// Tab-separated text written from a sheet, and text of other programs read into a workbook.
#include "grid/core/text_file.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

#include "grid/core/cell_entry.h"
#include "grid/core/number_format.h"
#include "grid/core/text_fields.h"
#include "grid/core/text_separator.h"
#include "grid/core/vts_file.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"

namespace ov::grid {

namespace {

// The line break at `at`, where a field ends other than at the separator: CR LF, LF or CR, none
// at the end of the text.
std::u16string_view LineBreakAt(std::u16string_view text, size_t at)
{
    if (at >= text.size()) return {};
    return text.substr(at, text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1);
}

// The most significant digits a number holds as written.
constexpr size_t kNumberDigits = 15;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The UTF-16 text of the bytes after a byte-order mark; a byte left over and a lone surrogate
// become U+FFFD. A NUL character refuses the text, as a NUL byte does another.
std::u16string Utf16Text(std::string_view bytes, bool littleEndian)
{
    std::u16string text;
    text.reserve(bytes.size() / 2 + 1);
    int64_t line = 1;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = uint8_t(bytes[i]), second = uint8_t(bytes[i + 1]);
        const auto unit = char16_t(littleEndian ? first | second << 8 : first << 8 | second);
        if (unit == 0)
            throw EGridTextRefused("Plik nie jest tekstem: wiersz " + std::to_string(line) + " zawiera znak zerowy.");
        line += unit == u'\n' ? 1 : 0;
        text += unit;
    }
    if (bytes.size() % 2 != 0) text += u'\uFFFD';
    const auto high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    for (size_t i = 0; i < text.size(); ++i) {
        if (high(text[i]) && i + 1 < text.size() && low(text[i + 1]))
            ++i;
        else if (high(text[i]) || low(text[i]))
            text[i] = u'\uFFFD';
    }
    return text;
}

// The text of the bytes: UTF-16 after its byte-order mark (a Windows "Unicode text"), else UTF-8
// (after its byte-order mark, which reading notes) where they are valid UTF-8, else Windows-1250,
// the code page Polish desktops wrote their texts in.
std::u16string Decoded(std::string_view bytes, TTextReading& reading)
{
    const bool little = bytes.starts_with("\xFF\xFE"), big = bytes.starts_with("\xFE\xFF");
    if (little || big) {
        reading.Utf16 = true;
        return Utf16Text(bytes.substr(2), little);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        reading.Utf8Mark = true;
        bytes.remove_prefix(3);
    }
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        const auto line = std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(nul), '\n') + 1;
        throw EGridTextRefused("Plik nie jest tekstem: wiersz " + std::to_string(line) + " zawiera bajt zerowy.");
    }
    if (ov::IsValidUtf8(bytes)) return ov::Utf8ToUtf16(bytes);
    reading.Windows1250 = true;
    return ov::CodePageToUtf16(bytes, 1250);
}

// A cell holds at most kMaxCellText characters; a character is not cut in two.
std::u16string_view CellText(std::u16string_view text)
{
    if (text.size() <= kMaxCellText) return text;
    size_t size = kMaxCellText;
    if (text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) --size;
    return text.substr(0, size);
}

// Valid UTF-8, but for a character the end of the head may cut.
bool IsUtf8Head(std::string_view head)
{
    for (size_t cut = 0; cut < 4 && cut <= head.size(); ++cut)
        if (ov::IsValidUtf8(head.substr(0, head.size() - cut))) return true;
    return false;
}

// Whether a number holds the digits of a field as written: none of them a leading zero before
// another ("00123", a code kept with its zeros), and no more significant ones than a number
// holds (a 26-digit account number would lose its last ones).
bool NumberHoldsDigits(std::u16string_view field)
{
    size_t significant = 0;
    bool first = true;
    for (size_t i = 0; i < field.size() && field[i] != u'e' && field[i] != u'E'; ++i) {
        if (!IsDigit(field[i])) continue;
        if (first && field[i] == u'0' && i + 1 < field.size() && IsDigit(field[i + 1])) return false;
        first = false;
        if (significant > 0 || field[i] != u'0') ++significant;
    }
    return significant <= kNumberDigits;
}

// The number formats of a text's fields, each read once.
class TFieldFormats {
public:
    const TNumberFormat& Of(const std::u16string& code)
    {
        auto it = formats_.find(code);
        if (it == formats_.end()) it = formats_.emplace(code, TNumberFormat(code)).first;
        return it->second;
    }

private:
    std::map<std::u16string, TNumberFormat> formats_;
};

// What the sheet shows of the cell an entry gives, and a save as text writes.
std::u16string ShownText(const TCellEntry& e, const ov::TFormatSettings& settings, TFieldFormats& formats)
{
    switch (e.Kind) {
    case ECellKind::Number:
        if (e.Format.empty()) return ov::FloatToText(e.Number, settings);
        return FormatCellValue(formats.Of(e.Format), e.Number, settings, false);
    case ECellKind::Boolean:
        return e.Boolean ? u"PRAWDA" : u"FAŁSZ";
    case ECellKind::Empty:
        return {};
    default:
        return e.Text;
    }
}

// The cell of a field: the field entered as typed, but a formula stays text (opening a file runs
// nothing), and so does a number whose digits a number does not hold as written; a number
// written with more decimals than it needs ("0,50") shows them all.
TCellEntry FieldEntry(std::u16string_view field, const ov::TFormatSettings& settings, TFieldFormats& formats)
{
    TCellEntry e = ParseCellEntry(field, settings);
    if (e.Kind == ECellKind::Formula) e.Kind = ECellKind::Text;
    if (e.Kind != ECellKind::Number || (!e.Format.empty() && formats.Of(e.Format).IsDateTime())) return e;
    if (!NumberHoldsDigits(field)) {
        TCellEntry text;
        text.Kind = ECellKind::Text;
        text.Text = field;
        return text;
    }
    const size_t point = field.find(settings.DecimalSeparator);
    if (!e.Format.empty() || point == std::u16string_view::npos ||
        field.find_first_of(u"eE") != std::u16string_view::npos || ShownText(e, settings, formats) == field)
        return e;
    size_t decimals = 0;
    while (point + 1 + decimals < field.size() && IsDigit(field[point + 1 + decimals])) ++decimals;
    TCellEntry places = e;
    places.Format = u"0." + std::u16string(decimals, u'0');
    return decimals > 0 && ShownText(places, settings, formats) == field ? places : e;
}

// Whether a field that starts with a quote reads as written whatever follows it: a lone quote
// inside it, before its last character, ends the quoted text with more of the field after it.
bool ClosesOwnQuote(std::u16string_view field)
{
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        if (field[i] != u'"') continue;
        if (field[i + 1] != u'"') return true;
        ++i;
    }
    return false;
}

// What a save as text writes of a cell of the sheet: what the sheet shows, nothing beyond it.
std::u16string ShownField(const TGridWorkbook& book, const TGridSheet& sheet, int64_t row, int64_t col)
{
    if (row > kMaxRows || col > kMaxCols) return {};
    return book.DisplayText(sheet, int32_t(row), int32_t(col));
}

// The column of a row's last cell, 0 for none.
int32_t LastColumn(const TGridSheet& sheet, int64_t row)
{
    if (row > kMaxRows) return 0;
    const auto it = sheet.Rows.find(int32_t(row));
    return it == sheet.Rows.end() || it->second.empty() ? 0 : it->second.rbegin()->first;
}

// A field as a save writes it anew: as it is where it reads back so whatever follows it, in
// quotes where a tab or a line break would split it or its first quote could open a quoted field
// ("Mały" rower is as it is, "otwarty is not).
std::u16string FieldWritten(const std::u16string& field)
{
    if (field.find_first_of(u"\t\r\n") == std::u16string::npos &&
        (!field.starts_with(u'"') || ClosesOwnQuote(field)))
        return field;
    std::u16string quoted = u"\"";
    for (const char16_t c : field) {
        if (c == u'"') quoted += u'"';
        quoted += c;
    }
    return quoted + u"\"";
}

}  // namespace

bool CannotBeOwnFile(std::span<const uint8_t> head)
{
    if (IsVts(head)) return false;
    const std::string_view bytes(reinterpret_cast<const char*>(head.data()), head.size());
    // UTF-16 text holds NUL bytes: its byte-order mark tells it.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return false;
    if (bytes.find('\0') != std::string_view::npos) return true;
    const bool control = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return uint8_t(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
    });
    return control && !IsUtf8Head(bytes);
}

std::string WriteTabText(const TGridWorkbook& book, const TGridSheet& sheet, const TTextReading& read)
{
    // The text read is walked line by line as it was read: each field the sheet shows as read is
    // written as it stood, quotes and all, any other anew; each line keeps its break.
    const std::u16string_view text = read.WrittenBackAsRead() ? std::u16string_view(read.Text) : std::u16string_view();
    const int32_t lastRow = sheet.Rows.empty() ? 0 : sheet.Rows.rbegin()->first;
    // Lines the text did not hold end as its first one does; it ends as it did, with a break or
    // without (a text of none: with one).
    std::u16string ownBreak = u"\r\n";
    const bool endsWithBreak = text.empty() || text.back() == u'\r' || text.back() == u'\n';
    std::u16string out;
    size_t lastBreak = 0;  // the size of the break out ends with
    int64_t row = 1, col = 1;
    size_t lineStart = 0;  // where the line being written starts in out
    bool same = true;  // the line is written as it was read
    TTextFields fields(text, u'\t');
    TTextField field;
    while (fields.Next(field)) {
        const std::u16string shown = ShownField(book, sheet, row, col);
        if (shown == field.Text) {
            out += text.substr(field.Start, field.End - field.Start);
        } else {
            out += FieldWritten(shown);
            same = false;
        }
        if (!field.EndsRecord) {
            out += u'\t';
            ++col;
            continue;
        }
        // Cells right of the line's last field.
        const int32_t lastCol = LastColumn(sheet, row);
        for (++col; col <= lastCol; ++col) {
            out += u'\t' + FieldWritten(ShownField(book, sheet, row, col));
            same = false;
        }
        // Below the sheet's last row, the lines that held what the user took away go, and every
        // line after them.
        if (row > lastRow && !same) {
            out.resize(lineStart);
            break;
        }
        const std::u16string_view lineBreak = LineBreakAt(text, field.End);
        if (row == 1 && !lineBreak.empty()) ownBreak = lineBreak;
        out += lineBreak.empty() ? std::u16string_view(ownBreak) : lineBreak;
        lastBreak = lineBreak.empty() ? ownBreak.size() : lineBreak.size();
        ++row;
        col = 1;
        same = true;
        lineStart = out.size();
    }
    for (; row <= lastRow; ++row) {
        for (int32_t col = 1, lastCol = LastColumn(sheet, row); col <= lastCol; ++col)
            out += (col > 1 ? u"\t" : u"") + FieldWritten(ShownField(book, sheet, row, col));
        out += ownBreak;
        lastBreak = ownBreak.size();
    }
    if (!endsWithBreak) out.resize(out.size() - lastBreak);
    // The text's mark, and one before a text that starts with the character a mark is made of:
    // the reading would take that for the mark.
    const bool mark = (read.WrittenBackAsRead() && read.Utf8Mark) || out.starts_with(u'\uFEFF');
    return (mark ? "\xEF\xBB\xBF" : "") + ov::Utf16ToUtf8(out);
}

TGridWorkbook::TData ReadText(std::span<const uint8_t> bytes, const ov::TFormatSettings& settings, ETextFields fields,
                              TTextReading& reading)
{
    reading = {};
    std::u16string t =
        Decoded(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reading);
    reading.Separator = fields == ETextFields::Separated ? SeparatorOf(t, settings) : u'\t';
    TFieldFormats shown;
    TGridWorkbook::TData data;
    data.Formats.push_back(TCellFormat {});
    std::map<TCellFormat, uint32_t> formatIndex {{data.Formats[0], 0}};
    auto sheet = std::make_unique<TGridSheet>();
    sheet->Name = u"Arkusz1";
    sheet->Selected = true;
    int64_t row = 1, col = 1;
    bool rowLeftOut = false;  // the present line is counted among those left out
    TTextFields reader(t, reading.Separator);
    TTextField field;
    while (reader.Next(field)) {
        // Read as written (not unquoted: as long as it stands), its quote left open.
        if (!field.Quoted && field.Start < t.size() && t[field.Start] == u'"' && !ClosesOwnQuote(field.Text))
            ++reading.FieldsOpenQuoted;
        if (!field.Text.empty()) {
            if (row > kMaxRows) {
                reading.RowsLeftOut += rowLeftOut ? 0 : 1;
                rowLeftOut = true;
            } else if (col > kMaxCols) {
                ++reading.FieldsLeftOut;
            } else {
                const std::u16string_view text = CellText(field.Text);
                if (text.size() < field.Text.size()) ++reading.FieldsCut;
                const TCellEntry e = FieldEntry(text, settings, shown);
                if (ShownText(e, settings, shown) != text) ++reading.FieldsShownOtherwise;
                TCell cell;
                cell.Kind = e.Kind;
                cell.Number = e.Number;
                cell.Boolean = e.Boolean;
                cell.Text = e.Text;
                if (!e.Format.empty()) {
                    TCellFormat f;
                    f.NumberFormat = e.Format;
                    auto it = formatIndex.find(f);
                    if (it == formatIndex.end()) {
                        it = formatIndex.emplace(f, uint32_t(data.Formats.size())).first;
                        data.Formats.push_back(f);
                    }
                    cell.Format = it->second;
                }
                if (cell.Kind != ECellKind::Empty) sheet->At(int32_t(row), int32_t(col)) = std::move(cell);
            }
        }
        if (field.EndsRecord) {
            ++row;
            col = 1;
            rowLeftOut = false;
        } else {
            ++col;
        }
    }
    data.Sheets.push_back(std::move(sheet));
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), data.Palette);
    // Kept only for the save that writes it back.
    if (reading.WrittenBackAsRead()) reading.Text = std::move(t);
    return data;
}

}  // namespace ov::grid
