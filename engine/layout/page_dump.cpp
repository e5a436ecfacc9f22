/*
 * Turns laid-out pages into plain text, one record to a line, so that two layouts can be compared
 * as strings. DumpBlockPages chooses the pages, all of a body's or the one scratch page of another
 * kind of block, and DumpPage appends each page's placements, images and lines in stored order. A
 * block for which PeekPagesOf finds no pages gives an empty string.
 */
#include "engine/layout/page_dump.h"

#include <cstdio>

#include "engine/layout/block_pages.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// A null paragraph prints as "-", and the paragraph with index 3 as "p3".
std::string ParName(const TParagraph* p)
{
    return p ? "p" + std::to_string(p->IndexInBlock()) : "-";
}

}  // namespace

std::string DumpPage(const TWPVirtPage& page)
{
    std::string out;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "page %d nr %d px %dx%d margins %d,%d,%d,%d first %s forced %d\n",
                  page.PageNumber, page.PageNumber, page.WidthPx, page.HeightPx, page.LeftPx, page.TopPx, page.RightPx,
                  page.BottomPx, ParName(page.FirstParagraph).c_str(), page.ForcedBreak ? 1 : 0);
    out += buffer;
    for (int32_t i = 0; i < page.PlacementCount; ++i) {
        const TWPVirtPageBlockPlacement& p = page.Placements[size_t(i)];
        std::snprintf(buffer, sizeof buffer, "  placement %s %d,%d %dx%d\n", PagePropertyKindName(p.Block->Kind()), p.X,
                      p.Y, p.Width, p.Height);
        out += buffer;
    }
    for (const auto& im : page.Images) {
        std::snprintf(buffer, sizeof buffer, "  image %d,%d %dx%d wrap %d\n", im->X, im->Y, im->Width, im->Height,
                      int(im->WrapFlags));
        out += buffer;
    }
    for (int32_t i = 0; i < page.LineCount; ++i) {
        const TWPVirtPageLine& l = page.Lines[size_t(i)];
        std::u16string text;
        // A line number at or past LineCount() and a Frame record both print empty quotes, so the
        // paragraph's line records are not read past their end.
        if (l.Paragraph && l.LineNr < l.Paragraph->LineCount() && !(l.Flags & wpvl::Frame)) {
            const TWPLineRecord& r = l.Paragraph->Lines()[size_t(l.LineNr)];
            l.Paragraph->CopyText(r.Start, r.Length, text);
        }
        std::snprintf(buffer, sizeof buffer, "  line %s.%d y %d h %d x %d w %d tx %d sa %d ex %d flags 0x%x text \"",
                      ParName(l.Paragraph).c_str(), l.LineNr, l.Y, l.Height, l.X, l.Width, l.TextX, l.SpaceAbove,
                      l.Extra, l.Flags);
        out += buffer;
        // The text is appended directly because its length has no limit, while snprintf would cut
        // it at the 256 bytes of the buffer.
        out += Utf16ToUtf8(text);
        out += "\"\n";
    }
    return out;
}

std::string DumpBlockPages(TWPRTFDataBlock& block)
{
    std::string out;
    const TWPBlockPages* bp = PeekPagesOf(block);
    if (!bp) return out;
    if (block.Kind() == wpIsBody) {
        for (const auto& page : bp->Pages) out += DumpPage(*page);
    } else if (bp->Scratch) {
        out += DumpPage(*bp->Scratch);
    }
    return out;
}

}  // namespace ov
