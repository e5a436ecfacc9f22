// The insert-table dialog on a real editor holding the dialogs fixture, with the shipped Polish
// texts: the defaults, the size, width, alignment and border typed and chosen (in the model and
// after an RTF round trip), Cancel, Escape, Enter, bounds while typing, nesting only inside a
// table, and the placement of a narrower centred or right-aligned table within the margins.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/editor/editor_options.h"
#include "engine/editor/localization_interface.h"
#include "engine/model/attr_table.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/table_dlg.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"
#include "tests/engine/ui/language_test_support.h"

namespace ov {
namespace {

// Every test starts from a fresh load of the fixture, with the cursor in a paragraph outside its
// only table. The callback for the form is registered before Execute, because Execute blocks until
// the form closes.
class TableDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed_ = test::ShownRichText(700, 500);
        ASSERT_TRUE(ed_->LoadFromFile(test::DialogsData("dialogs.rtf")));
        test::Settle();
        // Clears whatever loading left in the flag, so that the tests can tell a cancelled dialog
        // from one that inserted something.
        ed_->SetModified(false);
        dialog_.SetEditBox(ed_.get());
        test::MoveTo(*ed_, "Wyjustowany", 3);
    }

    // The tables of the body, outermost first as they stand in the text.
    std::vector<TParagraph*> Tables()
    {
        std::vector<TParagraph*> tables;
        // The walk goes through the whole tree, so tables inside cells are counted too, and a
        // table inserted before the fixture's own one comes first in the list.
        for (TParagraph* p = ed_->BodyText()->PeekFirstPar(); p; p = p->NextInTree())
            if (p->ParagraphType() == wpptTable) tables.push_back(p);
        return tables;
    }

    // Declared first, so it is built before the editor and the dialog and destroyed after them;
    // the Polish texts last as long as both.
    test::PolishTexts polish_;
    std::unique_ptr<TWPRichText> ed_;
    TWPTableDlg dialog_;
};

// The cast is to a reference, so any other modal window throws std::bad_cast here instead of
// handing on a null pointer.
TWPTableDialog& TableForm(QWidget& form)
{
    return dynamic_cast<TWPTableDialog&>(form);
}

