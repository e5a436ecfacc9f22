// TWPTextFinder: searching the active text block and replacing what was found.
#include "engine/model/text_finder.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/found_text_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// The fold of every UTF-16 code, made once: the search folds each character it reads.
const std::array<char16_t, 65536>& FoldTable()
{
    static const std::unique_ptr<std::array<char16_t, 65536>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 65536>>();
        // The counter is wider than char16_t on purpose: a 16-bit one would wrap from 65535 to 0
        // and the loop would never end.
        for (uint32_t c = 0; c < 65536; ++c) (*t)[c] = ToUpperChar(char16_t(c));
        return t;
    }();
    return *table;
}

}  // namespace

TWPTextFinder::TWPTextFinder(TWPRTFDataCursor& cursor)
    : Cursor(cursor),
      SearchAttr(&cursor.Collection()),
      FoundAttr(std::make_unique<TWPFoundTextAttrInterface>(cursor, *this))
{
}

TWPTextFinder::~TWPTextFinder() = default;

char16_t TWPTextFinder::FoldChar(char16_t c)
{
    // Every char16_t value is an index of the table, so no range check is needed.
    return FoldTable()[c];
}

// Drops the place, the hit and the limit, but leaves the pattern, the wanted attributes and the
// direction as they are.
void TWPTextFinder::Reset()
{
    StartPar = EndPar = LimitPar = nullptr;
    StartPos = EndPos = LimitPos = 0;
    Found = false;
    FoundAttr->Dirty = true;
}

void TWPTextFinder::ForgetParagraph(const TParagraph& par)
{
    // True when p is the leaving paragraph itself or lies anywhere below it, since a whole subtree
    // goes with its root.
    auto gone = [&](const TParagraph* p) { return p && (p == &par || par.IsAncestorOf(p)); };
    if (gone(StartPar)) {
        StartPar = nullptr;
        StartPos = 0;
    }
    if (gone(EndPar)) {
        EndPar = nullptr;
        EndPos = 0;
    }
    // LimitPos may stay as it is: it is read only for the paragraph that equals LimitPar. Without
    // a limit, a forward search runs to the end of the tree.
    if (gone(LimitPar)) LimitPar = nullptr;
    FoundAttr->Dirty = true;
}

void TWPTextFinder::SetPos(int32_t offset)
{
    // Offset 0 is the text's start, a place like any other: a search upwards from there finds
    // nothing, where "no start" would begin at the text's end.
    if (TWPRTFDataBlock* block = Cursor.GetActiveBlock()) {
        StartPar = block->OffsetToParPos(offset, StartPos);
    } else {
        StartPar = nullptr;
        StartPos = 0;
    }
}

// Sets both ends, because Next goes on from EndPar when there is one; SetPos alone would leave
// Next starting at the end of the previous hit.
void TWPTextFinder::MoveTo(int32_t offset)
{
    SetPos(offset);
    EndPar = StartPar;
    EndPos = StartPos;
}

void TWPTextFinder::ToStart()
{
    if (!Cursor.GetActiveBlock()) Cursor.SetActiveBlock(Cursor.Collection().FindBlock(wpIsBody, wpraOnAllPages, "", 0));
    // A nil start stands for the block's first paragraph when searching forward, and for its end
    // when searching backwards.
    StartPar = nullptr;
    StartPos = 0;
    Backwards = false;
    EndPar = nullptr;
    Found = false;
}

void TWPTextFinder::ToEnd()
{
    SetPos(INT32_MAX);
    Backwards = true;
    EndPar = nullptr;
    Found = false;
}

bool TWPTextFinder::Next(const std::u16string& text)
{
    if (!text.empty()) SearchText = text;
    // Going on from the end of the last hit keeps hits from overlapping: "aa" in "aaaa" is found
    // at 0 and then at 2.
    if (EndPar) {
        StartPar = EndPar;
        StartPos = EndPos;
    }
    Backwards = false;
    Found = Search();
    return Found;
}

// Goes on from StartPos, the beginning of the last hit, so EndPar is not consulted: after a hit at
// 4..6, the next candidate must end at character 3 or earlier.
bool TWPTextFinder::Prev(const std::u16string& text)
{
    if (!text.empty()) SearchText = text;
    Backwards = true;
    Found = Search();
    return Found;
}

