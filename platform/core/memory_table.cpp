// TMemoryTable: records in memory and the CSV text that fills them.
#include "platform/core/memory_table.h"

namespace ov {

namespace {

// Splits CSV text into rows of cells; a cell that was empty and unquoted is null.
std::vector<std::vector<std::optional<std::string>>> ParseCSV(std::string_view text)
{
    // A UTF-8 byte order mark would otherwise become part of the first field's name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::vector<std::optional<std::string>> row;
    std::string cell;
    // quoted means the scan is inside quotes. wasQuoted lets endCell tell "" (an empty string)
    // from nothing at all (null). rowStarted marks a line that has any content, so blank lines
    // give no row, while a line with a single comma gives two null cells.
    bool quoted = false, wasQuoted = false, rowStarted = false;
    int32_t line = 1, quoteLine = 0;
    auto endCell = [&] {
        if (cell.empty() && !wasQuoted)
            row.emplace_back(std::nullopt);
        else
            row.emplace_back(std::move(cell));
        cell.clear();
        wasQuoted = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote character, so "a""b" gives a"b.
            // It must be tested before the closing quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n') ++line;
                cell += c;
            }
            continue;
        }
        // Quotes may also open in the middle of a cell, and the parts are joined: ab"c,d" gives
        // the one cell abc,d.
        if (c == '"') {
            quoted = wasQuoted = rowStarted = true;
            quoteLine = line;
        } else if (c == ',') {
            endCell();
            rowStarted = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF is taken as one line end, so that line, which the error message reports, goes
            // up only once.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++line;
            if (rowStarted || !cell.empty()) {
                endCell();
                rows.push_back(std::move(row));
                row.clear();
            }
            rowStarted = false;
        } else {
            cell += c;
            rowStarted = true;
        }
    }
    if (quoted) throw EDatabaseError("CSV: the quote opened on line " + std::to_string(quoteLine) + " is not closed");
    // The last row need not end with a line break.
    if (rowStarted || !cell.empty()) {
        endCell();
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

TMemoryTable::~TMemoryTable() = default;

void TMemoryTable::AddRecord(std::vector<std::optional<std::string>> values)
{
    // Keeps every record as wide as the field list: missing values become null and surplus ones
    // are dropped.
    values.resize(size_t(FieldCount()));
    records_.push_back(std::move(values));
}

void TMemoryTable::LoadFromCSV(std::string_view text)
{
    // Parsed before the table is touched, so an unclosed quote leaves it unchanged. A header that
    // does not match is found only after Close, but before the old records are cleared.
    auto rows = ParseCSV(text);
    Close();
    // The fields are redefined: a table's fields live as long as it does, so a new header
    // must match the old one or the table must be fresh.
    if (FieldCount() == 0 && !rows.empty()) {
        for (const auto& name : rows.front()) AddField(name.value_or(""), ftString);
    } else if (!rows.empty()) {
        const auto& header = rows.front();
        bool same = int32_t(header.size()) == FieldCount();
        for (int32_t i = 0; same && i < FieldCount(); ++i) same = header[size_t(i)].value_or("") == Field(i).FieldName();
        if (!same) throw EDatabaseError("CSV: the header names other fields than the table has");
    }
    // Text without any rows arrives here too: the fields stay and the table opens with no records.
    records_.clear();
    for (size_t r = 1; r < rows.size(); ++r) AddRecord(std::move(rows[r]));
    Open();
}

const std::optional<std::string>& TMemoryTable::StoredValue(int32_t record, int32_t field) const
{
    // at() checks both indexes and throws std::out_of_range; a negative one turns into a huge
    // size_t and is caught as well.
    return records_.at(size_t(record)).at(size_t(field));
}

void TMemoryTable::StoreRecord(int32_t record, std::vector<std::optional<std::string>> values)
{
    values.resize(size_t(FieldCount()));
    records_.at(size_t(record)) = std::move(values);
}

void TMemoryTable::InsertRecord(int32_t at, std::vector<std::optional<std::string>> values)
{
    values.resize(size_t(FieldCount()));
    // at must lie between 0 and RecordCount(), as it is not checked here; RecordCount() itself
    // appends. Records from at on move up by one index.
    records_.insert(records_.begin() + at, std::move(values));
}

void TMemoryTable::FieldsDefined()
{
    for (auto& r : records_) r.resize(size_t(FieldCount()));
}

void TMemoryTable::DeleteRecord(int32_t record)
{
    // record must be an existing index; the records after it move down by one.
    records_.erase(records_.begin() + record);
}

}  // namespace ov
