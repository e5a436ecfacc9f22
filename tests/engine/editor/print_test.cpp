// Printing through the PDF printer, read back with poppler's pdftotext and pdfinfo and held
// against the layout's own dump of each page: ranges in both directions, page lists, odd and
// even pages, nested jobs, an error and a good print after it, re-entry, the job's title,
// portrait and landscape sections, the print dialog's answer (selection, copies, collation) and
// the printer's paper taken by a page that nearly has its size. On the fake printer: the paper,
// duplex and tray each page asks for, and no printer at all.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <filesystem>
#include <regex>

#include "engine/editor/page_list.h"
#include "engine/editor/rtf_edit.h"
#include "engine/layout/page_dump.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/text_header.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/printer_service.h"
#include "tests/engine/editor/print_test_support.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

// Runs print jobs on laid-out documents and compares what reached the printer with what the layout
// holds. Most tests load RTF into an editor, call ReformatAll, take the expected words from the
// layout through LayoutPageTexts and Pick, then print to a freshly named PDF and read its pages
// back. The printer override must be in place before a job starts, since the editor prints to
// whichever service is installed. Tests about paper, duplex and trays put a recording fake there
// instead and read the settings it held at each sheet. The page list reader is tested alone, with
// neither editor nor printer.
const char kThreePages[] = "{\\rtf1\\ansi\\paperw11906\\paperh16838 Strona 1\\page Strona 2\\page Strona 3\\par}";

// The text the layout put on each page, from its dump.
std::vector<std::string> LayoutPageTexts(TWPCustomRtfEdit& ed)
{
    std::vector<std::string> pages;
    // The captured group runs to the last quote on the dump line, so quotes inside the text stay
    // in it. Neither part can cross a newline, which gives one match for each line of layout.
    static const std::regex line(R"re(line [^\n]* text "([^\n]*)")re");
    for (int32_t i = 0; i < ed.PageCount(); ++i) {
        TWPDisplayedPage record;
        TWPVirtPage* page = nullptr;
        // Stopping here leaves fewer texts than PageCount, so a page that can't be fetched shows
        // up as a failed comparison in the tests.
        if (!ed.Memo().GetDisplayedPage(i, record, page)) break;
        const std::string dump = DumpPage(*page);
        std::string text;
        // The space keeps the words of neighbouring lines apart. The one left after the last line
        // is gone once Squeezed has run, as the plain "Strona 1" expected below shows.
        for (std::sregex_iterator m(dump.begin(), dump.end(), line), end; m != end; ++m) text += (*m)[1].str() + " ";
        pages.push_back(test::Squeezed(text));
    }
    return pages;
}

// The layout's pages in the order given (1-based).
std::vector<std::string> Pick(const std::vector<std::string>& pages, std::initializer_list<int> order)
{
    std::vector<std::string> picked;
    // Numbers may repeat and come in any order, so {1, 2, 1, 2} describes two collated copies. A
    // number outside the layout makes at() throw instead of reading past the end; 0 wraps to a
    // huge index and throws too.
    for (int n : order) picked.push_back(pages.at(size_t(n - 1)));
    return picked;
}

// The application comes first: the Qt printer needs it.
class PrintTest : public ::testing::Test {
protected:
    PrintTest() : installed_(&pdf_) { }

    std::unique_ptr<TWPCustomRtfEdit> Editor(const std::string& rtf)
    {
        auto ed = TWPCustomRtfEdit::CreateWindowless();
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning the editor can't do. A failed load is recorded and the test runs on.
        EXPECT_TRUE(ed->LoadFromString(rtf, "RTF"));
        ed->ReformatAll(false, false);
        return ed;
    }
    std::unique_ptr<TWPCustomRtfEdit> EditorOf(const std::string& fixture)
    {
        auto ed = TWPCustomRtfEdit::CreateWindowless();
        EXPECT_TRUE(ed->LoadFromFile(test::kEditorData + fixture));
        ed->ReformatAll(false, false);
        return ed;
    }
    // A fresh output file for the next job.
    std::string Output(const std::string& name)
    {
        const std::string path = folder_ / name;
        // The file has to be set before the job begins. Giving each job its own name also means
        // that an earlier job's PDF can't satisfy a later check, and that a missing file proves
        // nothing was printed.
        pdf_.SetOutputFile(path);
        return path;
    }

