// The first table of a document read as mail-merge data: its first row names the fields, every
// further row is a record.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ov {
class TWPRTFDataCollection;
}

namespace ov::lirna {

struct TMergeTable {
    // The texts of the first row's cells; an empty one stays empty here.
    std::vector<std::string> Header;
    // Every further row, one text a column.
    std::vector<std::vector<std::string>> Records;
};

// The body's first table, nothing when the body holds none. A cell's text is its paragraphs
// joined by "\r\n", whole however long; objects in the text are left out. A table whose rows
// have different numbers of cells, or more cells than a table's grid may hold, raises an
// Exception: which cell belongs to which field cannot be told.
std::optional<TMergeTable> ReadFirstMergeTable(TWPRTFDataCollection& document);

}  // namespace ov::lirna
