// The import of real workbooks into the grid: the calls it makes, what the grid then holds,
// damaged files and cancelling.
#include "rubrikant/workbook_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "grid/core/grid_recalculation.h"
#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "rubrikant/dropped_objects.h"
#include "rubrikant/file_objects.h"
#include "rubrikant/import_progress.h"
#include "tests/grid/core/grid_book_fake.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/rubrikant/import_test_support.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/external_names.h"
#include "workbook/reader/shape_controls.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

std::string Xls(const std::string& name)
{
    return std::string(OV_TEST_DATA) + "/xls/" + name;
}

std::vector<std::string> Import(grid::TGridBookFake& grid, const std::string& path, TScriptedProgress& progress)
{
    TImportRun run(path);
    run.Into(grid, progress, path);
    return grid.Calls();
}

TEST(WorkbookImport, NumberFormatsTakeTheLocaleFormAndThePaletteMovesBySeven)
{
    grid::TGridBookFake grid;
    TScriptedProgress progress;
    TImportRun run(Xls("number_format.xls"));
    run.Into(grid, progress, Xls("number_format.xls"));
    const std::vector<std::string>& calls = grid.Calls();

    // Grid position i shows the file's colour i + 7: the file's first eight are fixed ones.
    const std::vector<std::string> palette = grid.CallsOf("SetPaletteEntry");
    ASSERT_EQ(palette.size(), 56u);
    for (int32_t i = 1; i <= 56; ++i)
        EXPECT_EQ(palette[size_t(i - 1)],
                  "SetPaletteEntry(" + std::to_string(i) + ", " + std::to_string(run.reader.GetPalette(i + 7)) + ")");

    // Separators of numbers change in every section; dates and quoted or escaped text do not.
    for (const char* expected : {"SetNumberFormat(\"DD.MM.YY\")", "SetNumberFormat(\"#\u00A0##0,00\")",
                                 "SetNumberFormat(\"0,000%\")", "SetNumberFormat(\"m/d/yy\\ h:mm;@\")",
                                 "SetNumberFormat(\"[$£-809]#\u00A0##0,00;[Red][$£-809]#\u00A0##0,00\")"})
        EXPECT_THAT(calls, Contains(std::string(expected)));
    EXPECT_EQ(CountStarting(calls, "SetNumberFormat(\"DD,MM"), 0);

    // A formula calling a macro function the grid does not compute stays a formula with the
    // value the file holds; no constant takes its place.
    const int64_t kept = IndexOf(calls, "SetImportedFormula(\"NumFmt(B2)\", text \"General\")");
    ASSERT_GE(kept, 0);
    EXPECT_NE(calls[size_t(kept + 1)], "SetText(\"General\")");

    // Progress: percentages only, growing, within 0-100; the grid is shown after the first sheet.
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_GT(progress.firstSheetUpdates, 0);
    for (size_t i = 0; i < progress.percents.size(); ++i) {
        EXPECT_GE(progress.percents[i], 0);
        EXPECT_LE(progress.percents[i], 100);
        if (i > 0) {
            EXPECT_GE(progress.percents[i], progress.percents[i - 1]);
        }
        EXPECT_THAT(progress.texts[i],
                    HasSubstr("Trwa ładowanie dokumentu..." + std::to_string(progress.percents[i]) +
                              "%. (Przytrzymaj klawisz ESC"));
    }
    EXPECT_EQ(progress.shown.size(), 1u);
}

// The copy sets every cell in turn; the workbook then opens at A1 of each sheet, not at the last
// cell copied, out of sight, where the first key typed would go.
TEST(WorkbookImport, EverySheetOpensAtItsFirstCell)
{
    for (const char* name : {"fixture_book_lo_biff8.xls", "merge_cells.xls", "number_format.xls"}) {
        grid::TGridBookFake grid;
        TScriptedProgress progress;
        Import(grid, Xls(name), progress);
        ASSERT_GE(grid.GetNumSheets(), 1) << name;
        for (int32_t s = 1; s <= grid.GetNumSheets(); ++s) {
            const grid::TGridSheet& sheet = grid.SheetAt(s);
            EXPECT_EQ(sheet.ActiveRow, 1) << name << " " << s;
            EXPECT_EQ(sheet.ActiveCol, 1) << name << " " << s;
            EXPECT_EQ(sheet.Selection, (grid::TCellRange {1, 1, 1, 1})) << name << " " << s;
        }
    }
}