    test::EditorStartupFirst application_;
    test::TempFolder folder_ {"print"};
    test::PdfA4Printer pdf_;
    // Members are built in the order declared and destroyed in reverse, so the override is
    // installed after the printer it points to exists and is removed before that printer goes
    // away.
    test::PrinterOverride installed_;
};

TEST_F(PrintTest, RangesOnThreePagesInBothDirections)
{
    auto ed = Editor(kThreePages);
    ASSERT_EQ(ed->PageCount(), 3);
    const std::vector<std::string> layout = LayoutPageTexts(*ed);
    ASSERT_EQ(layout, (std::vector<std::string> {"Strona 1", "Strona 2", "Strona 3"}));
    struct Case {
        int32_t from, to;
        std::initializer_list<int> pages;
        bool result;
    };
    // The result and the printed pages are separate matters. 2..10 runs past the end and still
    // returns true, while 5..7, which starts past it, prints page 3 and returns false, as does a
    // negative start. When the first number is the larger, pages come out downwards: 5..2 prints
    // 3, then 2.
    const Case cases[] = {
        {2, 10, {2, 3}, true},
        {0, 3, {1, 2, 3}, true},
        {5, 2, {3, 2}, true},
        {1, 1, {1}, true},
        // Pages the document does not have get no sheet.
        {5, 7, {3}, false},
        {-1, 3, {1, 2, 3}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        const std::string path = Output("range" + std::to_string(n++) + ".pdf");
        EXPECT_EQ(ed->PrintPages(c.from, c.to), c.result);
        EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, c.pages)) << "pdftotext (poppler-utils) reads " << path;
        EXPECT_EQ(ed->PrintJob().Level, 0);
        EXPECT_FALSE(ed->PrintJob().InPrintPages);
    }
    // No page at all: no job reaches the printer.
    const std::string none = Output("none.pdf");
    EXPECT_FALSE(ed->PrintPages(-5, -1));
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(PrintTest, TheJobsTitleIsPrintingAndTheDate)
{
    auto ed = Editor(kThreePages);
    const std::string path = Output("title.pdf");
    ASSERT_TRUE(ed->PrintPages(1, 1));
    const std::string title = test::PdfTitle(path);
    const std::string date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" check. Whatever follows the date and its space is left uncompared.
    EXPECT_EQ(title.rfind("Printing " + date + " ", 0), 0u) << title;

    const std::string named = Output("named.pdf");
    // A job opened by the caller keeps the caller's title: PrintPages prints into it and doesn't
    // put its own "Printing" title there.
    ASSERT_TRUE(ed->BeginPrint("Umowa najmu"));
    ASSERT_TRUE(ed->PrintPages(2, 2));
    ASSERT_TRUE(ed->EndPrint());
    EXPECT_EQ(test::PdfTitle(named), "Umowa najmu");
}

TEST_F(PrintTest, NestedJobsShareOneDocument)
{
    auto ed = Editor(kThreePages);
    const std::vector<std::string> layout = LayoutPageTexts(*ed);
    const std::string path = Output("nested.pdf");
    EXPECT_TRUE(ed->BeginPrint("Zadanie"));
    // False here means "not the outermost", not failure: the level still rises to 2, so this call
    // needs its own EndPrint. The inner title is dropped, as the PDF's title shows at the end.
    EXPECT_FALSE(ed->BeginPrint("Wewnętrzne"));
    EXPECT_EQ(ed->PrintJob().Level, 2);
    EXPECT_TRUE(ed->PrintPages(3, 3));
    EXPECT_TRUE(ed->PrintPages(1, 1));
    // Only the EndPrint that brings the level back to 0 closes the document and returns true.
    // Until then both PrintPages calls add to one file, in the order they were made: page 3, then
    // page 1.
    EXPECT_FALSE(ed->EndPrint());
    EXPECT_TRUE(pdf_.Printing()) << "the outer job is still open";
    EXPECT_TRUE(ed->EndPrint());
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {3, 1}));
    EXPECT_EQ(test::PdfTitle(path), "Zadanie");
    // An EndPrint too many leaves the level at 0.
    EXPECT_TRUE(ed->EndPrint());
    EXPECT_EQ(ed->PrintJob().Level, 0);
    EXPECT_EQ(ed->PrintJob().Nesting, 0);
}

