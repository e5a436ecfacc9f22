// The print preview window on a real editor holding twelve pages ("Strona N" on page N), with the
// shipped Polish texts: the caption and a screenshot, the zoom list's entries and typed zooms, the
// keys and the page edit in both page modes, a window that stays open and keeps its bounds,
// printing through a handler and to the PDF printer, the buttons offered, a word-wrapping editor
// previewed through a copy that leaves it as it was, and a letter whose field markers show on the
// screen previewed with the lines it prints.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>


#include "engine/editor/editor_environment.h"
#include "engine/editor/editor_options.h"
#include "engine/editor/localization_interface.h"
#include "engine/editor/preview.h"
#include "engine/layout/displayed_page.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/page_paint_state.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/preview_dlg.h"
#include "platform/core/unicode.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "tests/engine/editor/print_test_support.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"
#include "tests/engine/ui/language_test_support.h"
#include "tests/platform/core/temp_folder.h"

namespace ov {
namespace {

std::string PreviewData()
{
    return std::string(OV_TEST_DATA) + "/ui/preview.rtf";
}

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed_ = test::ShownRichText(700, 500);
        ASSERT_TRUE(ed_->LoadFromFile(PreviewData()));
        ed_->ReformatAll(false, false);
        test::Settle();
        ASSERT_EQ(ed_->PageCount(), 12);
        ed_->SetModified(false);
        dialog_.SetEditBox(ed_.get());
        dialog_.DefaultWidth = 600;
        dialog_.DefaultHeight = 500;
    }

    // The window left open by a non-modal Execute.
    TWPPreviewForm& Open()
    {
        dialog_.Modal = false;
        EXPECT_TRUE(dialog_.Execute());
        TWPPreviewForm* form = dialog_.Form();
        EXPECT_NE(form, nullptr);
        test::Settle();
        return *form;
    }

    test::PolishTexts polish_;
    std::unique_ptr<TWPRichText> ed_;
    TWPPreviewDlg dialog_;
};

void ChooseZoomEntry(TWPPreviewForm& form, int entry)
{
    form.cbxZoomModes->setFocus();
    QTest::keyClick(form.cbxZoomModes, Qt::Key_Home, Qt::AltModifier);
    form.cbxZoomModes->setCurrentIndex(0);
    for (int i = 0; i < entry; ++i) QTest::keyClick(form.cbxZoomModes, Qt::Key_Down);
    QApplication::processEvents();
}

void TypeZoom(TWPPreviewForm& form, const char* text)
{
    QLineEdit* line = form.cbxZoomModes->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, QString::fromLatin1(text));
    QTest::keyClick(line, Qt::Key_Return);
}

