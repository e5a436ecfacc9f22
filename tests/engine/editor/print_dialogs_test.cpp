// The full editor's print dialog and printer set-up, answered through the scripted common
// dialogs: the chosen range printed to the PDF printer (read back with pdftotext and pdfinfo),
// copies, the selection offered or not, Cancel printing nothing, the page taking the printer's
// paper by the 2-twip rule, the printer set-up turning the document's page, and no printer;
// and once through the system's own print dialog.
#include <gtest/gtest.h>

#include <QPrintDialog>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/rich_text.h"
#include "engine/model/text_header.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/printer_service.h"
#include "tests/engine/editor/print_test_support.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/service_test_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

// The fake dialogs, keeping what the print dialog was asked and the printer's paper then.
class RecordingDialogs : public TFakeCommonDialogs {
public:
    bool Print(QWidget* parent, TPrinterService& printer, TPrintQuestion& question) override
    {
        asked.push_back(question);
        paperAsked.push_back(printer.DeviceMode());
        return TFakeCommonDialogs::Print(parent, printer, question);
    }
    bool PrinterSetup(QWidget* parent, TPrinterService& printer) override
    {
        paperAsked.push_back(printer.DeviceMode());
        return TFakeCommonDialogs::PrinterSetup(parent, printer);
    }
    std::vector<TPrintQuestion> asked;
    std::vector<TPrinterSettings> paperAsked;
};

TDialogAnswer PrintAnswer(int32_t from, int32_t to, int32_t copies = 1, bool collate = true)
{
    TDialogAnswer answer;
    answer.Print.FromPage = from;
    answer.Print.ToPage = to;
    answer.Print.Copies = copies;
    answer.Print.Collate = collate;
    return answer;
}

std::vector<std::string> Strony(std::initializer_list<int> pages)
{
    std::vector<std::string> texts;
    for (int n : pages) texts.push_back("Strona " + std::to_string(n));
    return texts;
}

// The application comes first: the Qt printer needs it.
class PrintDialogTest : public ::testing::Test {
protected:
    PrintDialogTest() : installed_(&pdf_), dialogsInstalled_(dialogs_) { }
    std::string Output(const std::string& name)
    {
        const std::string path = folder_ / name;
        pdf_.SetOutputFile(path);
        return path;
    }
    std::unique_ptr<TWPRichText> EightPages()
    {
        auto ed = test::ShownRichText(700, 500);
        EXPECT_TRUE(ed->LoadFromFile(test::kEditorData + "pages.rtf"));
        ed->ReformatAll(false, false);
        EXPECT_EQ(ed->PageCount(), 8);
        return ed;
    }

    test::EditorStartupFirst application_;
    test::TempFolder folder_ {"print_dialogs"};
    test::PdfA4Printer pdf_;
    test::PrinterOverride installed_;
    RecordingDialogs dialogs_;
    TDialogsOverride dialogsInstalled_;
};

TEST_F(PrintDialogTest, TheChosenRangeCopiesAndAllPagesArePrinted)
{
    auto ed = EightPages();
    std::string path = Output("range.pdf");
    dialogs_.Answer(PrintAnswer(3, 5));
    EXPECT_TRUE(ed->OpenDialog(wpdiaPrint));
    EXPECT_EQ(test::PdfPageTexts(path), Strony({3, 4, 5}));
    // The dialog offered every page, all of them at first, one collated copy; no selection.
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    const TPrintQuestion& q = dialogs_.asked[0];
    EXPECT_EQ(q.MinPage, 1);
    EXPECT_EQ(q.MaxPage, 8);
    EXPECT_EQ(q.FromPage, 0);
    EXPECT_EQ(q.Copies, 1);
    EXPECT_TRUE(q.Collate);
    EXPECT_FALSE(q.Selection);
    EXPECT_EQ(dialogs_.Questions().back().Kind, "Print");
    EXPECT_EQ(dialogs_.Questions().back().Text, "1-8");

    path = Output("copies.pdf");
    dialogs_.Answer(PrintAnswer(7, 8, 2, true));
    EXPECT_TRUE(ed->PrintDialog());
    EXPECT_EQ(test::PdfPageTexts(path), Strony({7, 8, 7, 8}));

    path = Output("all.pdf");
    dialogs_.Answer(PrintAnswer(0, 0));
    EXPECT_TRUE(ed->PrintDialog());
    EXPECT_EQ(test::PdfPageTexts(path), Strony({1, 2, 3, 4, 5, 6, 7, 8}));

    // The print command without a dialog prints every page too.
    path = Output("start.pdf");
    EXPECT_TRUE(ed->OpenDialog(wpStartPrint));
    EXPECT_EQ(test::PdfPageTexts(path).size(), 8u);
    EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
}

