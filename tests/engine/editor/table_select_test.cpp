// Tests of the table-size picker: opened modally by ShowTableSelect and driven with the mouse
// and keys as a user would; what it inserted is read from the editor's document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>

#include "engine/editor/table_select.h"
#include "engine/model/attr_table.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using test::Settle;
using test::ShownEditor;

std::unique_ptr<TWPCustomRtfEdit> EditorWithText()
{
    auto ed = ShownEditor(300, 200);
    ed->move(0, 0);
    ed->LoadFromString("{\\rtf1\\ansi Tabela tutaj\\par}", "RTF", true);
    Settle();
    ed->SetCPPosition(5);
    return ed;
}

struct TTableSeen {
    int tables = 0, rows = 0, columns = 0, cellsWithBorders = 0;
};

// The first table of the body: its rows, the columns of its first row, and how many cells
// carry borders.
TTableSeen SeeTables(TWPCustomRtfEdit& ed)
{
    TTableSeen seen;
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree()) {
        if (p->ParagraphType() != wpptTable) continue;
        if (++seen.tables > 1) continue;
        for (TParagraph* r = p->FirstChild(); r; r = r->Next()) {
            ++seen.rows;
            int columns = 0;
            for (TParagraph* c = r->FirstChild(); c; c = c->Next()) {
                ++columns;
                if (c->GetOwnAttrDef(WPAT::BorderFlags, 0) != 0) ++seen.cellsWithBorders;
            }
            if (seen.rows == 1) seen.columns = columns;
        }
    }
    return seen;
}

// Opens the picker on the editor and runs the steps on it once it is shown; true when the
// steps ran (the form was there).
bool RunPicker(TWPCustomRtfEdit& ed, const std::function<void(TWPTableSelect&)>& steps, bool allowNested = false)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TWPTableSelect*>(QApplication::activeModalWidget());
        if (!form) return;
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        steps(*form);
        // Steps that leave the form open end it the way a user would.
        if (form->isVisible()) QTest::keyClick(form, Qt::Key_Escape);
    });
    // The form opens below an anchor away from the editor: the pointer then meets the form
    // alone, as on a desktop where the form lies on top.
    QWidget anchor(nullptr, Qt::FramelessWindowHint);
    anchor.setGeometry(400, 240, 10, 10);
    anchor.show();
    ShowTableSelect(&ed, &anchor, &ed, allowNested);
    Settle();
    return ran;
}

// A point inside cell (columns, rows) past its middle, on the grid.
QPoint CellPoint(const TWPTableSelect& form, int columns, int rows)
{
    const int h = form.CellSize();
    return QPoint(columns * h - 1, rows * h - 1);
}

// The pointer comes to rest over the grid (from a pixel beside the point: a move to where the
// pointer already is moves nothing).
void PointAt(TWPTableSelect& form, QPoint at)
{
    QTest::mouseMove(form.PaintBox1, at + QPoint(1, 0));
    QTest::mouseMove(form.PaintBox1, at);
    QApplication::processEvents();
}

void Shoot(QWidget& form, const char* name)
{
    const QString file = QString::fromStdString(test::TestOutputFolder()) + "/" + name;
    ASSERT_TRUE(form.grab().save(file));
}

TEST(TableSelect, FormHasItsControlsAndTexts)
{
    test::EnsureEditorStartup();
    TWPTableSelect form;
    EXPECT_EQ(form.objectName(), "WPTableSelect");
    EXPECT_EQ(form.windowTitle(), "New Table");
    EXPECT_EQ(form.size(), QSize(210, 143));
    for (const char* name : {"Panel2", "PaintBox1", "Status", "ShowBord", "Button1"})
        EXPECT_TRUE(form.findChild<QWidget*>(name)) << name;
    EXPECT_TRUE(form.ShowBord->isChecked());
    EXPECT_EQ(form.ShowBord->toolTip(), "Toggles Grid Lines On/Off");
    EXPECT_EQ(form.Button1->text(), "X");
    EXPECT_TRUE(form.Button1->font().bold());
    EXPECT_EQ(form.Button1->toolTip(), "Forget It");
    EXPECT_EQ(form.Status->height(), 31);
    EXPECT_EQ(form.Panel2->geometry(), QRect(2, 2, 206, 143 - 4 - 31));
    EXPECT_EQ(form.Rows, 0);
    EXPECT_EQ(form.Cols, 0);
}

