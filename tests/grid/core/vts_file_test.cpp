// Files: .vts and snapshots round trips, damaged files, atomic saves.
#include "grid/core/vts_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/core/temp_folder.h"

namespace ov::grid {
namespace {

// A workbook that uses every part of the model.
void FillEverything(TGridWorkbook& book)
{
    // SetEntry, SetFont, SetPattern, SetBorder and SetNumberFormat take no cell, so the
    // SetActiveCell before each decides where it lands. Moving one of those calls changes which
    // cell gets the value or the look.
    book.SetEntry(u"12,5");
    book.SetActiveCell(2, 1);
    book.SetEntry(u"31.12.2024");
    book.SetActiveCell(3, 2);
    book.SetEntry(u"Zażółć gęślą jaźń");
    // Colours keep red in the low byte: 0x0000FF is red, not blue.
    book.SetFont(u"Times New Roman", 14, true, true, false, true, 0x0000FF, false, false);
    book.SetActiveCell(4, 3);
    book.SetEntry(u"PRAWDA");
    book.SetPattern(1, 0x00FF00, 0xFFFFFF);
    book.SetActiveCell(5, 4);
    book.SetEntry(u"=SUM(A1:A2)");
    book.SetBorder(2, -1, -1, -1, -1, 0, 0x0000FF, 0, 0, 0, 0);
    book.SetActiveCell(6, 5);
    book.SetNumberFormat(u"0,000");
    // The cell is addressed directly here; it is the active one that got the number format just
    // above, so the value and its format end up together.
    book.SetCellNumber(6, 5, -1.5);
    book.SetColWidth(3, 5000);
    book.SetRowHeight(4, 600);
    book.SetRowHidden(7, true);
    book.SetColHidden(9, true);
    book.SetPaletteEntry(10, 0x123456);
    book.DefineName(u"Dane", u"=Arkusz1!$A$1:$B$4");
    book.SetPrintHeader(u"&LLewy&CŚrodek&R&P z &N");
    book.SetPrintFooter(u"&F");
    book.SetPrintLeftMargin(0.5);
    book.SetPrintGridLines(true);
    book.SetPrintLandscape(true);
    book.SetPrintLeftToRight(true);
    book.SetPrintScale(80, true, 2, 3);
    // The page break is taken from the active cell, and the print area below from a selection
    // running from row 2 to row 4, so both depend on the cell set just before them.
    book.SetActiveCell(10, 2);
    book.AddPageBreak();
    book.SetActiveCell(2, 2);
    book.SetSelEndRow(4);
    book.SetPrintAreaFromSelection();
    ov::TPrinterSettings dev;
    dev.DeviceName = "Drukarka biurowa";
    dev.PaperSize = 9;
    dev.Orientation = 2;
    dev.Extra = {1, 2, 3};
    book.SetPrintDevMode(dev);
    int32_t id = 0;
    // The picture is four bytes, too few to be a real image, so this step relies on the model
    // storing the bytes without decoding them. The id comes back through the fifth argument.
    book.CreatePictureObject(2.5f, 3.25f, 4, 6, id, {0x89, 'P', 'N', 'G'}, 8, 200, 100);
    // One sheet is inserted at position 2 and then made active. The workbook is left on a sheet
    // other than its first, so a reader that forgets the active sheet is caught.
    book.InsertSheets(2, 1);
    book.SetSheet(2);
    book.SetCellText(1, 1, u"drugi");
    book.SetShowGridLines(false);
    // The same name as above, now belonging to sheet 2. The two definitions differ in scope as
    // well as in formula, so both must survive the round trip side by side.
    book.DefineName(u"Dane", u"=Arkusz2!$A$1", 2);
}

void ExpectSame(const TGridWorkbook& a, const TGridWorkbook& b)
{
    // The comparison is made on exported data, which covers parts that have no simple getter.
    // Sheets are held through pointers, hence the dereference below: contents are compared, not
    // addresses.
    auto da = a.ExportData(), db = b.ExportData();
    // An ASSERT is needed because the loop indexes both lists by the first one's size. It leaves
    // this helper but not the calling test, which carries on.
    ASSERT_EQ(da.Sheets.size(), db.Sheets.size());
    for (size_t i = 0; i < da.Sheets.size(); ++i) EXPECT_TRUE(*da.Sheets[i] == *db.Sheets[i]) << "sheet " << i + 1;
    EXPECT_EQ(da.Formats, db.Formats);
    EXPECT_TRUE(std::equal(std::begin(da.Palette), std::end(da.Palette), std::begin(db.Palette)));
    EXPECT_EQ(da.Names, db.Names);
    // The lines after this dereference DevMode, so the workbooks compared must have one, as those
    // filled by FillEverything do.
    ASSERT_EQ(da.DevMode.has_value(), db.DevMode.has_value());
    EXPECT_EQ(da.DevMode->DeviceName, db.DevMode->DeviceName);
    EXPECT_EQ(da.DevMode->Extra, db.DevMode->Extra);
    EXPECT_EQ(da.DevMode->Orientation, db.DevMode->Orientation);
    EXPECT_EQ(da.ActiveSheet, db.ActiveSheet);
    EXPECT_EQ(da.NextObjectId, db.NextObjectId);
}

TEST(VtsFile, WorkbookComesBackEqualFromAFileAndASnapshot)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    FillEverything(book);
    book.SaveFile(folder / "a.vts", kFileVts);
    TGridWorkbook fromFile;
    // Starts as a type that SaveFile refuses, so the check below proves that LoadFile reported the
    // type itself.
    int16_t type = 0;
    fromFile.LoadFile(folder / "a.vts", type);
    EXPECT_EQ(type, kFileVts);
    EXPECT_FALSE(fromFile.GetModified());
    ExpectSame(book, fromFile);