TEST_F(PrintDialogTest, CancelPrintsNothing)
{
    auto ed = EightPages();
    ed->SetWordWrap(true);
    const std::string path = Output("cancelled.pdf");
    dialogs_.AnswerCancel();
    EXPECT_FALSE(ed->OpenDialog(wpdiaPrint));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ed->PrintJob().Level, 0);
    // The dialog counted the pages in page layout; the editor wraps to its window again.
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    EXPECT_EQ(dialogs_.asked[0].MaxPage, 8);
    EXPECT_TRUE(ed->WordWrap());
}

TEST_F(PrintDialogTest, TheSelectionIsOfferedUnlessTheOptionsForbidIt)
{
    auto ed = EightPages();
    ed->SelectRange(0, 8, false);
    ASSERT_EQ(ed->SelText(), u"Strona 1");
    TDialogAnswer selection = PrintAnswer(0, 0);
    selection.Print.Selection = true;
    const std::string path = Output("selection.pdf");
    dialogs_.Answer(selection);
    EXPECT_TRUE(ed->PrintDialog());
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    EXPECT_TRUE(dialogs_.asked[0].Selection);
    EXPECT_EQ(test::PdfPageTexts(path), Strony({1}));

    ed->PrintParameter().PrintOptions |= OptionBit(wpDontAllowSelectionPrinting);
    dialogs_.AnswerCancel();
    EXPECT_FALSE(ed->PrintDialog());
    ASSERT_EQ(dialogs_.asked.size(), 2u);
    EXPECT_FALSE(dialogs_.asked[1].Selection);
}

TEST_F(PrintDialogTest, ThePageTakesThePrintersPaperByTheTwoTwipRule)
{
    // The page as the document has it, what the user picks in the dialog, and what is printed.
    struct Case {
        const char* name;
        int32_t width, height;
        int16_t paper, orientation;  // chosen in the dialog; 0 keeps the printer's
        int32_t printedWidth, printedHeight;  // the document's page afterwards, in twips
        const char* pdfSize;
    };
    const Case cases[] = {
        {"A4 one twip narrow", 11905, 16838, 0, 0, 11906, 16838, "595x842"},
        {"A4 one twip long, turned in the dialog", 11906, 16839, 0, 2, 16838, 11906, "842x595"},
        {"Letter on A4 keeps Letter", 12240, 15840, 9, 1, 12240, 15840, "612x792"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = test::ShownRichText(700, 500);
        ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi Strona 1\\par}", "RTF"));
        ed->Header().SetPageWidth(c.width);
        ed->Header().SetPageHeight(c.height);
        ed->ReformatAll(false, false);
        TDialogAnswer answer = PrintAnswer(0, 0);
        answer.Paper = c.paper;
        answer.Orientation = c.orientation;
        dialogs_.Answer(answer);
        const std::string path = Output("paper.pdf");
        EXPECT_TRUE(ed->PrintDialog());
        EXPECT_EQ(ed->Header().PageWidth(), c.printedWidth);
        EXPECT_EQ(ed->Header().PageHeight(), c.printedHeight);
        EXPECT_EQ(test::PdfPageSizes(path, 1), std::vector<std::string> {c.pdfSize});
    }
    // Before the dialog the printer was set up for the document's page: Letter for Letter.
    ASSERT_EQ(dialogs_.paperAsked.size(), 3u);
    EXPECT_EQ(dialogs_.paperAsked[0].PaperSize, 9);
    EXPECT_EQ(dialogs_.paperAsked[2].PaperSize, 1);
}

