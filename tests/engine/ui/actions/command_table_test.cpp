// The editor command table and the actions made from its rows: lookups, the rows' classes and
// commands, and the captions that follow the table's texts.
#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <set>
#include <string>

#include "engine/ui/command_table.h"
#include "engine/ui/editor_actions.h"
#include "platform/core/exception.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

// The table's texts are shared by the whole process and SetActionStrings changes them for good, so
// they are reset on both sides of a test: before it against what other tests left, after it so
// that its own changes go no further.
class CommandTable : public ::testing::Test {
protected:
    void SetUp() override { ResetActionStrings(); }
    void TearDown() override { ResetActionStrings(); }
};

TEST_F(CommandTable, EveryHintEqualsItsCaptionBeforeLocalization)
{
    // A set drops duplicates, so its size equals the row count only if no two rows share a name.
    std::set<std::string> names;
    for (int32_t row = 0; row < kActionStyleCount; ++row) {
        std::string caption, hint;
        // Both strings are made anew for each row, so a row that wrote nothing would show up as an
        // empty caption instead of passing with the last row's text.
        GetActionStrings(TVOZadezActionStyle(row), caption, hint);
        EXPECT_FALSE(caption.empty()) << row;
        EXPECT_EQ(hint, caption) << row;
        names.insert(ActionStyleName(TVOZadezActionStyle(row)));
    }
    EXPECT_EQ(names.size(), size_t(kActionStyleCount));
    std::string caption, hint;
    GetActionStrings(wpaZoomOut, caption, hint);
    EXPECT_EQ(caption, "Zoom Out");
    EXPECT_EQ(hint, "Zoom Out");
    EXPECT_STREQ(ActionStyleName(wapInsertField), "wapInsertField");
    EXPECT_STREQ(ActionStyleName(wpaParKeep), "wpaParKeep");
    // A number cast to the enum that has no row must end in an Exception, not in a read outside
    // the table.
    EXPECT_THROW(GetActionStrings(TVOZadezActionStyle(87), caption, hint), Exception);
}

TEST_F(CommandTable, FindsTheFirstRowOfACommand)
{
    struct TCase {
        int32_t group, number;
        bool found;
        const char* caption;
    };
    // Number 2 stands in three groups (256 Bold, 2560 Insert Field, 1792 Keep Paragraph together),
    // so a lookup has to match group and number together. Group 768 does exist, as Copy is 768/1,
    // yet 768/99 must still miss.
    const TCase cases[] = {
        {2816, 84, true, "Paragraph Style"},
        {768, 99, false, ""},
        {256, 2, true, "Bold"},
        {2560, 2, true, "Insert Field"},
        {1792, 2, true, "Keep Paragraph together"},
        {1280, 0, false, ""},
        {4096, 1, false, ""},
    };
    for (const TCase& c : cases) {
        // The strings start out filled because a miss has to empty them: a lookup that returned
        // false and left them alone would leave "stale" behind and fail.
        std::string caption = "stale", hint = "stale";
        EXPECT_EQ(FindActionStrings(c.group, c.number, caption, hint), c.found) << c.group << "/" << c.number;
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(hint, c.caption);
    }
    // (2816, 84) is row 84's command.
    int32_t number = 0, group = 0;
    // The number comes out first and the group second, the reverse of FindActionStrings. Both are
    // int32_t, so swapped arguments would compile without a word.
    GetActionCommand(wpaParStyleSelection, number, group);
    EXPECT_EQ(group, 2816);
    EXPECT_EQ(number, 84);
    EXPECT_EQ(int(wpaParStyleSelection), 84);
}