TEST(TableSelect, PointAndClickInsertsWithAndWithoutBorders)
{
    for (bool borders : {true, false}) {
        SCOPED_TRACE(borders);
        auto ed = EditorWithText();
        QString status;
        ASSERT_TRUE(RunPicker(*ed, [&](TWPTableSelect& form) {
            if (!borders) QTest::mouseClick(form.ShowBord, Qt::LeftButton);
            const QPoint at = CellPoint(form, 3, 2);
            PointAt(form, at);
            status = form.Status->text();
            EXPECT_EQ(form.Cols, 3);
            EXPECT_EQ(form.Rows, 2);
            if (borders) Shoot(form, "table_select_3x2.png");
            QTest::mouseClick(form.PaintBox1, Qt::LeftButton, {}, at);
        }));
        EXPECT_EQ(status, "3 X2");
        const TTableSeen seen = SeeTables(*ed);
        EXPECT_EQ(seen.tables, 1);
        EXPECT_EQ(seen.rows, 2);
        EXPECT_EQ(seen.columns, 3);
        EXPECT_EQ(seen.cellsWithBorders, borders ? 6 : 0);
        // The cursor waits in the last cell made.
        ASSERT_TRUE(ed->ActiveCell());
        EXPECT_EQ(ed->ActiveCell()->Next(), nullptr);
        EXPECT_EQ(ed->ActiveRow()->Next(), nullptr);
    }
}

TEST(TableSelect, NestedInsertMakesANewTableInsideACell)
{
    auto ed = EditorWithText();
    ed->InsertTable(2, 2, nullptr, nullptr, TWPCustomRtfEdit::kTableCursorToLast);
    Settle();
    ASSERT_TRUE(ed->ActiveCell());
    TParagraph* outer = ed->ActiveTable();
    ASSERT_TRUE(RunPicker(
        *ed,
        [&](TWPTableSelect& form) {
            QTest::mouseClick(form.PaintBox1, Qt::LeftButton, {}, CellPoint(form, 2, 3));
        },
        true));
    TParagraph* inner = ed->ActiveTable();
    ASSERT_TRUE(inner);
    EXPECT_NE(inner, outer);
    int rows = 0;
    for (TParagraph* r = inner->FirstChild(); r; r = r->Next()) ++rows;
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(ed->ActiveCell()->GetOwnAttrDef(WPAT::BorderFlags, 0) != 0, true);
}

TEST(TableSelect, DraggingPastTheEdgeGrowsTheFormCellByCell)
{
    auto ed = EditorWithText();
    int columnsChosen = 0, rowsChosen = 0;
    ASSERT_TRUE(RunPicker(*ed, [&](TWPTableSelect& form) {
        const int h = form.CellSize();
        const int width = form.width(), height = form.height();
        QTest::mousePress(form.PaintBox1, Qt::LeftButton, {}, CellPoint(form, 1, 1));
        // To the right edge of the grid: one cell wider.
        const int edgeColumns = (form.PaintBox1->width() + h - 1) / h;
        QPoint at = CellPoint(form, edgeColumns, 2);
        QTest::mouseMove(form.PaintBox1, at);
        QApplication::processEvents();
        EXPECT_TRUE(form.Dragged());
        EXPECT_EQ(form.width(), width + h + 2);
        EXPECT_EQ(form.height(), height);
        // On to the new edge: one more cell.
        at = CellPoint(form, (form.PaintBox1->width() + h - 1) / h, 2);
        QTest::mouseMove(form.PaintBox1, at);
        QApplication::processEvents();
        EXPECT_EQ(form.width(), width + 2 * (h + 2));
        Shoot(form, "table_select_grown.png");
        // Letting go ends the drag without inserting.
        QTest::mouseRelease(form.PaintBox1, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.Dragged());
        columnsChosen = form.Cols;
        rowsChosen = form.Rows;
        // The next click inserts what is chosen.
        QTest::mouseClick(form.PaintBox1, Qt::LeftButton, {}, at);
    }));
    const TTableSeen seen = SeeTables(*ed);
    EXPECT_EQ(seen.tables, 1);
    EXPECT_GT(columnsChosen, 12);
    EXPECT_EQ(seen.columns, columnsChosen);
    EXPECT_EQ(seen.rows, rowsChosen);
}