TEST_F(PrintTest, AnErrorWhilePaintingClosesTheJobAndTheNextPrintWorks)
{
    auto ed = Editor(kThreePages);
    const std::vector<std::string> layout = LayoutPageTexts(*ed);
    int calls = 0;
    ed->Memo().OnPaintWatermark = [&](TWPRTFEnginePaint&, TCanvas&, const TRect&, int32_t, int32_t, void*, int32_t,
                                      int32_t, double, uint32_t) {
        // The handler runs once for each printed page, so the second call falls on page 2 of 3, in
        // the middle of the job. The counter is never reset: the next print makes calls 3 to 5 and
        // passes with the same handler still set.
        if (++calls == 2) throw Exception("Znak wodny się nie udał");
    };
    Output("failed.pdf");
    EXPECT_THROW(ed->PrintPages(1, 3), Exception);
    // All three have to be back at rest after the exception. A level left above 0 would turn the
    // next job into a nested one that doesn't close its document, and a flag left set would claim
    // that PrintPages is still running.
    EXPECT_EQ(ed->PrintJob().Level, 0);
    EXPECT_FALSE(ed->PrintJob().InPrintPages);
    EXPECT_FALSE(pdf_.Printing());

    std::string good = Output("good.pdf");
    EXPECT_TRUE(ed->PrintPages(1, 3));
    EXPECT_EQ(test::PdfPageTexts(good), layout);

    // A printer that cannot begin (the PDF printer without a file) fails the same way.
    ed->Memo().OnPaintWatermark = nullptr;
    pdf_.SetOutputFile("");
    EXPECT_THROW(ed->Print("2,3"), Exception);
    EXPECT_EQ(ed->PrintJob().Level, 0);
    EXPECT_FALSE(ed->PrintJob().InPrintPages);
    good = Output("good_again.pdf");
    EXPECT_TRUE(ed->Print("2,3"));
    EXPECT_EQ(test::PdfPageTexts(good), Pick(layout, {2, 3}));
}

TEST_F(PrintTest, PrintPagesRefusesToBeCalledFromItsOwnPainting)
{
    auto ed = Editor(kThreePages);
    const std::vector<std::string> layout = LayoutPageTexts(*ed);
    std::vector<std::string> refusals;
    ed->Memo().OnPaintWatermark = [&](TWPRTFEnginePaint&, TCanvas&, const TRect&, int32_t, int32_t, void*, int32_t,
                                      int32_t, double, uint32_t) {
        // The refusal is caught inside the handler, so it doesn't travel up through the painting
        // and end the outer job, as the exception in the test before does. Two pages give two
        // refusals, and the outer PDF still holds both pages.
        try {
            ed->PrintPages(1, 1);
        } catch (const Exception& e) {
            refusals.push_back(e.what());
        }
    };
    const std::string path = Output("reentry.pdf");
    EXPECT_TRUE(ed->PrintPages(1, 2));
    EXPECT_EQ(refusals, (std::vector<std::string> {"Illegal Recursion in PrintPages()!",
                                                   "Illegal Recursion in PrintPages()!"}));
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {1, 2}));
}

