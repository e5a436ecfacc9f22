// What the full editor's tests share: a shown editor, and finding and moving to a paragraph by
// the start of its text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/editor/rich_text.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/unicode.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov::test {

inline std::unique_ptr<TWPRichText> ShownRichText(int width = 800, int height = 600)
{
    EnsureEditorStartup();
    auto ed = std::make_unique<TWPRichText>();
    ed->resize(width, height);
    ed->show();
    Settle();
    return ed;
}

// A shown full editor whose edits are undoable.
inline std::unique_ptr<TWPRichText> UndoableRichText(int width = 800, int height = 600)
{
    auto ed = ShownRichText(width, height);
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo);
    return ed;
}

// The first text paragraph of the body (cells' paragraphs included) whose text starts so.
inline TParagraph* FindPar(TWPCustomRtfEdit& ed, const std::string& start)
{
    const std::u16string want = Utf8ToUtf16(start);
    for (TParagraph* p = ed.BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (!p->HasChildren() && p->Text().compare(0, want.size(), want) == 0) return p;
    return nullptr;
}

// Moves the cursor as a click does: the selection goes, and the typing takes the attributes of
// the text at the new place.
inline void MoveTo(TWPCustomRichText& ed, const std::string& start, int32_t pos = 0)
{
    TParagraph* par = FindPar(ed, start);
    ASSERT_NE(par, nullptr) << start;
    ed.HideSelection();
    ed.TextCursor().MoveToParagraph(par, pos);
    ed.TextCursor().RefreshWritingAttr();
    ed.UpdateCharacterState();
}

}  // namespace ov::test
