// THyperlinks: a sheet's hyperlinks, from HLINK records and the HLINKTOOLTIP after each.
#pragma once

#include "workbook/reader/xls_stream.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ov::xls {

class TFormulaHandler;

enum THyperlinkType : uint8_t { hltUnknown, hltURL, hltFile, hltUNC, hltWorkbook };

class THyperlink {
public:
    THyperlinkType HyperlinkType = hltUnknown;
    uint16_t Col1 = 0;
    uint16_t Col2 = 0;
    uint16_t Row1 = 0;
    uint16_t Row2 = 0;
    std::u16string Description;
    std::u16string Address;
    std::u16string ToolTip;
    THyperlinkType MonikerKind = hltUnknown;  // the kind of target the record held
    uint32_t Flags = 0;
    std::u16string TargetFrame;
    std::u16string Location;
    // The whole record, kept for a hyperlink of no known kind.
    std::vector<uint8_t> Data;

    // A web or mail address makes a URL link, a "\\" path a UNC one; any other text must be a
    // reference of this workbook (checked by encoding it, whose Exception passes out with
    // Location already empty) and makes a workbook link to "#" and the text.
    void SetAddress(std::u16string_view text, TFormulaHandler& handler);

    // Reads the hyperlink object of an HLINK record. Damaged: EXLSError.
    void Read(std::span<const uint8_t> data);
};

class THyperlinks {
public:
    // An HLINK record, and the HLINKTOOLTIP record when the stream's next record is one.
    void ReadHLINK(TXLSStream& stream, std::span<const uint8_t> data);
    int32_t Count() const { return int32_t(items_.size()); }
    THyperlink& Items(int32_t index) { return *items_.at(size_t(index)); }
    THyperlink& Add();
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<THyperlink>> items_;
};

}  // namespace ov::xls