TEST(WorkbookImport, MergedCellsCentreAcrossTheirColumnsAndGrowTheirRows)
{
    grid::TGridBookFake grid;
    TScriptedProgress progress;
    const std::vector<std::string> calls = Import(grid, Xls("merge_cells.xls"), progress);
    struct TCase {
        int32_t Row, Col;
        const char* Alignment;
    };
    // All cells but C3 are centred. Inside a merge of columns that becomes centre across the
    // selection without wrapping (empty B1 and B2 take A1's); a merge of rows only stays centred.
    for (const TCase& c : {TCase {1, 1, "SetAlignment(7, false, 3, 0)"}, TCase {1, 2, "SetAlignment(7, false, 3, 0)"},
                           TCase {2, 2, "SetAlignment(7, false, 3, 0)"}, TCase {1, 3, "SetAlignment(3, false, 3, 0)"},
                           TCase {2, 3, "SetAlignment(3, false, 3, 0)"}, TCase {3, 1, "SetAlignment(7, false, 3, 0)"},
                           TCase {3, 3, "SetAlignment(1, false, 3, 0)"}, TCase {4, 2, "SetAlignment(7, false, 3, 0)"}})
        EXPECT_EQ(AlignmentAt(grid, c.Row, c.Col), c.Alignment) << c.Row << ", " << c.Col;
    // Row 1 starts merges over two rows: it fits its height over the used columns.
    EXPECT_THAT(calls, Contains(std::string("SetRowHeightAuto(1, 1, 1, 4, true)")));
    EXPECT_EQ(grid.CallsOf("SetRowHeightAuto").size(), 3u);
}

// A workbook the grid itself wrote: what the import gives back is what the grid held.
class WorkbookRoundTrip : public ::testing::Test {
protected:
    static constexpr int32_t kRows = 2100;

    void SetUp() override
    {
        grid::TGridWorkbook& b = original;
        b.SetSheetName(1, u"Dane ąę");
        b.SetCellText(1, 1, u"00123");
        b.SetCellText(2, 1, u"1-2");
        b.SetCellText(3, 1, u"=x");
        b.SetCellNumber(4, 1, 123456789012345.0);
        b.SetCellNumber(5, 1, -0.125);
        b.SetActiveCell(6, 1);
        b.SetEntry(u"PRAWDA");
        b.SetCellFormula(7, 1, u"=1/0");
        b.SetCellFormula(8, 1, u"=SUM(A4;A5)");
        b.SetCellText(9, 1, u"Zażółć gęślą jaźń");
        b.SetActiveCell(2, 2);
        b.SetEntry(u"Długi tekst, który się zawija w komórce");
        b.SetAlignment(1, true, 1, 0);
        b.SetBorder(-1, 1, 2, 5, 6, 0, 0, 0, 0, 0xFF0000, 0);
        b.SetPattern(1, 0x00FFFF, 0);
        b.SetActiveCell(4, 1);
        b.SetNumberFormat(u"# ##0,00");
        for (int32_t r = 1; r <= kRows; ++r) b.SetCellNumber(r, 4, r * 1.5);
        b.SetPrintHeader(u"Nagłówek – żółty");
        b.SetPrintLandscape(true);
        b.SetPrintLeftMargin(0.5);
        picture = ReadBytes(Xls("picture.png"));
        int32_t id = 0;
        b.CreatePictureObject(3, 5, 5, 9, id, picture, 0, 0, 0);
        b.InsertSheets(2, 1);
        b.SetSheetName(2, u"Wyniki");
        b.SetSheet(2);
        b.SetCellFormula(1, 1, u"='Dane ąę'!A4*2");
        b.SetCellFormula(2, 1, u"=IF('Dane ąę'!A5<0;\"ujemna\";\"dodatnia\")");
        b.SetSheet(1);
        path = folder / "book.xls";
        b.SaveFile(path, grid::kFileExcel5);
    }

    ov::test::TempFolder folder {"rubrikant"};
    grid::TGridWorkbook original;
    std::vector<uint8_t> picture;
    std::string path;
};