TEST_F(PrintTest, PageListsOfTheEightPageFixture)
{
    auto ed = EditorOf("pages.rtf");
    ASSERT_EQ(ed->PageCount(), 8);
    const std::vector<std::string> layout = LayoutPageTexts(*ed);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(layout[size_t(i)], "Strona " + std::to_string(i + 1));

    std::string path = Output("list.pdf");
    // Ranges in a list always run upwards: 7-5 prints 5, 6, 7, unlike PrintPages, which goes down
    // when its first number is the larger. The items themselves keep the order in which they are
    // written.
    EXPECT_TRUE(ed->Print("3,1-2,7-5"));
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {3, 1, 2, 5, 6, 7}));

    path = Output("zero.pdf");
    // A lone 0 names no page, so the list yields no range, no job is opened and no file appears.
    EXPECT_FALSE(ed->Print("0"));
    EXPECT_FALSE(std::filesystem::exists(path));

    path = Output("space_after.pdf");
    EXPECT_TRUE(ed->Print("2- 4"));
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {2, 3, 4}));

    path = Output("space_before.pdf");
    // Only a space before the hyphen is an error; the one after it, just above, is accepted. The
    // exception must still leave the level at 0 and the printer idle.
    EXPECT_THROW(ed->Print("2 -4"), EConvertError);
    EXPECT_EQ(ed->PrintJob().Level, 0);
    EXPECT_FALSE(pdf_.Printing());
    // The items before a bad one are printed; the job is closed all the same.
    path = Output("bad_second.pdf");
    EXPECT_THROW(ed->Print("8,x"), EConvertError);
    EXPECT_EQ(ed->PrintJob().Level, 0);
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {8}));
}

TEST_F(PrintTest, PrintPageNumbersCountTheSheetsOfAJobOpenedOutsidePrintPages)
{
    // The stored field results are 9, a number that no page or count of this document has. If a 9
    // were printed, the fields would have been copied from the file and not worked out.
    const char* page =
        "Strona {\\field{\\*\\fldinst PAGE}{\\fldrslt 9}} z {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}";
    auto ed = Editor(std::string("{\\rtf1\\ansi ") + page + "\\page " + page + "\\page " + page + "\\par}");
    ASSERT_EQ(ed->PageCount(), 3);
    std::string path = Output("document_numbers.pdf");
    EXPECT_TRUE(ed->Print("3,1"));
    EXPECT_EQ(test::PdfPageTexts(path), (std::vector<std::string> {"Strona 3 z 3", "Strona 1 z 3"}));

    // The sheets of the job are counted; the count is the environment's combined count.
    ed->PrintParameter().PrintOptions |= OptionBit(wpUsePrintPageNumber);
    TVOZadezEnviroment* env = EditorEnvironment();
    // This count belongs to the environment and not to the editor, so it outlives the job and must
    // go back to 0 before the next print. The print in between is checked with EXPECT, so a false
    // result doesn't skip the reset.
    env->CombinedPrintPageCount = 12;
    path = Output("print_numbers.pdf");
    EXPECT_TRUE(ed->Print("3,1"));
    env->CombinedPrintPageCount = 0;
    EXPECT_EQ(test::PdfPageTexts(path), (std::vector<std::string> {"Strona 1 z 12", "Strona 2 z 12"}));
    // A job of PrintPages' own keeps the document's numbers; so does the view afterwards.
    path = Output("own_job.pdf");
    // The option is still set here, yet pages 3 and 2 print their own numbers and the true count
    // of 3, because PrintPages opens this job itself.
    EXPECT_TRUE(ed->PrintPages(3, 2));
    EXPECT_EQ(test::PdfPageTexts(path), (std::vector<std::string> {"Strona 3 z 3", "Strona 2 z 3"}));
    EXPECT_FALSE(ed->Memo().PrintPage.UsePrintPageNumber);
}