int32_t TWPTextFinder::GetFoundPos() const
{
    if (!StartPar) return 0;
    TWPRTFDataBlock* block = Cursor.GetActiveBlock();
    return block ? block->ParPosToOffset(StartPar, StartPos) : -1;
}

int32_t TWPTextFinder::GetFoundLength() const
{
    if (!StartPar || !EndPar) return 0;
    if (StartPar == EndPar) return std::abs(EndPos - StartPos);
    TWPRTFDataBlock* block = Cursor.GetActiveBlock();
    if (!block) return 0;
    // Offsets count each paragraph as CharCount + 1, so a paragraph break adds one. From position
    // 3 of a 5-character paragraph to position 2 of the next, the length is 8 - 3 = 5.
    return std::abs(block->ParPosToOffset(EndPar, EndPos) - block->ParPosToOffset(StartPar, StartPos));
}

bool TWPTextFinder::RangeMatchesAttr(const TParagraph& p, int32_t start, int32_t end) const
{
    const TWPCharAttrRecord& want = SearchAttr.Record;
    if (want.Mask == 0) return true;
    // When attributes are wanted, an empty range never matches, such as a wildcard pattern that
    // covered no characters.
    if (start >= end || !p.RTFProps()) return false;
    TWPCharAttrRecord have;
    uint32_t lastWord = 0;
    bool haveRecord = false;
    for (int32_t i = start; i < end; ++i) {
        uint32_t word = p.CharAttrAt(i) & 0xFFFFFFu;
        // Neighbouring characters mostly share one word, so the record is fetched again only when
        // the word changes.
        if (!haveRecord || word != lastWord) {
            have = TWPCharAttrRecord();
            p.RTFProps()->AttrCache().GetRecord(word, have);
            lastWord = word;
            haveRecord = true;
        }
        for (int32_t id = 1; id <= 16; ++id) {
            if (!want.Has(id)) continue;
            if (!have.Has(id)) return false;
            // These two values are sets of bits: each wanted bit must be present, and further bits
            // do no harm. Wanted 1 accepts 3, while wanted 3 rejects 1.
            if (id == WPAT::CharStyleMask || id == WPAT::CharStyleON) {
                if ((have.Value(id) & want.Value(id)) != want.Value(id)) return false;
            } else if (have.Value(id) != want.Value(id)) {
                return false;
            }
        }
    }
    return true;
}

// Tries the pattern at s within one paragraph. Returns 1 with end set behind the hit, 0 for no
// match, with next as the place to try again, or -1 when the comparison reaches LimitPos, which
// ends the whole search.
int TWPTextFinder::Attempt(TParagraph& p, int32_t s, int32_t& end, int32_t& next)
{
    const std::u16string_view text = p.Text();
    const int32_t count = p.CharCount();
    const int32_t n = int32_t(SearchText.size());
    const bool limited = &p == LimitPar;
    next = s + 1;
    int32_t i = s, j = 0;
    while (j < n && i < count) {
        if (limited && i >= LimitPos) return -1;
        if (SearchText[size_t(j)] == WildcardChar) {
            // A wildcard at the pattern's end takes everything up to the stopping character or the
            // paragraph's end, and it may take nothing at all.
            if (j == n - 1) {
                int32_t e = i;
                while (e < count) {
                    if (WildcardStopsAtBlank ? (p.IsSpaceAt(e) || p.HasObjectAt(e))
                                             : (WildcardStopsAtDelimiter && p.IsDelimiterAt(e)))
                        break;
                    ++e;
                }
                end = e;
                return RangeMatchesAttr(p, s, e) ? 1 : 0;
            }
            const std::u16string_view rest = std::u16string_view(SearchText).substr(size_t(j) + 1);
            // The nearest place where the rest fits wins: with * as the wildcard, "a*c" in "abcbc"
            // ends at 3, not 5. A place whose attributes do not match is passed over for a later
            // one.
            for (int32_t q = i; q < count; ++q) {
                if (Same(text[size_t(q)], rest[0])) {
                    if (q + int32_t(rest.size()) > count) continue;
                    size_t k = 1;
                    while (k < rest.size() && Same(text[size_t(q) + k], rest[k])) ++k;
                    if (k == rest.size() && RangeMatchesAttr(p, s, q + int32_t(rest.size()))) {
                        end = q + int32_t(rest.size());
                        return 1;
                    }
                    continue;
                }
                if ((WildcardStopsAtDelimiter && p.IsDelimiterAt(q)) ||
                    (WildcardStopsAtBlank && (p.IsSpaceAt(q) || p.HasObjectAt(q)))) {
                    // The next attempt begins at the stopping character. When the pattern starts
                    // with the wildcard, q can equal s; the maximum then still moves on by one,
                    // without which SearchForward would loop forever.
                    next = std::max(q, s + 1);
                    return 0;
                }
            }
            return 0;
        }
        if (!Same(text[size_t(i)], SearchText[size_t(j)])) return 0;
        ++i;
        ++j;
    }
    // The paragraph ended before the pattern did; a hit never spans two paragraphs.
    if (j < n) return 0;
    // At the paragraph's edges this asks about positions -1 and CharCount, just outside the text.
    if (WholeWord && !(p.IsDelimiterAt(s - 1) && p.IsDelimiterAt(i))) return 0;
    if (!RangeMatchesAttr(p, s, i)) return 0;
    end = i;
    return 1;
}

