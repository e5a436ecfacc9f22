// TWPTableRowStyle: the builder of one table row.
#include "engine/model/table_row_style.h"

#include "engine/model/paragraph.h"

namespace ov {

TWPTableRowStyle::TWPTableRowStyle(TParagraph* table) : TWPTextStyle(table->RTFProps()), Table(table)
{
    table->SetOwnState(wpps::WidthsFixed, false);
    if (TParagraph* outer = table->OutermostTable()) outer->SetOwnState(wpps::WidthsFixed, false);
}

TParagraph* TWPTableRowStyle::AddCell()
{
    auto* cell = new TParagraph(Table->Owner(), Table->RTFProps());
    cell->TWPTextStyle::Assign(this);
    cell->AssignTabs(this);
    cell->SetOwnState(wpps::IsCell, true);
    // LastCell comes before Row: once a cell is there, later ones become its siblings and Row no
    // longer matters. Starting another row with the same builder therefore needs LastCell set back
    // to null, or its cells join the old row.
    if (LastCell)
        LastCell->InsertNextPar(cell);
    else if (Row)
        Row->InsertFirstChild(cell);
    else
        Table->InsertFirstChild(cell);
    Cells.push_back(cell);
    LastCell = cell;
    return cell;
}

}  // namespace ov
