// Tests of the full editor's table, border, list and field commands as tool buttons send them:
// each command on a real document, the document compared through the canonical dump, one undo
// back to the dump before, and the kind and pressed state the command leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/rich_text.h"
#include "engine/editor/set_mode_control.h"
#include "engine/editor/table_select.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/key_translation.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/editor/rich_text_support.h"

namespace ov {
namespace {

using test::FindPar;
using test::MoveTo;
using test::Settle;
using test::UndoableRichText;
using test::input::Dump;

constexpr int32_t kTables = 2048, kLists = 2304, kFields = 2560;

// The text of a cell: its paragraphs' texts one after another.
std::string CellText(const TParagraph& cell)
{
    if (!cell.HasChildren()) return Utf16ToUtf8(cell.Text());
    std::string text;
    for (const TParagraph* c = cell.FirstChild(); c; c = c->Next()) text += CellText(*c);
    return text;
}

TParagraph* FirstTable(TWPCustomRichText& ed)
{
    for (TParagraph* p = ed.BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (p->ParagraphType() == wpptTable) return p;
    return nullptr;
}

// The cell whose text is the name.
TParagraph* Cell(TWPCustomRichText& ed, const std::string& name)
{
    TParagraph* table = FirstTable(ed);
    for (TParagraph* row = table ? table->FirstChild() : nullptr; row; row = row->Next())
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next())
            if (CellText(*cell) == name) return cell;
    return nullptr;
}

// The rows of the first table, each its cells' texts joined by "|".
std::vector<std::string> Rows(TWPCustomRichText& ed)
{
    std::vector<std::string> rows;
    TParagraph* table = FirstTable(ed);
    for (TParagraph* row = table ? table->FirstChild() : nullptr; row; row = row->Next()) {
        std::string text;
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next())
            text += (cell == row->FirstChild() ? "" : "|") + CellText(*cell);
        rows.push_back(text);
    }
    return rows;
}

uint32_t Borders(TWPCustomRichText& ed, const std::string& cell)
{
    TParagraph* c = Cell(ed, cell);
    EXPECT_NE(c, nullptr) << cell;
    return c ? uint32_t(c->GetOwnAttrDef(WPAT::BorderFlags, 0)) : 0;
}

// Cells selected one after another, as Ctrl+clicks select them.
void SelectCells(TWPCustomRichText& ed, const std::vector<std::string>& names)
{
    bool extend = false;
    for (const std::string& name : names) {
        TParagraph* cell = Cell(ed, name);
        ASSERT_NE(cell, nullptr) << name;
        ed.SelectCell(cell, extend);
        extend = true;
    }
}

// A button sends the command; the kind it leaves is returned.
uint8_t Send(TWPCustomRichText& ed, int32_t group, int32_t index, uint8_t kind, const std::string& text = "",
             QObject* sender = nullptr)
{
    ed.ExecuteToolCommand(sender, kind, text, group, index, 0);
    Settle();
    return kind;
}

void ExpectOneUndoBackTo(TWPCustomRichText& ed, const std::string& before, const std::string& label)
{
    ASSERT_TRUE(ed.CanUndo()) << label;
    ed.Undo();
    Settle();
    EXPECT_EQ(Dump(ed), before) << label;
}

class TableCommands : public ::testing::Test {
protected:
    void SetUp() override { Load(); }
    void Load()
    {
        ed = UndoableRichText();
        ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/commands.rtf"));
        Settle();
        ASSERT_EQ(Rows(*ed), (std::vector<std::string> {"A1|C1", "A2|B2|C2", "A3|B3|C3"}));
    }
    std::unique_ptr<TWPRichText> ed;
};

// --- borders ---

struct BorderCase {
    int32_t index;
    // The bits each border command sets on a 2 x 2 block of selected cells (B2 C2 / B3 C3),
    // and clears when switched off.
    std::vector<std::pair<std::string, uint32_t>> bits;
};

const std::vector<BorderCase> kBorderCases = {
    {3, {{"B2", 1}, {"B3", 1}}},
    {4, {{"B2", 2}, {"C2", 2}}},
    {5, {{"B3", 8}, {"C3", 8}}},
    {6, {{"C2", 4}, {"C3", 4}}},
    // Inner lines: the second row's top, the Left sides of the cells that follow a cell.
    {16, {{"B3", 2}, {"C3", 2}, {"C2", 1}, {"C3", 1}}},
    // The outer frame, the neighbour on the left drawing its right side as well.
    {17,
     {{"B2", 2}, {"C2", 2}, {"B3", 8}, {"C3", 8}, {"B2", 1}, {"B3", 1}, {"C2", 4}, {"C3", 4}, {"A2", 4}, {"A3", 4}}},
};

const std::vector<std::string> kBlock = {"B2", "C2", "B3", "C3"};

TEST_F(TableCommands, BorderCommandsSwitchOnAndOffOnSelectedCells)
{
    for (const BorderCase& c : kBorderCases) {
        for (int32_t s : {1, 2}) {
            const std::string label = "index " + std::to_string(c.index) + " S=" + std::to_string(s);
            Load();
            MoveTo(*ed, "B2");
            SelectCells(*ed, kBlock);
            // The fixture's cells have all four sides: switching on starts from none.
            if (s == 1) {
                EXPECT_EQ(Send(*ed, kTables, 2, 6), 0) << label;
                for (const std::string& name : kBlock) EXPECT_EQ(Borders(*ed, name) & 0xF, 0u) << label << name;
                SelectCells(*ed, kBlock);
            }
            const std::string before = Dump(*ed);
            const bool wasDown = ed->IsCommandDown(kTables, c.index);
            // A button going down executes the command with Kind 6, going up with Kind 7.
            EXPECT_EQ(Send(*ed, kTables, c.index, s == 1 ? 6 : 7), 0) << label;
            for (const auto& [name, bit] : c.bits)
                EXPECT_EQ((Borders(*ed, name) & bit) != 0, s == 1) << label << " " << name << " bit " << bit;
            EXPECT_NE(Dump(*ed), before) << label;
            EXPECT_TRUE(ed->GetModified()) << label;
            // The toggles the refresh does not set from the text keep the state the button gave.
            if (c.index >= 16) {
                EXPECT_NE(ed->IsCommandDown(kTables, c.index), wasDown) << label;
            }
            ExpectOneUndoBackTo(*ed, before, label);
        }
    }
}

TEST_F(TableCommands, AllBordersOnAndOffAndSidesOfAParagraph)
{
    MoveTo(*ed, "B2");
    SelectCells(*ed, kBlock);
    std::string before = Dump(*ed);
    EXPECT_EQ(Send(*ed, kTables, 2, 6), 0);
    for (const std::string& name : kBlock) EXPECT_EQ(Borders(*ed, name) & 0xF, 0u) << name;
    // Momentary: released again.
    EXPECT_FALSE(ed->IsCommandDown(kTables, 2));
    const std::string off = Dump(*ed);
    SelectCells(*ed, kBlock);
    EXPECT_EQ(Send(*ed, kTables, 15, 6), 0);
    EXPECT_FALSE(ed->IsCommandDown(kTables, 15));
    EXPECT_EQ(Borders(*ed, "B2") & 0xF, 1u | 2u);
    EXPECT_EQ(Borders(*ed, "C2") & 0xF, 1u | 2u | 4u);
    EXPECT_EQ(Borders(*ed, "B3") & 0xF, 1u | 2u | 8u);
    EXPECT_EQ(Borders(*ed, "C3") & 0xF, 1u | 2u | 4u | 8u);
    ExpectOneUndoBackTo(*ed, off, "all on");
    ExpectOneUndoBackTo(*ed, before, "all off");
    // A button going up does the same: these two know no off state.
    SelectCells(*ed, kBlock);
    EXPECT_EQ(Send(*ed, kTables, 2, 7), 0);
    EXPECT_EQ(Dump(*ed), off);
    SelectCells(*ed, kBlock);
    EXPECT_EQ(Send(*ed, kTables, 15, 7), 0);
    EXPECT_EQ(Borders(*ed, "C3") & 0xF, 1u | 2u | 4u | 8u);
    EXPECT_FALSE(ed->IsCommandDown(kTables, 15));

    // Without selected cells the sides go to the paragraph at the cursor.
    MoveTo(*ed, "Do lewej");
    TParagraph* par = FindPar(*ed, "Do lewej");
    for (const auto& [index, bit] : std::vector<std::pair<int32_t, uint32_t>> {{3, 1}, {4, 2}, {6, 4}, {5, 8}}) {
        before = Dump(*ed);
        EXPECT_EQ(Send(*ed, kTables, index, 6), 0);
        EXPECT_TRUE(par->GetOwnAttrDef(WPAT::BorderFlags, 0) & bit) << index;
        // The refresh shows the side the paragraph now has.
        EXPECT_TRUE(ed->IsCommandDown(kTables, index)) << index;
        const std::string on = Dump(*ed);
        EXPECT_EQ(Send(*ed, kTables, index, 7), 0);
        EXPECT_FALSE(par->GetOwnAttrDef(WPAT::BorderFlags, 0) & bit) << index;
        EXPECT_FALSE(ed->IsCommandDown(kTables, index)) << index;
        ExpectOneUndoBackTo(*ed, on, "side off " + std::to_string(index));
        ExpectOneUndoBackTo(*ed, before, "side on " + std::to_string(index));
    }
}

// --- table edits ---

struct EditCase {
    const char* name;
    int32_t index;
    bool ctrl;
    std::vector<std::string> select;  // cells selected first, else the cursor stands in B2
    std::vector<std::string> rows;  // the rows after the command ("*": not compared)
};

// Rows compared where the expected one is not "*".
void ExpectRows(TWPCustomRichText& ed, const std::vector<std::string>& want, const std::string& label)
{
    const std::vector<std::string> rows = Rows(ed);
    ASSERT_EQ(rows.size(), want.size()) << label;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (want[i] == "*") continue;
        EXPECT_EQ(rows[i], want[i]) << label << " row " << i + 1;
    }
}

