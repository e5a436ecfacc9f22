// The cursor's selection for the painters, kept apart from the engine's headers.
#include "engine/layout/paint_view.h"

#include <cstdint>

#include "engine/model/cursor_engine.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"

namespace ov {

// The painters' header repeats these option bits by value, so a bit number changed in the model
// stops the build here instead of making a painter test the wrong option.
static_assert(wpview::ShowSPC == 1u << wpShowSPC && wpview::ShowTAB == 1u << wpShowTAB &&
              wpview::NoEndOfDocumentLine == 1u << wpNoEndOfDocumentLine &&
              wpview::TraditionalMisspellMarkers == 1u << wpTraditionalMisspellMarkers &&
              wpview::ShowPageNRinGap == 1u << wpShowPageNRinGap &&
              wpview::DrawFineUnderlines == 1u << wpDrawFineUnderlines &&
              wpview::CenterPaintPages == 1u << wpCenterPaintPages &&
              wpview::DrawHeaderFooterLines == 1u << wpDrawHeaderFooterLines &&
              wpview::ShowParCalcNames == 1u << wpShowParCalcNames &&
              wpview::ShowParCalcCommands == 1u << wpShowParCalcCommands &&
              wpview::DontDrawObjectAnchors == 1u << wpDontDrawObjectAnchors);

bool GetPaintSelection(TWPRTFDataCollection& doc, TParagraph*& from, int32_t& fromPos, TParagraph*& to, int32_t& toPos)
{
    TWPRTFDataCursor& cursor = doc.Cursor();
    if (!cursor.HasSelection(true)) return false;
    from = cursor.GetSelStartPar(fromPos);
    to = cursor.GetSelEndPar(toPos);
    // By now from and to are overwritten even if the result is false; the early return above
    // leaves all four outputs as the caller had them.
    return from && to;
}

TWPTextObj* GetSelectedObject(TWPRTFDataCollection& doc)
{
    return doc.Cursor().SelectedObject;
}

bool GetHotRangeOf(TWPRTFDataCollection& doc, const TParagraph& par, int32_t& from, int32_t& to)
{
    // The range marks its paragraphs with the change number it was set under; an older mark
    // is a range that is gone.
    TWPRTFDataCursor& cursor = doc.Cursor();
    const auto& hot = cursor.HotRange;
    if (!hot.First || par.HotMark() != cursor.ChangeNumber) return false;
    from = &par == hot.First ? hot.StartPos : 0;
    // Without a Last the range ends in First itself. With StartPos 3 and EndPos 5, First yields 3
    // to INT32_MAX, a marked paragraph between yields 0 to INT32_MAX and Last yields 0 to 5; when
    // First is the only paragraph it yields 3 to 5.
    to = &par == (hot.Last ? hot.Last : hot.First) ? hot.EndPos : INT32_MAX;
    return true;
}

TWPRTFDataBlock* GetCursorBlock(TWPRTFDataCollection& doc)
{
    return doc.Cursor().GetActiveBlock();
}

}  // namespace ov
