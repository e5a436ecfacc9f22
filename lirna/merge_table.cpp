#include "lirna/merge_table.h"

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/row_col_array.h"
#include "engine/model/text_block.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov::lirna {

namespace {

// The paragraph's characters without the objects (field markers, pictures) among them.
void AppendText(const TParagraph& par, std::u16string& text)
{
    const std::u16string_view chars = par.Text();
    for (int32_t i = 0; i < par.CharCount(); ++i)
        if (!par.HasObjectAt(i)) text += chars[size_t(i)];
}

// Every paragraph with text in the cell, in tree order (a walk, never a recursion: a cell may
// hold tables in tables as deep as the file makes them).
std::string CellText(const TParagraph& cell)
{
    std::u16string text;
    bool first = true;
    const TParagraph* end = cell.NextAfterChildren();
    for (const TParagraph* par = &cell; par != nullptr && par != end; par = par->NextInTree()) {
        if (par->IsTableOrRow() || (par->HasChildren() && par->CharCount() == 0)) continue;
        if (!first) text += u"\r\n";
        first = false;
        AppendText(*par, text);
    }
    return Utf16ToUtf8(text);
}

}  // namespace

std::optional<TMergeTable> ReadFirstMergeTable(TWPRTFDataCollection& document)
{
    TWPRTFDataBlock* body = document.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    TParagraph* table = body != nullptr ? body->PeekFirstPar() : nullptr;
    while (table != nullptr && table->ParagraphType() != wpptTable) table = table->NextInTree();
    if (table == nullptr) return std::nullopt;

    TWPRowColArray grid(table);
    if (!grid.EqualCellCount) throw Exception("Wiersze tabeli mają różną liczbę komórek.");
    if (grid.TooLarge()) throw Exception("Tabela ma zbyt wiele komórek.");
    TMergeTable result;
    // Only rows fill the grid; a table's other children leave empty rows at its end.
    int32_t rows = 0;
    while (rows < grid.RowCount && grid.GetCell(rows, 0) != nullptr) ++rows;
    for (int32_t row = 0; row < rows; ++row) {
        std::vector<std::string> texts;
        texts.reserve(size_t(grid.ColCount));
        for (int32_t col = 0; col < grid.ColCount; ++col) texts.push_back(CellText(*grid.GetCell(row, col)));
        if (row == 0)
            result.Header = std::move(texts);
        else
            result.Records.push_back(std::move(texts));
    }
    return result;
}

}  // namespace ov::lirna