TEST_F(TableCommands, TableEditsWithAndWithoutCtrl)
{
    const std::vector<std::string> same = {"A1|C1", "A2|B2|C2", "A3|B3|C3"};
    const std::vector<EditCase> cases = {
        {"insert row after", 8, false, {}, {"A1|C1", "A2|B2|C2", "||", "A3|B3|C3"}},
        {"insert row before (Ctrl)", 8, true, {}, {"A1|C1", "||", "A2|B2|C2", "A3|B3|C3"}},
        {"delete row", 9, false, {}, {"A1|C1", "A3|B3|C3"}},
        {"delete row (Ctrl changes nothing)", 9, true, {}, {"A1|C1", "A3|B3|C3"}},
        // The first row's A1 spans columns A and B: a column command in B leaves that row alone.
        {"delete column", 10, false, {}, {"A1|C1", "A2|C2", "A3|C3"}},
        {"insert column", 11, false, {}, {"A1|C1", "A2|B2||C2", "A3|B3||C3"}},
        {"split cell", 13, false, {}, {"A1|C1", "A2|B2||C2", "A3|B3|C3"}},
        {"combine cells", 14, false, {"B2", "C2"}, {"A1|C1", "A2|B2C2", "A3|B3|C3"}},
        {"select row", 7, false, {}, same},
        {"select column", 12, false, {}, same},
    };
    for (const EditCase& c : cases) {
        Load();
        MoveTo(*ed, "B2");
        if (!c.select.empty()) SelectCells(*ed, c.select);
        const std::string before = Dump(*ed);
        // Held keys stated either way: a Ctrl+click of an earlier test leaves the application
        // believing Ctrl is still down.
        {
            const TModifierOverride held(c.ctrl ? TShiftState(ssCtrl) : TShiftState(0));
            EXPECT_EQ(Send(*ed, kTables, c.index, 6), 0) << c.name;
        }
        ExpectRows(*ed, c.rows, c.name);
        // Momentary: the button is up again.
        EXPECT_FALSE(ed->IsCommandDown(kTables, c.index)) << c.name;
        if (c.rows == same) {
            EXPECT_EQ(Dump(*ed), before) << c.name;
            continue;
        }
        ExpectOneUndoBackTo(*ed, before, c.name);
    }
}

