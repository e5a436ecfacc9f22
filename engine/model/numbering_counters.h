// TWPNumberingCounters: the counting of list numbers through a block's paragraphs in order,
// shared by the layout (which shows the numbers) and the writers that save them as text.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPTextStyle;

// Whether a NumberMode counts (numbers, letters, Roman numerals) or shows one sign for every
// paragraph (bullets and the other symbols, 7..19 and 24).
bool IsCountingNumberMode(int32_t mode);

// The counters of one pass over a block, in the order its paragraphs stand.
struct TWPNumberingCounters {
    int32_t Outline[10] = {};
    const void* OutlineStyle[10] = {};  // the style that last counted at each level
    int32_t Simple = 0;
    int32_t LastLevel = 0;
    const void* LastSimpleStyle = nullptr;
    const void* LastOutlineStyle = nullptr;
    const void* LastCountingStyle = nullptr;  // of the last counted paragraph without a level
    int32_t LastMode = 0;
    // The number each list level last reached, for the lists counted lately (oldest first
    // overwritten): a list taken up again after another one goes on from its own number, as
    // an RTF list override does. A fixed array, since a run copies the counters at every
    // paragraph.
    struct Reached {
        const void* Style = nullptr;
        int32_t Number = 0;
        bool operator==(const Reached&) const = default;
    };
    static constexpr int32_t kReachedCount = 16;
    Reached LastReached[kReachedCount] = {};
    int32_t NextReached = 0;

    // Counts the paragraph, whose numbering style and level are those GetNumberingStyle
    // gives, and returns its number: 0 for a paragraph without a number, 1 for a bullet.
    // autoRestartSimple: a paragraph without numbering ends a simple list (the document's
    // wpfAutoRestartSimpleNumbering).
    int32_t Count(const TParagraph& par, const TWPTextStyle* style, int32_t level, bool autoRestartSimple);

    // Equal counters number the paragraphs after them alike (a partial layout stops there).
    bool operator==(const TWPNumberingCounters&) const = default;

private:
    int32_t ReachedBy(const void* style) const;
    void Reach(const void* style, int32_t number);
};

// Whether the layout counts the paragraph: every paragraph but the tables, rows and cells that
// only hold others (a row without cells that holds text is laid out as one line).
bool IsNumberedByLayout(const TParagraph& par);

// Whether every paragraph of the block that the layout counts has been laid out, and so holds
// the number its page shows.
bool BlockHasLayoutNumbers(const TWPRTFDataBlock& block);

// The label a list paragraph shows before its text ("1.", "a)", a bullet), the code of a
// symbol font's bullet as the character its glyph is; empty for a paragraph without one, and
// for a counted number that was not counted (NumberParagraphs or a layout counts them).
std::u16string ShownListLabel(const TParagraph& par);

// Counts the block's paragraphs from its start, as a full layout does, and gives each its
// number (SetNumberValue): for writers of a document that was not laid out.
void NumberParagraphs(TWPRTFDataBlock& block, bool autoRestartSimple);

}  // namespace ov
