// Keys pressed as a person does: Ctrl+minus marks optional hyphens, Insert opens a paragraph
// after a group paragraph and otherwise switches overwriting, refreshing the clipboard state.
#include <gtest/gtest.h>

#include <QTest>

#include "engine/model/attr_cache.h"
#include "engine/model/block_layout.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "tests/engine/editor/editor_input_support.h"

namespace ov {
namespace {

using namespace test::input;
using test::Settle;

bool HyphenAt(TWPCustomRtfEdit& ed, int32_t pos)
{
    return ed.Memo().BodyText()->PeekFirstPar()->CharAttrAt(pos) & kCharHyphenPoint;
}

TEST(RtfEditKeysMore, CtrlMinusMarksAnOptionalHyphenOnlyWithHyphenation)
{
    struct Case {
        const char* key;
        Qt::Key qtKey;
        Qt::KeyboardModifiers mods;
    } keys[] = {{"main", Qt::Key_Minus, Qt::ControlModifier},
                {"keypad", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier}};
    for (const Case& k : keys) {
        auto ed = EditorWith("Rozdzielanie wyrazow", 5);
        const std::string before = Dump(*ed);
        // Without hyphenation the key changes nothing.
        Key(*ed, k.qtKey, k.mods);
        Settle();
        EXPECT_FALSE(HyphenAt(*ed, 5)) << k.key;
        EXPECT_EQ(Dump(*ed), before) << k.key;
        ed->SetFormatOptions(ed->FormatOptions() | OptionBit(wpUseHyphenation));
        const std::string withOption = Dump(*ed);
        ed->SetCPPosition(5);
        Key(*ed, k.qtKey, k.mods);
        Settle();
        EXPECT_TRUE(HyphenAt(*ed, 5)) << k.key;
        EXPECT_EQ(Utf8Text(*ed), "Rozdzielanie wyrazow") << k.key;
        EXPECT_TRUE(ed->GetModified());
        // Again: the mark goes.
        ed->SetCPPosition(5);
        Key(*ed, k.qtKey, k.mods);
        Settle();
        EXPECT_FALSE(HyphenAt(*ed, 5)) << k.key;
        // Before a space nothing is marked.
        ed->SetCPPosition(12);
        Key(*ed, k.qtKey, k.mods);
        Settle();
        EXPECT_FALSE(HyphenAt(*ed, 12)) << k.key;
        ed->SetCPPosition(5);
        Key(*ed, k.qtKey, k.mods);
        Settle();
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), withOption) << k.key;
    }
}

class ClipboardStateEditor : public TWPCustomRtfEdit {
public:
    void UpdateClipboardState() override { ++Refreshed; }
    int Refreshed = 0;
};

TEST(RtfEditKeysMore, InsertOpensAParagraphAfterAGroupOrSwitchesOverwriting)
{
    test::EnsureEditorStartup();
    ClipboardStateEditor ed;
    ed.resize(700, 500);
    ed.show();
    ed.LoadFromString("{\\rtf1\\ansi group\\par after}", "RTF", true);
    ed.Memo().EditOptions |= OptionBit(wpActivateUndo);
    ed.setFocus();
    Settle();
    const std::string before = Dump(ed);
    // A plain paragraph: Insert switches to overwriting and back.
    ed.SetCPPosition(6);
    ASSERT_TRUE(ed.TextCursor().InsertMode);
    Key(ed, Qt::Key_Insert);
    EXPECT_FALSE(ed.TextCursor().InsertMode);
    EXPECT_EQ(ed.Refreshed, 1);
    QTest::keyClicks(&ed, "AF");
    Settle();
    EXPECT_EQ(Text(ed), u"group|AFter");
    Key(ed, Qt::Key_Insert);
    EXPECT_TRUE(ed.TextCursor().InsertMode);
    UndoAll(ed);
    EXPECT_EQ(Dump(ed), before);
    // In a group paragraph it opens an empty paragraph after it, where typing goes.
    TParagraph* group = ed.Memo().BodyText()->PeekFirstPar();
    group->SetParagraphType(wpptGroup);
    ed.SetCPPosition(2);
    const std::string grouped = Dump(ed);
    Key(ed, Qt::Key_Insert);
    EXPECT_TRUE(ed.TextCursor().InsertMode);
    QTest::keyClicks(&ed, "new");
    Settle();
    EXPECT_EQ(Text(ed), u"group|new|after");
    UndoAll(ed);
    EXPECT_EQ(Dump(ed), grouped);
}

}  // namespace
}  // namespace ov