TEST_F(WorkbookRoundTrip, TheLogShowsTheMapping)
{
    grid::TGridBookFake grid;
    TScriptedProgress progress;
    const std::vector<std::string> calls = Import(grid, path, progress);

    // Values by kind: texts literally, numbers as numbers, Booleans in the grid's words.
    for (const char* expected :
         {"SetText(\"00123\")", "SetText(\"1-2\")", "SetText(\"=x\")", "SetEntry(\"PRAWDA\")",
          "SetImportedFormula(\"1/0\", error \"#DIV/0!\")", "SetSheetName(1, \"Dane ąę\")", "SetSheetName(2, \"Wyniki\")",
          "SetPrintHeader(\"Nagłówek – żółty\")", "SetPrintLandscape(true)", "SetPrintLeftMargin(0.5)"})
        EXPECT_THAT(calls, Contains(std::string(expected)));
    EXPECT_EQ(CountStarting(calls, "SetEntry(\"00123"), 0);
    EXPECT_EQ(CountStarting(calls, "SetImportedFormula(\"SUM(A4;A5)\", number "), 1);
    EXPECT_GT(CountStarting(calls, "SetCellNumber(4, 1, "), 0);
    EXPECT_GT(CountStarting(calls, "SetNumberFormat(\"#\u00A0##0,00\")"), 0);
    // Borders as the grid wrote them, the wrapped cell's row fitted to its text.
    EXPECT_GT(CountStarting(calls, "SetBorder(-1, 1, 2, 5, 6, 0, 0, "), 0);
    EXPECT_GT(CountStarting(calls, "SetRowHeightAuto(2, 1, 2, "), 0);
    // The picture at its anchor, with the bytes the file stores.
    EXPECT_THAT(
        calls, Contains("CreatePictureObject(3, 5, 5, 9, &, " + std::to_string(picture.size()) + " bytes, 8, 24, 16)"));

    // The grid is shown at row 2000 of the first sheet, before that row is copied, and after the sheet.
    // Row 2000 holds only column D: the grid is shown between D1999 and D2000.
    const int64_t shown = IndexOf(calls, "SetVisible(true)");
    ASSERT_GE(shown, 1);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + shown, calls.begin() + shown + 4),
              (std::vector<std::string> {"SetVisible(true)", "SetRepaint(true)", "Refresh()", "SetRepaint(false)"}));
    auto isCell = [](const std::string& c) { return c.rfind("SetActiveCell", 0) == 0; };
    auto firstCellAfter = std::find_if(calls.begin() + shown, calls.end(), isCell);
    ASSERT_NE(firstCellAfter, calls.end());
    EXPECT_EQ(*firstCellAfter, "SetActiveCell(2000, 4)");
    auto lastCellBefore = std::find_if(calls.rbegin() + int64_t(calls.size()) - shown, calls.rend(), isCell);
    ASSERT_NE(lastCellBefore, calls.rend());
    EXPECT_EQ(*lastCellBefore, "SetActiveCell(1999, 4)");
    ASSERT_EQ(progress.shown.size(), 2u);
    EXPECT_EQ(calls.back(), "SetSheet(1)");
}

TEST_F(WorkbookRoundTrip, TheRealGridHoldsEveryCellTextAgain)
{
    grid::TGridWorkbook imported;
    TImportProgress quiet;
    TImportRun run(path);
    run.Into(imported, quiet, path);
    ASSERT_EQ(imported.GetNumSheets(), 2);
    for (int32_t s = 1; s <= 2; ++s) {
        original.SetSheet(s);
        imported.SetSheet(s);
        EXPECT_EQ(imported.GetSheetName(s), original.GetSheetName(s));
        for (int32_t r = 1; r <= original.GetMaxRow(); ++r)
            for (int32_t c = 1; c <= original.GetMaxCol(); ++c) {
                ASSERT_EQ(ov::Utf16ToUtf8(imported.GetCellText(r, c)), ov::Utf16ToUtf8(original.GetCellText(r, c)))
                    << "sheet " << s << " row " << r << " col " << c;
                ASSERT_EQ(ov::Utf16ToUtf8(imported.GetCellFormula(r, c)),
                          ov::Utf16ToUtf8(original.GetCellFormula(r, c)))
                    << "sheet " << s << " row " << r << " col " << c;
            }
    }
    imported.SetSheet(1);
    EXPECT_EQ(imported.GetCellNumber(4, 1), 123456789012345.0);
    EXPECT_EQ(imported.GetPrintHeader(), u"Nagłówek – żółty");
    EXPECT_TRUE(imported.GetPrintLandscape());
    EXPECT_NE(imported.GetFirstObject(), 0);
}