TEST_F(TableDialog, DefaultsUnderThePolishCaptionAndCancel)
{
    const size_t before = Tables().size();
    ASSERT_EQ(before, 1u);  // the fixture's 3 x 3 table
    test::WhenModal([](QWidget& shown) {
        TWPTableDialog& form = TableForm(shown);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Wstaw tabelę"));
        EXPECT_EQ(form.seColumns->IntValue(), 2);
        EXPECT_EQ(form.seRows->IntValue(), 2);
        EXPECT_EQ(form.seWidth->IntValue(), 100);
        EXPECT_EQ(form.CmbBxAlignment->currentText().toStdString(), VCLString(meDiaAlLeft));
        EXPECT_EQ(form.CmbBxBorder->currentText().toStdString(), VCLString(meDiaYes));
        // The line above compares with the text table itself and would pass in English as well;
        // this one shows that the text is translated.
        EXPECT_NE(form.CmbBxBorder->currentText(), QStringLiteral("Yes"));
        EXPECT_FALSE(form.cbNestTable->isVisible());
        EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Anuluj"));
        form.grab().save(QString::fromStdString(test::TestOutputFolder() + "/table_dialog.png"));
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(dialog_.Execute());
    // Each callback serves one Execute, so the second way out needs its own. Both must leave the
    // table count and the modified flag as they were.
    test::WhenModal([](QWidget& shown) { QTest::keyClick(TableForm(shown).seRows, Qt::Key_Escape); });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_EQ(Tables().size(), before);
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(TableDialog, WithoutItsOwnEditorNothingIsShown)
{
    TWPTableDlg detached;
    // The editor has the focus, yet the component was never given it with SetEditBox and must not
    // take it up on its own.
    ed_->setFocus();
    EXPECT_FALSE(detached.Execute());
}

TEST_F(TableDialog, TypedSizeAndFullWidthBySaveAndReload)
{
    test::WhenModal([](QWidget& shown) {
        TWPTableDialog& form = TableForm(shown);
        test::TypeInto(form.seColumns, QStringLiteral("4"));
        test::TypeInto(form.seRows, QStringLiteral("3"));
        QTest::keyClick(form.seRows, Qt::Key_Return);  // Enter presses OK
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_TRUE(ed_->GetModified());
    std::vector<TParagraph*> tables = Tables();
    ASSERT_EQ(tables.size(), 2u);
    // The cursor's paragraph stands before the fixture's table, so the new table is the first of
    // the two.
    TParagraph* table = tables[0];
    EXPECT_EQ(ed_->ActiveTable(), table);
    // A table's children are its rows and a row's children its cells, so 3 rows of 4 cells match
    // the typed 4 columns and 3 rows.
    EXPECT_EQ(table->ChildCount(), 3);
    EXPECT_EQ(table->FirstChild()->ChildCount(), 4);
    // Full width and left alignment are the defaults and leave no attribute of their own on the
    // table.
    EXPECT_EQ(test::OwnAttr(table, WPAT::BoxWidth_PC), "none");
    EXPECT_EQ(test::OwnAttr(table, WPAT::BoxMarginLeft), "none");

    auto reread = test::ShownRichText(400, 300);
    ASSERT_TRUE(reread->LoadFromString(ed_->SaveToString("RTF"), "RTF"));
    // The counts stay 0 if no table is read back, which fails the checks below. The walk stops at
    // the first table, the inserted one, before it reaches the fixture's.
    int rows = 0, columns = 0;
    for (TParagraph* p = reread->BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (p->ParagraphType() == wpptTable) {
            rows = p->ChildCount();
            columns = p->FirstChild()->ChildCount();
            break;
        }
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 4);
}

TEST_F(TableDialog, CountsAndWidthStayWithinTheirBoundsWhileTyping)
{
    test::WhenModal([](QWidget& shown) {
        TWPTableDialog& form = TableForm(shown);
        // The bounds act while typing, before OK: 0 columns become 1 and a width of 250 becomes
        // 100. The row count is cut instead, so 12345 keeps its first three digits, 123.
        test::TypeInto(form.seColumns, QStringLiteral("0"));
        EXPECT_EQ(form.seColumns->IntValue(), 1);
        test::TypeInto(form.seWidth, QStringLiteral("250"));
        EXPECT_EQ(form.seWidth->IntValue(), 100);
        test::TypeInto(form.seRows, QStringLiteral("12345"));
        EXPECT_EQ(form.seRows->IntValue(), 123);
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog_.Execute());
}

TEST_F(TableDialog, ANarrowerTableStaysWithinTheMargins)
{
    // The width between the page margins, from which the expected left margins are worked out.
    const int64_t room = ed_->RTFData()->AvailablePageWidth();
    ASSERT_GT(room, 0);
    struct Case {
        int entry;  // 0 centre, 1 left, 2 right
        const char* at;  // a paragraph of its own for each table
        // Only names the case when a check fails; the checks themselves use borders.
        const char* border;
        std::string margin;
        bool borders;
    };
    // A table 60 percent wide leaves 40 percent of the room. Centred, half of that goes to the
    // left margin; right-aligned, all of it. With a room of 9000 that is 1800 and 3600. A
    // left-aligned table stores no margin.
    const Case cases[] = {
        {0, "Podwójna", "yes", std::to_string(room * 40 / 200), true},
        {1, "Kropkowana", "no", "none", false},
        {2, "Kolorowa", "yes", std::to_string(room * 40 / 100), true},
    };
    for (const Case& c : cases) {
        test::MoveTo(*ed_, c.at);
        test::WhenModal([&c](QWidget& shown) {
            TWPTableDialog& form = TableForm(shown);
            test::TypeInto(form.seWidth, QStringLiteral("60"));
            form.CmbBxAlignment->setFocus();
            // Home goes to the first entry, whatever was selected, so the number of Down presses
            // equals the entry's index. The dialog opens on left, which is entry 1.
            QTest::keyClick(form.CmbBxAlignment, Qt::Key_Home);
            for (int i = 0; i < c.entry; ++i) QTest::keyClick(form.CmbBxAlignment, Qt::Key_Down);
            // The border choice opens on yes, so only the case without lines has to change it, to
            // the last entry.
            if (!c.borders) {
                form.CmbBxBorder->setFocus();
                QTest::keyClick(form.CmbBxBorder, Qt::Key_End);
            }
            QTest::mouseClick(form.btnOk, Qt::LeftButton);
        });
        ASSERT_TRUE(dialog_.Execute());
        TParagraph* table = ed_->ActiveTable();
        ASSERT_NE(table, nullptr);
        // The width is stored in hundredths of a percent, so 60 becomes 6000.
        EXPECT_EQ(test::OwnAttr(table, WPAT::BoxWidth_PC), "6000") << c.entry;
        EXPECT_EQ(test::OwnAttr(table, WPAT::BoxMarginLeft), c.margin) << c.entry;
        // The border option gives the cells their lines.
        TParagraph* cell = table->FirstChild()->FirstChild();
        int32_t borders = 0;
        // A missing attribute and flags of 0 both count as a cell without lines.
        EXPECT_EQ(cell->GetAttr(WPAT::BorderFlags, borders) && borders != 0, c.borders) << c.border;
        test::MoveTo(*ed_, "Wyjustowany", 3);
    }
}

TEST_F(TableDialog, NestingIsOfferedOnlyInsideATable)
{
    ed_->SetEditOptions(ed_->EditOptions() | OptionBit(wpAllowCreateTableInTable));
    // The box depends on three things: these options, the editor's own option and the cursor being
    // in a table. The steps below change the last two one at a time, and the second flag is why
    // the box comes up checked.
    dialog_.Options = wpNestingAsInEditOptions | wpDefaultTableInTable;
    // Outside a table the box stays hidden.
    test::WhenModal([](QWidget& shown) {
        EXPECT_FALSE(TableForm(shown).cbNestTable->isVisible());
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog_.Execute());

    test::MoveTo(*ed_, "B2");
    ASSERT_TRUE(ed_->InTable());
    TParagraph* outer = ed_->ActiveTable();
    test::WhenModal([](QWidget& shown) {
        TWPTableDialog& form = TableForm(shown);
        EXPECT_TRUE(form.cbNestTable->isVisible());
        EXPECT_TRUE(form.cbNestTable->isChecked());
        QTest::mouseClick(form.btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog_.Execute());
    TParagraph* inner = ed_->ActiveTable();
    ASSERT_NE(inner, nullptr);
    // The cursor is now in a table other than the one it started in, so the new table was made as
    // one of its own and the outer one was not just reused.
    EXPECT_NE(inner, outer);

    // Without the editor's option nothing is offered, even in a table.
    ed_->SetEditOptions(ed_->EditOptions() & ~OptionBit(wpAllowCreateTableInTable));
    // Another cell of the fixture's table, with the dialog's options unchanged, so the hidden box
    // can only come from the editor's option.
    test::MoveTo(*ed_, "C3");
    test::WhenModal([](QWidget& shown) {
        EXPECT_FALSE(TableForm(shown).cbNestTable->isVisible());
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog_.Execute());
}

}  // namespace
}  // namespace ov
