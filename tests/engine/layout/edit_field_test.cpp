// Edit fields with everything else protected: where the caret may stand, what it asks when it
// moves between fields, and what may be typed. Each walk runs over the cursor tests' stand-in
// engine and over the real engine's cursor link, which must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/interaction_support.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/text_obj.h"
#include "layout_test_support.h"
#include "tests/engine/model/cursor_test_support.h"

namespace ov {
namespace {

using test::CaretOf;

// The stand-in engine, telling its field questions as the real one's event does.
class RecordingFakeEngine : public test::FakeCursorEngine {
public:
    void EditFieldFocus(TWPTextObj* leaving, TWPTextObj* entering, bool& refuse) override
    {
        if (leaving) events.push_back("leave " + leaving->Name());
        if (entering) events.push_back("enter " + entering->Name());
        if (entering && refuseEntering) refuse = true;
    }
    std::vector<std::string> events;
    bool refuseEntering = false;
};

// "AA[bb]CC[dd]EE" / "Z[e]W": three edit fields (merge fields with the edit-field flag) named
// f1, f2, f3, with text between them; the caret may only stand in them.
class EditFieldTest : public ::testing::TestWithParam<bool> {
protected:
    EditFieldTest()
    {
        TWPRTFDataBlock* body = d.body;
        p0 = body->GetFirstPar();
        p0->AppendText(u"AAbbCCddEE", 0);
        f2 = Field(*p0, 6, 8, "f2");
        f1 = Field(*p0, 2, 4, "f1");
        p1 = body->AppendPar(true);
        p1->AppendText(u"ZeW", 0);
        f3 = Field(*p1, 1, 2, "f3");
        if (Real()) {
            link = MakeCursorLink(*d.engine);
            cursor.SetEngine(link.get());
            d.engine->ProtectedProp = ProtectBit(wpprotect::ppAllExceptForEditFields);
            d.engine->OnEditFieldFocus = [this](TWPRTFEngineBasis&, const std::string& name, bool enter,
                                                TWPTextObj* field, bool& abort) {
                EXPECT_EQ(field ? field->Name() : "", name);
                realEvents.push_back((enter ? "enter " : "leave ") + name);
                if (enter && fake.refuseEntering) abort = true;
            };
        } else {
            cursor.SetEngine(&fake);
            fake.protectedProp = 1u << ppAllExceptForEditFields;
        }
    }
    ~EditFieldTest() override { cursor.SetEngine(nullptr); }
    bool Real() const { return GetParam(); }
    const std::vector<std::string>& Events() const { return Real() ? realEvents : fake.events; }
    void SetProtection(bool on)
    {
        d.engine->ProtectedProp = on ? ProtectBit(wpprotect::ppAllExceptForEditFields) : 0;
        fake.protectedProp = on ? 1u << ppAllExceptForEditFields : 0;
    }
    // An edit field round the characters from..to: opening marker at from, closing at to + 1.
    static TWPTextObj* Field(TParagraph& par, int32_t from, int32_t to, const std::string& name)
    {
        TWPTextObj* close = InsertNewTextObj(par, to, wpobjMergeField, true, true, 0);
        TWPTextObj* open = InsertNewTextObj(par, from, wpobjMergeField, true, false, 0);
        open->NewNumber();
        close->SetNumber(open->Number);
        open->SetMode(open->Mode | wpobjmode::EditField);
        open->SetName(name);
        return open;
    }

