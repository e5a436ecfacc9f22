// TParagraph: queries over the laid-out lines and per-character layout records: line of a
// position, line bounds, x of a position and position under an x, heights, stepping through
// characters across paragraphs and the right-to-left test.
#include "engine/model/paragraph.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/model/model_hooks.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_obj.h"

namespace ov {

namespace {

// An x offset entry that holds no offset.
constexpr int32_t kNoXOffset = 16777215;

// Letters outside these two ranges count as left-to-right, whatever script they belong to, and
// IsRTLAt relies on that.
bool IsHebrewOrArabic(char16_t c)
{
    return (c >= 1456 && c <= 1524) || (c >= 1548 && c <= 1616);
}

}  // namespace

// Only ever grows the list: index 4 with two lines makes five, and the existing records keep their
// contents. A negative index does nothing.
void TParagraph::EnsureLineCount(int32_t index)
{
    if (index >= 0 && index >= LineCount()) MutableLines().resize(size_t(index) + 1);
}

// Unlike EnsureLineCount this may also shrink the list, dropping the records past count; zero or a
// negative count empties it.
void TParagraph::SetLineCount(int32_t count)
{
    if (count > 0)
        MutableLines().resize(size_t(count));
    else
        ClearLines();
}

int32_t TParagraph::LineLength(int32_t line) const
{
    // An index out of range gives 0 here, where LineStart and LineEnd fall back to the nearest
    // line.
    if (line < 0 || line >= LineCount()) return 0;
    return Lines()[size_t(line)].Length;
}

int32_t TParagraph::LineStart(int32_t line) const
{
    // While the lines are marked invalid their records may not match the text, so 0 is returned
    // instead of a stale start.
    if (HasOwnState(wpps::LinesInvalid) || line <= 0 || Lines().empty()) return 0;
    int32_t start = Lines()[size_t(std::min(line, LastLineIndex()))].Start;
    // A last line that starts at a final line feed starts after it.
    if (start == CharCount() - 1 && Text()[size_t(start)] == u'\n') ++start;
    // For the text "ab\n" with a last line starting at 2 this is 3, one past the last character,
    // so check the result before indexing the text with it.
    return start;
}

// The end is inclusive: a line with start 5 and length 4 ends at 8. A line of length zero gives
// the position before its start.
int32_t TParagraph::LineEnd(int32_t line) const
{
    if (HasOwnState(wpps::LinesInvalid) || Lines().empty()) return 0;
    const TWPLineRecord& r = Lines()[size_t(std::clamp(line, 0, LastLineIndex()))];
    return std::min(r.Start + r.Length - 1, CharCount() - 1);
}

int32_t TParagraph::LineOfPos(int32_t position, bool atLineEnd) const
{
    if (Lines().empty()) return 0;
    // The final line feed counts as part of the line it closes, not of the last line behind it.
    if (position == CharCount() - 1 && position != 0 && Text()[size_t(position)] == u'\n' && Lines().size() >= 2)
        return LineCount() - 2;
    for (int32_t i = 0; i < LineCount(); ++i) {
        const TWPLineRecord& r = Lines()[size_t(i)];
        int32_t end = r.Start + r.Length;
        // An empty line has its end equal to its start, so the strict test would pass over it even
        // for its own position.
        if ((atLineEnd || r.Length == 0) ? end >= position : end > position) return i;
    }
    return LastLineIndex();
}

int32_t TParagraph::PosInLine(int32_t position) const
{
    // LineOfPos does not look at the invalid mark but LineStart does, so while lines are invalid
    // this returns the position unchanged.
    return position - LineStart(LineOfPos(position, false));
}

int32_t TParagraph::PosOfColumnInLine(int32_t position, int32_t column) const
{
    int32_t line = LineOfPos(position, false);
    int32_t start = LineStart(line);
    // A column beyond the line stops right behind its last character: start 10, length 5 and
    // column 9 give 15. A negative column gives the start.
    int32_t result = std::clamp(start + column, start, start + std::max(LineLength(line), 0));
    return std::clamp(result, 0, CharCount());
}

// Prefers a stored x offset and otherwise adds up the Distance values from the line start.
// Distances 0, 10, 8 put index 2 at x 18; index 3, behind a last character 9 wide, is at 27.
int32_t TParagraph::XFromPos(int32_t line, int32_t positionInLine) const
{
    if (Lines().empty() || CharLayout().empty() || Text().empty()) return 0;
    const TWPLineRecord& r = Lines()[size_t(std::clamp(line, 0, LastLineIndex()))];
    int32_t start = std::clamp(r.Start, 0, CharCount() - 1);
    int32_t at = start + positionInLine;
    // Being equal to the record count is allowed, as it means the place behind the last character.
    if (at > int32_t(CharLayout().size())) return 0;
    int32_t x = 0, height = 0, width = 0;
    if (at < CharCount() && GetCharXOffset(at, x, height, width)) return x;
    if (CharCount() == 1 || positionInLine <= 0) return CharLayout()[size_t(start)].Distance;
    int32_t end = r.Start + r.Length;
    int32_t last = std::max(start, std::min({at, end - 1, CharCount() - 1, int32_t(CharLayout().size()) - 1}));
    int32_t sum = 0;
    for (int32_t i = start; i <= last; ++i) sum += CharLayout()[size_t(i)].Distance;
    // No following Distance exists on this line, so the width of the last character supplies the
    // final step.
    if (at >= end || at >= CharCount()) sum += CharLayout()[size_t(last)].Width;
    return sum;
}

// Returns a position in the paragraph, not in the line. onObject is set on a hit and left
// untouched otherwise, so the caller must clear it first.
int32_t TParagraph::PosFromX(int32_t line, int32_t x, bool& onObject)
{
    if (HasOwnState(wpps::LinesInvalid)) return 0;
    if (Lines().empty() || line < 0 || int32_t(CharLayout().size()) < CharCount()) return 0;
    const TWPLineRecord& r = Lines()[size_t(std::min(line, LastLineIndex()))];
    if (ExtrasOrNull() && !ExtrasOrNull()->charXOffsets.empty() && HasOwnState(wpps::RightToLeft)) {
        const std::vector<int32_t>& offsets = ExtrasOrNull()->charXOffsets;
        for (int32_t i = 0; i < std::min(CharCount(), int32_t(offsets.size())); ++i) {
            int32_t v = offsets[size_t(i)];
            if (v == kNoXOffset) continue;
            int32_t w = CharLayout()[size_t(i)].Width;
            // A negative offset marks the right edge and the character extends to the left: -200
            // with width 12 covers 188 to 200, while +200 covers 200 to 212.
            bool hit = v < 0 ? (x <= -v && x >= -v - w) : (x >= v && x <= v + w);
            if (hit) {
                onObject = true;
                return i;
            }
        }
        return 0;
    }
    // Caps how far a character's hit zone shifts at its edges; 96 gives 9, and the lower bound of
    // 1 holds at tiny resolutions.
    int32_t snap = std::max(1, (RTFProps() ? RTFProps()->ResolutionX() : 96) / 10);
    int32_t align = GetAttrDef(WPAT::Alignment, 0);
    int32_t i = std::clamp(r.Start, 0, CharCount());
    int32_t end = std::min(r.Start + r.Length, CharCount());
    int32_t sum = 0, prevWidth = 0;
    while (i < end && sum < x) {
        const TWPCharLayout& c = CharLayout()[size_t(i)];
        sum += c.Distance;
        // For these alignments the first Distance holds the space before the text, and an x within
        // it selects the first character.
        if (i == r.Start && (align == 1 || align == 2) && x <= c.Distance) {
            onObject = true;
            return i;
        }
        int32_t left = std::min(prevWidth / 3, snap);
        int32_t right = std::min(HasObjectAt(i) ? 1 : c.Width / 3, snap);
        // The last third of a character belongs to the next one. With distances 0, 10 and widths
        // 10, x 7 hits index 0 and x 8 hits index 1, whose zone starts at 10 - 3.
        if (x >= sum - left && x <= sum + c.Width - right) {
            onObject = true;
            return i;
        }
        prevWidth = c.Width;
        ++i;
    }
    return i;
}

int32_t TParagraph::GetMaxCharExtent() const
{
    if (CharCount() < 2) return DefaultExtent();
    int32_t result = 0;
    // The layout may hold fewer records than the text has characters, so only the common part is
    // read.
    size_t n = std::min(CharLayout().size(), Text().size());
    for (size_t i = 0; i < n; ++i) result = std::max<int32_t>(result, CharLayout()[i].Height);
    return result;
}

void TParagraph::SetCharXOffset(int32_t position, int32_t value, bool negative)
{
    if (position < 0 || position >= CharCount()) return;
    std::vector<int32_t>& offsets = MakeExtras().charXOffsets;
    // The first offset stored fills the rest of the table with the marker, so that untouched
    // characters still report no offset.
    if (int32_t(offsets.size()) < CharCount()) offsets.resize(Text().size(), kNoXOffset);
    offsets[size_t(position)] = negative ? -value : value;
}

// Outputs are written only on success. A stored -200 with width 12 comes back as x 200 and width
// -12, so the sign of the width carries the direction.
bool TParagraph::GetCharXOffset(int32_t position, int32_t& x, int32_t& height, int32_t& width) const
{
    if (position < 0 || position >= CharCount() || !ExtrasOrNull() || size_t(position) >= ExtrasOrNull()->charXOffsets.size())
        return false;
    int32_t v = ExtrasOrNull()->charXOffsets[size_t(position)];
    if (v == kNoXOffset) return false;
    x = std::abs(v);
    height = width = 0;
    if (size_t(position) < CharLayout().size()) {
        height = CharLayout()[size_t(position)].Height;
        width = CharLayout()[size_t(position)].Width;
        if (v < 0) width = -width;
    }
    return true;
}

namespace {

// The height of a paragraph that is no table and no row: its lines, and frames placed
// relative to it that reach below them.
int32_t OwnHeight(const TParagraph& par)
{
    int32_t result = 0;
    for (const TWPLineRecord& line : par.Lines()) result += line.Height;
    // Objects placed as frames relative to the paragraph reach below its text.
    int32_t resolution = par.RTFProps() ? par.RTFProps()->ResolutionY() : 96;
    for (const auto& o : par.TextObjects()) {
        const auto* object = dynamic_cast<const TWPTextObj*>(o.get());
        if (!object || !(object->Mode & wpobjmode::RelativeToPar)) continue;
        // Widened to 64 bits before the multiplication so that large measures do not overflow; at
        // resolution 96 an extent of 1440 becomes 96.
        int32_t extent = int32_t(int64_t(object->RelY() + object->Height()) * resolution / 1440);
        if (object->Wrap() == 6)
            result += extent;
        else if (par.Owner() && par.Owner()->HasFormatOptionEx(wpfKeepNUsesParImages))
            result = std::max(result, extent);
    }
    return result;
}

}  // namespace

// A table sums its rows, a row takes its tallest cell (the cell's lines and its children),
// anything else its own height. Nested tables are walked with an explicit stack: the nodes
// are listed parents first, and their heights worked out in the reverse order, so every
// part is known before the node that sums it.
int32_t TParagraph::GetTextOffset() const
{
    const IWPParagraphOwner* owner = Owner();
    return TextOffset() + (owner ? owner->LineBases().At(LineAnchor()) : 0);
}

int32_t TParagraph::CalcHeight() const
{
    if (type_ != wpptTable && type_ != wpptRow) return OwnHeight(*this);
    std::vector<const TParagraph*> order;
    std::vector<const TParagraph*> pending {this};
    while (!pending.empty()) {
        const TParagraph* p = pending.back();
        pending.pop_back();
        order.push_back(p);
        if (p->type_ == wpptTable) {
            for (const TParagraph* row = p->firstChild_; row; row = row->next_) pending.push_back(row);
        } else if (p->type_ == wpptRow) {
            // Cells are not listed themselves, only their children, which is why the second pass
            // adds each cell's lines directly.
            for (const TParagraph* cell = p->firstChild_; cell; cell = cell->next_)
                for (const TParagraph* c = cell->firstChild_; c; c = c->next_) pending.push_back(c);
        }
    }
    std::unordered_map<const TParagraph*, int32_t> heights;
    for (size_t i = order.size(); i-- > 0;) {
        const TParagraph* p = order[i];
        int32_t result = 0;
        if (p->type_ == wpptTable) {
            for (const TParagraph* row = p->firstChild_; row; row = row->next_) result += heights[row];
        } else if (p->type_ == wpptRow) {
            for (const TParagraph* cell = p->firstChild_; cell; cell = cell->next_) {
                int32_t h = 0;
                for (const TWPLineRecord& line : cell->Lines()) h += line.Height;
                for (const TParagraph* c = cell->firstChild_; c; c = c->next_) h += heights[c];
                // Cells stand side by side, so they compete instead of adding up: 20 of lines plus
                // 30 of children against 40 gives a row of 50.
                result = std::max(result, h);
            }
        } else {
            result = OwnHeight(*p);
        }
        heights[p] = result;
    }
    return heights[this];
}

// Moves par and position together, skipping empty paragraphs: from the last character it goes to
// index 0 of the next one with text. On false par is unchanged, though position may have been
// clamped.
bool TParagraph::GetNextCharPos(TParagraph*& par, int32_t& position)
{
    if (!par) return false;
    position = std::clamp(position, 0, par->CharCount());
    if (position + 1 < par->CharCount()) {
        ++position;
        return true;
    }
    for (TParagraph* p = par->NextInTree(); p; p = p->NextInTree())
        if (p->CharCount() > 0) {
            par = p;
            position = 0;
            return true;
        }
    return false;
}

bool TParagraph::GetPrevCharPos(TParagraph*& par, int32_t& position)
{
    if (!par) return false;
    // The place behind the last character is a valid start here, and one step back from it lands
    // on that character.
    position = std::clamp(position, 0, par->CharCount());
    if (position > 0) {
        --position;
        return true;
    }
    for (TParagraph* p = par->PrevInTree(); p; p = p->PrevInTree())
        if (p->CharCount() > 0) {
            par = p;
            position = p->CharCount() - 1;
            return true;
        }
    return false;
}

bool TParagraph::IsRTLAt(int32_t position, bool def) const
{
    bool inside = position >= 0 && position < CharCount();
    // In such a paragraph everything but the digits 0 to 9 runs right to left, and def is not
    // consulted.
    if (HasOwnState(wpps::RightToLeft) && !(Owner() && Owner()->HasFormatOptionEx(wpfMixRTLText))) {
        if (!inside) return true;
        char16_t c = Text()[size_t(position)];
        return !(c >= u'0' && c <= u'9');
    }
    if (!inside) return def;
    char16_t c = Text()[size_t(position)];
    // Blanks and opening signs take the direction of what follows: the first character above 32
    // decides, so "(" before a Hebrew letter is right-to-left.
    if (c <= 32 || std::u16string_view(u"([{+-=").find(c) != std::u16string_view::npos) {
        for (int32_t i = position + 1; i < CharCount(); ++i) {
            char16_t n = Text()[size_t(i)];
            if (IsHebrewOrArabic(n)) return true;
            if (n > 32) return false;
        }
    }
    // Reached by blanks and listed signs when only blanks, or nothing, follow, and by closing
    // punctuation directly. These look backwards, so a full stop after an Arabic word joins it.
    if (c <= 32 || c == 128 || std::u16string_view(u".,?!-+/\\\"'=[]$").find(c) != std::u16string_view::npos) {
        for (int32_t i = position - 1; i >= 0; --i) {
            char16_t p = Text()[size_t(i)];
            if (IsHebrewOrArabic(p)) return true;
            if (p > 32) return false;
        }
        return def;
    }
    // An opening sign missing from the second list, such as "(" with only blanks after it, ends
    // here as left-to-right without using def.
    return IsHebrewOrArabic(c);
}

}  // namespace ov