void TWPTextFinder::Matched(TParagraph* p, int32_t start, int32_t end)
{
    StartPar = EndPar = p;
    StartPos = start;
    EndPos = end;
    // The found text's attributes are collected again when next read.
    FoundAttr->Dirty = true;
}

bool TWPTextFinder::SearchForward(TParagraph* p, int32_t s)
{
    const char16_t first = SearchText[0];
    const bool firstIsWildcard = first == WildcardChar;
    const char16_t firstFolded = FoldChar(first);
    for (; p; p = p->NextInTree(), s = 0) {
        const std::u16string_view text = p->Text();
        const int32_t count = p->CharCount();
        const bool limited = p == LimitPar;
        while (s < count) {
            // The first character decides most attempts: skip ahead to the next candidate.
            if (!firstIsWildcard) {
                const char16_t* t = text.data();
                // Skipping halts at the limit too. If s then stands at LimitPos inside the text,
                // Attempt returns -1 and the search ends there.
                int32_t stop = limited ? std::min(count, LimitPos) : count;
                if (MatchCase)
                    while (s < stop && t[s] != first) ++s;
                else
                    while (s < stop && FoldChar(t[s]) != firstFolded) ++s;
                if (s >= count) break;
            }
            int32_t end = 0, next = s + 1;
            int r = Attempt(*p, s, end, next);
            if (r < 0) return false;
            if (r > 0) {
                Matched(p, s, end);
                return true;
            }
            s = next;
        }
        // The limit paragraph is the last one searched, even when its text is shorter than
        // LimitPos.
        if (limited) return false;
    }
    return false;
}

// Here e is the index of a candidate's last character, and the pattern is compared from its end
// towards its start. Hits are still stored with the lower position in StartPos.
bool TWPTextFinder::SearchBackward(TParagraph* p, int32_t e)
{
    const int32_t n = int32_t(SearchText.size());
    for (; p; p = p->PrevInTree(), e = p ? p->CharCount() - 1 : 0) {
        const int32_t count = p->CharCount();
        if (count == 0) continue;
        // Search passes CharCount, one past the last character, when it steps into the previous
        // paragraph; this brings e back into the text.
        e = std::min(e, count - 1);
        const std::u16string_view text = p->Text();
        for (; e >= 0; --e) {
            // Too few characters are left for the pattern: with n = 3 and e = 1 the start would be
            // -1. Smaller e only makes it worse, so the previous paragraph is next.
            if (e - n + 1 < 0) break;
            int32_t k = 0;
            while (k < n && Same(text[size_t(e - k)], SearchText[size_t(n - 1 - k)])) ++k;
            if (k < n) continue;
            const int32_t start = e - n + 1;
            if (WholeWord && !(p->IsDelimiterAt(e + 1) && p->IsDelimiterAt(e - n))) continue;
            if (!RangeMatchesAttr(*p, start, e + 1)) continue;
            Matched(p, start, e + 1);
            return true;
        }
    }
    return false;
}