TEST_F(PrintTest, OddAndEvenPages)
{
    auto ed = EditorOf("pages.rtf");
    const std::vector<std::string> layout = LayoutPageTexts(*ed);
    ed->PrintParameter().PageSides = wpsOdd;
    std::string path = Output("odd.pdf");
    EXPECT_TRUE(ed->Print());
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {1, 3, 5, 7}));
    ed->PrintParameter().PageSides = wpsEven;
    path = Output("even.pdf");
    EXPECT_TRUE(ed->Print());
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {2, 4, 6, 8}));
    ed->PrintParameter().PageSides = wpsAll;
    path = Output("all.pdf");
    EXPECT_TRUE(ed->Print());
    EXPECT_EQ(test::PdfPageTexts(path), layout);

    auto one = Editor("{\\rtf1\\ansi Jedna strona\\par}");
    // A one-page document has no even page. As with an empty page list, the answer is false and no
    // job is begun, so no empty file is left behind.
    one->PrintParameter().PageSides = wpsEven;
    path = Output("even_of_one.pdf");
    EXPECT_FALSE(one->Print());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PrintTest, PortraitAndLandscapeSectionsGetTheirOwnSheets)
{
    auto ed = EditorOf("sections.rtf");
    ASSERT_EQ(ed->PageCount(), 2);
    const std::vector<std::string> layout = LayoutPageTexts(*ed);
    EXPECT_EQ(layout, (std::vector<std::string> {"Strona pionowa", "Strona pozioma"}));
    const std::string path = Output("sections.pdf");
    EXPECT_TRUE(ed->PrintPages(1, 2));
    EXPECT_EQ(test::PdfPageTexts(path), layout);
    // Sizes are in points, 20 twips each: A4 is 11906 x 16838 twips, or 595.3 x 841.9 points,
    // which reads as 595x842. The second sheet has the two sides exchanged.
    EXPECT_EQ(test::PdfPageSizes(path, 2), (std::vector<std::string> {"595x842", "842x595"}));
    // Kept for a person to look at.
    std::filesystem::copy_file(path, test::TestOutputFolder() + "/print_sections.pdf",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(PrintTest, ThePrintDialogsAnswerSelectionCopiesAndCollation)
{
    auto ed = Editor(kThreePages);
    const std::vector<std::string> layout = LayoutPageTexts(*ed);
    TPrintQuestion answer;
    answer.FromPage = 1;
    answer.ToPage = 2;
    answer.Copies = 2;
    answer.Collate = true;
    std::string path = Output("collated.pdf");
    EXPECT_TRUE(ed->PrintAnswer(answer));
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {1, 2, 1, 2}));
    // The editor makes the copies itself by sending the pages twice. If the printer were also told
    // to make 2, a device that obeys would deliver four sets.
    EXPECT_EQ(pdf_.DeviceMode().Copies, 1);

    // Not collated: each page twice before the next; the printer is told to make no copies of
    // its own (a PDF file makes none).
    answer.Collate = false;
    path = Output("uncollated.pdf");
    EXPECT_TRUE(ed->PrintAnswer(answer));
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {1, 1, 2, 2}));
    EXPECT_EQ(pdf_.DeviceMode().Copies, 1);

    // The last page first, collated and not.
    answer.FromPage = 1;
    answer.ToPage = 3;
    // The answer keeps its earlier fields, so this job still has 2 copies and no collation: 3, 3,
    // 2, 2, 1, 1. Turning collation on afterwards repeats the whole reversed run instead.
    answer.LastPageFirst = true;
    path = Output("reversed_uncollated.pdf");
    EXPECT_TRUE(ed->PrintAnswer(answer));
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {3, 3, 2, 2, 1, 1}));
    answer.Collate = true;
    path = Output("reversed_collated.pdf");
    EXPECT_TRUE(ed->PrintAnswer(answer));
    EXPECT_EQ(test::PdfPageTexts(path), Pick(layout, {3, 2, 1, 3, 2, 1}));

    // All pages (no range).
    answer = TPrintQuestion();
    path = Output("all.pdf");
    EXPECT_TRUE(ed->PrintAnswer(answer));
    EXPECT_EQ(test::PdfPageTexts(path), layout);

    // The selection alone, on its own pages.
    ed->SelectRange(9, 8, false);
    // Positions count from 0. "Strona 1" fills 0 to 7 and the page break takes 8, so the second
    // page's text starts at 9 and is 8 characters long.
    ASSERT_EQ(ed->SelText(), u"Strona 2");
    answer.Selection = true;
    path = Output("selection.pdf");
    EXPECT_TRUE(ed->PrintAnswer(answer));
    EXPECT_EQ(test::PdfPageTexts(path), (std::vector<std::string> {"Strona 2"}));
    // Unless the print options forbid it.
    ed->PrintParameter().PrintOptions |= OptionBit(wpDontAllowSelectionPrinting);
    // With the option set, the Selection flag in the answer is ignored. The answer names no range
    // either, so the whole document is printed.
    path = Output("not_selection.pdf");
    EXPECT_TRUE(ed->PrintAnswer(answer));
    EXPECT_EQ(test::PdfPageTexts(path), layout);
}