    std::vector<uint8_t> snapshot;
    book.SaveToHandle(snapshot, 0);
    TGridWorkbook fromSnapshot;
    fromSnapshot.LoadFromHandle(snapshot, 0);
    ExpectSame(book, fromSnapshot);
    // GetCellText reads the active sheet, so the text on the next line is found just when sheet 2
    // came back as the active one.
    EXPECT_EQ(fromSnapshot.GetSheet(), 2);
    EXPECT_EQ(fromSnapshot.GetCellText(1, 1), u"drugi");
}

TEST(VtsFile, UnknownChunksAreSkipped)
{
    TGridWorkbook book;
    book.SetCellText(1, 1, u"x");
    std::string bytes = WriteVts(book.ExportData());
    // A chunk of a later version, stored uncompressed-size 0 with a valid zlib stream of nothing.
    TGridWorkbook empty;
    std::string other = WriteVts(empty.ExportData());
    // Searched from the back, since the same four bytes could occur by chance in earlier data. The
    // extra chunk goes in front of END, where the reader still has to pass over it.
    size_t end = bytes.rfind("END ");
    size_t bookChunk = other.find("BOOK");
    // Cut from a real file, from BOOK up to FMTS, so its layout is what the writer produces; the
    // next line changes just the four-letter tag.
    std::string extra = other.substr(bookChunk, other.find("FMTS") - bookChunk);
    extra.replace(0, 4, "XTRA");
    bytes.insert(end, extra);
    TGridWorkbook back;
    back.ImportData(ReadVts({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
    EXPECT_EQ(back.GetCellText(1, 1), u"x");
}

// The sheets of names come in a chunk of their own: one for another count of names, or naming a
// sheet the file does not have, is refused.
TEST(VtsFile, NameSheetsThatDoNotFitAreRefused)
{
    // Builds a file with the given number of sheets and one name per scope, called Na, Nb and so
    // on. For example, file(3, {3}) inserts two sheets at position 2 and puts Na on sheet 3.
    auto file = [](int32_t sheets, std::vector<int32_t> scopes) {
        TGridWorkbook book;
        if (sheets > 1) book.InsertSheets(2, sheets - 1);
        for (size_t i = 0; i < scopes.size(); ++i)
            book.DefineName(u"N" + std::u16string(1, char16_t(u'a' + i)), u"=1", scopes[i]);
        return WriteVts(book.ExportData());
    };
    auto scopesOf = [](const std::string& bytes) {
        // Relies on the writer's order, with FMTS following NSCP. The file must contain an NSCP
        // chunk, so callers pass at least one scoped name.
        const size_t at = bytes.find("NSCP");
        return bytes.substr(at, bytes.find("FMTS") - at);
    };
    auto transplant = [&](std::string target, const std::string& donor) {
        const std::string old = scopesOf(target);
        target.replace(target.find(old), old.size(), scopesOf(donor));
        return target;
    };
    // The unaltered file is read first: that it loads shows the refusals below come from the
    // transplanted chunk.
    const std::string one = file(1, {1});
    TGridWorkbook back;
    back.ImportData(ReadVts({reinterpret_cast<const uint8_t*>(one.data()), one.size()}));
    ASSERT_EQ(back.Names().size(), 1u);
    EXPECT_EQ(back.Names()[0].Sheet, 1);

    // One name in the file, scopes for two: the counts disagree within the file, so ReadVts itself
    // must throw.
    const std::string counted = transplant(one, file(1, {1, 1}));
    EXPECT_THROW(ReadVts({reinterpret_cast<const uint8_t*>(counted.data()), counted.size()}), EGridError);
    // The count fits here, one scope for one name, but it points at sheet 3 of a one-sheet file.
    // Reading and importing are both inside the check, so either may refuse it.
    const std::string elsewhere = transplant(one, file(3, {3}));
    TGridWorkbook target;
    EXPECT_THROW(target.ImportData(ReadVts({reinterpret_cast<const uint8_t*>(elsewhere.data()), elsewhere.size()})),
                 EGridError);
    EXPECT_EQ(target.Names().size(), 0u);  // nothing taken
}

TEST(VtsFile, DamagedFilesEndInAClearError)
{
    TGridWorkbook book;
    FillEverything(book);
    std::string good = WriteVts(book.ExportData());
    auto read = [](const std::string& bytes) {
        return ReadVts({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    };
    // Every truncation.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_THROW(read(good.substr(0, n)), EGridError) << n;
    // Every byte flipped: an error or a workbook, never a crash.
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // XOR with a non-zero mask changes the byte whatever it was: 'B', 0x42, becomes 0x18.
        bad[i] = char(bad[i] ^ 0x5A);
        try {
            TGridWorkbook target;
            // Importing is inside the try as well, because damage may pass the reader and be
            // refused here. An exception of another type is not caught and fails the test.
            target.ImportData(read(bad));
        } catch (const EGridError&) {
        }
    }
    // A chunk claiming gigabytes.
    std::string huge = good;
    size_t at = huge.find("BOOK") + 4;
    // The size follows the four-byte tag, low byte first, so this is its highest byte. With 0x7F
    // there it claims at least 0x7F000000 bytes, about 2 GB, yet stays positive as a signed
    // number.
    huge[at + 3] = char(0x7F);
    try {
        read(huge);
        FAIL();
    } catch (const EGridError& e) {
        // The message must name the chunk at fault, not just report a failure.
        EXPECT_NE(std::string(e.what()).find("BOOK"), std::string::npos) << e.what();
    }
    EXPECT_THROW(read("OVTS\x09\x00\x00\x00"), EGridError);  // a later version
}

TEST(Files, SaveFailuresLeaveTheOldFileAndUnknownTypesRaise)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    book.SetCellText(1, 1, u"old");
    std::string path = folder / "a.vts";
    book.SaveFile(path, kFileVts);
    std::string before = ov::test::ReadWholeFile(path);
    book.SetCellText(1, 1, u"new");
    for (int16_t type : {int16_t(0), int16_t(1), int16_t(7)}) {
        try {
            // Saves over the good file on purpose: a save that opened or emptied the target before
            // refusing the type would show in the byte comparison below.
            book.SaveFile(path, type);
            FAIL() << type;
        } catch (const EGridError& e) {
            EXPECT_NE(std::string(e.what()).size(), 0u);
        }
    }
    EXPECT_THROW(book.SaveFile((folder / "missing") + "/a.vts", kFileVts), EGridError);
    EXPECT_THROW(book.SaveFile((folder / "missing") + "/a.xls", kFileExcel5), EGridError);
    EXPECT_EQ(ov::test::ReadWholeFile(path), before);
    TGridWorkbook other;
    int16_t type = 0;
    EXPECT_THROW(other.LoadFile(folder / "nothing.vts", type), EGridError);
    // The length is given explicitly, otherwise the string would end at the first of the two zero
    // bytes.
    ov::test::WriteWholeFile(folder / "b.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10));
    EXPECT_THROW(other.LoadFile(folder / "b.xls", type), EGridError);
    EXPECT_EQ(other.GetCellText(1, 1), u"");  // a failed load changes nothing
}

}  // namespace
}  // namespace ov::grid

namespace ov::grid {
namespace {

// sample.vts was written by a script from the format's description alone.
TEST(VtsFile, ReadsAFileWrittenFromTheDescription)
{
    TGridWorkbook book;
    int16_t type = 0;
    book.LoadFile(std::string(OV_TEST_DATA) + "/grid/sample.vts", type);
    EXPECT_EQ(type, kFileVts);
    EXPECT_EQ(book.GetSheetName(1), u"Próba");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), 3.14159);
    // The display follows the cell's format, with two decimals and a comma, while the stored value
    // above keeps its full precision.
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 1), u"3,14");
    EXPECT_TRUE(book.CellFormat(book.ActiveSheet().Find(1, 1)->Format).Bold);
    EXPECT_EQ(book.GetCellText(1, 2), u"Zażółć");
    EXPECT_EQ(book.GetCellText(2, 1), u"PRAWDA");
    EXPECT_EQ(book.GetCellFormula(3, 1), u"=A1*2");
    EXPECT_EQ(book.GetColWidth(2), 4000);
    EXPECT_TRUE(book.GetRowHidden(5));
    EXPECT_TRUE(book.GetPrintGridLines());
    EXPECT_EQ(book.ActiveSheet().Print.RowBreaks, std::set<int32_t> {20});
    EXPECT_EQ(book.Names().size(), 1u);
    EXPECT_EQ(book.GetPaletteEntry(3), 0x0000FF);
    const TGridObject* box = book.FindObject(1);
    // ASSERT, not EXPECT, because the pointer is dereferenced next.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Type, goCheckBox);
    EXPECT_EQ(box->Text, u"Zgoda");
    EXPECT_EQ(box->Value, 1);
    EXPECT_EQ(book.GetObjectOptions(1).LinkedCell, u"B2");
    const TGridObject* triangle = book.FindObject(2);
    ASSERT_NE(triangle, nullptr);
    // 6.5 and 0.5 are exact in binary, so plain equality is enough for these floats.
    EXPECT_EQ(triangle->X2, 6.5f);
    EXPECT_EQ(triangle->FillColor, 0x00FFFF);
    ASSERT_EQ(triangle->Points.size(), 3u);
    EXPECT_EQ(triangle->Points[0].X, 0.5f);
    // The file's objects hold ids 1 and 2. Getting 3 shows that numbering goes on after loaded
    // objects instead of handing out an id already in use.
    EXPECT_EQ(book.CreateObject(goLine, 1, 1, 2, 2), 3);
}

}  // namespace
}  // namespace ov::grid
