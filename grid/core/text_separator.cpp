// The separator of comma-separated values. Each candidate reads the head of the text into
// records; it is scored, as the dialect of a CSV file is by how consistent the data it gives is,
// on two measures multiplied: how alike its records split (each number of fields a group, its
// records weighted by (fields - 1) / fields, averaged over the groups; lines of one field, a
// title or a summary, count for nothing and veto nothing) and how many of the fields of the
// records it splits read as values of a known kind under the user's settings. A separator must
// also read the records it splits better than their lines read whole, else it is no candidate;
// with none left, the text is one column.
#include "grid/core/text_separator.h"

#include <map>
#include <optional>
#include <vector>

#include "grid/core/cell_entry.h"
#include "grid/core/text_fields.h"

namespace ov::grid {

namespace {

// The records at the head of a text that decide its separator, and the characters they may take.
constexpr size_t kSampleRecords = 1000;
constexpr size_t kSampleChars = 65536;
// Longer than any number, date or amount: not read as one.
constexpr size_t kValueChars = 64;

bool IsFieldDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsFieldBlank(char16_t c)
{
    return c == u' ' || c == u'\u00A0';
}

// A letter or digit of a word: ASCII ones and any character beyond ASCII but for the blank.
bool IsWordCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0x80 && c != u'\u00A0');
}

// The digits after a comma between two texts, where the comma may be the decimal comma of a
// number: digits on both sides of it, the number standing apart from what is around it
// ("1.234,5", "1,2,3", "2026-12-01,15" and "87,2015-09-26" hold none).
std::optional<size_t> DecimalDigits(std::u16string_view left, std::u16string_view right)
{
    size_t start = left.size();
    while (start > 0 && IsFieldDigit(left[start - 1])) --start;
    size_t digits = 0;
    while (digits < right.size() && IsFieldDigit(right[digits])) ++digits;
    if (start == left.size() || digits == 0) return std::nullopt;
    if (start > 0 && (left[start - 1] == u'-' || left[start - 1] == u'+')) --start;  // its sign
    if (start > 0 && (IsWordCharacter(left[start - 1]) || left[start - 1] == u'.' || left[start - 1] == u','))
        return std::nullopt;
    if (digits < right.size() && std::u16string_view(u".,-/:").find(right[digits]) != std::u16string_view::npos)
        return std::nullopt;
    return digits;
}

// A number, a percentage, an amount in the locale's currency, a date, a time, a Boolean or an
// error value, as a cell takes them typed.
bool ReadsAsValue(std::u16string_view text, const ov::TFormatSettings& settings)
{
    if (text.size() > kValueChars) return false;
    const ECellKind kind = ParseCellEntry(text, settings).Kind;
    return kind == ECellKind::Number || kind == ECellKind::Boolean || kind == ECellKind::Error;
}

bool IsCurrencyCode(std::u16string_view text)
{
    if (text.size() != 3) return false;
    for (const char16_t c : text)
        if (c < u'A' || c > u'Z') return false;
    return true;
}

// An amount with a currency code after or before it ("12,50 PLN", "EUR -7,30").
bool ReadsAsAmount(std::u16string_view text, const ov::TFormatSettings& settings)
{
    while (!text.empty() && IsFieldBlank(text.back())) text.remove_suffix(1);
    while (!text.empty() && IsFieldBlank(text.front())) text.remove_prefix(1);
    if (text.size() < 5) return false;
    if (IsFieldBlank(text[text.size() - 4]) && IsCurrencyCode(text.substr(text.size() - 3)))
        return ReadsAsValue(text.substr(0, text.size() - 4), settings);
    return IsFieldBlank(text[3]) && IsCurrencyCode(text.substr(0, 3)) && ReadsAsValue(text.substr(4), settings);
}

