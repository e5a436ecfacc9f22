// TParagraph::LayoutTabs: the widths of TAB characters in an already broken paragraph, and the
// lines broken again with them, without a full reformat.
#include <algorithm>
#include <clocale>
#include <vector>

#include "engine/model/attr_table.h"
#include "engine/model/block_layout.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_header.h"

namespace ov {

namespace {

// Replays line breaking over character widths that are already measured, moving a pen position
// along each line and recomputing only the advance of tabs and line breaks. The helpers here
// supply two inputs: whether a style brings tab stops, and which character a decimal stop aligns.
// The pass needs existing lines and a layout record for each character, and it works within the
// number of lines already there. A result of 0 means the new lines and records were stored; 1
// means they were not, and in some cases the old lines are cleared as well.
bool StyleChainHasTabs(const TWPTextStyle& style)
{
    const TWPTextStyle* s = &style;
    // The budget ends the walk after 32 styles, so base styles that refer to each other in a
    // circle cannot hang it.
    for (int budget = 32; s && budget > 0; --budget) {
        if (s->TabCount() > 0) return true;
        s = s->GetBaseStyle();
    }
    return false;
}

// The character a decimal stop aligns: the document's own, else the locale's decimal point,
// as the full line breaking takes it.
char16_t DecimalTabCharacter(TWPRTFDataCollection* doc)
{
    // Codes up to 32 count as not set, so a space or control character cannot become the aligning
    // character.
    if (doc && doc->Header().DecimalTabChar > 32) return doc->Header().DecimalTabChar;
    // locale-check: allow (decimal tabs align on the separator the user types)
    const std::lconv* lc = std::localeconv();
    return (lc && lc->decimal_point && lc->decimal_point[0]) ? char16_t(uint8_t(lc->decimal_point[0])) : u'.';
}

}  // namespace

int32_t TParagraph::LayoutTabs(bool force, int32_t alignWidth)
{
    if (HasOwnState(wpps::RightToLeft) || !Owner()) return 1;
    TWPRTFDataCollection* doc = Owner()->DataCollection();
    if (doc && doc->UpdateLevel() > 0) return 1;
    int32_t align = 0;
    GetAttr(WPAT::Alignment, align);
    if (align == 3 && Owner()->HasFormatOptionEx(wpfDisableJustifiedText)) align = 0;
    // Without force, paragraphs whose tabs or alignment need more than this pass are turned away
    // before any work; force skips these tests but not those above or below.
    if (!force) {
        int32_t numbering = 0;
        if (HasOwnState(29) || HasOwnState(30) || StyleChainHasTabs(*this) || align == 3) return 1;
        if (align == 2 && (LineCount() > 1 || (GetAttr(WPAT::NumberStyle, numbering) && numbering != 0))) return 1;
    }
    const int32_t count = CharCount();
    // The widths of ordinary characters are read, not measured, so each character must already
    // have a record.
    if (Lines().empty() || int32_t(CharLayout().size()) < count) return 1;

    const uint32_t formatOptions = doc ? doc->Layout.FormatOptions : 0;
    const bool dontTabToIndentFirst = (formatOptions >> wpfDontTabToIndentFirst) & 1u;
    const bool hangingWithTab = (formatOptions >> wpfHangingIndentWithTab) & 1u;
    int32_t indentLeft = 0, indentFirst = 0, limit = 0;
    const int32_t left = GetOwnAttr(WPAT::IndentLeft, indentLeft) ? TwipsToScreen(indentLeft) : 0;
    const bool hasIndentFirst = GetOwnAttr(WPAT::IndentFirst, indentFirst);
    if (!GetOwnAttr(WPAT::paresK, limit)) limit = doc ? doc->CharLimit : 0;
    const int32_t defaultTab = DefaultTabWidth();
    const char16_t decimal = DecimalTabCharacter(doc);

    // Worked on copies: a pass that needs more lines than there are leaves everything as it was.
    std::vector<TWPLineRecord> lines = Lines();
    TWPCharLayouts layout = CharLayout();
    size_t line = 0;
    // x is the pen position in the line, prevX the start of the character before it, and breakAt
    // the index after the last space, or -1 when the line has none.
    int32_t lineStart = 0, x = 0, prevX = 0, breakAt = -1;
    int32_t width = lines[0].AvailWidth;
    bool firstTab = true;
    // Closes the line from lineStart up to end. It needs x to be the width of that line, because
    // the free space goes into the Distance of its first character: with 500 available and x 200,
    // align 2 gives 300 and align 1 gives 150.
    auto finish = [&](int32_t end) {
        lines[line].Start = lineStart;
        lines[line].Length = std::max(0, end - lineStart);
        const int32_t a = alignWidth >= 1 ? alignWidth : lines[line].AvailWidth;
        if (a > x && (align == 1 || align == 2) && lines[line].Length > 0)
            layout[size_t(lineStart)].Distance = uint16_t(align == 2 ? a - x : (a - x) / 2);
    };
    auto dropLines = [&] {
        ClearLines();
        return 1;
    };

    for (int32_t i = 0; i < count; ++i) {
        const char16_t c = GetCharCode(i);
        TWPCharLayout& ch = layout[size_t(i)];
        if (c == u'\t') {
            int32_t target = 0;
            TTabKind kind = tkLeft;
            const bool first = firstTab;
            firstTab = false;
            if (!dontTabToIndentFirst && ((first && i == 0) || (hangingWithTab && i == 0) || x < left) &&
                hasIndentFirst) {
                // At x 0 an IndentFirst of -360 gives the target 360. An indent of zero or more
                // gives 0, which hands the tab to the search for a stop below.
                target = indentFirst < 0 ? -indentFirst - ScreenToTwips(x) : 0;
                if (TabCount() > 0) {
                    int32_t firstStop = FirstTabPosition();
                    // A stop of the paragraph that lies before the hanging indent wins: -1 sends
                    // the tab to FindNextTab.
                    if (firstStop > 0 && firstStop < target) target = -1;
                }
            }
            if (target < 1) {
                int32_t position = 0;
                const int32_t lineTwips = ScreenToTwips(width);
                if (FindNextTab(ScreenToTwips(x), lineTwips, defaultTab, kind, position) < 0 || position > lineTwips)
                    return 1;
                target = position;
            }
            const int32_t stop = TwipsToScreen(target);
            int32_t advance = 0;
            if (kind == tkRight || kind == tkCenter || kind == tkDecimal) {
                // A decimal stop aligns the decimal character (else the end of the text, as a
                // right stop does) on the stop.
                int32_t following = 0;
                for (int32_t k = i + 1; k < count; ++k) {
                    const char16_t f = GetCharCode(k);
                    if (f == u'\t' || f == u'\n' || (kind == tkDecimal && f == decimal)) break;
                    following += layout[size_t(k)].Width;
                }
                if (kind == tkCenter) following /= 2;
                // With the stop at 300, x at 100 and 80 of following text, the tab gets 119.
                advance = x + following < stop ? stop - x - following - 1 : 0;
            } else {
                advance = stop - x;
            }
            if (advance >= 1 && advance <= 65534) ch.Width = uint16_t(advance);
        } else if (c == u'\n') {
            ch.Width = 1;
            // Must come before finish, which on a line holding only this break may replace the
            // same field with the alignment offset.
            ch.Distance = uint16_t(x - prevX);
            finish(i + 1);
            x = 0;
            prevX = 0;
            breakAt = -1;
            lineStart = i + 1;
            if (i == count - 1) break;
            if (line + 1 >= lines.size()) return 1;
            width = lines[++line].AvailWidth;
            continue;
        } else if (c == u' ') {
            // Spaces never reach the overflow test below, so they may run past the width and stay
            // on their line.
            breakAt = i + 1;
        } else if (x + ch.Width > width || (limit >= 1 && i >= limit)) {
            if (line + 1 >= lines.size()) return 1;
            if (i == lineStart) return dropLines();
            // Break after the last space, or before this character when the line has none.
            int32_t end = breakAt > lineStart ? breakAt : i;
            end = std::max(end, lineStart + 1);
            // x at the end of the line: the start of its last character plus its advance.
            x = 0;
            for (int32_t k = lineStart; k < end; ++k) x += layout[size_t(k)].Width;
            finish(end);
            lineStart = end;
            width = lines[++line].AvailWidth;
            x = 0;
            prevX = 0;
            breakAt = -1;
            // The loop's increment resumes at end, so characters behind the break are placed
            // again: overflow at 9 with breakAt 6 goes on from 6.
            i = end - 1;
            continue;
        }
        ch.Distance = uint16_t(x - prevX);
        prevX = x;
        x += ch.Width;
    }
    if (lineStart < count || count == 0 || GetCharCode(count - 1) != u'\n') finish(count);
    // Lines left over mean the paragraph got shorter; the stored lines are cleared instead of
    // being kept with stale entries.
    if (line + 1 < lines.size()) return dropLines();
    MutableLines() = std::move(lines);
    MutableCharLayout() = std::move(layout);
    SetOwnState(wpps::LinesInvalid, false);
    return 0;
}

}  // namespace ov
