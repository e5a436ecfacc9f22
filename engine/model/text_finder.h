// TWPTextFinder: the search state of a document, owned by its cursor: finds a text forwards or
// backwards in the active text block, paragraph by paragraph, with case, whole-word, wildcard,
// attribute and limit options, and replaces the found range or every following match.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/stored_char_attr.h"

namespace ov {

class TParagraph;
class TWPRTFDataCursor;
class TWPFoundTextAttrInterface;

class TWPTextFinder {
public:
    explicit TWPTextFinder(TWPRTFDataCursor& cursor);
    ~TWPTextFinder();
    TWPTextFinder(const TWPTextFinder&) = delete;
    TWPTextFinder& operator=(const TWPTextFinder&) = delete;

    // Block offset 0: the next search starts at the block's start (its end backwards).
    void SetPos(int32_t offset);
    // SetPos and an empty range there, so that Next goes on from this point.
    void MoveTo(int32_t offset);
    void ToStart();
    void ToEnd();
    // An empty text searches again for the previous one.
    bool Next(const std::u16string& text = std::u16string());
    bool Prev(const std::u16string& text = std::u16string());
    // 0 without a start paragraph, -1 without an active block, else the block offset.
    int32_t GetFoundPos() const;
    int32_t GetFoundLength() const;
    void ReplaceFound(const std::u16string& newText);
    int32_t ReplaceAll(const std::u16string& text, const std::u16string& newText);
    // Forgets every position (a cleared document).
    void Reset();
    // A paragraph leaves the tree: positions in it are forgotten.
    void ForgetParagraph(const TParagraph& par);

    // The upper-case form two characters are compared in when the case does not matter: the
    // Unicode simple mapping, the same for every code.
    static char16_t FoldChar(char16_t c);

    TWPRTFDataCursor& Cursor;
    // Character attributes every found character must carry; an empty record: no condition.
    TWPStoredCharAttrInterface SearchAttr;
    // The attribute interface whose target is the found range.
    const std::unique_ptr<TWPFoundTextAttrInterface> FoundAttr;
    char16_t WildcardChar = u'*';
    bool WholeWord = false;
    bool MatchCase = false;
    bool ProtectedHit = false;
    std::u16string SearchText;
    TParagraph* StartPar = nullptr;
    int32_t StartPos = 0;
    TParagraph* EndPar = nullptr;
    int32_t EndPos = 0;
    bool Found = false;
    bool Backwards = false;
    bool WildcardStopsAtDelimiter = false;
    bool WildcardStopsAtBlank = false;
    TParagraph* LimitPar = nullptr;
    int32_t LimitPos = 0;

private:
    bool Search();
    bool SearchForward(TParagraph* p, int32_t s);
    bool SearchBackward(TParagraph* p, int32_t e);
    // An attempt at start: 1 match (end set), 0 no match here (next set to the next start),
    // -1 the limit ends the search.
    int Attempt(TParagraph& p, int32_t start, int32_t& end, int32_t& next);
    bool RangeMatchesAttr(const TParagraph& p, int32_t start, int32_t end) const;
    bool Same(char16_t a, char16_t b) const { return MatchCase ? a == b : FoldChar(a) == FoldChar(b); }
    void Matched(TParagraph* p, int32_t start, int32_t end);
};

}  // namespace ov