TEST_F(TableCommands, SelectRowAndColumnMarkTheirCells)
{
    MoveTo(*ed, "B2");
    Send(*ed, kTables, 7, 6);
    for (const char* name : {"A2", "B2", "C2"}) EXPECT_TRUE(Cell(*ed, name)->HasOwnState(wpps::SelectedMark)) << name;
    for (const char* name : {"A1", "B3"}) EXPECT_FALSE(Cell(*ed, name)->HasOwnState(wpps::SelectedMark)) << name;
    MoveTo(*ed, "B2");
    Send(*ed, kTables, 12, 6);
    for (const char* name : {"B2", "B3"}) EXPECT_TRUE(Cell(*ed, name)->HasOwnState(wpps::SelectedMark)) << name;
    for (const char* name : {"A1", "C1", "A2", "C3"})
        EXPECT_FALSE(Cell(*ed, name)->HasOwnState(wpps::SelectedMark)) << name;
}

// Column commands act on the cells standing in the caret cell's column, whatever their index in
// their row: the first row's A1 is one cell as wide as columns A and B together.
TEST_F(TableCommands, ColumnCommandsFollowTheColumnNotTheCellIndex)
{
    struct Case {
        const char* name;
        const char* from;
        int32_t index;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"delete column A", "A3", 10, {"A1|C1", "B2|C2", "B3|C3"}},
        {"delete column C", "C2", 10, {"A1", "A2|B2", "A3|B3"}},
        {"delete the wide cell's columns", "A1", 10, {"C1", "C2", "C3"}},
        {"insert column C", "C3", 11, {"A1|C1|", "A2|B2|C2|", "A3|B3|C3|"}},
        {"insert column A", "A2", 11, {"A1|C1", "A2||B2|C2", "A3||B3|C3"}},
    };
    for (const Case& c : cases) {
        Load();
        MoveTo(*ed, c.from);
        const std::string before = Dump(*ed);
        Send(*ed, kTables, c.index, 6);
        ExpectRows(*ed, c.rows, c.name);
        ExpectOneUndoBackTo(*ed, before, c.name);
    }
    // The table after deleting column B, with the caret in it: A1 and C1 stay in the first row.
    Load();
    MoveTo(*ed, "B2");
    Send(*ed, kTables, 10, 6);
    test::input::SaveShot(*ed, "rich_text_delete_column.png");
}

