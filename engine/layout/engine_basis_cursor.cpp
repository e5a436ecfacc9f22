// TWPRTFEngineBasis: the cursor's block as the engine sees it.
#include "engine/layout/engine_basis.h"

#include "engine/model/data_cursor.h"
#include "engine/model/text_block.h"

namespace ov {

// Reads and sets the block that holds the document's cursor, and moves the cursor back to the body
// text; with no document the reads give null or false.
TWPRTFDataBlock* TWPRTFEngineBasis::CursorBlock()
{
    if (!HasData()) return nullptr;
    return RTFData()->Cursor().GetActiveBlock();
}

void TWPRTFEngineBasis::SetCursorBlock(TWPRTFDataBlock* block)
{
    if (!block && !HasData()) return;
    RTFData()->Cursor().SetActiveBlock(block);
}

// True means the cursor has moved; one already in the active text or in a body block stays there
// and gives false.
bool TWPRTFEngineBasis::ReturnCursorToBody()
{
    if (!HasData()) return false;
    TWPRTFDataBlock* block = CursorBlock();
    if (!block || block == activeText_ || block->Kind() == wpIsBody) return false;
    TWPRTFDataCursor& cursor = RTFData()->Cursor();
    cursor.SetActiveBlock(BodyText());
    cursor.RefreshWritingAttr();
    return true;
}

}  // namespace ov
