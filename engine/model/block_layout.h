// The narrow interface through which a text block reaches its laid-out pages and the layout
// that fills them (reformat, pages, header and footer heights), which lives above the model
// and registers itself here; and the document's layout settings that the layout reads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPVirtPage;  // engine/layout: only handed through as a pointer

// The document's format options (FormatOptions), by bit number.
enum TWPFormatOption : uint8_t {
    wpDisableAutosizeTables = 0,
    wpNoMinimumCellPadding,
    wpfDontBreakTables,
    wpfDontBreakTableRows,
    wpDontClipCells,
    wpfIgnoreMinimumRowheight,
    wpfIgnoreMaximumRowheight,
    wpTableRowIndicator,
    wpfIgnoreKeep,
    wpfIgnoreKeepN,
    wpfKeepOutlineWithNext,
    wpfAvoidWidows,
    wpfAvoidOrphans,
    wpfCenterOnPageVert,
    wpfHangingIndentWithTab,
    wpfDontTabToIndentFirst,
    wpJustifySoftLinebreaks,
    wpJustifyHardLinebreaks,
    wpUseHyphenation,
    wpFooterMinimumDistanceToText,
    wpShowBookmarkCodes,
    wpShowHyperlinkCodes,
    wpShowSPANCodes,
    wpShowInvisibleText,
    wpfHideEmptyParElements,
    wpfXMLOutlineMode,
    wpWriteRightToLeft,
    wpAutoWriteRightToLeft,
    wpUseAbsoluteFontHeight,
    wpfAlwaysFormatWithScreenRes,
    wpDisableSpeedReformat,
    wpDontAdjustFloatingImagePosition,
};

// Which pages get the header and footer (the print parameters' mode).
enum TWPPrintHeaderFooter : uint8_t {
    wprNever = 0,
    wprOnAllPages,
    wprNotOnFirstPage,
    wprOnlyOnFirstPage,
    wprUseOnlyALLPAGEStext,
    wprNotOnFirstAndLastPages,
    wprNotOnLastPage,
};

// Asks for the hyphenation points of a word: the block, the paragraph, the first character
// of the word and its length. Offsets (from the word's start, after which a hyphen may
// stand) go into a container of fixed capacity; the callback adds at most Capacity.
struct TWPHyphenPoints {
    static constexpr int32_t Capacity = 64;
    int32_t Count = 0;
    uint8_t Offsets[Capacity] = {};
    void Add(int32_t offset)
    {
        if (Count < Capacity && offset >= 0 && offset < 256) Offsets[Count++] = uint8_t(offset);
    }
};
using TWPHyphenateEvent = std::function<void(TWPRTFDataBlock& block, TParagraph& par, int32_t start, int32_t length,
                                             TWPHyphenPoints& points)>;

// What the layout reads and keeps of a document beside its blocks.
struct TWPDocumentLayout {
    uint32_t FormatOptions = 0;
    // Update bracket: nothing is laid out while it is above 0.
    int32_t UpdateLevel = 0;
    // Set by typed input, cleared when a reader runs.
    bool Typing = false;
    bool PartialReformatRunning = false;
    // The section current while laying out and the page its numbering restarted at.
    int32_t CurrentSectionID = 0;
    int32_t SectionRestartPage = 0;
    // Lines of the next paragraph kept with an outline heading.
    int32_t OutlineKeepLines = 2;
    // Characters per line when a paragraph gives none (0: no limit).
    int32_t MaxCharsPerLine = 0;
    TWPPrintHeaderFooter PrintHeaderFooter = wprOnAllPages;
    // The number of the document's first page.
    int32_t FirstPageNumber = 1;
    // Scale of all font heights, percent.
    int32_t Resizing = 100;
    // A document header may serve a section that has headers of its own.
    bool AllowDocumentHeaderInSections = false;
    TWPHyphenateEvent OnHyphenate;

    bool Has(TWPFormatOption option) const { return (FormatOptions >> option) & 1u; }
};

// Where a block's pages and measured heights are kept; made and read by the layout.
class IWPBlockPageStore {
public:
    virtual ~IWPBlockPageStore() = default;
};

// A laid-out page's size and margins, in twips.
struct TWPPageMetrics {
    int32_t PageWidth = 0, PageHeight = 0;
    int32_t LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
};

class IWPBlockLayout {
public:
    virtual ~IWPBlockLayout() = default;
    // Lays the block out: all of it for -1, -1, else the pages startPage .. stopPage.
    virtual void Reformat(TWPRTFDataBlock& block, int32_t startPage, int32_t stopPage) = 0;
    // The page at index, made when missing (a header's or footer's one scratch page).
    virtual TWPVirtPage* GetPage(TWPRTFDataBlock& block, int32_t index) = 0;
    // Gives a page its size, margins and header and footer; pageNumber is 1-based.
    virtual void InitPage(TWPRTFDataBlock& block, TWPVirtPage& page, int32_t pageNumber) = 0;
    // The height the block needs on a page of this setup (twips) at these resolutions.
    virtual int32_t MeasureHeight(TWPRTFDataBlock& block, bool ignoreTrailingEmpty, int32_t resX, int32_t resY,
                                  int32_t pageWidth, int32_t pageHeight, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom) = 0;
    // Number of laid-out pages of the block.
    virtual int32_t PageCount(const TWPRTFDataBlock& block) const = 0;
    // Whether the page holds a line record of the paragraph's line.
    virtual bool PageHasLine(const TWPRTFDataBlock& block, int32_t pageIndex, const TParagraph& par,
                             int32_t line) const = 0;
    // The size and margins of a laid-out page in twips; False when the block has no such page.
    virtual bool PageMetrics(const TWPRTFDataBlock& /*block*/, int32_t /*pageIndex*/, TWPPageMetrics& /*metrics*/) const
    {
        return false;
    }
};

// The layout that blocks use; set once by the layout library (nil: none, nothing is laid out).
void SetBlockLayout(IWPBlockLayout* layout);
IWPBlockLayout* BlockLayout();

}  // namespace ov