// Text as people write it: no blank before it, no quote, tab or other control character, and a
// ";" or "," in it only as punctuation, followed by a blank ("zwrot, nadpłata"), or as the
// decimal comma of a number ("Saldo końcowe: 2277,95"). Lines of another separator's fields, and
// the words after a comma that is punctuation, read as none.
bool ReadsAsText(std::u16string_view text, const ov::TFormatSettings& settings)
{
    if (!text.empty() && IsFieldBlank(text.front())) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"' || c < 0x20) return false;
        if (c != u';' && c != u',') continue;
        const bool punctuation = i + 1 < text.size() && IsFieldBlank(text[i + 1]);
        const bool decimal =
            c == settings.DecimalSeparator && DecimalDigits(text.substr(0, i), text.substr(i + 1)).has_value();
        if (!punctuation && !decimal) return false;
    }
    return true;
}

// Whether a field reads as a value of a known kind: empty, wholly quoted (its writer said where
// it ends), a value a cell takes, an amount with a currency code, or text as people write it.
bool ReadsAsKnown(std::u16string_view text, bool quoted, const ov::TFormatSettings& settings)
{
    if (quoted) return true;
    size_t blanks = 0;
    while (blanks < text.size() && IsFieldBlank(text[blanks])) ++blanks;
    if (blanks == text.size()) return true;
    return ReadsAsValue(text, settings) || ReadsAsAmount(text, settings) || ReadsAsText(text, settings);
}

// A record of the head as a separator reads it.
struct THeadRecord {
    std::vector<TTextField> Fields;
    bool Empty() const { return Fields.size() == 1 && Fields[0].Text.empty() && !Fields[0].Quoted; }
};

// The digits after a cut of a record that may be a decimal comma: "50" of "12,50", "56" of
// "…;-1234,56;…". A number of fields of its own is whole: "1,5,7" are three fields.
std::optional<size_t> DecimalDigitsAt(const THeadRecord& record, size_t cut)
{
    const TTextField &before = record.Fields[cut], &after = record.Fields[cut + 1];
    if (before.Quoted || after.Quoted) return std::nullopt;
    const auto digits = DecimalDigits(before.Text, after.Text);
    if (!digits) return std::nullopt;
    const std::u16string_view left = before.Text;
    const bool leftWhole = left.find_first_not_of(u"0123456789", left[0] == u'-' || left[0] == u'+' ? 1 : 0) ==
                           std::u16string_view::npos;
    if ((leftWhole && cut > 0) || (*digits == after.Text.size() && cut + 2 < record.Fields.size()))
        return std::nullopt;
    return digits;
}

// Whether a record is a line of column titles: fields of which none reads as a value.
bool IsHeader(const THeadRecord& record, const ov::TFormatSettings& settings)
{
    bool titled = false;
    for (const TTextField& field : record.Fields) {
        if (ReadsAsValue(field.Text, settings) || ReadsAsAmount(field.Text, settings)) return false;
        titled = titled || !field.Text.empty();
    }
    return titled;
}

// Where the separator is the locale's decimal comma, the cuts of a record that may be decimal
// commas are such where a piece they leave is no number ("Saldo: 2277" and "95" of a summary
// line; "…;-1234" and "56;…" of a line of another separator), or where the line of titles above
// the rows, their header, is not split the same way (the separator splits the header as it
// splits the rows: it is one); with no header, where each has two digits after it, as amounts of
// money do ("12,50"). A decimal comma cuts nothing: the pieces on both sides of it are one field
// again.
void JoinDecimalPieces(std::vector<THeadRecord>& records, const ov::TFormatSettings& settings)
{
    const THeadRecord* header = nullptr;
    for (THeadRecord& record : records) {
        std::vector<bool> cuts(record.Fields.size(), false);  // after the field
        bool cut = false, amounts = true, numbers = true;
        for (size_t i = 0; i + 1 < record.Fields.size(); ++i) {
            if (const auto digits = DecimalDigitsAt(record, i)) {
                cuts[i] = cut = true;
                amounts = amounts && *digits == 2;
                for (const TTextField* piece : {&record.Fields[i], &record.Fields[i + 1]})
                    numbers = numbers && (ReadsAsValue(piece->Text, settings) || ReadsAsAmount(piece->Text, settings));
            }
        }
        if (!cut) {
            if (IsHeader(record, settings)) header = &record;
            continue;
        }
        const bool separates = header != nullptr ? header->Fields.size() == record.Fields.size() : !amounts;
        if (separates && numbers) continue;
        std::vector<TTextField> joined;
        for (size_t i = 0; i < record.Fields.size(); ++i) {
            TTextField& field = record.Fields[i];
            if (i == 0 || !cuts[i - 1]) {
                joined.push_back(std::move(field));
                continue;
            }
            TTextField& before = joined.back();
            before.Text += settings.DecimalSeparator;
            before.Text += field.Text;
            before.End = field.End;
            before.EndsRecord = field.EndsRecord;
        }
        record.Fields = std::move(joined);
    }
}