TEST_F(TableCommands, ARowWithProtectedTextIsNotDeleted)
{
    // "B2" protected, and protected text guarded.
    TParagraph* b2 = FindPar(*ed, "B2");
    ed->TextCursor().SetSelection(b2, 0, 2, b2);
    ed->SetModeControl().IncludeStyles(1u << afsProtected);
    ed->SetProtectedProp(ProtectBit(wpprotect::ppProtected));
    MoveTo(*ed, "A2");
    const std::string before = Dump(*ed);
    EXPECT_EQ(Send(*ed, kTables, 9, 6), 0);
    EXPECT_EQ(Dump(*ed), before);
    EXPECT_EQ(Rows(*ed).size(), 3u);
    // Another row goes.
    MoveTo(*ed, "A3");
    EXPECT_EQ(Send(*ed, kTables, 9, 6), 0);
    EXPECT_EQ(Rows(*ed), (std::vector<std::string> {"A1|C1", "A2|B2|C2"}));
}

TEST_F(TableCommands, TableEditsOutsideATableChangeNothing)
{
    MoveTo(*ed, "Do lewej", 2);
    const std::string before = Dump(*ed);
    for (int32_t index : {7, 8, 9, 10, 11, 12, 13, 14}) {
        EXPECT_EQ(Send(*ed, kTables, index, 6), 0) << index;
        EXPECT_EQ(Dump(*ed), before) << index;
        EXPECT_FALSE(ed->IsCommandDown(kTables, index)) << index;
        // Disabled there, as the refresh says.
        EXPECT_FALSE(ed->IsCommandEnabled(kTables, index)) << index;
    }
}

