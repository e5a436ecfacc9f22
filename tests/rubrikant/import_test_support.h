// Helpers of the import tests: both readers over one file, a scripted progress, and searches
// in the fake grid's log.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "rubrikant/import_progress.h"
#include "rubrikant/workbook_import.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {

// A clock that moves 50 ms per reading, so progress comes every third cell; it records what it
// was told and cancels at a chosen cell.
class TScriptedProgress : public TImportProgress {
public:
    int64_t Tick() override { return now += 50; }
    void Progress(const std::string& text, int32_t percent, bool onFirstSheet) override
    {
        texts.push_back(text);
        percents.push_back(percent);
        if (onFirstSheet) ++firstSheetUpdates;
    }
    void GridShown() override { shown.push_back(cellsAsked); }
    bool CancelRequested() override { return ++cellsAsked == cancelAt; }

    int64_t now = 0;
    int64_t cancelAt = -1;
    int64_t cellsAsked = 0;
    std::vector<std::string> texts;
    std::vector<int32_t> percents;
    std::vector<int64_t> shown;
    int32_t firstSheetUpdates = 0;
};

// The alignment a cell of the grid's active sheet holds, written as the call that sets it: the
// import gives a format to the first cell of each kind through the setters and copies it to the
// others, so the log alone does not show every cell's.
inline std::string AlignmentAt(const grid::TGridWorkbook& grid, int32_t row, int32_t col)
{
    const grid::TCell* cell = grid.ActiveSheet().Find(row, col);
    const grid::TCellFormat& f = grid.CellFormat(cell ? cell->Format : 0);
    return "SetAlignment(" + std::to_string(f.HAlign) + ", " + (f.Wrap ? "true" : "false") + ", " +
        std::to_string(f.VAlign) + ", " + std::to_string(f.Orientation) + ")";
}

// Both readers over one file, as the program opens it.
struct TImportRun {
    explicit TImportRun(const std::string& path)
    {
        fci.Adapter = &adapter;
        reader.Filename = ov::Utf8ToUtf16(path);
        reader.Read();
    }
    void Into(grid::TGridBook& grid, TImportProgress& progress, const std::string& path)
    {
        TWorkbookImport import(grid, reader, fci, progress);
        import.Run(path);
    }
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport fci;
    xls::TXLSWorkbook reader;
};

// The position of the first call equal to call, or -1.
inline int64_t IndexOf(const std::vector<std::string>& calls, const std::string& call)
{
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : it - calls.begin();
}

inline int64_t CountStarting(const std::vector<std::string>& calls, const std::string& prefix)
{
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace ov::rubrikant
