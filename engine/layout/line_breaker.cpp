// The text branch of the reformat: a paragraph's measured characters cut into lines, with
// tabs, break opportunities, hyphenation, alignment, floating images and empty paragraphs.
#include <algorithm>
#include <climits>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/reformat_run.h"
#include "engine/layout/virt_page.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"

namespace ov {

namespace {

constexpr int kStateNoText = 27;
constexpr int kStateNoHyphenation = 22;
constexpr int kStateWrapsImage = 29;
constexpr int kStateHyphenated = 30;
// The attribute-word bit of a hyphenation point that the word check found.
constexpr uint32_t kAttrHyphenPoint = 1u << 24;

uint16_t Clamp16(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

// The lines [from, to) follow one another from character start to character end, each with
// characters of its own.
bool LinesTile(const std::vector<TWPLineRecord>& lines, size_t from, size_t to, int32_t start, int32_t end)
{
    for (size_t j = from; j < to; ++j) {
        if (lines[j].Start != start || lines[j].Length <= 0) return false;
        start += lines[j].Length;
    }
    return start == end;
}

}  // namespace

int32_t TWPReformatRun::TabWidth(TParagraph& par, const Metrics& m, int32_t i, int32_t x, int32_t frameLeft,
                                 int32_t rightLimit, int32_t lineStartBase, bool firstTab, bool& breakable)
{
    breakable = true;
    const int32_t textLeft = frameLeft + m.Pad[0];
    TTabKind kind = tkLeft;
    int32_t pos = 0, own = 0;
    const bool hanging = doc_.Layout.Has(wpfHangingIndentWithTab);
    if (!doc_.Layout.Has(wpfDontTabToIndentFirst) && par.GetOwnAttr(WPAT::IndentFirst, own) &&
        ((i == 0 && (firstTab || hanging)) || x < lineStartBase + m.IndentFirst) && x < lineStartBase) {
        const int32_t r = par.FindNextTab(MulDiv(x + 2 - textLeft, 1440, xRes_), INT_MAX / 2, 0, kind, pos);
        const int32_t stop = textLeft + MulDiv(pos, xRes_, 1440);
        if (r >= 0 && stop > x && stop < lineStartBase) return stop - x;
        return std::max(0, lineStartBase - x);
    }
    TWPRTFSectionProps* section = doc_.GetSectionProps(doc_.Layout.CurrentSectionID);
    const int32_t defaultTab = section ? section->DefaultTabstop() : doc_.Header().DefaultTabstop();
    const int32_t limitTw = MulDiv(rightLimit - textLeft, 1440, xRes_);
    const int32_t r = par.FindNextTab(MulDiv(x + 2 - textLeft, 1440, xRes_), limitTw, defaultTab, kind, pos);
    if (r < 0 || (pos >= limitTw && kind != tkRight)) return 0;
    const int32_t stop = std::min(textLeft + MulDiv(pos, xRes_, 1440), rightLimit - 1);
    if (kind == tkLeft) return std::max(0, stop - x);
    const char16_t decimal = DecimalCharacter();
    int32_t sum = 0, upToSpace = -1;
    const std::u16string_view text = par.Text();
    for (int32_t j = i + 1; j < par.CharCount(); ++j) {
        const char16_t c = text[size_t(j)];
        if (c == 9 || c == 10 || (kind == tkDecimal && c == decimal)) break;
        if (c == u' ') upToSpace = sum;
        sum += par.CharLayout()[size_t(j)].Width;
    }
    if (kind == tkCenter) {
        sum /= 2;
        if (upToSpace > 0) upToSpace /= 2;
    }
    breakable = sum == 0;
    // Text that would pass the stop is aligned up to its last space, the rest goes on to the
    // next line.
    if (stop - x - sum < 0 && upToSpace > 0 && stop - x - upToSpace > 0) return stop - x - upToSpace;
    return std::max(0, stop - x - sum);
}

void TWPReformatRun::LayoutLines(TParagraph& par, TWPLayoutState& st, const Metrics& m, int32_t alignment,
                                 bool continuesBox, int32_t forcedBreakAt, int32_t fromLine)
{
    const int32_t count = par.CharCount();
    // A partial run compares the new line breaks of a top-level paragraph with its old ones,
    // those the old pages show. A paragraph a keep rule takes back and lays out again still
    // compares with them: the lines of its first try are this run's own, and taken for old
    // they would join the old pages to a paragraph of another line count.
    if (stopInsideParagraphs_ && body_ && !par.Parent() && stopPage_ >= 0) {
        if (&par != oldLinesPar_) {
            oldLines_.clear();
            oldLinesPar_ = &par;
            if (laidByRun_.insert(&par).second && !par.Lines().empty()) {
                oldLines_ = par.Lines();
                oldChars_ = oldLines_.back().Start + oldLines_.back().Length;
            }
        }
    } else {
        oldLines_.clear();
        oldLinesPar_ = nullptr;
    }
    // The breaks a paragraph split off another had there (TWPRTFEnginePaint::SplitOffLines),
    // taken once: a paragraph a keep rule lays out again breaks its lines anew.
    std::vector<TWPLineRecord> breaks;
    size_t nextBreak = 0;
    if (&par == engine_.SplitOffLines) {
        engine_.SplitOffLines = nullptr;
        if (fromLine == 0 && forcedBreakAt < 0 && !par.HasObjects() && !doc_.Layout.Has(wpUseHyphenation))
            breaks = par.Lines();
    }
    int32_t resumeAt = 0;
    if (ResumesAt(par, fromLine)) {
        resumeAt = par.Lines()[size_t(fromLine)].Start;
        par.MutableLines().resize(size_t(fromLine));
    } else {
        fromLine = 0;
        par.ClearLines();
        par.ExcludeState(kStateWrapsImage);
        par.ExcludeState(kStateHyphenated);
    }
    // Taken once: the layout part exists from here on and stays for the paragraph's life.
    TWPCharLayouts& charLayout = par.MutableCharLayout();
    std::vector<TWPLineRecord>& lines = par.MutableLines();
    const int32_t frameLeft = ColumnLeft(st) + st.X;
    const int32_t frameWidth = st.Width;
    const int32_t rightLimitBase = frameLeft + frameWidth - m.Pad[2] - m.IndentRight;
    const int32_t lineStartBase = frameLeft + m.Pad[0] + m.IndentLeft;
    const int32_t firstExtra = (m.Numbered && m.IndentFirst <= 0) ? 0 : m.IndentFirst;
    const int32_t topPadding = continuesBox ? 0 : m.Pad[1];
    const bool outline = doc_.Layout.Has(wpfXMLOutlineMode);
    auto spaceBefore = [&]() {
        const bool top = st.Y == 0 && st.PendingSpace == 0 && Page(st).LineCount == 0;
        if (top && st.PageIndex > 0 && !doc_.HasFormatOptionEx(wpDontIgnoreSpacebeforeOnTopOfPage)) return 0;
        return m.SpaceBefore;
    };
    auto fits = [&](int32_t height) {
        return ColumnTop(st) + st.Y + height + st.BottomReserve <= ColumnBottom(st) || st.Y == 0 ||
            st.BottomReserve < -99000;
    };

    if (count == 0 || par.HasOwnState(kStateNoText)) {
        ++st.LineCounter;
        int32_t h = par.DefaultExtent();
        if (doc_.Layout.Has(wpfHideEmptyParElements) && par.HasChildren()) h = 0;
        int32_t sb = spaceBefore() + topPadding;
        if (!fits(st.PendingSpace + sb + h)) {
            NewPage(st);
            if (stop_) return;
            sb = spaceBefore() + topPadding;
        }
        lines.assign(1, TWPLineRecord());
        lines[0].AvailWidth = std::max(0, rightLimitBase - lineStartBase - firstExtra);
        int32_t textX = m.Pad[0] + m.IndentLeft + firstExtra;
        if (alignment == 2)
            textX = frameWidth;
        else if (alignment == 1)
            textX = frameWidth / 2;
        parStarted_ = true;
        FinishLine(par, st, m, 0, 0, 0, frameLeft, textX, frameWidth, sb, m.Pad[3], h == 0 ? wpvl::EmptyPar : 0, true,
                   h);
        st.PendingSpace = m.SpaceAfter;
        // Its one line is laid out as a text line is: a paint that still saw the lines invalid
        // would ask for a reformat that never changes them, and so again on every paint.
        par.ExcludeState(wpps::LinesInvalid);
        return;
    }

    const std::u16string_view text = par.Text();
    TWPCharAttrWalk words(par);
    const bool useHyphenation = doc_.Layout.Has(wpUseHyphenation) && !par.HasOwnState(kStateNoHyphenation);
    int32_t maxChars = par.GetOwnAttrDef(WPAT::paresK, 0);
    if (maxChars <= 0) maxChars = doc_.Layout.MaxCharsPerLine;
    const bool noWrap = doc_.HasFormatOptionEx(wpAllow_WPAT_NoWrap) && par.GetAttrDef(WPAT::NoWrap, 0) != 0;
    uint16_t pair = par.PairState;
    const int32_t need = std::max(1, xRes_ / 10);
    const int32_t textWidth = rightLimitBase - (frameLeft + m.Pad[0]);
    // The size of an inline object, written into its layout record; every object is sized
    // before the first line so that what a tab sees ahead of it never comes from an earlier
    // layout.
    auto sizeObject = [&](int32_t j, TWPTextObj& obj, int32_t x, int32_t rightLimit) {
        TWPCharLayout& cl = charLayout[size_t(j)];
        const int32_t colHeight = Page(st).Columns[0].Height;
        int32_t ow = cl.Width, oh = cl.Height;
        if (obj.ObjType == wpobjTextObject || obj.ObjType == wpobjReference) {
            TWPTextObj* paintObject = &obj;
            bool handled = false;
            std::u16string fieldText;
            ow = oh = 0;
            engine_.GetTextObjectText(par, j, st.PageIndex, &Page(st), ow, oh, paintObject, nullptr,
                                      doc_.Layout.CurrentSectionID, handled, fieldText);
            if (oh == 0) oh = cl.Height;
        } else if (obj.ObjType == wpobjImage) {
            ow = MulDiv(obj.Width(), xRes_, 1440);
            oh = MulDiv(obj.Height(), yRes_, 1440);
        }
        if (obj.ObjType == wpobjHorizontalLine) {
            ow = std::max(0, rightLimit - x);
            oh = std::max(oh, 3);
        }
        if (ow >= textWidth - pixelUnit_ || oh >= colHeight - pixelUnit_) {
            if (obj.ObjType == wpobjHorizontalLine) {
                ow = std::max(0, textWidth - 2 * pixelUnit_);
            } else if (ow > 0 && oh > 0) {
                ScaleToFit(ow, oh, std::max(1, textWidth - pixelUnit_), std::max(1, colHeight - pixelUnit_));
            }
            oh = std::max(oh, 3);
        }
        cl.Width = Clamp16(std::max(0, ow));
        cl.Height = Clamp16(oh);
        // A picture in the line stands on the baseline: all of it lies above.
        if (obj.ObjType == wpobjImage) cl.Ascent = cl.Height;
        return int32_t(cl.Width);
    };
    // Asked once: the per-character loop below runs over megabytes in a long paragraph.
    const bool hasObjects = par.HasObjects();
    bool hasFloating = false;
    if (hasObjects) {
        for (int32_t j = 0; j < count; ++j) {
            if (par.GetObjIndex(j) == 0) continue;
            auto* obj = dynamic_cast<TWPTextObj*>(par.ObjectAt(j));
            if (!obj) continue;
            if (obj->Mode & (wpobjmode::RelativeToPar | wpobjmode::RelativeToPage)) {
                hasFloating = true;
                charLayout[size_t(j)].Width = charLayout[size_t(j)].Height = 0;
            } else {
                sizeObject(j, *obj, lineStartBase, rightLimitBase);
            }
        }
    }
    int32_t i = resumeAt, lineNr = fromLine;
    int32_t pairAt = 0;  // the characters `pair` has taken in
    // A floating object stands beside the top of its paragraph on the page of its anchoring
    // line: the y of the paragraph's first line on that page.
    int32_t topPage = -1, parTop = 0;
    auto paragraphTop = [&] {
        if (topPage != st.PageIndex) {
            topPage = st.PageIndex;
            parTop = ColumnTop(st) + st.Y;
        }
        return parTop;
    };
    // The floating objects this call has placed. The line that anchors one is broken again once
    // the object stands on the page, and so are the paragraph's lines above it on that page: no
    // text of the paragraph lies under it.
    std::vector<const TWPTextObj*> placed;
    // Where the paragraph's first line on the current page began, to lay the page's lines out
    // again round an object placed further down.
    struct PageStart {
        int32_t Page = -1, Char = 0, Line = 0, SpaceAbove = 0, PairAt = 0;
        uint16_t Pair = 0;
        Snapshot Run;
    } pageStart;
    // The free stretch of a line beside the page's images from left to right, its text from top
    // to top + height; false where no text may stand.
    auto freeStretch = [&](int32_t top, int32_t height, int32_t& left, int32_t& right) {
        int32_t xx = left;
        const int32_t r = Page(st).FindFreeLeft(left, xx, right, top, need, height);
        if (r == 2) return false;
        if (r == 3) left = xx;
        int32_t end = left;  // in: where the line starts; out: where it must end
        if (Page(st).FindFreeRight(end, right, top, height) == 3 && end > left) right = end;
        return true;
    };
    bool rebreak = false;
    // The space above the line's text, and the height of its text that images are looked for
    // beside (a line that turns out taller is broken again beside what its height reaches).
    int32_t sb = 0, band = 0;
    while (i < count && !stop_) {
        const bool first = lineNr == 0;
        if (!std::exchange(rebreak, false)) {
            ++st.LineCounter;
            if (forcedBreakAt > 0 && i == forcedBreakAt) NewPage(st);
            sb = first ? spaceBefore() + topPadding : 0;
            band = par.DefaultExtent();
        }
        if (!fits(st.PendingSpace + sb + par.DefaultExtent())) {
            NewPage(st);
            if (stop_) break;
            if (first) sb = spaceBefore() + topPadding;
        }
        int32_t x0 = lineStartBase + (first ? firstExtra : 0);
        int32_t rightLimit = rightLimitBase;
        if (first) x0 += AutomaticDecimalShift(par, frameLeft + m.Pad[0], x0, rightLimit);
        const int32_t plainStart = x0;
        // Text round floating images.
        if (Page(st).ImageCount() > 0) {
            for (int guard = 0; guard < 10000 && !stop_; ++guard) {
                const int32_t top = ColumnTop(st) + st.Y + st.PendingSpace + sb;
                int32_t left = x0, right = rightLimit;
                if (!freeStretch(top, band, left, right)) {
                    st.Y += std::max(1, yRes_ / 16);
                    if (!fits(st.PendingSpace + sb + par.DefaultExtent())) {
                        NewPage(st);
                        if (first) sb = spaceBefore() + topPadding;
                    }
                    continue;
                }
                x0 = left;
                if (right < rightLimit) {
                    par.IncludeState(kStateWrapsImage);
                    rightLimit = right;
                }
                break;
            }
            if (stop_) break;
        }
        const bool besideImage = x0 != plainStart || rightLimit != rightLimitBase;
        // The links and fields open where the line begins: those the characters before it
        // opened and did not close (a paragraph resumed at a later line counts its earlier
        // ones too), never one the last line's look past its break saw end.
        for (; par.HasObjects() && pairAt < i; ++pairAt) {
            if (par.GetObjIndex(pairAt) == 0) continue;
            const auto* obj = dynamic_cast<const TWPTextObj*>(par.ObjectAt(pairAt));
            if (obj && !(obj->Mode & (wpobjmode::RelativeToPar | wpobjmode::RelativeToPage)))
                obj->UpdatePairStateBits(pair, true, true);
        }
        uint32_t flags = 0;
        if (pair & 32) flags |= wpvl::InMergeField;
        if (pair & 8) flags |= wpvl::InHyperlink;
        if (pair & 128) flags |= wpvl::InBookmark;
        if (pair & 64) flags |= wpvl::InProtected;

        int32_t x = x0, j = i, end = -1;
        int32_t lastBreak = -1;
        bool lastHyphenPoint = false, lastHard = false, hyphenEnd = false, lfEnd = false, overflow = false;
        bool cut = false;  // the line ends inside a word that does not fit
        bool firstTab = true;
        std::vector<std::pair<int32_t, int32_t>> floating;  // character and x of floating objects
        // A line after the first that starts where an old break started one, beside no floating
        // object, is that old line: the same characters in a frame of the same width, with the
        // widths and distances its last layout gave them.
        const TWPLineRecord* again = nullptr;
        if (!breaks.empty() && !first && Page(st).ImageCount() == 0 && rightLimit == rightLimitBase) {
            while (nextBreak < breaks.size() && breaks[nextBreak].Start < i) ++nextBreak;
            if (nextBreak < breaks.size() && breaks[nextBreak].Start == i && breaks[nextBreak].Length > 0 &&
                breaks[nextBreak].Length <= count - i)
                again = &breaks[nextBreak];
        }
        if (again) {
            end = i + again->Length;
            j = count;
        }
        while (!again && j < count) {
            const char16_t c = text[size_t(j)];
            TWPCharLayout& cl = charLayout[size_t(j)];
            int32_t w = cl.Width;
            if (hasObjects && par.GetObjIndex(j) != 0) {
                if (auto* obj = dynamic_cast<TWPTextObj*>(par.ObjectAt(j))) {
                    if (!(obj->Mode & (wpobjmode::RelativeToPar | wpobjmode::RelativeToPage))) {
                        w = sizeObject(j, *obj, x, rightLimit);
                    } else {
                        // A floating object takes no room in its line.
                        w = 0;
                        cl.Width = 0;
                        cl.Height = 0;
                        // Placed once the line's page is known (a line that does not fit moves on).
                        floating.emplace_back(j, x);
                    }
                }
            }
            bool breakableTab = false;
            if (c == 9) {
                w = TabWidth(par, m, j, x, frameLeft, rightLimit, x0, firstTab, breakableTab);
                cl.Width = Clamp16(w);
                firstTab = false;
            }
            if (maxChars > 0 && j - i >= maxChars && c != 32) {
                end = j;
                break;
            }
            if (forcedBreakAt > i && j == forcedBreakAt) {
                end = j;
                break;
            }
            if (j > i && c != 32 && c != 10 && !noWrap && x + w > rightLimit) {
                overflow = true;
                // Hyphenation of the word that does not fit.
                const int32_t wordStart = lastBreak >= i ? lastBreak + 1 : i;
                if (useHyphenation && !lastHyphenPoint && !lastHard) {
                    int32_t wordEnd = wordStart;
                    while (wordEnd < count && text[size_t(wordEnd)] > 32 && !IsWordDelimiterChar(text[size_t(wordEnd)]))
                        ++wordEnd;
                    const int32_t length = std::max(j + 1, wordEnd) - wordStart;
                    TWPHyphenPoints points;
                    if (doc_.Layout.OnHyphenate) doc_.Layout.OnHyphenate(block_, par, wordStart, length, points);
                    // Without the callback's points, those the word check stored: a character
                    // marked with the hyphenation bit may be followed by a hyphen.
                    if (points.Count == 0)
                        for (int32_t k = 0; k + 1 < length; ++k)
                            if (par.CharAttrAt(wordStart + k) & kAttrHyphenPoint) points.Add(k + 1);
                    int32_t xw = x0;
                    for (int32_t k = i; k < wordStart; ++k) xw += charLayout[size_t(k)].Width;
                    const int32_t hyphen = int32_t(int64_t(par.GetFontSizeAt(wordStart)) * xRes_ / 14400);
                    int32_t previous = 0;
                    std::vector<int32_t> valid;
                    for (int32_t n = 0; n < points.Count; ++n) {
                        const int32_t k = points.Offsets[n];
                        if (k <= previous || k >= length || wordStart + k > j) continue;  // outside or not ascending
                        previous = k;
                        valid.push_back(k);
                    }
                    for (auto it = valid.rbegin(); it != valid.rend(); ++it) {
                        int32_t part = 0;
                        for (int32_t k = wordStart; k < wordStart + *it; ++k) part += charLayout[size_t(k)].Width;
                        if (xw + part + hyphen <= rightLimit) {
                            end = wordStart + *it;
                            hyphenEnd = true;
                            break;
                        }
                    }
                }
                if (end < 0) {
                    if (lastBreak >= i) {
                        end = lastBreak + 1;
                        hyphenEnd = lastHyphenPoint;
                    } else {
                        end = j;
                        cut = true;
                    }
                }
                break;
            }
            x += w;
            if (c == 10) {
                end = j + 1;
                lfEnd = true;
                break;
            }
            const char16_t next = j + 1 < count ? text[size_t(j + 1)] : 0;
            if (c == 32 || (c == 9 && breakableTab)) {
                lastBreak = j;
                lastHard = lastHyphenPoint = false;
            } else if ((c == u'-' || c == u'+') && next != u'-' && next != u'+') {
                lastBreak = j;
                lastHard = true;
                lastHyphenPoint = false;
            } else if (useHyphenation && j < count - 1 && (words.At(j) & (1u << 24))) {
                lastBreak = j;
                lastHyphenPoint = true;
                lastHard = false;
            } else if (lastHard && c < 256 && c != 9 && IsWordDelimiterChar(c)) {
                lastHard = false;
            }
            ++j;
        }
        if (end < 0) end = j;
        if (end <= i) end = i + 1;
        // Where the line's text ends, its trailing blanks left out.
        auto textEnd = [&] {
            int32_t last = end;
            while (last > i && text[size_t(last - 1)] <= 32) --last;
            int32_t at = x0;
            for (int32_t k = i; k < last; ++k) at += charLayout[size_t(k)].Width;
            return at;
        };
        if (besideImage && (cut || textEnd() > rightLimit)) {
            // A word too long for the room beside an image is not cut there, nor laid under the
            // image: the line goes below the images that narrow it, where it has more room.
            const int32_t top = ColumnTop(st) + st.Y + st.PendingSpace + sb;
            int32_t below = INT_MAX;
            for (const auto& im : Page(st).Images)
                if ((im->WrapFlags & (wpwrap::TextLeft | wpwrap::TextRight)) && top + band >= im->Y &&
                    top < im->Y + im->Height)
                    below = std::min(below, im->Y + im->Height);
            if (below != INT_MAX) {
                st.Y += below - top;
                rebreak = true;
                continue;
            }
        }
        const bool lastLine = end >= count;

        TWPLineRecord record;
        record.Start = i;
        record.Length = end - i;
        record.AvailWidth = again ? again->AvailWidth : overflow ? 0 : std::max(0, rightLimit - x0);
        lines.push_back(record);

        // Distances and alignment.
        if (!again)
            for (int32_t k = i; k < end; ++k)
                charLayout[size_t(k)].Distance = k == i ? 0 : charLayout[size_t(k - 1)].Width;
        const int32_t hyphenWidth = hyphenEnd ? int32_t(int64_t(par.GetFontSizeAt(end - 1)) * xRes_ / 14400) : 0;
        if (!again && !outline && alignment != 0) {
            int32_t trimEnd = end;
            while (trimEnd > i && text[size_t(trimEnd - 1)] >= 9 && text[size_t(trimEnd - 1)] <= 32) --trimEnd;
            int32_t used = hyphenWidth;
            for (int32_t k = i; k < trimEnd; ++k) used += charLayout[size_t(k)].Width;
            const int32_t free = rightLimit - x0 - used;
            if (alignment == 1 && free > 0) {
                charLayout[size_t(i)].Distance = Clamp16(charLayout[size_t(i)].Distance + free / 2);
            } else if (alignment == 2 && free > 0) {
                charLayout[size_t(i)].Distance = Clamp16(charLayout[size_t(i)].Distance + free);
            } else if (alignment == 3 && free > 0 && !(lfEnd && !doc_.Layout.Has(wpJustifySoftLinebreaks)) &&
                       !(lastLine && !lfEnd && !doc_.Layout.Has(wpJustifyHardLinebreaks))) {
                int32_t from = i;
                for (int32_t k = i; k < trimEnd; ++k)
                    if (text[size_t(k)] == 9) from = k + 1;
                int32_t spaces = 0;
                for (int32_t k = from; k < trimEnd; ++k)
                    if (text[size_t(k)] == 32) ++spaces;
                if (spaces > 0) {
                    int32_t n = 0;
                    for (int32_t k = from; k < trimEnd; ++k) {
                        if (text[size_t(k)] != 32 || k + 1 >= end) continue;
                        const int32_t share = free / spaces + (n < free % spaces ? 1 : 0);
                        ++n;
                        charLayout[size_t(k + 1)].Distance = Clamp16(charLayout[size_t(k + 1)].Distance + share);
                    }
                }
            }
        }
        if (hyphenEnd) {
            flags |= wpvl::Hyphen;
            par.IncludeState(kStateHyphenated);
        }
        // A line taller than its first character asked for may not fit after all.
        const LineExtent natural = NaturalLineHeight(par, i, end);
        if (!fits(st.PendingSpace + sb + natural.Height)) {
            NewPage(st);
            if (stop_) break;
            if (first) sb = spaceBefore() + topPadding;
            // Broken beside the images of the page it left: broken again beside those of this one.
            if (Page(st).ImageCount() > 0) {
                lines.pop_back();
                rebreak = true;
                continue;
            }
        }
        if (Page(st).ImageCount() > 0 && natural.Height > band) {
            // Its text may reach beside an image the line's default height does not.
            const int32_t top = ColumnTop(st) + st.Y + st.PendingSpace + sb;
            int32_t left = plainStart, right = rightLimitBase;
            if (!freeStretch(top, natural.Height, left, right) || left != x0 || right != rightLimit) {
                band = natural.Height;
                lines.pop_back();
                rebreak = true;
                continue;
            }
        }
        // The floating objects the line anchors, placed once its page is known.
        bool placedNow = false, movedOn = false;
        for (const auto& [at, ax] : floating) {
            auto* obj = dynamic_cast<TWPTextObj*>(par.ObjectAt(at));
            if (at >= end || !obj || std::find(placed.begin(), placed.end(), obj) != placed.end()) continue;
            if (PushedOverText(*obj, st, paragraphTop())) {
                // Pushed up into the page, the object would lie over the text above its
                // paragraph: the line goes to the next page, and the object with it.
                NewPage(st);
                movedOn = true;
                break;
            }
            // In a table cell: the room of the cell's text, inside its paddings, below its top.
            const TRect cell(frameLeft + m.Pad[0], ColumnTop(st) + st.CellTop + m.Pad[1],
                             frameLeft + frameWidth - m.Pad[2], 0);
            PlaceFloating(*obj, Page(st), ax, paragraphTop(), frameLeft, frameWidth, lineStartBase, rightLimitBase,
                          st.CellTop >= 0 ? &cell : nullptr);
            placed.push_back(obj);
            placedNow = true;
        }
        if (movedOn) {
            if (stop_) break;
            if (first) sb = spaceBefore() + topPadding;
            lines.pop_back();
            rebreak = true;
            continue;
        }
        if (placedNow) {
            lines.pop_back();
            if (pageStart.Page == st.PageIndex && pageStart.Line < lineNr) {
                // The paragraph's lines on this page above the object are laid out again.
                pageStart.Run.Images = Page(st).ImageCount();
                RollBack(pageStart.Run, st);
                lines.resize(size_t(pageStart.Line));
                i = pageStart.Char;
                lineNr = pageStart.Line;
                sb = pageStart.SpaceAbove;
                pair = pageStart.Pair;
                pairAt = pageStart.PairAt;
                band = par.DefaultExtent();
            }
            rebreak = true;
            continue;
        }
        // Past the pages asked for, a line that begins a page as it did before ends the run.
        if (!oldLines_.empty() && st.PageIndex > stopPage_ && lineNr > 0 && Page(st).LineCount == 0 &&
            !MayBeTakenBack(par, st) && MeetsLastLayout(par, st, lineNr, i)) {
            // What the paragraph after this one counts before it, its old lines included.
            --st.LineCounter;
            stoppedAt_ = par.NextInTree();
            stoppedLines_ = st.LineCounter + (par.LineCount() - lineNr);
            break;
        }
        if (mayLeaveRest_ && lineNr > 0 && Page(st).LineCount == 0 && LeavesRestAt(par, st)) {
            // The rest waits in this one line, on the page it would begin: no kept page shows it,
            // so every question about it lays the steps out up to it first.
            lines.back().Length = count - i;
            lines.back().Page = st.PageIndex - restartPage_;
            leftRest_ = stop_ = true;
            break;
        }
        // The line's bookmarks are listed once its page is known, each with that page
        // (counted from the page numbering's restart, 0 the first): a page reference shows it.
        for (int32_t k = i; par.HasObjects() && k < end; ++k) {
            if (par.GetObjIndex(k) == 0) continue;
            const auto* obj = dynamic_cast<const TWPTextObj*>(par.ObjectAt(k));
            if (obj && obj->ObjType == wpobjBookmark && !obj->Name().empty() && !(obj->Mode & wpobjmode::ClosingTag))
                block_.NameLists(block_.ActiveNameList ^ 1).Add(obj->GetSafeName(), st.PageIndex - restartPage_);
        }
        paragraphTop();
        if (hasFloating && pageStart.Page != st.PageIndex) {
            pageStart.Page = st.PageIndex;
            pageStart.Char = i;
            pageStart.Line = lineNr;
            pageStart.SpaceAbove = sb;
            pageStart.Pair = pair;
            pageStart.PairAt = pairAt;
            pageStart.Run = TakeSnapshot(st);
        }
        parStarted_ = true;
        FinishLine(par, st, m, lineNr, i, end, frameLeft, x0 - frameLeft, frameWidth, sb, lastLine ? m.Pad[3] : 0,
                   flags, first, -1, &natural);
        i = end;
        ++lineNr;
    }
    st.PendingSpace = m.SpaceAfter;
    par.ExcludeState(wpps::LinesInvalid);
}

bool TWPReformatRun::ResumesAt(const TParagraph& par, int32_t line)
{
    return line > 0 && line < par.LineCount() && par.Lines()[size_t(line)].Start < par.CharCount() &&
        LinesTile(par.Lines(), 0, size_t(line), 0, par.Lines()[size_t(line)].Start);
}

bool TWPReformatRun::LeavesRestAt(const TParagraph& par, const TWPLayoutState& st)
{
    if (!body_ || stopPage_ < 0 || st.PageIndex <= stopPage_ + 1 || par.Parent() || par.HasObjects()) return false;
    // Only where a step can take the paragraph up again (the conditions of resuming a run at a
    // page inside a paragraph): the step starts at the page before the last kept one, and no
    // keep rule reaches into it.
    if (par.Lines()[0].Page + restartPage_ > st.PageIndex - 4) return false;
    if (par.GetAttrDef(WPAT::ParKeep, 0) || par.GetAttrDef(WPAT::ParKeepN, 0) || par.GetAttrDef(WPAT::ParIsOutline, 0))
        return false;
    if (par.Prev() && par.Prev()->GetAttrDef(WPAT::ParKeepN, 0) != 0) return false;
    // Only a long body is laid out in steps; asked once per run, when a paragraph first gets here.
    if (longBody_ < 0) longBody_ = LayoutItemsOf(block_) >= engine_.StepLayoutFromChars ? 1 : 0;
    return longBody_ == 1;
}

bool TWPReformatRun::MayBeTakenBack(const TParagraph& par, const TWPLayoutState& st) const
{
    if (par.Lines().empty()) return false;
    const TWPLineRecord& first = par.Lines()[0];
    const int32_t firstPage = first.Page + restartPage_;
    // A paragraph whose first line starts a page is not moved whole; its second-last line may
    // still be pulled over.
    return (takeBack_.Keep && first.PageLineNr != 1 && st.PageIndex > firstPage) ||
        (takeBack_.WidowsOrOrphans && st.PageIndex == firstPage + 1);
}

bool TWPReformatRun::MeetsLastLayout(TParagraph& par, const TWPLayoutState& st, int32_t lineNr, int32_t start)
{
    // Characters inserted or removed before the line move the old lines' starts all alike.
    const int32_t delta = par.CharCount() - oldChars_;
    if (size_t(lineNr) >= oldLines_.size() || oldLines_[size_t(lineNr)].Start + delta != start) return false;
    if (!pages_.InPlace || st.PageIndex < pages_.RunFrom) return false;
    const size_t k = size_t(st.PageIndex - pages_.RunFrom);
    if (k >= pages_.ReplacedPages.size()) return false;
    const TWPVirtPage& old = *pages_.ReplacedPages[k];
    // The old lines were laid out with the paragraph's default extent of then: a line without
    // characters of any height took it, and so did every page break.
    if (old.LineCount == 0 || old.Lines[0].Paragraph != &par || old.Lines[0].LineNr != lineNr ||
        old.Lines[0].Y != ColumnTop(st) + st.Y || old.Lines[0].Reserved != LaidExtent(par))
        return false;
    // Lines an edit emptied or cut short are no lines to take again: the old ones must cover the
    // rest of the text, each with characters of its own.
    if (!LinesTile(oldLines_, size_t(lineNr), oldLines_.size(), start - delta, par.CharCount() - delta)) return false;
    std::vector<TWPLineRecord>& lines = par.MutableLines();
    lines.resize(size_t(lineNr));
    for (size_t j = size_t(lineNr); j < oldLines_.size(); ++j) {
        lines.push_back(oldLines_[j]);
        lines.back().Start += delta;
    }
    stop_ = true;
    return true;
}

int32_t TWPReformatRun::AutomaticDecimalShift(TParagraph& par, int32_t textLeft, int32_t x0, int32_t rightLimit)
{
    // In a table cell whose only tab stop is a decimal one, a number typed without a tab is
    // moved so that its decimal character stands at the stop (a number without one ends
    // there).
    const bool inCell = par.HasOwnState(wpps::IsCell) || (par.Parent() && par.Parent()->HasOwnState(wpps::IsCell));
    if (!inCell || doc_.HasFormatOptionEx(wpfNoAutoDecTabInTable) || par.TabCount() != 1) return 0;
    int32_t pos = 0, colour = 0, fill = 0;
    TTabKind kind = tkLeft;
    par.GetTab(0, pos, colour, fill, kind);
    const std::u16string_view text = par.Text();
    if (kind != tkDecimal || text.empty() || text[0] == 9) return 0;
    const char16_t decimal = DecimalCharacter();
    int32_t end = 0, at = -1, lastMark = -1;
    while (end < par.CharCount() && text[size_t(end)] != 9 && text[size_t(end)] != 10) {
        if (text[size_t(end)] == decimal && at < 0) at = end;
        if (text[size_t(end)] == u',' || text[size_t(end)] == u'.') lastMark = end;
        ++end;
    }
    if (at < 0) at = lastMark >= 0 ? lastMark : end;
    int32_t before = 0;
    for (int32_t j = 0; j < at; ++j) before += par.CharLayout()[size_t(j)].Width;
    const int32_t stop = textLeft + MulDiv(pos, xRes_, 1440);
    const int32_t shift = stop - (x0 + before);
    return shift > 0 && x0 + shift < rightLimit ? shift : 0;
}

void TWPReformatRun::PlaceFloating(TWPTextObj& obj, TWPVirtPage& page, int32_t anchorX, int32_t parTop,
                                   int32_t frameLeft, int32_t frameWidth, int32_t textLeft, int32_t textRight,
                                   const TRect* cell)
{
    TWPVirtPageImage* image = nullptr;
    if (obj.Mode & wpobjmode::RelativeToPage) {
        const int32_t rx = MulDiv(obj.RelX(), xRes_, 1440), ry = MulDiv(obj.RelY(), yRes_, 1440);
        const int32_t rw = MulDiv(obj.Width(), xRes_, 1440), rh = MulDiv(obj.Height(), yRes_, 1440);
        image = page.GetImage(page.AddImageRect(&obj, rx, ry, rw, rh, 0));
        image->Anchor = anchorX;
        image->YOffset = parTop;
        image->Page = &page;
        image->WrapFlags = page.ClassifyImageWrap(obj, rx, rw);
        // A page's object stands beside the page's text area.
        textLeft = page.LeftPx;
        textRight = page.WidthPx - page.RightPx;
    } else if (!page.FindObjectImage(&obj)) {
        PlaceBesideFrame(obj, page, frameLeft, frameWidth);
        // A picture beside a paragraph of a table cell stays inside the cell, whatever its place
        // says (the row grows to hold it): hanging out, it would lie over the rows below and the
        // text after the table.
        image = page.GetImage(page.AddObjectImage(&obj, anchorX, parTop, cell));
    }
    // A line holds one stretch of text: text asked for on both sides of a picture, or on the
    // side the picture leaves, stands on the side the automatic wrap gives in the room of the
    // paragraph's text (a cell's, not the page's), and on none where both are too narrow.
    constexpr uint8_t kAutomatic = 0, kBothSides = 4;
    constexpr uint8_t kSides = wpwrap::TextLeft | wpwrap::TextRight | wpwrap::NoText;
    if (image && (obj.Wrap() == kBothSides || (obj.Wrap() == kAutomatic && !(obj.Mode & wpobjmode::RelativeToPage))) &&
        (image->WrapFlags & kSides))
        image->WrapFlags = uint8_t((image->WrapFlags & ~kSides) |
                                   TWPVirtPage::AutomaticWrap(image->X, image->Width, textLeft, textRight));
}

bool TWPReformatRun::PushedOverText(const TWPTextObj& obj, const TWPLayoutState& st, int32_t parTop)
{
    // Only an object beside a paragraph outside tables, that text keeps clear of, on a page that
    // shows something above it; a cell's row grows to hold its picture.
    TWPVirtPage& page = Page(st);
    if (!(obj.Mode & wpobjmode::RelativeToPar) || (obj.Mode & wpobjmode::RelativeToPage) || st.CellTop >= 0 ||
        page.LineCount == 0 || doc_.Layout.Has(wpDontAdjustFloatingImagePosition) || page.FindObjectImage(&obj))
        return false;
    constexpr uint8_t kSides = wpwrap::TextLeft | wpwrap::TextRight | wpwrap::NoText;
    if (!(page.ClassifyImageWrap(obj, 0, 0) & kSides)) return false;
    const int64_t bottom = int64_t(parTop) + MulDiv(obj.RelY(), yRes_, 1440) + MulDiv(obj.Height(), yRes_, 1440);
    return bottom > page.HeightPx;
}

void TWPReformatRun::PlaceBesideFrame(TWPTextObj& obj, const TWPVirtPage& page, int32_t frameLeft, int32_t frameWidth)
{
    // Objects anchored to a paragraph may be placed by their own bits instead of their RelX:
    // 0.2 cm outside the text area in the wider page margin, or right-aligned or centred in
    // the frame of their paragraph. RelX (twips from the page's left edge) follows.
    if (page.Columns.empty()) return;
    const int32_t gap = 113;  // 0.2 cm in twips
    const int32_t columnLeft = MulDiv(page.Columns[0].X, 1440, xRes_);
    const int32_t columnRight = MulDiv(page.Columns[0].X + page.Columns[0].Width, 1440, xRes_);
    const int32_t left = MulDiv(frameLeft, 1440, xRes_);
    const int32_t width = MulDiv(frameWidth, 1440, xRes_);
    if (obj.Mode & wpobjmode::ShapePos1)
        obj.SetRelX(page.RightMargin < page.LeftMargin ? columnLeft - obj.Width() - gap : columnRight + gap);
    else if (obj.Mode & wpobjmode::ShapePos2)
        obj.SetRelX(left + width - obj.Width());
    else if (obj.Mode & wpobjmode::ShapePos3)
        obj.SetRelX(left + (width - obj.Width()) / 2);
}

}  // namespace ov
