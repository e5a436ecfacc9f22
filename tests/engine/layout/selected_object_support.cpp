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

void SetCursorBlock(TWPRTFDataCollection& doc, TWPRTFDataBlock* block)
{
    doc.Cursor().SetActiveBlock(block);
}

}  // namespace ov::test
