// The search over a sheet's cells, by their values as written and as they show, and the
// replacing of what it finds: the walk cell by cell through the used range, wrapping at its
// ends and stopping after one pass.
#pragma once

#include <cstdint>
#include <string>

namespace ov::grid {
class TGridWorkbook;
}

namespace ov::rubrikant {

inline constexpr const char* kSearchEndMessage = "Rubrikant zakończył przeszukiwanie dokumentu.";

struct TSearchOptions {
    std::u16string Text;
    bool Down = true;
    bool MatchCase = false;
    // The whole cell text must equal the search text.
    bool WholeWord = false;
};

struct TSearchStep {
    // A cell matched: it is the active cell now.
    bool Found = false;
    // The walk came back to where the search started (the message ends the search).
    bool Ended = false;
    // Cells the walk moved over.
    int64_t Steps = 0;
};

// The cells of one pass of the walk over the used range.
int64_t WalkLength(const grid::TGridWorkbook& book);

// One step: from the active cell to the next matching cell in the direction of the options. A
// cell matches when its value in the general form or the text it shows does; the walk passes
// over the cells of hidden rows and columns, which the view cannot show.
// The walk ends at the latest at the start cell (findRow, findCol), checked last; it also ends
// after one pass over the used range, should the start cell no longer lie on the walk.
TSearchStep SearchStep(grid::TGridWorkbook& book, const TSearchOptions& options, int32_t findRow, int32_t findCol);

// The cell text with each occurrence of the search text (letter case as the search compares)
// put in place of the replacement; in whole-word mode the replacement itself.
std::u16string ReplaceOccurrences(const std::u16string& text, const TSearchOptions& options,
                                  const std::u16string& replacement);

// Replaces in the active cell's entry (as the edit bar shows it), or else in the text the cell
// shows, and enters the result as typed; true when the cell changed. A cell holding a formula
// is left as it is.
bool ReplaceInActiveCell(grid::TGridWorkbook& book, const TSearchOptions& options, const std::u16string& replacement);

// The message that ends a search; a replacing one says how many cells it changed.
std::string SearchEndMessage(bool replacing, int64_t changed);

}  // namespace ov::rubrikant