TEST_F(TableCommands, NothingChangesOnAReadOnlyEditor)
{
    ed->SetReadonly(true);
    for (int32_t index = 1; index <= 17; ++index) {
        for (uint8_t kind : {uint8_t(6), uint8_t(7)}) {
            const std::string label = "index " + std::to_string(index) + " kind " + std::to_string(kind);
            MoveTo(*ed, "B2");
            if (index == 14) SelectCells(*ed, {"B2", "C2"});
            const std::string before = Dump(*ed);
            const bool wasDown = ed->IsCommandDown(kTables, index);
            // The picker must not open: a timer would find it.
            bool picker = false;
            QTimer::singleShot(0, [&] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    picker = true;
                    w->close();
                }
            });
            // The command is always carried out as a press, which then finds nothing to do.
            EXPECT_EQ(Send(*ed, kTables, index, kind), 6) << label;
            EXPECT_FALSE(picker) << label;
            EXPECT_EQ(Dump(*ed), before) << label;
            EXPECT_FALSE(ed->GetModified()) << label;
            // The sides 3-6 the refresh takes from the text; the others keep the flipped state.
            const bool fromText = index >= 3 && index <= 6;
            EXPECT_EQ(ed->IsCommandDown(kTables, index), fromText ? wasDown : !wasDown) << label;
        }
    }
    // A command without an entry changes nothing either.
    EXPECT_EQ(Send(*ed, kTables, 18, 6), 6);
    ed->SetReadonly(false);
    EXPECT_EQ(Send(*ed, kTables, 18, 6), 0);
    EXPECT_TRUE(ed->GetModified());
}

// --- the picker ---

TEST_F(TableCommands, CreateTableOpensThePickerBelowTheButton)
{
    // The form opens away from the editor: the pointer then meets the form alone.
    ed->resize(300, 200);
    ed->move(0, 0);
    Settle();
    MoveTo(*ed, "Do lewej", 8);
    const std::string before = Dump(*ed);
    QToolButton button;
    button.setGeometry(400, 240, 24, 24);
    button.show();
    bool ran = false;
    QPoint formAt;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TWPTableSelect*>(QApplication::activeModalWidget());
        if (!form) return;
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        formAt = form->pos();
        const int h = form->CellSize();
        const QPoint at(3 * h - 1, 2 * h - 1);
        QTest::mouseMove(form->PaintBox1, at + QPoint(1, 0));
        QTest::mouseMove(form->PaintBox1, at);
        QApplication::processEvents();
        EXPECT_EQ(form->Cols, 3);
        EXPECT_EQ(form->Rows, 2);
        form->grab().save(QString::fromStdString(test::TestOutputFolder() + "/rich_text_create_table_picker.png"));
        QTest::mouseClick(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, at);
        if (form->isVisible()) QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_EQ(Send(*ed, kTables, 1, 6, "", &button), 0);
    ASSERT_TRUE(ran);
    // Below the button that was pressed.
    EXPECT_EQ(formAt.y(), button.mapToGlobal(QPoint(0, button.height())).y());
    EXPECT_EQ(Rows(*ed), (std::vector<std::string> {"||", "||"}));
    EXPECT_FALSE(ed->IsCommandDown(kTables, 1));
    ed->resize(640, 400);
    ed->Memo().ShowCursor();
    test::input::SaveShot(*ed, "rich_text_create_table.png");
    ExpectOneUndoBackTo(*ed, before, "create table");
}

// --- lists ---

class ListCommands : public ::testing::Test {
protected:
    void SetUp() override { ed = UndoableRichText(); }
    void Load(const std::vector<std::string>& paragraphs)
    {
        std::string rtf = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
        for (const std::string& p : paragraphs) rtf += p + "\\par ";
        rtf += "}";
        ASSERT_TRUE(ed->LoadFromString(rtf, "RTF", true));
        Settle();
    }
    // A simple list style (no outline group) on the paragraph, as a loaded file may have it.
    int32_t GiveList(const std::string& par, TWPNumberStyle kind, const std::u16string& text)
    {
        const int32_t number = ed->SetModeControl().AddNumberStyle(kind, text, 360, "Liberation Serif");
        TParagraph* p = FindPar(*ed, par);
        EXPECT_NE(p, nullptr) << par;
        if (!p) return 0;
        p->SetAttr(WPAT::NumberStyle, number);
        p->SetAttr(WPAT::IndentLeft, 360);
        p->SetAttr(WPAT::IndentFirst, -360);
        ed->RTFData()->ClearUndo();
        return number;
    }
    int32_t Own(const std::string& par, uint8_t id)
    {
        TParagraph* p = FindPar(*ed, par);
        EXPECT_NE(p, nullptr) << par;
        return p ? p->GetOwnAttrDef(id, 0) : -1;
    }
    std::u16string NumberText(const std::string& par)
    {
        TParagraph* p = FindPar(*ed, par);
        TWPTextStyle* style = nullptr;
        std::u16string text;
        if (p) p->GetNumberText(style, false, text);
        return text;
    }
    std::unique_ptr<TWPRichText> ed;
};