bool TWPTextFinder::Search()
{
    Found = false;
    EndPar = nullptr;
    EndPos = 0;
    FoundAttr->Dirty = true;
    // An empty pattern finds nothing, so that a replace-all loop always ends.
    if (SearchText.empty()) return false;
    const TParagraph* fromPar = StartPar;
    const int32_t fromPos = StartPos;
    TParagraph* p = nullptr;
    int32_t s = 0;
    TWPRTFDataBlock* block = Cursor.GetActiveBlock();
    if (!StartPar) {
        if (!block) return false;
        if (!Backwards) {
            p = block->GetFirstPar();
        } else {
            // The last paragraph in tree order: a block ending with a table ends in its last cell.
            p = block->GetLastPar()->LastDescendant();
            // An empty last paragraph gives -1 here, which does no harm because SearchBackward
            // passes over empty paragraphs.
            s = p->CharCount() - 1;
        }
    } else if (Backwards) {
        // The character before the start is the last one a hit may include; at position 0 there is
        // none, so the search moves to the previous paragraph.
        if (StartPos > 0) {
            p = StartPar;
            s = StartPos - 1;
        } else {
            p = StartPar->PrevInTree();
            s = p ? p->CharCount() : 0;
        }
    } else {
        p = StartPar;
        s = StartPos;
    }
    if (!p) return false;
    const bool found = Backwards ? SearchBackward(p, s) : SearchForward(p, s);
    if (!found) {
        // After a failure the start is where it was before the call, while EndPar is nil, so a
        // further Next begins from that same start.
        StartPar = const_cast<TParagraph*>(fromPar);
        StartPos = fromPos;
        EndPar = nullptr;
    }
    return found;
}

void TWPTextFinder::ReplaceFound(const std::u16string& newText)
{
    ProtectedHit = false;
    TParagraph* p = EndPar;
    // Only a hit inside a single paragraph can be replaced; otherwise nothing changes.
    if (!p || StartPar != EndPar) return;
    const int32_t a = std::min(StartPos, EndPos), b = std::max(StartPos, EndPos);
    IWPCursorEngine* engine = Cursor.GetEngine();
    // The engine's answer alone decides: its option summary leaves out protected characters.
    if (engine)
        for (int32_t i = a; i < b; ++i)
            if (engine->GetProtection(p, i, false) & wpprot::NoDeleteChar) {
                ProtectedHit = true;
                return;
            }
    // The snapshot must be taken before DeleteChars, while the paragraph still holds the old text.
    if (engine && engine->HasEditOption(wpActivateUndo))
        Cursor.Collection().RecordUndo(p, wpundoact::ParText, kUndoInsertField, 0, false);
    // Read before the deletion, so that the new text takes over the attributes of the first
    // replaced character; 0 when the hit starts at the paragraph's end.
    const uint32_t word = a < p->CharCount() ? p->CharAttrAt(a) : 0;
    if (b > a) p->DeleteChars(a, b - a);
    // The change in length: "cat" replaced by "horse" gives 2, so a LimitPos of 20 behind it
    // becomes 22 and still marks the same place in the text.
    const int32_t d = int32_t(newText.size()) - (b - a);
    if (p == LimitPar && a < LimitPos) LimitPos += d;
    Cursor.ShiftSelectionEnd(*p, a, d);
    p->IncludeState(wpps::NeedsReformat);
    p->IncludeState(wpps::LinesInvalid);
    if (!newText.empty()) p->InsertText(a, newText, word);
    if (!Backwards) EndPos = a + int32_t(newText.size());
    FoundAttr->Dirty = true;
}

// Replaces from the current place onwards, not from the start of the text, and returns how many
// hits were really replaced.
int32_t TWPTextFinder::ReplaceAll(const std::u16string& text, const std::u16string& newText)
{
    const bool wasFound = Found;
    int32_t count = 0;
    while (Next(text)) {
        const int32_t start = StartPos;
        ReplaceFound(newText);
        // A protected hit is not counted, and EndPos stays at its end, so the next search passes
        // it.
        if (!ProtectedHit) {
            EndPar = StartPar;
            // Going on behind the inserted text keeps it from being searched again; otherwise
            // replacing "a" by "aa" would never end.
            EndPos = start + int32_t(newText.size());
            ++count;
        }
    }
    // The last Next has failed and cleared Found, so the caller's value is put back.
    Found = wasFound;
    return count;
}

}  // namespace ov
