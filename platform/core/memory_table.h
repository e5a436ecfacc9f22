// TMemoryTable: a data set whose records are kept in memory, filled by code or from CSV text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_set.h"

namespace ov {

class TMemoryTable : public TDataSet {
public:
    TMemoryTable() = default;
    ~TMemoryTable() override;

    int32_t RecordCount() const override { return int32_t(records_.size()); }
    // Appends a record without moving or telling anyone (before Open, or to build a table):
    // values by field index, missing ones null.
    void AddRecord(std::vector<std::optional<std::string>> values);
    // Replaces fields and records by CSV text (UTF-8, "," separated, fields in double quotes
    // may hold separators, line ends and doubled quotes): the first line names the fields
    // (all ftString), every further line is a record; an empty cell is null. The table is
    // closed first and opened after. EDatabaseError for a quote left open, naming its line.
    void LoadFromCSV(std::string_view text);

protected:
    const std::optional<std::string>& StoredValue(int32_t record, int32_t field) const override;
    void StoreRecord(int32_t record, std::vector<std::optional<std::string>> values) override;
    void InsertRecord(int32_t at, std::vector<std::optional<std::string>> values) override;
    void DeleteRecord(int32_t record) override;
    // Records made before a field was added get a null value for it.
    void FieldsDefined() override;

private:
    std::vector<std::vector<std::optional<std::string>>> records_;
};

}  // namespace ov