TEST_F(PrintDialogTest, TheSystemsPrintDialogOffersEveryPageAndPrintsThem)
{
    auto ed = EightPages();
    TQtCommonDialogs real;
    TDialogsOverride use(real);
    const std::string path = Output("system.pdf");
    test::WhenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->minPage(), 1);
        EXPECT_EQ(dialog->maxPage(), 8);
        EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::AllPages);
        // Should the user pick a range, it runs over every page at first.
        EXPECT_EQ(dialog->fromPage(), 1);
        EXPECT_EQ(dialog->toPage(), 8);
        w->grab().save(QString::fromStdString(test::TestOutputFolder() + "/editor_print_dialog.png"));
        dialog->accept();
    });
    EXPECT_TRUE(ed->PrintDialog());
    EXPECT_EQ(test::PdfPageTexts(path), Strony({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(PrinterSetupDialogTest, TheDocumentTakesThePaperAndOrientationChosen)
{
    TFakePrinterService fake({"Laser"});
    test::PrinterOverride installed(&fake);
    RecordingDialogs dialogs;
    TDialogsOverride use(dialogs);
    auto ed = test::ShownRichText(700, 500);
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi\\paperw12240\\paperh15840 Strona 1\\par}", "RTF"));
    ed->ReformatAll(false, false);

    // Cancelled: nothing changes.
    dialogs.AnswerCancel();
    EXPECT_FALSE(ed->OpenDialog(wpdiaPrinterSetup));
    EXPECT_EQ(ed->Header().PageWidth(), 12240);
    // The dialog opened on the document's paper (Letter, not the printer's A4).
    ASSERT_EQ(dialogs.paperAsked.size(), 1u);
    EXPECT_EQ(dialogs.paperAsked[0].PaperSize, 1);

    TDialogAnswer a4Across;
    a4Across.Printer = "Laser";
    a4Across.Paper = 9;
    a4Across.Orientation = 2;
    dialogs.Answer(a4Across);
    EXPECT_TRUE(ed->OpenDialog(wpdiaPrinterSetup));
    EXPECT_EQ(fake.PrinterName(), "Laser");
    EXPECT_TRUE(ed->Header().Landscape());
    // The fake's sheet: 2970 x 2100 tenths of a millimetre, × 1440 / 254 cut to whole twips.
    EXPECT_EQ(ed->Header().PageWidth(), 16837);
    EXPECT_EQ(ed->Header().PageHeight(), 11905);
    ed->ReformatAll(false, false);
    EXPECT_EQ(ed->PageCount(), 1);
    EXPECT_EQ(dialogs.Questions().back().Kind, "PrinterSetup");
    // Asked on the printer of the moment; the answer chose another.
    EXPECT_EQ(dialogs.Questions().back().Caption, TPrinterService::kPdfPrinter);

    // Back upright on Letter.
    TDialogAnswer letter;
    letter.Paper = 1;
    letter.Orientation = 1;
    dialogs.Answer(letter);
    EXPECT_TRUE(ed->PrinterSetupDialog());
    EXPECT_FALSE(ed->Header().Landscape());
    EXPECT_EQ(ed->Header().PageWidth(), 12240);
    EXPECT_EQ(ed->Header().PageHeight(), 15840);
    EXPECT_EQ(dialogs.AnswersLeft(), 0u);
}

TEST(PrinterSetupDialogTest, NoPrinterOpensNoDialog)
{
    test::NoPrinterService none;
    test::PrinterOverride installed(&none);
    ASSERT_FALSE(EditorEnvironment()->CheckPrinterInstalled());
    TFakeCommonDialogs dialogs;  // any question would fail: none is scripted
    TDialogsOverride use(dialogs);
    auto ed = test::ShownRichText(700, 500);
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi Strona 1\\par}", "RTF"));
    const int32_t width = ed->Header().PageWidth();
    EXPECT_FALSE(ed->OpenDialog(wpdiaPrint));
    EXPECT_FALSE(ed->OpenDialog(wpdiaPrinterSetup));
    EXPECT_FALSE(ed->OpenDialog(wpStartPrint));
    ed->ApplyPrinterPageSize();
    EXPECT_EQ(ed->Header().PageWidth(), width);
    EXPECT_TRUE(dialogs.Questions().empty());
    EXPECT_TRUE(none.Log().empty());
}

}  // namespace
}  // namespace ov