TEST_F(ListCommands, BulletsContinueAcrossEmptyParagraphsOnly)
{
    Load({"Wstep", "pierwszy", "", "", "drugi", "Przerwa", "trzeci"});
    const int32_t list = GiveList("pierwszy", wp_bullet, u"\x2022");
    TWPRTFNumberStyleCollection& styles = ed->RTFData()->Props()->NumberStyles();

    MoveTo(*ed, "drugi", 2);
    std::string before = Dump(*ed);
    EXPECT_EQ(Send(*ed, kLists, 1, 6), 6);
    EXPECT_EQ(Own("drugi", WPAT::NumberStyle), list);
    EXPECT_EQ(Own("drugi", WPAT::NumberLevel), 0);
    // The numbering indent hangs the first line.
    EXPECT_EQ(Own("drugi", WPAT::IndentFirst), -360);
    EXPECT_TRUE(ed->IsCommandDown(kLists, 1));
    EXPECT_FALSE(ed->IsCommandDown(kLists, 2));
    ExpectOneUndoBackTo(*ed, before, "continued");

    // A paragraph with text between: a new list, of another style.
    MoveTo(*ed, "trzeci", 0);
    before = Dump(*ed);
    EXPECT_EQ(Send(*ed, kLists, 1, 6), 6);
    const int32_t other = Own("trzeci", WPAT::NumberStyle);
    EXPECT_GT(other, 0);
    EXPECT_NE(other, list);
    EXPECT_EQ(styles.GetOrAddByNumber(other)->Style(), wp_bullet);
    EXPECT_TRUE(ed->IsCommandDown(kLists, 1));
    ExpectOneUndoBackTo(*ed, before, "new list");

    // A selection looks back from its first paragraph.
    TParagraph* from = FindPar(*ed, "drugi");
    ed->TextCursor().SetSelection(from, 0, 7, FindPar(*ed, "trzeci"));
    before = Dump(*ed);
    Send(*ed, kLists, 1, 6);
    for (const char* par : {"drugi", "Przerwa", "trzeci"}) EXPECT_EQ(Own(par, WPAT::NumberStyle), list) << par;
    ExpectOneUndoBackTo(*ed, before, "selection");
}

TEST_F(ListCommands, NumbersRestartAfterBulletsUnlessCtrlIsHeld)
{
    Load({"Numer jeden", "punkt", "nowy"});
    const int32_t numbers = GiveList("Numer jeden", wp_1, u"");
    GiveList("punkt", wp_bullet, u"\x2022");
    ed->RTFData()->Props()->NumberStyles().GetOrAddByNumber(numbers)->SetTextA(u".");
    for (bool ctrl : {false, true}) {
        MoveTo(*ed, "nowy", 0);
        const std::string before = Dump(*ed);
        {
            const TModifierOverride held(ctrl ? TShiftState(ssCtrl) : TShiftState(0));
            EXPECT_EQ(Send(*ed, kLists, 2, 6), 6);
        }
        // The list above the bullet goes on: from 1 again, or with Ctrl where it stopped.
        EXPECT_EQ(Own("nowy", WPAT::NumberStyle), numbers) << ctrl;
        EXPECT_EQ(Own("nowy", WPAT::NumberStart), ctrl ? 0 : 1) << ctrl;
        ed->ReformatAll(false, false);
        Settle();
        EXPECT_EQ(NumberText("nowy"), ctrl ? u"2." : u"1.") << ctrl;
        EXPECT_TRUE(ed->IsCommandDown(kLists, 2));
        EXPECT_FALSE(ed->IsCommandDown(kLists, 1));
        ExpectOneUndoBackTo(*ed, before, ctrl ? "ctrl" : "plain");
    }
}