TEST_F(PrintTest, APageWithinOneTwipOfThePaperTakesThePrintersPaper)
{
    // The printer holds A4 upright: 11906 x 16838 twips.
    struct Case {
        const char* name;
        int32_t width, height;
        bool landscape;
        bool adopted;
    };
    // One side within a twip is enough: 11905 x 16000 is adopted although its height is 838 twips
    // off, while 11904 x 16840 misses by 2 on both sides and stays. A landscape page is matched
    // with its sides exchanged, and adopting the paper sets it upright.
    const Case cases[] = {
        {"width 1 twip off", 11905, 16000, false, true},
        {"height 1 twip off", 12000, 16839, false, true},
        {"both 2 twips off", 11904, 16840, false, false},
        {"Letter", 12240, 15840, false, false},
        {"the other way round", 16838, 11906, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = Editor(kThreePages);
        ed->Header().SetLandscape(c.landscape);
        ed->Header().SetPageWidth(c.width);
        ed->Header().SetPageHeight(c.height);
        EXPECT_EQ(ed->AdoptPrinterPaper(), c.adopted);
        EXPECT_EQ(ed->Header().PageWidth(), c.adopted ? 11906 : c.width);
        EXPECT_EQ(ed->Header().PageHeight(), c.adopted ? 16838 : c.height);
        // This bites only for adopted pages, which must end up portrait; for the others it holds
        // whatever their orientation.
        EXPECT_FALSE(ed->Header().Landscape() && c.adopted);
    }
}

// The fake printer records the settings each sheet was printed with.
class SheetRecorder : public TFakePrinterService {
public:
    void BeginDoc(const std::string& title) override
    {
        TFakePrinterService::BeginDoc(title);
        // Starting the document starts the first sheet without a NewPage, so it has to be recorded
        // here. Three pages give one entry from BeginDoc and two from NewPage.
        sheets.push_back(DeviceMode());
    }
    void NewPage() override
    {
        TFakePrinterService::NewPage();
        sheets.push_back(DeviceMode());
    }
    std::vector<TPrinterSettings> sheets;
};

TEST(PrintSetupTest, PaperFoundExactlyWithinNinetyTwipsOrSentAsAUserSize)
{
    SheetRecorder fake;
    test::PrinterOverride installed(&fake);
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    ASSERT_TRUE(ed->LoadFromString(kThreePages, "RTF"));
    ed->ReformatAll(false, false);
    TPrinterSettings letter = fake.DeviceMode();
    letter.PaperSize = 1;
    struct Case {
        int32_t width, height;
        int16_t code, paperWidth, paperLength, orientation;
    };
    // Page sizes are in twips, paper sizes in tenths of a millimetre. 11880 x 16800 is 26 and 38
    // twips from A4 and is sent as A4. 11000 x 16000 is near no known paper, so it goes out as its
    // own size: 11000 × 254 / 1440 = 1940 and 16000 × 254 / 1440 = 2822, both cut to whole tenths.
    const Case cases[] = {
        {11906, 16838, 9, 2100, 2970, 1},
        {11880, 16800, 9, 2100, 2970, 1},
        {11000, 16000, 256, 1940, 2822, 1},
        // Landscape: the paper is described upright and turned.
        {16838, 11906, 9, 2100, 2970, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Every case starts again from Letter. Otherwise the second A4 case would find A4 already
        // set by the first and could pass without any change being made.
        fake.SetDeviceMode(letter);
        ed->SetupPrinterForPage(fake, 0, c.width, c.height);
        const TPrinterSettings s = fake.DeviceMode();
        EXPECT_EQ(s.PaperSize, c.code);
        EXPECT_EQ(s.PaperWidth, c.paperWidth);
        EXPECT_EQ(s.PaperLength, c.paperLength);
        EXPECT_EQ(s.Orientation, c.orientation);
    }
    // A page as large as the paper changes nothing.
    fake.SetDeviceMode(letter);
    const size_t logged = fake.Log().size();
    // Letter is 12240 x 15840 twips, so this page is off by 2 and 1 and still counts as the same
    // size. The unchanged length of the log shows that the printer wasn't touched.
    ed->SetupPrinterForPage(fake, 0, 12242, 15841);
    EXPECT_EQ(fake.Log().size(), logged);
    // The event sees the page and may keep the paper as it is.
    int events = 0;
    ed->OnSetupPrinterEvent = [&](TWPCustomRtfEdit&, TWPPrintParameter&, TPrinterService&, bool beforeStartDoc,
                                  TPrinterSettings&, int32_t page, TParagraph* par, int32_t, const TWPDisplayedPage&,
                                  TWPVirtPage* rtfPage, uint32_t& change) {
        ++events;
        EXPECT_TRUE(beforeStartDoc);
        EXPECT_EQ(page, 1);
        EXPECT_NE(par, nullptr);
        EXPECT_NE(rtfPage, nullptr);
        EXPECT_TRUE(change & TWPCustomRtfEdit::wpPageSize);
        // The flags are passed by reference and read again after the handler. Clearing them
        // cancels the change, so the printer stays on Letter although the page is A4.
        change = 0;
    };
    ed->SetupPrinterForPage(fake, 1, 11906, 16838);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(fake.DeviceMode().PaperSize, 1);
}

TEST(PrintSetupTest, DuplexAndTraysPageByPage)
{
    SheetRecorder fake;
    test::PrinterOverride installed(&fake);
    TPrinterSettings duplex = fake.DeviceMode();
    // Fields marks which members of the settings are in force. The starting values, 1 and 7,
    // differ from those expected on the sheets, so a setting that was never applied would show.
    duplex.Fields |= DM_DUPLEX | DM_DEFAULTSOURCE;
    duplex.Duplex = 1;
    duplex.DefaultSource = 7;
    fake.SetDeviceMode(duplex);
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    ASSERT_TRUE(ed->LoadFromString(kThreePages, "RTF"));
    ed->ReformatAll(false, false);
    ed->PrintParameter().DuplexMode = wpdHorizontal;
    ed->PrintParameter().FirstPagePaperSource = 2;
    ed->PrintParameter().AllPagePaperSource = 3;
    ASSERT_TRUE(ed->PrintPages(1, 3));
    ASSERT_EQ(fake.sheets.size(), 3u);
    // Duplex: the first sheet holds pages 1 and 2.
    const int16_t trays[] = {2, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fake.sheets[i].Duplex, 3) << i;
        EXPECT_EQ(fake.sheets[i].DefaultSource, trays[i]) << i;
    }
    ASSERT_EQ(fake.Pages().size(), 3u);

    // Without duplex only the first page comes from the first tray.
    fake.sheets.clear();
    ed->PrintParameter().DuplexMode = wpdNone;
    ASSERT_TRUE(ed->PrintPages(1, 3));
    ASSERT_EQ(fake.sheets.size(), 3u);
    EXPECT_EQ(fake.sheets[0].Duplex, 1);
    EXPECT_EQ(fake.sheets[0].DefaultSource, 2);
    EXPECT_EQ(fake.sheets[1].DefaultSource, 3);
    EXPECT_EQ(fake.sheets[2].DefaultSource, 3);
}

TEST(PrintSetupTest, NoPrinterPrintsNothing)
{
    test::NoPrinterService none;
    test::PrinterOverride installed(&none);
    TVOZadezEnviroment* env = EditorEnvironment();
    EXPECT_FALSE(env->CheckPrinterInstalled());
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    ASSERT_TRUE(ed->LoadFromString(kThreePages, "RTF"));
    EXPECT_FALSE(ed->BeginPrint("Nic"));
    EXPECT_FALSE(ed->PrintPages(1, 3));
    EXPECT_FALSE(ed->Print("1-3"));
    // With a printer installed, a surplus EndPrint returns true, as the nested jobs test shows.
    // Here it returns false, like every other printing call, and none of them throws.
    EXPECT_FALSE(ed->EndPrint());
    EXPECT_FALSE(ed->PrintAnswer(TPrintQuestion()));
    EXPECT_EQ(ed->PrintJob().Level, 0);
    EXPECT_TRUE(none.Log().empty());
    // Measuring falls back on the screen.
    EXPECT_EQ(env->GetPrinterReference(), env->GetScreenReference());
    EXPECT_EQ(env->GetPrinterResX(), env->GetScreenResX());
    EXPECT_FALSE(env->PrinterReferenceOpen());
}

TEST(PrintEnvironmentTest, ThePrinterReference)
{
    TFakePrinterService fake({"Laser"});
    test::PrinterOverride installed(&fake);
    TVOZadezEnviroment* env = EditorEnvironment();
    EXPECT_TRUE(env->CheckPrinterInstalled());
    env->OpenPrinterReference("none");
    EXPECT_FALSE(env->PrinterReferenceOpen());
    EXPECT_EQ(env->GetPrinterResY(), env->GetScreenResY());
    env->OpenPrinterReference("Laser");
    ASSERT_TRUE(env->PrinterReferenceOpen());
    EXPECT_EQ(env->PrinterName(), "Laser");
    // Opening the reference also selects that printer in the service, not only in the environment.
    EXPECT_EQ(fake.PrinterName(), "Laser");
    EXPECT_EQ(env->GetPrinterResX(), 600);
    TCanvas* reference = env->GetPrinterReference();
    ASSERT_NE(reference, nullptr);
    EXPECT_NE(reference, env->GetScreenReference());
    EXPECT_EQ(reference->PixelsPerInchX(), 600);
    // A name the system does not know keeps the printer.
    env->OpenPrinterReference("Nieznana");
    // An unknown name neither closes the open reference nor renames it. Only ClosePrinterReference
    // empties the name.
    EXPECT_EQ(env->PrinterName(), "Laser");
    env->ClosePrinterReference();
    EXPECT_FALSE(env->PrinterReferenceOpen());
    EXPECT_EQ(env->PrinterName(), "");
    // Asked for, the reference opens itself.
    EXPECT_EQ(env->GetPrinterReference()->PixelsPerInchY(), 600);
    EXPECT_TRUE(env->PrinterReferenceOpen());
}

TEST(PageListTest, ItemsRangesAndErrors)
{
    struct Case {
        const char* list;
        std::vector<std::pair<int32_t, int32_t>> ranges;
        bool error;
    };
    // A single number becomes a range of one page, reversed ends are exchanged (4-0 gives 0..4)
    // and empty items are skipped. Zero is dropped when it stands alone but kept as the end of a
    // range, so 0-3 stays 0..3. A plus sign is accepted; a leading minus, a missing end and a
    // number too large for 32 bits are errors.
    const Case cases[] = {
        {"3,1-2,7-5", {{3, 3}, {1, 2}, {5, 7}}, false},
        {"0", {}, false},
        {" 2- 4 ", {{2, 4}}, false},
        {"2 -4", {}, true},
        {"0-0,-0,1,,", {}, true},
        {"0-3,4-0", {{0, 3}, {0, 4}}, false},
        {"1,,2,", {{1, 1}, {2, 2}}, false},
        {"+2,-3", {{2, 2}}, true},
        {"5-", {}, true},
        {"99999999999", {}, true},
        {"a", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TWPPageListReader reader(c.list);
        std::vector<std::pair<int32_t, int32_t>> ranges;
        bool error = false;
        try {
            // Next converts one item at a time and may throw midway. The vector lives outside the
            // try block, so ranges read before the error are kept and compared: "+2,-3" gives 2..2
            // and then fails.
            for (int32_t from = 0, to = 0; reader.Next(from, to);) ranges.emplace_back(from, to);
        } catch (const EConvertError&) {
            error = true;
        }
        EXPECT_EQ(ranges, c.ranges);
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace ov