TEST_F(CommandTable, CreateCmdMakesTheRowsOwnClassWithItsCommand)
{
    test::EnsureEditorStartup();
    QObject owner;
    struct TCase {
        TVOZadezActionStyle row;
        // Lambdas without captures convert to this plain function pointer. The dynamic_cast checks
        // would also accept a derived class; the common class needs the exact typeid instead,
        // since an action of a class derived from it would pass a cast to it.
        bool (*isClass)(TVOZadezCustomAction*);
        int32_t group, number;
        const char* caption;
    };
    const TCase cases[] = {
        {wpaZoomOut, [](TVOZadezCustomAction* a) { return dynamic_cast<TWPAZoomOut*>(a) != nullptr; }, 1280, 6, "Zoom Out"},
        {wpaBold, [](TVOZadezCustomAction* a) { return dynamic_cast<TWPABold*>(a) != nullptr; }, 256, 2, "Bold"},
        {wpaCopy, [](TVOZadezCustomAction* a) { return dynamic_cast<TWPACopy*>(a) != nullptr; }, 768, 1, "Copy"},
        {wpaIsOutline, [](TVOZadezCustomAction* a) { return dynamic_cast<TWPAIsOutlineMode*>(a) != nullptr; }, 2304, 5,
         "Include in Outline"},
        {wpaInsertNumber, [](TVOZadezCustomAction* a) { return dynamic_cast<TWPAInsertNumber*>(a) != nullptr; }, 2560, 1,
         "Insert Number"},
        {wapInsertField, [](TVOZadezCustomAction* a) { return dynamic_cast<TWPAInsertField*>(a) != nullptr; }, 2560, 2,
         "Insert Field"},
        // Rows without a class of their own get the common one.
        {wpaFindNext, [](TVOZadezCustomAction* a) { return typeid(*a) == typeid(TVOZadezCustomAction); }, 768, 10,
         "Find Next"},
    };
    for (const TCase& c : cases) {
        TVOZadezCustomAction* action = TVOZadezCustomAction::CreateCmd(&owner, c.row);
        // Stops the test here, as the checks below read through the pointer.
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(c.isClass(action)) << c.caption;
        EXPECT_EQ(action->parent(), &owner);
        EXPECT_EQ(action->Row(), c.row);
        EXPECT_EQ(action->Group, c.group);
        EXPECT_EQ(action->Index, c.number);
        // The image index is the row's own number and not the command's: a command number such as
        // 2 repeats between groups, a row number does not.
        EXPECT_EQ(action->ImageIndex, int32_t(c.row));
        EXPECT_EQ(action->text().toStdString(), c.caption);
        EXPECT_EQ(action->toolTip().toStdString(), c.caption);
    }
    // Every row makes an action, and each one is live until it goes.
    const size_t before = TVOZadezCustomAction::LiveActions().size();
    {
        // The inner scope ends the parent's life: a QObject deletes its children, and each action
        // must take itself off the live list as it goes. One left there would make the last count
        // too high.
        QObject all;
        for (int32_t row = 0; row < kActionStyleCount; ++row) {
            TVOZadezCustomAction* action = TVOZadezCustomAction::CreateCmd(&all, TVOZadezActionStyle(row));
            int32_t number = 0, group = 0;
            GetActionCommand(TVOZadezActionStyle(row), number, group);
            EXPECT_EQ(action->Group, group);
            EXPECT_EQ(action->Index, number);
        }
        EXPECT_EQ(TVOZadezCustomAction::LiveActions().size(), before + size_t(kActionStyleCount));
    }
    EXPECT_EQ(TVOZadezCustomAction::LiveActions().size(), before);
}

TEST_F(CommandTable, LiveActionsTakeNewTextsAtOnceUnlessTheyKeepTheirOwn)
{
    test::EnsureEditorStartup();
    QObject owner;
    auto* bold = new TWPABold(&owner);
    auto* italic = new TWPAItalic(&owner);
    // This flag is what keeps the text set next; the refresh below would otherwise replace it with
    // "Kursywa".
    italic->UseOwnCaption = true;
    italic->setText(QStringLiteral("Pochyłe"));
    SetActionStrings(wpaBold, "Pogrubienie", "");
    SetActionStrings(wpaItalic, "Kursywa", "Kursywa");
    // The hook is checked before it is called. It is called by hand once both rows are set, and
    // that one call refreshes the live actions.
    ASSERT_TRUE(ActionStringsChangedHook());
    ActionStringsChangedHook()();
    EXPECT_EQ(bold->text(), QStringLiteral("Pogrubienie"));
    // The hint was emptied (a tool tip without text of its own shows the caption).
    EXPECT_TRUE(bold->statusTip().isEmpty());
    EXPECT_EQ(italic->text(), QStringLiteral("Pochyłe"));
    std::string caption, hint;
    // 256/2 is Bold's command, so the lookup by command reads the same changed row. Its empty hint
    // comes back empty and is not filled in from the caption.
    ASSERT_TRUE(FindActionStrings(256, 2, caption, hint));
    EXPECT_EQ(caption, "Pogrubienie");
    EXPECT_EQ(hint, "");
}

}  // namespace
}  // namespace ov