TEST_F(ListCommands, NumbersBelowABulletNumber)
{
    // Only a bullet above, nothing numbered: Numbers gives numbers, not the bullet's style.
    Load({"Wstep", "punkt", "nowy"});
    const int32_t bullet = GiveList("punkt", wp_bullet, u"\x2022");
    MoveTo(*ed, "nowy", 0);
    const std::string before = Dump(*ed);
    Send(*ed, kLists, 2, 6);
    EXPECT_NE(Own("nowy", WPAT::NumberStyle), bullet);
    EXPECT_GE(ed->SetModeControl().GetNumberingKind(), int32_t(wp_1));
    EXPECT_TRUE(ed->IsCommandDown(kLists, 2));
    ExpectOneUndoBackTo(*ed, before, "numbers");

    // Pressed on a numbered paragraph, Numbers switches numbering off.
    Send(*ed, kLists, 2, 6);
    const std::string numbered = Dump(*ed);
    Send(*ed, kLists, 2, 6);
    EXPECT_EQ(ed->SetModeControl().GetNumberingKind(), 0);
    EXPECT_FALSE(ed->IsCommandDown(kLists, 2));
    ExpectOneUndoBackTo(*ed, numbered, "numbers again");
}

TEST_F(ListCommands, ReleaseSwitchesNumberingOffAndKeepsTheText)
{
    Load({"Wstep", "punkt"});
    GiveList("punkt", wp_bullet, u"\x2022");
    TParagraph* p = FindPar(*ed, "punkt");
    p->SetAttr(WPAT::IndentLeft, 720);
    p->SetAttr(WPAT::NumberLevel, 0);
    for (int32_t index : {1, 2}) {
        MoveTo(*ed, "punkt", 1);
        const std::string before = Dump(*ed);
        EXPECT_EQ(Send(*ed, kLists, index, 7), 7);
        // The first line starts where it started: its hanging part folded into the left indent.
        EXPECT_EQ(Own("punkt", WPAT::IndentLeft), 360) << index;
        EXPECT_EQ(Own("punkt", WPAT::IndentFirst), 0) << index;
        EXPECT_FALSE(FindPar(*ed, "punkt")->HasOwnAttr(WPAT::NumberStyle)) << index;
        EXPECT_FALSE(FindPar(*ed, "punkt")->HasOwnAttr(WPAT::NumberLevel)) << index;
        EXPECT_FALSE(ed->IsCommandDown(kLists, 1));
        ExpectOneUndoBackTo(*ed, before, "off " + std::to_string(index));
    }
}

TEST_F(ListCommands, LevelsAndOutline)
{
    Load({"Wstep", "punkt"});
    GiveList("punkt", wp_1, u"");
    MoveTo(*ed, "punkt", 1);
    const int32_t left = Own("punkt", WPAT::IndentLeft);
    std::string before = Dump(*ed);
    EXPECT_EQ(Send(*ed, kLists, 3, 6), 6);
    EXPECT_EQ(Own("punkt", WPAT::NumberLevel), 1);
    EXPECT_GT(Own("punkt", WPAT::IndentLeft), left);
    EXPECT_FALSE(ed->IsCommandDown(kLists, 3));
    const std::string deeper = Dump(*ed);
    EXPECT_EQ(Send(*ed, kLists, 4, 6), 6);
    EXPECT_EQ(Own("punkt", WPAT::NumberLevel), 0);
    EXPECT_EQ(Own("punkt", WPAT::IndentLeft), left);
    EXPECT_FALSE(ed->IsCommandDown(kLists, 4));
    // Not below the first level.
    Send(*ed, kLists, 4, 6);
    EXPECT_EQ(Own("punkt", WPAT::NumberLevel), 0);
    ed->Undo();
    ExpectOneUndoBackTo(*ed, deeper, "prior level");
    ExpectOneUndoBackTo(*ed, before, "next level");

    // A paragraph without numbering has no levels.
    MoveTo(*ed, "Wstep", 1);
    before = Dump(*ed);
    Send(*ed, kLists, 3, 6);
    EXPECT_EQ(Dump(*ed), before);

    Send(*ed, kLists, 5, 6);
    EXPECT_EQ(Own("Wstep", WPAT::ParIsOutline), 1);
    EXPECT_TRUE(ed->IsCommandDown(kLists, 5));
    Send(*ed, kLists, 5, 7);
    EXPECT_FALSE(FindPar(*ed, "Wstep")->HasOwnAttr(WPAT::ParIsOutline));
    EXPECT_FALSE(ed->IsCommandDown(kLists, 5));
    ed->Undo();
    ExpectOneUndoBackTo(*ed, before, "outline");
}