TEST_F(PreviewWindow, ModalUnderThePolishCaptionClosedByEscapeAndTheCloseButton)
{
    const bool shown = test::RunModal<TWPPreviewForm>([&] { return dialog_.Execute(); }, [](TWPPreviewForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Podgląd wydruku"));
        EXPECT_EQ(form.btnClose->toolTip(), QStringLiteral("Zamknij"));
        EXPECT_EQ(form.NumPages->text(), QStringLiteral("/12"));
        EXPECT_EQ(form.PageNo->text(), QStringLiteral("1"));
        EXPECT_EQ(form.cbxZoomModes->currentText(), QStringLiteral("100%"));
        EXPECT_EQ(form.ZoomValue->text(), QStringLiteral("100%"));
        EXPECT_TRUE(form.WPPreview1->GetReadonly());
        EXPECT_TRUE(form.WPPreview1->IsCaretDisabled());
        EXPECT_TRUE(form.btnPrint->isVisible());  // the full editor offers its print dialog
        EXPECT_FALSE(form.btnEditMode->isVisible());
        EXPECT_FALSE(form.btnSavePDF->isVisible());
        test::Shot(form, "preview_window");
        QTest::keyClick(form.WPPreview1, Qt::Key_Escape);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog_.Form(), nullptr);  // a modal window is forgotten once closed
    EXPECT_TRUE(test::RunModal<TWPPreviewForm>([&] { return dialog_.Execute(); },
                                               [](TWPPreviewForm& form) { QTest::mouseClick(form.btnClose, Qt::LeftButton); }));
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(PreviewWindow, WithoutItsOwnEditorNothingIsShown)
{
    TWPPreviewDlg detached;
    ed_->setFocus();
    EXPECT_FALSE(detached.Execute());
    EXPECT_EQ(detached.Form(), nullptr);
}

TEST_F(PreviewWindow, TheModeEntriesOfTheZoomList)
{
    TWPPreviewForm& form = Open();
    TWPPreview& pv = *form.WPPreview1;
    struct Case {
        int entry;
        TWPAutoZoom zoom;
        int columns;
        const char* text;
    };
    const Case cases[] = {
        {wpPvFullWidth, wpAutoZoomWidth, 1, "Szerokość strony"},
        {wpPvFullPage, wpAutoZoomFullPage, 1, "Wysokość strony"},
        {wpPvDoublePage, wpAutoZoomFullPage, 2, "Dwie strony"},
    };
    for (const Case& c : cases) {
        ChooseZoomEntry(form, c.entry);
        EXPECT_EQ(form.cbxZoomModes->currentText().toStdString(), c.text);
        EXPECT_EQ(pv.AutoZoom(), c.zoom) << c.text;
        EXPECT_EQ(pv.LayoutMode(), wplayFullLayout) << c.text;
        EXPECT_EQ(pv.PageColumns(), c.columns) << c.text;
        EXPECT_EQ(dialog_.ZoomMode, c.entry) << c.text;
        EXPECT_EQ(form.ZoomValue->text(), QString::number(pv.CurrentZoom()) + QLatin1Char('%'));
        if (c.entry == wpPvDoublePage) test::Shot(form, "preview_two_pages");
    }
    // Two pages side by side: the next page button moves by both.
    QTest::mouseClick(form.btnNextPage, Qt::LeftButton);
    EXPECT_EQ(pv.PageNumber(), 2);
    // Reopened, the window starts with the mode chosen last.
    form.close();
    QApplication::processEvents();
    TWPPreviewForm& again = Open();
    EXPECT_EQ(again.cbxZoomModes->currentIndex(), int(wpPvDoublePage));
    EXPECT_EQ(again.WPPreview1->PageColumns(), 2);
}

TEST_F(PreviewWindow, TypedZoomsChooseTheLayout)
{
    TWPPreviewForm& form = Open();
    TWPPreview& pv = *form.WPPreview1;
    TypeZoom(form, "120");
    EXPECT_EQ(pv.Zooming(), 120);
    EXPECT_EQ(pv.AutoZoom(), wpAutoZoomOff);
    EXPECT_EQ(pv.PageColumns(), 1);
    EXPECT_EQ(pv.LayoutMode(), wplayFullLayout);
    EXPECT_EQ(form.ZoomValue->text(), QStringLiteral("120%"));
    TypeZoom(form, "40");
    EXPECT_EQ(pv.Zooming(), 40);
    EXPECT_EQ(pv.AutoZoom(), wpAutoZoomAdjustColumnCount);
    EXPECT_EQ(pv.LayoutMode(), wplayFullLayout);
    // The column count follows the window: a resize restarts the timer.
    form.resize(form.width() + 100, form.height());
    EXPECT_TRUE(form.Timer1->isActive());
    TypeZoom(form, "5");
    EXPECT_EQ(pv.AutoZoom(), wpAutoZoomFullPage);
    EXPECT_EQ(pv.LayoutMode(), wpThumbNailView);
    test::Shot(form, "preview_thumbnails");
    // A text that is neither an entry nor a number changes nothing.
    TypeZoom(form, "abc");
    EXPECT_EQ(pv.LayoutMode(), wpThumbNailView);
    EXPECT_EQ(pv.AutoZoom(), wpAutoZoomFullPage);
}

TEST_F(PreviewWindow, KeysTurnPagesInBothModesAndEndReachesTheLastPage)
{
    for (bool single : {false, true}) {
        dialog_.SetSinglePageMode(single);
        TWPPreviewForm& form = Open();
        TWPPreview& pv = *form.WPPreview1;
        EXPECT_EQ(pv.SinglePageMode(), single);
        QTest::keyClick(form.WPPreview1, Qt::Key_PageDown);
        EXPECT_EQ(pv.PageNumber(), 1) << single;
        EXPECT_EQ(form.PageNo->text(), QStringLiteral("2"));
        QTest::keyClick(form.WPPreview1, Qt::Key_End);
        EXPECT_EQ(pv.PageNumber(), 11) << single;
        EXPECT_EQ(form.PageNo->text(), QStringLiteral("12"));
        EXPECT_EQ(form.NumPages->text(), QStringLiteral("/12"));
        if (single) test::Shot(form, "preview_last_page_single");
        QTest::keyClick(form.WPPreview1, Qt::Key_PageDown);  // stays on the last page
        EXPECT_EQ(pv.PageNumber(), 11) << single;
        QTest::keyClick(form.WPPreview1, Qt::Key_PageUp);
        EXPECT_EQ(pv.PageNumber(), 10) << single;
        QTest::keyClick(form.WPPreview1, Qt::Key_Home);
        EXPECT_EQ(pv.PageNumber(), 0) << single;
        QTest::keyClick(form.WPPreview1, Qt::Key_PageUp);  // stays on the first page
        EXPECT_EQ(pv.PageNumber(), 0) << single;
        // The page buttons.
        QTest::mouseClick(form.btnLastPage, Qt::LeftButton);
        EXPECT_EQ(pv.PageNumber(), 11) << single;
        QTest::mouseClick(form.btnPrevPage, Qt::LeftButton);
        EXPECT_EQ(pv.PageNumber(), 10) << single;
        QTest::mouseClick(form.btnFirstPage, Qt::LeftButton);
        EXPECT_EQ(pv.PageNumber(), 0) << single;
        form.close();
        QApplication::processEvents();
        EXPECT_EQ(dialog_.Form(), nullptr);
    }
}

TEST_F(PreviewWindow, AZoomChangeOnTheLastPageKeepsItsNumber)
{
    TWPPreviewForm& form = Open();
    TWPPreview& pv = *form.WPPreview1;
    QTest::keyClick(form.WPPreview1, Qt::Key_End);
    ASSERT_EQ(pv.PageNumber(), 11);
    for (const char* zoom : {"150", "60", "30", "100"}) {
        TypeZoom(form, zoom);
        EXPECT_EQ(pv.PageNumber(), 11) << zoom;
        EXPECT_EQ(form.PageNo->text(), QStringLiteral("12")) << zoom;
    }
}

TEST_F(PreviewWindow, DigitsThenEnterInThePageEdit)
{
    TWPPreviewForm& form = Open();
    TWPPreview& pv = *form.WPPreview1;
    form.PageNo->setFocus();
    form.PageNo->selectAll();
    QTest::keyClicks(form.PageNo, QStringLiteral("x7-"));  // only the digit is taken
    EXPECT_EQ(form.PageNo->text(), QStringLiteral("7"));
    QTest::keyClick(form.PageNo, Qt::Key_Return);
    EXPECT_EQ(pv.PageNumber(), 6);
    // Backspace, then more than there are pages: the last one.
    QTest::keyClick(form.PageNo, Qt::Key_Backspace);
    QTest::keyClicks(form.PageNo, QStringLiteral("99"));
    QTest::keyClick(form.PageNo, Qt::Key_Return);
    EXPECT_EQ(pv.PageNumber(), 11);
    EXPECT_EQ(form.PageNo->text(), QStringLiteral("12"));
    // An empty edit goes to the first page.
    form.PageNo->selectAll();
    QTest::keyClick(form.PageNo, Qt::Key_Backspace);
    QTest::keyClick(form.PageNo, Qt::Key_Return);
    EXPECT_EQ(pv.PageNumber(), 0);
    EXPECT_EQ(form.PageNo->text(), QStringLiteral("1"));
    // A number too long to read leaves the page as it is.
    QTest::mouseClick(form.btnNextPage, Qt::LeftButton);
    form.PageNo->selectAll();
    QTest::keyClicks(form.PageNo, QStringLiteral("999999999"));
    QTest::keyClick(form.PageNo, Qt::Key_Return);
    EXPECT_EQ(pv.PageNumber(), 11);
}

TEST_F(PreviewWindow, AnOpenWindowStaysAndItsBoundsAreRemembered)
{
    TWPPreviewForm& form = Open();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_GE(form.width(), dialog_.MinWidth);
    // The editor is usable while the window stays open.
    ed_->setFocus();
    EXPECT_EQ(dialog_.Form(), &form);
    form.move(130, 90);
    form.resize(520, 410);
    test::Settle();
    const QRect bounds(form.x(), form.y(), form.width(), form.height());
    // Executing again shows the same window where it is.
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(dialog_.Form(), &form);
    EXPECT_EQ(QRect(form.x(), form.y(), form.width(), form.height()), bounds);
    QTest::keyClick(form.WPPreview1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dialog_.Form(), nullptr);
    EXPECT_EQ(dialog_.DefaultPosition, poDesigned);
    EXPECT_EQ(QRect(dialog_.DefaultLeft, dialog_.DefaultTop, dialog_.DefaultWidth, dialog_.DefaultHeight), bounds);

    TWPPreviewForm& again = Open();
    EXPECT_EQ(QRect(again.x(), again.y(), again.width(), again.height()), bounds);
    // Not smaller than the least size.
    again.resize(50, 50);
    EXPECT_GE(again.width(), dialog_.MinWidth);
    EXPECT_GE(again.height(), dialog_.MinHeight);
    // SinglePageMode reaches an open window at once.
    dialog_.SetSinglePageMode(true);
    EXPECT_TRUE(again.WPPreview1->SinglePageMode());
}

TEST_F(PreviewWindow, ThePreparationHandlerSeesTheWindowAndTheEnvironmentMayRefuseIt)
{
    TVOZadezEnviroment* environment = EditorEnvironment();
    ASSERT_NE(environment, nullptr);
    QObject* asked = nullptr;
    environment->BeforeExecuteDialog = [&](TVOZadezEnviroment&, TWPCustomRtfEdit*, QObject*, QObject* form,
                                           bool& show) {
        asked = form;
        show = false;
    };
    TWPPreviewForm* prepared = nullptr;
    dialog_.OnPrepareDlg = [&](TWPCustomAttrDlg& sender, TWPPreviewForm& form, TWPPreview& preview) {
        EXPECT_EQ(&sender, &dialog_);
        EXPECT_EQ(&preview, form.WPPreview1);
        EXPECT_FALSE(form.isVisible());
        prepared = &form;
    };
    dialog_.Modal = false;
    EXPECT_FALSE(dialog_.Execute());
    environment->BeforeExecuteDialog = nullptr;
    EXPECT_NE(prepared, nullptr);
    EXPECT_EQ(asked, prepared);
    EXPECT_EQ(dialog_.Form(), nullptr);
    EXPECT_EQ(ed_->LinkedPreview(), nullptr);
}

TEST_F(PreviewWindow, FreeingTheComponentClosesItsWindow)
{
    auto dialog = std::make_unique<TWPPreviewDlg>();
    dialog->SetEditBox(ed_.get());
    dialog->Modal = false;
    ASSERT_TRUE(dialog->Execute());
    QPointer<TWPPreviewForm> form = dialog->Form();
    ASSERT_TRUE(form);
    dialog.reset();
    EXPECT_TRUE(form.isNull());
    // The editor no longer lends its document to a preview.
    EXPECT_EQ(ed_->LinkedPreview(), nullptr);
}

TEST_F(PreviewWindow, APrintHandlerIsOfferedEvenWhenPrintingIsDisabled)
{
    dialog_.SetDisabledDialogs(OptionBit(wpdiaPrint) | OptionBit(wpdiaSaveAs));
    // Always disabled, whatever is given.
    EXPECT_TRUE(dialog_.DisabledDialogs() & OptionBit(wpdiaFind));
    TWPPreviewForm& form = Open();
    EXPECT_FALSE(form.btnPrint->isVisible());
    EXPECT_FALSE(form.btnSaveExport->isVisible());
    form.close();
    QApplication::processEvents();

    int printed = 0, saved = 0;
    dialog_.OnPrintClick = [&](TWPPreviewDlg& sender) {
        EXPECT_EQ(&sender, &dialog_);
        ++printed;
    };
    dialog_.OnSaveClick = [&](TWPPreviewDlg&) { ++saved; };
    TWPPreviewForm& again = Open();
    ASSERT_TRUE(again.btnPrint->isVisible());
    ASSERT_TRUE(again.btnSaveExport->isVisible());
    QTest::mouseClick(again.btnPrint, Qt::LeftButton);
    QTest::mouseClick(again.btnSaveExport, Qt::LeftButton);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(again.btnPrint->isDown());
}

TEST_F(PreviewWindow, ThePrintButtonPrintsEveryPageToThePdfPrinter)
{
    test::TempFolder folder {"preview_print"};
    test::PdfA4Printer pdf;
    test::PrinterOverride installed(&pdf);
    TFakeCommonDialogs dialogs;
    TDialogsOverride dialogsInstalled(dialogs);
    const std::string path = folder.File("preview.pdf");
    pdf.SetOutputFile(path);
    TDialogAnswer all;
    all.Print.FromPage = 0;
    all.Print.ToPage = 0;
    all.Print.Copies = 1;
    dialogs.Answer(all);

    TWPPreviewForm& form = Open();
    QTest::mouseClick(form.btnPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Kind, "Print");
    const std::string info = test::CommandOutput("pdfinfo '" + path + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +12\n"))) << info;
    const std::vector<std::string> pages = test::PdfPageTexts(path);
    ASSERT_EQ(pages.size(), 12u);
    EXPECT_EQ(pages.front(), "Strona 1");
    EXPECT_EQ(pages.back(), "Strona 12");
}

TEST_F(PreviewWindow, AWordWrappingEditorIsPreviewedThroughACopy)
{
    ed_->SetWordWrap(true);
    test::MoveTo(*ed_, "Strona 5", 3);
    const int32_t cursor = ed_->CPPosition();
    const std::string before = ed_->SaveToString("RTF");
    dialog_.AllowEditMode = true;
    TWPPreviewForm& form = Open();
    ASSERT_NE(form.Copy(), nullptr);
    // What was typed into the copy would go with the window: no edit mode.
    EXPECT_FALSE(form.btnEditMode->isVisible());
    EXPECT_EQ(form.Shown(), form.Copy());
    EXPECT_FALSE(form.Copy()->WordWrap());
    EXPECT_EQ(form.Copy()->CPPosition(), cursor);
    EXPECT_EQ(form.WPPreview1->PageCount(), 12);
    QTest::keyClick(form.WPPreview1, Qt::Key_End);
    EXPECT_EQ(form.PageNo->text(), QStringLiteral("12"));
    test::Shot(form, "preview_word_wrap_copy");
    // The editor itself is as it was.
    EXPECT_TRUE(ed_->WordWrap());
    EXPECT_EQ(ed_->LinkedPreview(), nullptr);
    EXPECT_EQ(ed_->CPPosition(), cursor);
    EXPECT_FALSE(ed_->GetModified());
    EXPECT_EQ(ed_->SaveToString("RTF"), before);
}

// The lines of a page as a canvas received them, from top to bottom: the texts drawn at one
// height from left to right, each after the place it was drawn at.
std::vector<std::string> DrawnLines(const TRecordingCanvas& canvas)
{
    std::map<int, std::map<int, std::string>> lines;
    const std::regex drawn(R"re(^(?:Ext)?TextOut (-?\d+),(-?\d+) .*"((?:[^"\\]|\\.)*)"(?: \[.*\])?$)re");
    for (const std::string& entry : canvas.Log()) {
        std::smatch m;
        if (std::regex_match(entry, m, drawn)) lines[std::stoi(m[2])][std::stoi(m[1])] += m[3].str();
    }
    std::vector<std::string> out;
    for (const auto& [y, runs] : lines) {
        std::string line;
        for (const auto& [x, text] : runs) line += std::to_string(x) + ":" + text + " ";
        out.push_back(line);
    }
    return out;
}

// A letter whose merge fields show their markers on the screen: the preview lays its lines out
// as the printout does, without the markers and without the room they take.
TEST_F(PreviewWindow, TheLinesOfALetterWithFieldsAreThoseItPrints)
{
    ASSERT_TRUE(ed_->LoadFromString("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\par}", "RTF"));
    ed_->PrintParameter().PrintOptions |= OptionBit(wpAlwaysHideFieldmarkers);
    for (int i = 0; i < 6; ++i) {
        ed_->InputString("Szanowny Panie ");
        ed_->InsertMergeField("Imię", u"Jerzy", false);
        ed_->InputString(" ");
        ed_->InsertMergeField("Nazwisko", u"Żółkiewski", false);
        ed_->InputString(", dziękujemy za zamówienie numer " + std::to_string(i + 1) + ". ");
    }
    ed_->ReformatAll(true, false);
    test::Settle();
    ASSERT_FALSE(ed_->InsertPointAttr().Hidden());

    TFakePrinterService printer;
    test::PrinterOverride installed(&printer);
    ASSERT_TRUE(ed_->Print(""));
    ASSERT_EQ(printer.Pages().size(), 1u);
    const std::vector<std::string> printed = DrawnLines(*printer.Pages()[0]);
    ASSERT_GT(printed.size(), 3u);
    for (const std::string& line : printed) EXPECT_EQ(line.find("«"), std::string::npos) << line;
    // The screen still shows the markers.
    EXPECT_FALSE(ed_->InsertPointAttr().Hidden());

    TWPPreviewForm& form = Open();
    TCanvas& page = *printer.Pages()[0];
    TRecordingCanvas shown(page.PixelsPerInchX(), page.PixelsPerInchY(), page.DeviceSize());
    ASSERT_TRUE(form.Shown()->PaintPageOnCanvas(0, 0, 0, 0, 0, &shown,
                                                PaintMode(wppWhiteIsTransparent) | PaintMode(wppOutputToPrinter), 0,
                                                0, -1, -1, 0));
    EXPECT_EQ(DrawnLines(shown), printed);
    test::Shot(form, "preview_letter_fields");
    // The editor keeps its markers while the preview is open.
    EXPECT_FALSE(ed_->InsertPointAttr().Hidden());
}

TEST_F(PreviewWindow, EditModeMakesThePreviewEditable)
{
    dialog_.AllowEditMode = true;
    TWPPreviewForm& form = Open();
    ASSERT_TRUE(form.btnEditMode->isVisible());
    QTest::mouseClick(form.btnEditMode, Qt::LeftButton);
    EXPECT_TRUE(form.EditMode());
    EXPECT_TRUE(form.btnEditMode->isChecked());
    EXPECT_FALSE(form.WPPreview1->GetReadonly());
    EXPECT_FALSE(form.WPPreview1->IsCaretDisabled());
    EXPECT_FALSE(form.WPPreview1->ViewOptions() & OptionBit(wpCenterPaintPages));
    QTest::mouseClick(form.btnEditMode, Qt::LeftButton);
    EXPECT_FALSE(form.EditMode());
    EXPECT_TRUE(form.WPPreview1->GetReadonly());
    EXPECT_TRUE(form.WPPreview1->ViewOptions() & OptionBit(wpCenterPaintPages));
}

}  // namespace
}  // namespace ov
