// Tab-separated text written from a sheet, and text of other programs read into a workbook.
#include "grid/core/text_file.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

#include "grid/core/cell_entry.h"
#include "grid/core/vts_file.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"

namespace ov::grid {

namespace {

// The separator of comma-separated values: ";" where the first line that is not empty holds one
// outside quotes (what Polish banks and programs write, the comma being the decimal separator),
// else a tab where it holds one, else ",".
char16_t SeparatorOf(std::u16string_view text)
{
    bool quoted = false, tab = false, started = false;
    for (char16_t ch : text) {
        if (ch == u'"') {
            quoted = !quoted;
        } else if (!quoted) {
            if ((ch == u'\r' || ch == u'\n') && started) break;
            if (ch == u';') return u';';
            tab = tab || ch == u'\t';
        }
        started = started || (ch != u'\r' && ch != u'\n');
    }
    return tab ? u'\t' : u',';
}

struct TField {
    std::u16string Text;
    size_t End;  // at the separator, the line break or the end of the text
};

// The field that starts at `at`. A field wholly in quotes (its closing quote followed by the
// separator, a line break or the end) may hold separators and line breaks, "" standing for a
// quote; any other field is its text as written up to the separator or the line's end, also
// one that only starts with a quote ("Mały" rower) or whose quote is never closed.
TField ReadField(std::u16string_view text, size_t at, char16_t separator)
{
    const auto ends = [&](size_t i) {
        return i >= text.size() || text[i] == separator || text[i] == u'\r' || text[i] == u'\n';
    };
    if (at < text.size() && text[at] == u'"') {
        std::u16string quoted;
        for (size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] != u'"') {
                quoted += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                quoted += u'"';
                ++i;
            } else {
                if (ends(i + 1)) return {std::move(quoted), i + 1};
                break;
            }
        }
    }
    size_t end = at;
    while (!ends(end)) ++end;
    return {std::u16string(text.substr(at, end - at)), end};
}

// The text of the bytes: UTF-8 (without its byte-order mark) where they are valid UTF-8, else
// Windows-1250, the code page Polish desktops wrote their texts in.
std::u16string Decoded(std::string_view bytes, TTextReading& reading)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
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

}  // namespace

bool CannotBeOwnFile(std::span<const uint8_t> head)
{
    if (IsVts(head)) return false;
    const std::string_view bytes(reinterpret_cast<const char*>(head.data()), head.size());
    if (bytes.find('\0') != std::string_view::npos) return true;
    const bool control = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return uint8_t(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
    });
    return control && !IsUtf8Head(bytes);
}

std::string WriteTabText(const TGridWorkbook& book, const TGridSheet& sheet)
{
    std::u16string out;
    int32_t lastRow = sheet.Rows.empty() ? 0 : sheet.Rows.rbegin()->first;
    for (int32_t r = 1; r <= lastRow; ++r) {
        auto it = sheet.Rows.find(r);
        if (it != sheet.Rows.end()) {
            int32_t lastCol = it->second.rbegin()->first;
            for (int32_t c = 1; c <= lastCol; ++c) {
                if (c > 1) out += u'\t';
                std::u16string field = book.DisplayText(sheet, r, c);
                // A tab or line break inside a field would split it; such fields are quoted.
                if (field.find_first_of(u"\t\r\n\"") != std::u16string::npos) {
                    std::u16string q = u"\"";
                    for (char16_t ch : field) {
                        if (ch == u'"') q += u'"';
                        q += ch;
                    }
                    field = q + u"\"";
                }
                out += field;
            }
        }
        out += u"\r\n";
    }
    return ov::Utf16ToUtf8(out);
}

TGridWorkbook::TData ReadText(std::span<const uint8_t> bytes, const ov::TFormatSettings& settings, ETextFields fields,
                              TTextReading& reading)
{
    reading = {};
    const std::u16string t =
        Decoded(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reading);
    reading.Separator = fields == ETextFields::Separated ? SeparatorOf(t) : u'\t';
    TGridWorkbook::TData data;
    data.Formats.push_back(TCellFormat {});
    std::map<TCellFormat, uint32_t> formatIndex {{data.Formats[0], 0}};
    auto sheet = std::make_unique<TGridSheet>();
    sheet->Name = u"Arkusz1";
    sheet->Selected = true;
    int64_t row = 1, col = 1;
    bool rowLeftOut = false;  // the present line is counted among those left out
    size_t i = 0;
    while (i < t.size()) {
        const TField field = ReadField(t, i, reading.Separator);
        i = field.End;
        if (!field.Text.empty()) {
            if (row > kMaxRows) {
                reading.RowsLeftOut += rowLeftOut ? 0 : 1;
                rowLeftOut = true;
            } else if (col > kMaxCols) {
                ++reading.FieldsLeftOut;
            } else {
                const std::u16string_view text = CellText(field.Text);
                if (text.size() < field.Text.size()) ++reading.FieldsCut;
                TCellEntry e = ParseCellEntry(text, settings);
                // A formula from a text file stays text: opening a file runs nothing.
                if (e.Kind == ECellKind::Formula) e.Kind = ECellKind::Text;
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
        if (i >= t.size()) break;
        if (t[i] == reading.Separator) {
            ++col;
            ++i;
        } else {
            if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
            ++i;
            ++row;
            col = 1;
            rowLeftOut = false;
        }
    }
    data.Sheets.push_back(std::move(sheet));
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), data.Palette);
    return data;
}

}  // namespace ov::grid
