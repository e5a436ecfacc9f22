// Checks of text laid out beside pictures: no text under a picture, no word cut at a line's
// end, every character in a line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/core/unicode.h"
#include "tests/engine/layout/layout_test_support.h"

namespace ov::test {

inline bool WordCharacter(char16_t c)
{
    return c > 32 && c != u'-' && c != u'+';
}

// Where the characters of a line stand on its page: the box from its first to its last visible
// character, its line's text height high.
struct TextBox {
    int32_t Left = INT_MAX, Right = INT_MIN, Top = 0, Bottom = 0;
    bool Empty() const { return Left > Right; }
};

inline TextBox TextOf(const TWPVirtPageLine& l)
{
    TextBox box;
    const TParagraph& par = *l.Paragraph;
    const TWPLineRecord& r = par.Lines()[size_t(l.LineNr)];
    int32_t x = l.X + l.TextX;
    for (int32_t k = r.Start; k < r.Start + r.Length && k < par.CharCount(); ++k) {
        const TWPCharLayout& c = par.CharLayout()[size_t(k)];
        x += c.Distance;
        if (par.Text()[size_t(k)] <= 32 || c.Width == 0) continue;
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x + c.Width);
    }
    box.Bottom = l.Y + l.Height;
    box.Top = box.Bottom - r.Height;
    return box;
}

// No text of any line of any page lies under a picture that text flows round.
inline ::testing::AssertionResult NoTextUnderPictures(LayoutDoc& d)
{
    for (int32_t k = 0; k < d.PageCount(); ++k) {
        const TWPVirtPage& page = d.Page(k);
        for (int32_t i = 0; i < page.LineCount; ++i) {
            const TWPVirtPageLine& l = page.Lines[size_t(i)];
            if (!l.Paragraph || (l.Flags & (wpvl::Frame | wpvl::Repeated)) || l.LineNr >= l.Paragraph->LineCount())
                continue;
            const TextBox t = TextOf(l);
            if (t.Empty()) continue;
            for (const auto& im : page.Images) {
                if (t.Left < im->X + im->Width && t.Right > im->X && t.Top < im->Y + im->Height && t.Bottom > im->Y) {
                    std::u16string text;
                    const TWPLineRecord& r = l.Paragraph->Lines()[size_t(l.LineNr)];
                    l.Paragraph->CopyText(r.Start, r.Length, text);
                    return ::testing::AssertionFailure()
                        << "page " << k << " line " << l.LineNr << " \"" << Utf16ToUtf8(text) << "\" at " << t.Left
                        << "," << t.Top << " " << t.Right << "," << t.Bottom << " under the picture at " << im->X
                        << "," << im->Y << " " << im->Width << "x" << im->Height << " wrap " << int(im->WrapFlags);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// No line of the paragraph ends inside a word: for a paragraph whose words are all narrower than
// its frame, where a line below always has room for them.
inline ::testing::AssertionResult NoWordCut(const TParagraph& par)
{
    const std::u16string_view text = par.Text();
    for (size_t j = 0; j + 1 < par.Lines().size(); ++j) {
        const int32_t end = par.Lines()[j].Start + par.Lines()[j].Length;
        if (end <= 0 || end >= par.CharCount()) continue;
        if (WordCharacter(text[size_t(end - 1)]) && WordCharacter(text[size_t(end)])) {
            int32_t a = end, b = end;
            while (a > 0 && WordCharacter(text[size_t(a - 1)])) --a;
            while (b < par.CharCount() && WordCharacter(text[size_t(b)])) ++b;
            return ::testing::AssertionFailure() << "line " << j << " ends inside \""
                                                 << Utf16ToUtf8(std::u16string(text.substr(size_t(a), size_t(b - a))))
                                                 << "\" at " << end - a;
        }
    }
    return ::testing::AssertionSuccess();
}

// Every character of the paragraph stands in one of its lines.
inline ::testing::AssertionResult AllTextLaidOut(const TParagraph& par)
{
    int32_t at = 0;
    for (const TWPLineRecord& r : par.Lines()) {
        if (r.Start != at) return ::testing::AssertionFailure() << "a line starts at " << r.Start << ", not " << at;
        at += r.Length;
    }
    if (at != par.CharCount()) return ::testing::AssertionFailure() << at << " of " << par.CharCount() << " laid out";
    return ::testing::AssertionSuccess();
}

}  // namespace ov::test