TEST(TableSelect, CancellingInsertsNothing)
{
    const struct {
        const char* name;
        std::function<void(TWPTableSelect&)> steps;
    } cases[] = {
        {"first half of the first cell",
         [](TWPTableSelect& form) {
             const int h = form.CellSize();
             QTest::mouseClick(form.PaintBox1, Qt::LeftButton, {}, QPoint(h / 2 - 2, h / 2 - 2));
         }},
        {"first half of a row", [](TWPTableSelect& form) {
             const int h = form.CellSize();
             QTest::mouseClick(form.PaintBox1, Qt::LeftButton, {}, QPoint(3 * h - 1, h / 2 - 2));
         }},
        {"Escape",
         [](TWPTableSelect& form) {
             PointAt(form, CellPoint(form, 2, 2));
             QTest::keyClick(&form, Qt::Key_Escape);
         }},
        {"X",
         [](TWPTableSelect& form) {
             PointAt(form, CellPoint(form, 2, 2));
             QTest::mouseClick(form.Button1, Qt::LeftButton);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = EditorWithText();
        bool closed = false;
        ASSERT_TRUE(RunPicker(*ed, [&](TWPTableSelect& form) {
            c.steps(form);
            closed = !form.isVisible();
        }));
        EXPECT_TRUE(closed);
        EXPECT_EQ(SeeTables(*ed).tables, 0);
        EXPECT_FALSE(ed->InTable());
    }
}

TEST(TableSelect, EnterInsertsTheSizeShown)
{
    const struct {
        int columns, rows;  // 0: not pointed at
        int expectedColumns, expectedRows;
    } cases[] = {{4, 2, 4, 2}, {0, 0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        auto ed = EditorWithText();
        QString status;
        ASSERT_TRUE(RunPicker(*ed, [&](TWPTableSelect& form) {
            if (c.columns) PointAt(form, CellPoint(form, c.columns, c.rows));
            form.PaintBox1->repaint();
            status = form.Status->text();
            // Painting shows at least one cell but keeps what was pointed at.
            EXPECT_EQ(form.Cols, c.columns);
            QTest::keyClick(&form, Qt::Key_Return);
        }));
        EXPECT_EQ(status, QString("%1 X%2").arg(c.expectedColumns).arg(c.expectedRows));
        const TTableSeen seen = SeeTables(*ed);
        EXPECT_EQ(seen.columns, c.expectedColumns);
        EXPECT_EQ(seen.rows, c.expectedRows);
    }
}

TEST(TableSelect, FormOpensBelowItsAnchorAndInsideTheDesktop)
{
    test::EnsureEditorStartup();
    const QRect desk = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    QWidget anchor;
    anchor.setWindowFlags(Qt::FramelessWindowHint);
    anchor.resize(40, 20);
    // Below the anchor where it fits; moved left and up to lie on the desktop where it does not.
    const struct {
        QPoint anchorAt;
        bool fits;
    } cases[] = {{desk.topLeft() + QPoint(30, 40), true}, {desk.bottomRight() - QPoint(30, 30), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fits);
        anchor.move(c.anchorAt);
        anchor.show();
        Settle();
        TWPTableSelect form;
        form.PlaceAt(&anchor);
        const QPoint below = anchor.mapToGlobal(QPoint(0, anchor.height()));
        EXPECT_EQ(form.pos(), c.fits ? below : desk.bottomRight() + QPoint(1, 1) - QPoint(210, 143));
        EXPECT_TRUE(desk.contains(QRect(form.pos(), form.size())));
    }
}

TEST(TableSelect, NothingWithoutAnEditor)
{
    test::EnsureEditorStartup();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = QApplication::activeModalWidget() != nullptr;
        if (opened) QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    ShowTableSelect(nullptr, nullptr, nullptr, false);
    Settle();
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace ov
