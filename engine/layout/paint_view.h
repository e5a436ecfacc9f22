// What the painters read of the view: the view option bits and the cursor's selection.
#pragma once

#include <cstdint>

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;
class TWPTextObj;

// The view options the painters read, as bit values of ViewOptions (the model names their bit
// numbers; engine_basis.h and the model's cursor header cannot meet in one unit).
namespace wpview {
inline constexpr uint32_t ShowGridlines = 1u << 0, DisableHotStyles = 1u << 1, ShowCR = 1u << 2,
                          ShowCRButNotInCells = 1u << 3, ShowFF = 1u << 4, ShowNL = 1u << 5, ShowSPC = 1u << 6,
                          ShowHardSPC = 1u << 7, ShowTAB = 1u << 8, ShowParCalcNames = 1u << 9,
                          ShowParCalcCommands = 1u << 10, NoEndOfDocumentLine = 1u << 12, HideSelection = 1u << 13,
                          HideSelectionNonFocussed = 1u << 14, TraditionalMisspellMarkers = 1u << 16,
                          DisableMisspellMarkers = 1u << 17, ShowPageNRinGap = 1u << 18, DrawFineUnderlines = 1u << 19,
                          DontGrayHeaderFooterInLayout = 1u << 20, InfiniteTextArea = 1u << 21,
                          DontPaintPageFrame = 1u << 22, CenterPaintPages = 1u << 23, UseOwnDoubleBuffer = 1u << 24,
                          DrawPageMarginLines = 1u << 25, DontDrawSectionMarker = 1u << 26,
                          DrawHeaderFooterLines = 1u << 27, DontDrawObjectAnchors = 1u << 29;
}

// The cursor's selection as the painters see it: the paragraph and position of its start and
// of its end, in document order; false without a non-empty selection.
bool GetPaintSelection(TWPRTFDataCollection& doc, TParagraph*& from, int32_t& fromPos, TParagraph*& to, int32_t& toPos);
// The cursor's selected object (an image or shape shown with its handles); nil for none.
TWPTextObj* GetSelectedObject(TWPRTFDataCollection& doc);
// The cursor's hot-style range as the painter needs it for a paragraph: from and to (to
// exclusive, INT32_MAX: to the end) of the part of par painted in hover colours; false when no
// part of it is.
bool GetHotRangeOf(TWPRTFDataCollection& doc, const TParagraph& par, int32_t& from, int32_t& to);
// The block the cursor is in (nil when none): the other blocks are greyed on the desk.
TWPRTFDataBlock* GetCursorBlock(TWPRTFDataCollection& doc);

}  // namespace ov
