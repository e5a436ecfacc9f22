// Builds tables for the table tests on a real text block, and measures paragraphs with fixed
// widths in place of the layout's measuring.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/table_row_style.h"
#include "text_block_support.h"

namespace ov::test {

// Every character is 10 pixels wide: the smallest width is the longest word, the largest the
// whole text. Counts what it measured.
class FixedWidthMeasure : public IWPParagraphMeasure {
public:
    void MeasureUnlimited(TParagraph& par) override
    {
        int32_t longest = 0, run = 0;
        for (char16_t c : par.Text()) {
            run = c == u' ' ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        par.SetMinMaxWidth(longest * 10, par.CharCount() * 10);
        par.SetOwnState(wpps::NeedsReformat, false);
        ++measured;
    }
    int32_t measured = 0;
};

// A document that has a cursor for the table edits.
class TableDocument : public BlockDocument, public IWPTableCursor {
public:
    IWPTableCursor* TableCursor() const override { return const_cast<TableDocument*>(this); }
    bool UndoActive() const override { return undo; }
    void SelectedCellSplit(TParagraph& oldCell, TParagraph& newCell) override
    {
        ++selectedCells;
        if (selectionEnd == &oldCell) selectionEnd = &newCell;
    }
    bool undo = false;
    int32_t selectedCells = 0;
    TParagraph* selectionEnd = nullptr;
};

inline std::u16string U16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

inline std::string Utf(const TParagraph* p)
{
    return p ? std::string(p->Text().begin(), p->Text().end()) : std::string("<nil>");
}

// Appends a table after par with a row per entry and a cell per text.
inline TParagraph* BuildTable(TParagraph* par, const std::vector<std::vector<std::string>>& rows)
{
    TParagraph* table = TParagraph::CreateTable(par);
    for (const auto& texts : rows) {
        auto builder = table->BeginRow(nullptr, true);
        for (const std::string& t : texts) builder->AddCell()->AppendText(U16(t), 0);
        TParagraph::EndRow(std::move(builder));
    }
    return table;
}

// The texts of a row's cells joined by "|".
inline std::string RowText(const TParagraph* row)
{
    std::string out;
    for (TParagraph* c = row ? row->FirstChild() : nullptr; c; c = c->Next()) out += (out.empty() ? "" : "|") + Utf(c);
    return out;
}

}  // namespace ov::test