// The records of the head of the text as the separator reads them.
std::vector<THeadRecord> HeadRecords(std::u16string_view head, char16_t separator, const ov::TFormatSettings& settings)
{
    std::vector<THeadRecord> records;
    TTextFields fields(head, separator);
    THeadRecord record;
    TTextField field;
    while (records.size() < kSampleRecords && fields.Next(field)) {
        record.Fields.push_back(field);
        if (!field.EndsRecord) continue;
        records.push_back(std::move(record));
        record = {};
    }
    if (separator == settings.DecimalSeparator) JoinDecimalPieces(records, settings);
    return records;
}

// How a separator reads the head of a text.
struct TSeparatorScore {
    double Alike = 0;  // records split alike, weighted by their fields
    size_t Fields = 0, Known = 0;  // all fields, and those reading as values of a known kind
    size_t SplitFields = 0, SplitKnown = 0;  // the same of the records it splits
    size_t Split = 0, SplitWhole = 0;  // the records it splits, and those reading whole as known
    bool AllAlike = false;  // two or more records, all split into as many fields
    double Value() const { return Split == 0 ? 0 : Alike * double(SplitKnown) / double(SplitFields); }
    // Against one column: the records it splits read better than their lines read whole, or it
    // splits every line alike, into fields of which some read as values of a known kind.
    bool ReadsBetterThanLines() const
    {
        if (SplitKnown == 0) return false;
        return double(SplitKnown) / double(SplitFields) > double(SplitWhole) / double(Split) || AllAlike;
    }
};

TSeparatorScore ScoreOf(std::u16string_view head, char16_t separator, const ov::TFormatSettings& settings)
{
    TSeparatorScore score;
    std::map<size_t, size_t> alike;  // fields -> records split into as many
    size_t records = 0;
    for (const THeadRecord& record : HeadRecords(head, separator, settings)) {
        if (record.Empty()) continue;
        ++records;
        const size_t fields = record.Fields.size();
        size_t known = 0;
        for (size_t i = 0; i < fields; ++i) {
            const TTextField& field = record.Fields[i];
            if (ReadsAsKnown(field.Text, field.Quoted, settings)) ++known;
        }
        score.Fields += fields;
        score.Known += known;
        if (fields == 1) continue;
        ++alike[fields];
        ++score.Split;
        score.SplitFields += fields;
        score.SplitKnown += known;
        const size_t start = record.Fields.front().Start, end = record.Fields.back().End;
        if (ReadsAsKnown(head.substr(start, end - start), false, settings)) ++score.SplitWhole;
    }
    for (const auto& [fields, count] : alike) score.Alike += double(count) * double(fields - 1) / double(fields);
    if (!alike.empty()) score.Alike /= double(alike.size());
    score.AllAlike = records >= 2 && alike.size() == 1 && alike.begin()->second == records;
    return score;
}

}  // namespace

char16_t SeparatorOf(std::u16string_view text, const ov::TFormatSettings& settings)
{
    const std::u16string_view head = text.substr(0, kSampleChars);
    char16_t chosen = 0;
    double best = 0;
    for (const char16_t separator : {u';', u',', u'\t'}) {
        const TSeparatorScore score = ScoreOf(head, separator, settings);
        if (score.ReadsBetterThanLines() && score.Value() > best) {
            best = score.Value();
            chosen = separator;
        }
    }
    return chosen;
}

}  // namespace ov::grid