    test::LayoutDoc d;
    TWPRTFDataCursor& cursor = d.doc->Cursor();
    RecordingFakeEngine fake;
    std::unique_ptr<IWPCursorEngine> link;
    std::vector<std::string> realEvents;
    TParagraph* p0 = nullptr;  // A A [ b b ] C C [ d d ] E E: fields at 2..5 and 8..11
    TParagraph* p1 = nullptr;  // Z [ e ] W: a field at 1..3
    TWPTextObj* f1 = nullptr;
    TWPTextObj* f2 = nullptr;
    TWPTextObj* f3 = nullptr;
};

using Strings = std::vector<std::string>;

Strings Last(const Strings& all, size_t n)
{
    return Strings(all.end() - std::ptrdiff_t(std::min(n, all.size())), all.end());
}

TEST_P(EditFieldTest, TheCaretStaysInEditFieldsAndJumpsBetweenThem)
{
    // Into the first field from outside: asked about entering it.
    EXPECT_TRUE(cursor.MoveToParagraph(p0, 3));
    EXPECT_EQ(CaretOf(cursor), "0@3");
    EXPECT_EQ(Events(), Strings {"enter f1"});

    // Right to the field's end, which it does not leave.
    EXPECT_TRUE(cursor.MoveRight(1));
    EXPECT_TRUE(cursor.MoveRight(1));
    EXPECT_EQ(CaretOf(cursor), "0@5");
    cursor.MoveRight(1);
    EXPECT_EQ(CaretOf(cursor), "0@5");
    EXPECT_EQ(Events().size(), 1u);  // moving inside asks nothing

    // Into the gap between fields: on to the start of the next field.
    EXPECT_TRUE(cursor.MoveToParagraph(p0, 7));
    EXPECT_EQ(CaretOf(cursor), "0@9");
    EXPECT_TRUE(cursor.FieldJump);
    EXPECT_EQ(Last(Events(), 2), (Strings {"leave f1", "enter f2"}));
    // Left out of it: back to the start of the previous field.
    cursor.MoveLeft(1);
    EXPECT_EQ(CaretOf(cursor), "0@3");
    EXPECT_EQ(Last(Events(), 2), (Strings {"leave f2", "enter f1"}));

    // Across paragraphs, both ways.
    EXPECT_TRUE(cursor.MoveToParagraph(p0, 12));  // right after a field's end: that field's end
    EXPECT_EQ(CaretOf(cursor), "0@11");
    EXPECT_TRUE(cursor.MoveToParagraph(p0, 13));  // after the second field: on to the third
    EXPECT_EQ(CaretOf(cursor), "1@2");
    EXPECT_TRUE(cursor.MoveToParagraph(p1, 0));  // before the third: back to the second
    EXPECT_EQ(CaretOf(cursor), "0@9");

    // Past the last field: its end.
    EXPECT_TRUE(cursor.MoveToParagraph(p1, 2));
    EXPECT_TRUE(cursor.MoveToParagraph(p1, 5));
    EXPECT_EQ(CaretOf(cursor), "1@3");
    cursor.MoveRight(1);
    EXPECT_EQ(CaretOf(cursor), "1@3");

    // A refused field keeps the caret where it is.
    const size_t asked = Events().size();
    fake.refuseEntering = true;
    EXPECT_FALSE(cursor.MoveToParagraph(p0, 3));
    EXPECT_EQ(CaretOf(cursor), "1@3");
    EXPECT_EQ(Last(Events(), 2), (Strings {"leave f3", "enter f1"}));
    EXPECT_EQ(Events().size(), asked + 2);
    fake.refuseEntering = false;

    // With the forms switched off, or without the protection, the caret goes anywhere.
    cursor.DisableForms();
    EXPECT_TRUE(cursor.MoveToParagraph(p0, 7));
    EXPECT_EQ(CaretOf(cursor), "0@7");
    cursor.EnableForms();
    SetProtection(false);
    EXPECT_TRUE(cursor.MoveToParagraph(p0, 0));
    EXPECT_EQ(CaretOf(cursor), "0@0");
    EXPECT_EQ(Events().size(), asked + 2);
}

TEST_P(EditFieldTest, SelectingIntoAnotherFieldStartsTheSelectionInThatField)
{
    fake.editOptionsEx = d.engine->EditOptionsEx = 1u << wpRepaintOnFieldMove;
    cursor.MoveToParagraph(p0, 3);
    cursor.SetSelecting(true);
    cursor.MoveRight(1);
    EXPECT_EQ(cursor.AnchorPos(), 3);
    fake.codes.clear();
    // Forwards: the anchor goes to the start of the field entered.
    cursor.MoveToParagraph(p0, 10);
    EXPECT_EQ(CaretOf(cursor), "0@10");
    EXPECT_EQ(cursor.AnchorPar(), p0);
    EXPECT_EQ(cursor.AnchorPos(), 9);
    EXPECT_EQ(cursor.GetSelLength(), 1);
    if (!Real()) {
        EXPECT_NE(std::find(fake.codes.begin(), fake.codes.end(), int32_t(wpnRepaint)), fake.codes.end());
    }
    // Backwards (a reversed selection): the anchor goes to the end of the field entered.
    cursor.MoveToParagraph(p0, 9);
    cursor.HideSelection();
    cursor.MoveToParagraph(p1, 3);
    cursor.SetSelecting(true);
    cursor.MoveLeft(1);
    ASSERT_TRUE(cursor.Reversed());
    cursor.MoveToParagraph(p0, 10);
    EXPECT_EQ(CaretOf(cursor), "0@10");
    EXPECT_EQ(cursor.AnchorPos(), 11);
    EXPECT_TRUE(cursor.Reversed());
}

TEST_P(EditFieldTest, AFieldsEndIsInsideItAndItsStartOutside)
{
    // The positions of "AA[bb]CC": before the opening marker (2) outside, after it (3) and at
    // the closing marker (5) inside, after that (6) outside.
    IWPCursorEngine* engine = Real() ? link.get() : static_cast<IWPCursorEngine*>(&fake);
    struct Case {
        int32_t pos;
        TWPTextObj* field;
    };
    for (const Case& k : {Case {0, nullptr}, Case {2, nullptr}, Case {3, f1}, Case {4, f1}, Case {5, f1},
                          Case {6, nullptr}, Case {9, f2}, Case {11, f2}, Case {12, nullptr}})
        EXPECT_EQ(engine->FindEnclosingObject(p0, k.pos, wpobjMergeField), k.field) << k.pos;
}

INSTANTIATE_TEST_SUITE_P(FakeAndRealEngine, EditFieldTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Real" : "Fake"; });

// The real engine's protection: typing is allowed from after a field's opening marker up to its
// closing marker, and an empty field can be filled.
TEST(EditFieldProtectionTest, TypingIsAllowedInsideAFieldUpToItsEnd)
{
    test::LayoutDoc d;
    TParagraph* p = d.body->GetFirstPar();
    p->AppendText(u"AAbbCC", 0);
    TWPTextObj* close = InsertNewTextObj(*p, 4, wpobjMergeField, true, true, 0);
    TWPTextObj* open = InsertNewTextObj(*p, 2, wpobjMergeField, true, false, 0);
    open->NewNumber();
    close->SetNumber(open->Number);
    open->SetMode(open->Mode | wpobjmode::EditField);
    d.engine->ProtectedProp = ProtectBit(wpprotect::ppAllExceptForEditFields);
    struct Case {
        int32_t pos;
        TWPProtectedMode mode;
    };
    const TWPProtectedMode atEnd = wpprot::wpNoOverwrite | wpprot::wpNoDeletePar | wpprot::wpNoDeleteChar;
    for (const Case& k : {Case {1, wpprot::All}, Case {2, wpprot::All}, Case {3, 0}, Case {4, 0}, Case {5, atEnd},
                          Case {6, wpprot::All}})
        EXPECT_EQ(d.engine->GetProtection(p, k.pos, false), k.mode) << k.pos;
}

TEST(EditFieldProtectionTest, AnEmptyFieldIsFilledByTyping)
{
    test::LayoutDoc d;
    TParagraph* p = d.body->GetFirstPar();
    p->AppendText(u"AACC", 0);
    TWPTextObj* close = InsertNewTextObj(*p, 2, wpobjMergeField, true, true, 0);
    TWPTextObj* open = InsertNewTextObj(*p, 2, wpobjMergeField, true, false, 0);
    open->NewNumber();
    close->SetNumber(open->Number);
    open->SetMode(open->Mode | wpobjmode::EditField);
    ASSERT_EQ(p->CharCount(), 6);
    ASSERT_EQ(p->ObjectAt(3), close);
    d.Layout();
    d.engine->ProtectedProp = ProtectBit(wpprotect::ppAllExceptForEditFields);
    TWPRTFDataCursor& cursor = d.doc->Cursor();
    auto link = MakeCursorLink(*d.engine);
    cursor.SetEngine(link.get());
    EXPECT_TRUE(cursor.MoveToParagraph(p, 3));
    EXPECT_EQ(cursor.CaretPos(), 3);
    EXPECT_TRUE(d.engine->InputString("xy", true, 1252));
    cursor.SetEngine(nullptr);
    ASSERT_EQ(p->CharCount(), 8);
    EXPECT_EQ(p->ObjectAt(2), open);
    EXPECT_EQ(p->GetCharCode(3), u'x');
    EXPECT_EQ(p->GetCharCode(4), u'y');
    EXPECT_EQ(p->ObjectAt(5), close);
}

}  // namespace
}  // namespace ov
