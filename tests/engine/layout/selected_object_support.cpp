// Selecting an object through the document's cursor, in a file of its own: the cursor's
// header and the engine's headers cannot be included together.
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"

namespace ov::test {

void SelectObject(TWPRTFDataCollection& doc, TWPTextObj* obj)
{
    doc.Cursor().SelectedObject = obj;
}

void SetHotRange(TWPRTFDataCollection& doc, TParagraph* first, int32_t start, TParagraph* last, int32_t end)
{
    TWPRTFDataCursor& cursor = doc.Cursor();
    cursor.HotStyle = {first, last, start, end, false};
    cursor.ChangeNumber += 1;
    for (TParagraph* p = first; p; p = p->Next()) {
        p->HotMark = cursor.ChangeNumber;
        if (p == last) break;
    }
}

void SetCursorBlock(TWPRTFDataCollection& doc, TWPRTFDataBlock* block)
{
    doc.Cursor().SetActiveBlock(block);
}

}  // namespace ov::test