TEST_F(ListCommands, NothingOnAReadOnlyEditor)
{
    Load({"Wstep", "punkt", "nowy"});
    GiveList("punkt", wp_bullet, u"\x2022");
    MoveTo(*ed, "nowy", 0);
    ed->SetReadonly(true);
    const std::string before = Dump(*ed);
    for (int32_t index = 1; index <= 7; ++index)
        for (uint8_t kind : {uint8_t(6), uint8_t(7)}) {
            Send(*ed, kLists, index, kind);
            EXPECT_EQ(Dump(*ed), before) << index << " " << int(kind);
        }
    EXPECT_FALSE(ed->GetModified());
}

TEST(TableAndListCommands, AnEditorWithoutADocumentTakesThemAll)
{
    auto ed = UndoableRichText();
    for (int32_t index = 2; index <= 18; ++index)
        for (uint8_t kind : {uint8_t(6), uint8_t(7)}) EXPECT_EQ(Send(*ed, kTables, index, kind), 0) << index;
    for (int32_t index = 1; index <= 8; ++index)
        for (uint8_t kind : {uint8_t(6), uint8_t(7)}) Send(*ed, kLists, index, kind);
    // The link command asks for the address; the question is cancelled.
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    dialogs.AnswerCancel();
    Send(*ed, kFields, 3, 6);
    EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    // Typing still works afterwards.
    ed->InputText(u"dalej");
    Settle();
    EXPECT_NE(test::input::Utf8Text(*ed).find("dalej"), std::string::npos);
}

// --- fields ---

TEST_F(ListCommands, FieldCommands)
{
    Load({"Szanowny Panie", "koniec"});
    int dialogs = 0, lastDialog = -1;
    ed->OnOpenDialog = [&](TWPCustomRtfEdit&, int32_t dialog, bool& result) {
        ++dialogs;
        lastDialog = dialog;
        result = true;
    };
    MoveTo(*ed, "Szanowny", 9);
    std::string before = Dump(*ed);
    EXPECT_EQ(Send(*ed, kFields, 1, 6, "PAGE"), 6);
    auto* number = dynamic_cast<TWPTextObj*>(FindPar(*ed, "Szanowny")->ObjectAt(9));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->ObjType, wpobjTextObject);
    EXPECT_EQ(number->Name(), "PAGE");
    EXPECT_FALSE(ed->IsCommandDown(kFields, 1));
    ExpectOneUndoBackTo(*ed, before, "number");

    // A merge field named and shown as the text, replacing the selection.
    TParagraph* par = FindPar(*ed, "Szanowny");
    ed->TextCursor().SetSelection(par, 9, 14, par);
    before = Dump(*ed);
    EXPECT_EQ(Send(*ed, kFields, 2, 6, "Nazwisko"), 6);
    par = FindPar(*ed, "Szanowny");
    auto* open = dynamic_cast<TWPTextObj*>(par->ObjectAt(9));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->ObjType, wpobjMergeField);
    EXPECT_EQ(open->Name(), "Nazwisko");
    EXPECT_NE(test::input::Utf8Text(*ed).find("Nazwisko"), std::string::npos);
    EXPECT_EQ(test::input::Utf8Text(*ed).find("Panie"), std::string::npos);
    ExpectOneUndoBackTo(*ed, before, "merge field");

    EXPECT_EQ(Send(*ed, kFields, 3, 6), 6);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(lastDialog, int(wpEditHyperlink));
    EXPECT_FALSE(ed->IsCommandDown(kFields, 3));
    // Release does nothing, and a read-only editor nothing at all.
    Send(*ed, kFields, 3, 7);
    ed->SetReadonly(true);
    before = Dump(*ed);
    Send(*ed, kFields, 1, 6, "PAGE");
    Send(*ed, kFields, 2, 6, "Nazwisko");
    Send(*ed, kFields, 3, 6);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Dump(*ed), before);
}

}  // namespace
}  // namespace ov