// The objects of each kind the grid draws, saved into an .xls, come back as the grid drew them
// (kind, box, direction, colours, text, linked cell, list, state and chart data), in their order;
// the opening names none of them, and the next save keeps them again.
TEST(WorkbookImport, ObjectsTheGridWroteComeBackAndStayAtTheNextSave)
{
    const ov::test::TempFolder folder("rubrikant_objects");
    grid::TGridWorkbook book;
    const char16_t* months[] = {u"Styczeń", u"Luty", u"Marzec", u"Kwiecień"};
    for (int32_t r = 1; r <= 4; ++r) {
        book.SetCellText(r, 1, months[r - 1]);
        book.SetCellNumber(r, 2, 10 * r);
    }
    auto options = [&](int32_t id, auto change) {
        grid::TGridWorkbook::TObjectOptions o = book.GetObjectOptions(id);
        change(o);
        book.SetObjectOptions(id, o);
    };
    const int32_t chart = book.CreateObject(grid::goChart, 4, 2, 8.5f, 10.25f);
    options(chart, [](auto& o) {
        o.SourceRange = u"A1:B4";
        o.ChartType = grid::gcLine;
    });
    const int32_t button = book.CreateObject(grid::goButton, 10, 2, 11.5f, 3.5f);
    options(button, [](auto& o) { o.Text = u"Przelicz wydatki"; });
    const int32_t check = book.CreateObject(grid::goCheckBox, 10, 5, 12, 6);
    options(check, [](auto& o) { o.LinkedCell = u"D1"; });
    book.ClickObject(check);
    const int32_t combo = book.CreateObject(grid::goComboBox, 10, 8, 12.25f, 9);
    options(combo, [](auto& o) { o.SourceRange = u"A1:A4"; });
    book.ChooseObjectItem(combo, 3);
    // A combo box of no list that sets no cell has neither in the file.
    book.CreateObject(grid::goComboBox, 13, 8, 15, 9);
    const int32_t rectangle = book.CreateObject(grid::goRectangle, 2, 12, 4, 15.5f);
    options(rectangle, [](auto& o) {
        o.Text = u"Uwaga: zażółć";
        o.LineColor = 0x0000FF;
        o.FillColor = 0x00FFFF;
    });
    const int32_t ellipse = book.CreateObject(grid::goEllipse, 5, 12, 7.75f, 16);
    options(ellipse, [](auto& o) { o.FillColor = -1; });
    // Drawn up to the right: it runs from its bottom-left corner.
    book.CreateObject(grid::goLine, 8, 16, 10.5f, 12.5f);
    int32_t picture = 0;
    book.CreatePictureObject(2, 18, 4, 22, picture, ReadBytes(Xls("picture.png")), 8, 24, 16);
    // The grid's polygon too, the corners in units of its 21,600-unit box.
    const int32_t polygon = book.CreateObject(grid::goPolygon, 6, 18, 8, 21);
    book.SetObjectPoints(polygon, {{0, 0}, {0.5f, 1}, {1, 0.25f}, {0.75f, 0}});

    // The objects as the grid holds them, without their ids.
    auto objects = [](const grid::TGridWorkbook& grid) {
        std::vector<grid::TGridObject> all = grid.ActiveSheet().Objects;
        for (grid::TGridObject& o : all) o.Id = 0;
        return all;
    };
    const std::vector<grid::TGridObject> drawn = objects(book);
    ASSERT_EQ(drawn.size(), 10u);
    ASSERT_TRUE(drawn[7].Flip);
    std::string path = folder / "obiekty.xls";
    book.SaveFile(path, grid::kFileExcel5);
    for (const char* save : {"first", "second"}) {
        SCOPED_TRACE(save);
        grid::TGridBookFake imported;
        TScriptedProgress progress;
        TImportRun run(path);
        run.Into(imported, progress, path);
        EXPECT_EQ(CountDroppedObjects(run.reader).Text(), "");
        const std::vector<grid::TGridObject> read = objects(imported);
        ASSERT_EQ(read.size(), drawn.size());
        for (size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(read[i] == drawn[i]) << "object " << i;
        // One call for each, in the drawing's order.
        EXPECT_THAT(imported.Calls(), Contains("CreateChartObject(4, 2, 8.5, 10.25, &, \"A1:B4\", 2)"));
        EXPECT_THAT(imported.Calls(), Contains("CreateControlObject(10, 5, 12, 6, &, 9, \"Pole wyboru 3\", \"D1\", "
                                               "\"\", 1)"));
        EXPECT_THAT(imported.Calls(), Contains("CreateShapeObject(8, 16, 10.5, 12.5, &, 1, 0, -1, \"\", 0 points)"));
        EXPECT_THAT(imported.Calls(), Contains("CreateShapeObject(6, 18, 8, 21, &, 8, 0, 16777215, \"\", 4 points)"));
        path = folder / "ponownie.xls";
        imported.SaveFile(path, grid::kFileExcel5);
    }
}

// The same kinds from other programs' files: Gnumeric's combo box with its list, linked cell and
// the line its file chooses, and its button with its caption (its list box and its chart of a
// named series the grid has not); LibreOffice's text box in the blue line and fill LibreOffice
// gives a shape (#3465A4 and #729FCF), its rectangle and its line (its comments the grid has not).
TEST(WorkbookImport, ObjectsOtherProgramsWroteShowAsTheGridsKinds)
{
    struct TCase {
        const char* File;
        std::vector<std::string> Kinds;  // each call's name and what follows its box
    };
    const std::vector<TCase> cases = {
        {"controls_gnumeric.xls",
         {"CreateControlObject 10, \"\", \"C2\", \"B1:B4\", 1)", "CreateControlObject 7, \"Przycisk źdźbła\", "}},
        {"drawing_lo.xls",
         {"CreateShapeObject 2, 10773812, 13606770, \"Pole tekstowe 0001 – źdźbło.", "CreateShapeObject 2, ",
          "CreateShapeObject 1, "}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        grid::TGridBookFake grid;
        TScriptedProgress progress;
        std::vector<std::string> made;
        for (const std::string& call : Import(grid, Xls(c.File), progress)) {
            if (call.rfind("CreateShapeObject", 0) != 0 && call.rfind("CreateControlObject", 0) != 0 &&
                call.rfind("CreateChartObject", 0) != 0)
                continue;
            // The name, then what follows the box and the id.
            made.push_back(call.substr(0, call.find('(')) + " " + call.substr(call.find("&, ") + 3));
        }
        ASSERT_EQ(made.size(), c.Kinds.size());
        for (size_t i = 0; i < made.size(); ++i) EXPECT_THAT(made[i], ::testing::StartsWith(c.Kinds[i]));
    }
}

// A button the grid holds as it is; one that runs a macro stays out (the grid's buttons run none,
// and a save would drop it), and the opening names it.
TEST(WorkbookImport, AButtonThatRunsAMacroStaysNamed)
{
    xls::TShapeClientAnchor shape;
    shape.HasAnchor = true;
    shape.Anchor[2] = 1, shape.Anchor[6] = 1, shape.Anchor[8] = 128;  // from B2, half a row down
    shape.Anchor[10] = 3, shape.Anchor[14] = 4;  // to D5
    auto button = std::make_unique<xls::TShapeControlButton>();
    button->Text = u"Przelicz";
    xls::TShapeControlButton& attached = *button;
    shape.Attached = std::move(button);
    const xls::TExternalNames names;
    const std::optional<TFileObject> shown = FileObject(shape, 0, names);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Type, grid::goButton);
    EXPECT_EQ(shown->Text, u"Przelicz");
    EXPECT_EQ(std::vector<float>({shown->X1, shown->Y1, shown->X2, shown->Y2}), std::vector<float>({2, 2.5f, 4, 5}));
    attached.Macro = xls::MakeMacroFormula(1);
    EXPECT_FALSE(FileObject(shape, 0, names).has_value());
}

// Any set of distinct sheet names opens in the file's order, the grid's own names in another
// order among them (a sheet inserted before the first one is Arkusz2, Arkusz1), and formulas
// across the sheets read the sheets they named. On every sheet A1 holds its name, A2 its place,
// and B1 =<next sheet>!A2*10. The files of LibreOffice are made by remake-sheet-orders.sh; the
// others the grid writes here.
TEST(WorkbookImport, SheetsOpenByTheirNamesInTheFilesOrder)
{
    struct TCase {
        const char* File;  // LibreOffice's copy, or null for one the grid writes
        std::vector<std::u16string> Names;
    };
    const TCase cases[] = {
        {"sheet_order_21_lo.xls", {u"Arkusz2", u"Arkusz1"}},
        {"sheet_order_312_lo.xls", {u"Arkusz3", u"Arkusz1", u"Arkusz2"}},
        {nullptr, {u"Arkusz2", u"Arkusz1"}},
        {nullptr, {u"Arkusz2", u"Arkusz3", u"Arkusz1"}},
        {nullptr, {u"~1", u"Arkusz1", u"~2", u"ARKUSZ2"}},
        {nullptr, {u"Żółw", u"Arkusz1"}},
    };
    const ov::test::TempFolder folder("rubrikant_orders");
    for (const TCase& c : cases) {
        const int32_t count = int32_t(c.Names.size());
        std::string path = c.File ? Xls(c.File) : std::string();
        std::string label = c.File ? c.File : "";
        for (const std::u16string& name : c.Names) label += " " + ov::Utf16ToUtf8(name);
        if (!c.File) {
            grid::TGridWorkbook written;
            written.SetNumSheets(count);
            for (int32_t s = 1; s <= count; ++s) written.SetSheetName(s, u"tymczasowy" + ov::Utf8ToUtf16(std::to_string(s)));
            for (int32_t s = 1; s <= count; ++s) written.SetSheetName(s, c.Names[size_t(s - 1)]);
            for (int32_t s = 1; s <= count; ++s) {
                written.SetSheet(s);
                written.SetCellText(1, 1, c.Names[size_t(s - 1)]);
                written.SetCellNumber(2, 1, s);
                written.SetCellFormula(1, 2, u"='" + c.Names[size_t(s % count)] + u"'!A2*10");
            }
            path = folder / ("order" + std::to_string(&c - cases) + ".xls");
            written.SaveFile(path, grid::kFileExcel5);
        }
        grid::TGridWorkbook imported;
        TImportProgress quiet;
        TImportRun run(path);
        ASSERT_NO_THROW(run.Into(imported, quiet, path)) << label;
        ASSERT_EQ(imported.GetNumSheets(), count) << label;
        imported.Recalc();
        for (int32_t s = 1; s <= count; ++s) {
            EXPECT_EQ(ov::Utf16ToUtf8(imported.GetSheetName(s)), ov::Utf16ToUtf8(c.Names[size_t(s - 1)])) << label;
            imported.SetSheet(s);
            EXPECT_EQ(imported.GetCellText(1, 1), c.Names[size_t(s - 1)]) << label;
            EXPECT_EQ(imported.GetCellNumber(1, 2), 10.0 * (s % count + 1)) << label << " sheet " << s;
        }
    }
}

// A sheet's name the grid does not take (LibreOffice writes one of 44 characters) stops the
// copy with a message that names it and blames no format.
TEST(WorkbookImport, ASheetNameTheGridRefusesIsSaidAsSuch)
{
    const std::string path = Xls("sheet_name_long_lo.xls");
    grid::TGridWorkbook imported;
    TImportProgress quiet;
    TImportRun run(path);
    try {
        run.Into(imported, quiet, path);
        FAIL() << "a sheet name of 44 characters was taken";
    } catch (const EImportRefused& e) {
        EXPECT_THAT(e.what(), HasSubstr("Arkusz \"Zestawienie kosztów za pierwszy kwartał roku\" ma nazwę"));
        EXPECT_THAT(e.what(), HasSubstr("najwyżej 31 znaków"));
        EXPECT_EQ(std::string(e.what()).find("Skonwertuj"), std::string::npos);
    }
}

// Error values a file holds stay error values in the grid: shown by their text, read by a
// formula as that error (a text would give #VALUE!), and saved back as errors.
TEST(WorkbookImport, ErrorValuesStayErrors)
{
    const std::string path = Xls("ErrorTypes.xls");
    grid::TGridWorkbook grid;
    TImportProgress quiet;
    TImportRun run(path);
    run.Into(grid, quiet, path);
    xls::TSheet& sheet = run.reader.GetSheet(0);
    grid.SetSheet(1);
    const int32_t probeCol = sheet.GetLastCol() + 3;
    std::vector<std::pair<int32_t, int32_t>> errors;
    for (int32_t r = 0; r <= sheet.GetLastRow(); ++r)
        for (int32_t c = 0; c <= sheet.GetLastCol(); ++c)
            if (sheet.GetCellType(c, r) == xls::ckError) errors.emplace_back(c, r);
    ASSERT_GE(errors.size(), 5u);
    std::set<std::u16string> kinds;
    for (const auto& [c, r] : errors) {
        const std::u16string text = sheet.GetCellText(c, r);
        kinds.insert(text);
        EXPECT_EQ(ov::Utf16ToUtf8(grid.GetCellText(r + 1, c + 1)), ov::Utf16ToUtf8(text));
        ASSERT_LT(c, 26);
        const std::string reference = std::string(1, char('A' + c)) + std::to_string(r + 1);
        grid.SetCellFormula(r + 1, probeCol, ov::Utf8ToUtf16("=" + reference + "+1"));
        EXPECT_EQ(ov::Utf16ToUtf8(grid.GetCellText(r + 1, probeCol)), ov::Utf16ToUtf8(text)) << "row " << r + 1;
    }
    EXPECT_GE(kinds.size(), 5u);

    const ov::test::TempFolder folder("rubrikant_errors");
    const std::string saved = folder / "errors.xls";
    grid.SaveFile(saved, grid::kFileExcel5);
    xls::TXLSWorkbook back;
    back.Filename = ov::Utf8ToUtf16(saved);
    back.Read();
    for (const auto& [c, r] : errors) {
        EXPECT_EQ(back.GetSheet(0).GetCellType(c, r), xls::ckError) << "row " << r + 1;
        EXPECT_EQ(back.GetSheet(0).GetCellText(c, r), sheet.GetCellText(c, r));
    }
}

// Every formula result of the workbook, by sheet, row and column.
using TResults = std::map<std::tuple<int32_t, int32_t, int32_t>, std::u16string>;

TResults FormulaResults(grid::TGridWorkbook& grid)
{
    TResults results;
    for (int32_t s = 1; s <= grid.GetNumSheets(); ++s) {
        grid.SetSheet(s);
        for (const auto& [r, cells] : grid.ActiveSheet().Rows)
            for (const auto& [c, cell] : cells)
                if (cell.Kind == grid::ECellKind::Formula) results[{s, r, c}] = grid.GetCellText(r, c);
    }
    return results;
}

// The formula cells' kept token forms; each must be made for its cell's text under the
// workbook's sheet names as they are now.
std::vector<std::shared_ptr<const grid::TKeptFormula>> KeptForms(grid::TGridWorkbook& grid)
{
    std::vector<std::u16string> names;
    for (int32_t s = 1; s <= grid.GetNumSheets(); ++s) names.push_back(grid.GetSheetName(s));
    std::vector<std::shared_ptr<const grid::TKeptFormula>> forms;
    for (int32_t s = 1; s <= grid.GetNumSheets(); ++s) {
        grid.SetSheet(s);
        for (const auto& [r, cells] : grid.ActiveSheet().Rows)
            for (const auto& [c, cell] : cells) {
                if (!cell.Kept()) continue;
                EXPECT_EQ(cell.Kept()->Text, cell.Text);
                EXPECT_EQ(cell.Kept()->World->SheetNames, names);
                forms.push_back(cell.Kept());
            }
    }
    return forms;
}

// The import enters each formula as typed, so its tokens come with it: recalculating a workbook
// just opened reads no text again, and gives what reading every text gives.
TEST(WorkbookImport, FormulasReadFromAFileCalculateTheSameWithAndWithoutTheirKeptTokens)
{
    for (const char* name : {"functions/math.xls", "functions/lookup.xls", "functions/statistics.xls",
                             "functions/text.xls", "calc_lo.xls", "formula_lo_biff8.xls"}) {
        SCOPED_TRACE(name);
        grid::TGridWorkbook grid;
        TImportProgress quiet;
        TImportRun run(Xls(name));
        run.Into(grid, quiet, Xls(name));
        const std::vector<std::shared_ptr<const grid::TKeptFormula>> opened = KeptForms(grid);
        grid.Recalc();
        const TResults kept = FormulaResults(grid);
        ASSERT_GT(kept.size(), 10u);
        EXPECT_GT(opened.size(), kept.size() / 2);
        // The recalculation uses the forms the import made. A cell whose calculation would
        // make an error of the file's value keeps that value and, calculated no more, its form
        // goes.
        const std::vector<std::shared_ptr<const grid::TKeptFormula>> used = KeptForms(grid);
        for (const auto& form : used)
            EXPECT_TRUE(std::find(opened.begin(), opened.end(), form) != opened.end());
        EXPECT_GT(used.size(), opened.size() * 9 / 10);

        // The same sheets with no kept forms: every formula read from its text.
        std::vector<grid::TGridSheet> copies;
        for (int32_t s = 1; s <= grid.GetNumSheets(); ++s) {
            grid.SetSheet(s);
            copies.push_back(grid.ActiveSheet());
            for (auto& [r, cells] : copies.back().Rows)
                for (auto& [c, cell] : cells) cell.SetKept(nullptr);
        }
        std::vector<grid::TGridSheet*> sheets;
        for (grid::TGridSheet& copy : copies) sheets.push_back(&copy);
        const grid::TGridRecalculation fromTexts(grid.FormatSettings(), sheets, grid.Names());
        int64_t compared = 0;
        for (int32_t s = 1; s <= grid.GetNumSheets(); ++s) {
            grid.SetSheet(s);
            for (const auto& [r, cells] : grid.ActiveSheet().Rows)
                for (const auto& [c, cell] : cells) {
                    if (cell.Kind != grid::ECellKind::Formula) continue;
                    const grid::TCell& text = copies[size_t(s - 1)].Rows.at(r).at(c);
                    EXPECT_EQ(text.ResultKind, cell.ResultKind) << s << " R" << r << "C" << c;
                    EXPECT_EQ(text.Result(), cell.Result()) << s << " R" << r << "C" << c;
                    if (cell.ResultKind == grid::ECellKind::Number) {
                        EXPECT_EQ(text.Number, cell.Number) << s << " R" << r << "C" << c;
                    }
                    ++compared;
                }
        }
        EXPECT_EQ(compared, int64_t(kept.size()));

        // Forms made under the old list of sheets give way once a sheet is added (renaming one
        // would change what INDIRECT finds).
        grid.Recalc();
        const std::vector<std::shared_ptr<const grid::TKeptFormula>> again = KeptForms(grid);
        grid.InsertSheets(grid.GetNumSheets() + 1, 1);
        grid.Recalc();
        EXPECT_EQ(FormulaResults(grid), kept);
        for (const auto& form : KeptForms(grid))
            EXPECT_TRUE(std::find(again.begin(), again.end(), form) == again.end());
    }
}

// Corpus workbooks into the real grid: every value the reader model holds, the grid holds.
class CorpusIntoGrid : public ::testing::TestWithParam<const char*> { };

TEST_P(CorpusIntoGrid, EveryValueAsTheReaderHoldsIt)
{
    const std::string path = Xls(GetParam());
    grid::TGridWorkbook grid;
    TImportProgress quiet;
    TImportRun run(path);
    run.Into(grid, quiet, path);
    int64_t compared = 0;
    for (int32_t s = 1; s <= run.fci.GetSheetCount() && s <= run.reader.Sheets().Count(); ++s) {
        xls::TSheet& sheet = run.reader.GetSheet(s - 1);
        grid.SetSheet(s);
        run.fci.SetActiveSheet(s);
        for (int32_t r = 0; r < run.fci.GetMaxRow(); ++r)
            for (int32_t c = 0; c <= sheet.GetLastCol(); ++c) {
                const std::string where = std::string(GetParam()) + " sheet " + std::to_string(s) + " row " +
                    std::to_string(r + 1) + " col " + std::to_string(c + 1);
                const std::u16string text = grid.GetCellText(r + 1, c + 1);
                switch (sheet.GetCellType(c, r)) {
                case xls::ckFloat:
                    EXPECT_EQ(grid.GetCellNumber(r + 1, c + 1), sheet.GetFloat(c, r)) << where;
                    break;
                case xls::ckString:
                case xls::ckError:
                    EXPECT_EQ(ov::Utf16ToUtf8(text), ov::Utf16ToUtf8(sheet.GetCellText(c, r))) << where;
                    break;
                case xls::ckBoolean:
                    EXPECT_EQ(text, sheet.GetCellText(c, r) == run.reader.StrTRUE() ? u"PRAWDA" : u"FAŁSZ") << where;
                    break;
                default:
                    continue;
                }
                ++compared;
            }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusIntoGrid,
                         ::testing::Values("number_format.xls", "merge_cells.xls", "fixture_lo_biff8.xls",
                                           "fixture_book_lo_biff8.xls", "ErrorTypes.xls", "recmodel_lo.xls",
                                           "formula_lo_biff8.xls", "xlrd_Formate.xls", "RkNumber.xls"));

// A damaged file ends in an error with a message, from the reader or from the import.
struct TDamage {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Apply;
};

class DamagedWorkbook : public ::testing::TestWithParam<TDamage> { };

TEST_P(DamagedWorkbook, EndsInAClearError)
{
    ov::test::TempFolder folder("rubrikant");
    std::vector<uint8_t> bytes = ReadBytes(Xls("fixture_book_lo_biff8.xls"));
    GetParam().Apply(bytes);
    const std::string path = folder / "damaged.xls";
    WriteBytes(path, bytes);
    grid::TGridBookFake grid;
    TScriptedProgress progress;
    std::string message;
    try {
        Import(grid, path, progress);
    } catch (const EImportFailed& e) {
        EXPECT_STREQ(e.what(), kImportFailedMessage);
        EXPECT_FALSE(e.Cause().empty());
        message = e.what();
    } catch (const std::exception& e) {
        message = e.what();  // the reader's: the program then tries the office suite
    }
    EXPECT_FALSE(message.empty()) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedWorkbook,
    ::testing::Values(TDamage {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
                      TDamage {"no header", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.begin() + 512, 0); }},
                      TDamage {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
                      TDamage {"sectors scrambled",
                               [](std::vector<uint8_t>& b) { std::reverse(b.begin() + 512, b.end()); }}),
    [](const auto& info) {
        std::string name = info.param.Name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The reader read the file, but the import component cannot: the copy ends in the message.
TEST(WorkbookImport, AFileTheImportComponentRefusesEndsInTheMessage)
{
    ov::test::TempFolder folder("rubrikant");
    std::vector<uint8_t> bytes = ReadBytes(Xls("number_format.xls"));
    bytes.resize(bytes.size() / 3);
    const std::string damaged = folder / "damaged.xls";
    WriteBytes(damaged, bytes);
    grid::TGridBookFake grid;
    TScriptedProgress progress;
    TImportRun run(Xls("number_format.xls"));
    try {
        run.Into(grid, progress, damaged);
        FAIL() << "a damaged file was imported";
    } catch (const EImportFailed& e) {
        EXPECT_STREQ(e.what(), kImportFailedMessage);
        EXPECT_NE(e.Cause(), kImportCancelled);
        EXPECT_EQ(dynamic_cast<const EImportCancelled*>(&e), nullptr);
    }
}

TEST(WorkbookImport, CancelStopsTheCopyAtThatCell)
{
    // The walk of number_format.xls's first sheet is 7 columns wide: cell n is row (n - 1) / 7 + 1.
    struct TCase {
        int64_t CancelAt;
        const char* LastTouched;  // the last cell before the cancelled one that the file holds
    };
    for (const TCase& c : {TCase {1, ""}, TCase {10, "SetActiveCell(2, 2)"}, TCase {15, "SetActiveCell(2, 3)"}}) {
        grid::TGridBookFake grid;
        TScriptedProgress progress;
        progress.cancelAt = c.CancelAt;
        try {
            Import(grid, Xls("number_format.xls"), progress);
            ADD_FAILURE() << "not cancelled";
        } catch (const EImportCancelled& e) {
            EXPECT_STREQ(e.what(), kImportFailedMessage);
            EXPECT_EQ(e.Cause(), kImportCancelled);
        } catch (const EImportFailed& e) {
            ADD_FAILURE() << "a cancel reported as a failure: " << e.Cause();
        }
        // Asked before each cell is touched: the cancelled cell and those after it are not.
        EXPECT_EQ(progress.cellsAsked, c.CancelAt);
        const std::vector<std::string> touched = grid.CallsOf("SetActiveCell");
        EXPECT_EQ(touched.empty() ? std::string() : touched.back(), c.LastTouched) << c.CancelAt;
    }
}

}  // namespace
}  // namespace ov::rubrikant
