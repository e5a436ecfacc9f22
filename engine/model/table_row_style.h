// TWPTableRowStyle: builds one row of a table; its attributes go to every cell it adds.
#pragma once

#include <vector>

#include "engine/model/text_style.h"

namespace ov {

class TParagraph;

class TWPTableRowStyle : public TWPTextStyle {
public:
    // The table and its outermost table lose their fixed widths: they must be computed again.
    explicit TWPTableRowStyle(TParagraph* table);

    // A new cell with the builder's attributes, after the last one added or as the first
    // child of the row (of the table when there is no row).
    TParagraph* AddCell();

    TParagraph* Table;
    std::vector<TParagraph*> Cells;  // borrowed: the row owns them
    TParagraph* LastCell = nullptr;
    TParagraph* Row = nullptr;
};

}  // namespace ov
