// The page layout dialog on a real editor holding the dialogs fixture, with the shipped Polish
// texts: what it shows, the fixture's landscape A5 page set through the controls (in the model
// and after an RTF round trip), Cancel, Escape, Enter, accelerators, the paper list, the margin
// check, the header and footer distances, the drawn page against its arithmetic, and the
// printer button on the fake printer and on the PDF printer.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/editor/localization_interface.h"
#include "engine/editor/paper_definitions.h"
#include "engine/model/block_layout.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/text_header.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/page_prop_dlg.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/radio_group.h"
#include "tests/engine/editor/print_test_support.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"
#include "tests/engine/ui/language_test_support.h"

namespace ov {
namespace {

constexpr int32_t kA4Width = 11906, kA4Height = 16838;  // 210 × 297 mm as printers give it
constexpr int32_t kA5Width = 8391;  // 148 mm

class PageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed_ = test::ShownRichText(700, 500);
        ASSERT_TRUE(ed_->LoadFromFile(test::DialogsData("dialogs.rtf")));
        test::Settle();
        ed_->SetModified(false);
        dialog_.SetEditBox(ed_.get());
    }

    TTextHeader& Header() { return ed_->Header(); }

    test::PolishTexts polish_;
    TFakePrinterService printer_;
    test::PrinterOverride printerOverride_ {&printer_};
    TFakeCommonDialogs dialogs_;
    TDialogsOverride dialogsOverride_ {dialogs_};
    std::unique_ptr<TWPRichText> ed_;
    TWPPagePropDlg dialog_;
};

// The list entry of that text, chosen with the keyboard as a person does.
void ChoosePaper(TWPPageProp& form, const QString& text)
{
    const int entry = form.cbxPaperSize->findText(text);
    ASSERT_GE(entry, 0) << text.toStdString();
    form.cbxPaperSize->setFocus();
    QTest::keyClick(form.cbxPaperSize, Qt::Key_Home);
    for (int i = 0; i < entry; ++i) QTest::keyClick(form.cbxPaperSize, Qt::Key_Down);
    ASSERT_EQ(form.cbxPaperSize->currentIndex(), entry);
}

// A click on the round mark of the orientation's button (a radio button takes clicks only on
// its mark and its text).
void ClickOrientation(TWPPageProp& form, int index)
{
    // The store's texts rebuild the group's buttons once the queued events of the first show run.
    QApplication::processEvents();
    auto* button = test::Control<QRadioButton>(*form.Orientation, index == 0 ? "item0" : "item1");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    EXPECT_EQ(form.Orientation->ItemIndex(), index);
}

TEST_F(PageDialog, ShowsTheDocumentsPageUnderThePolishCaptionAndCancelChangesNothing)
{
    const auto oracle = test::DialogsOracle();
    ASSERT_EQ(Header().PaperWidth(), test::OracleInt(oracle, "page1.width"));
    ASSERT_EQ(Header().PaperHeight(), test::OracleInt(oracle, "page1.height"));
    auto act = [&oracle](TWPPageProp& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Ustawienia strony"));
        EXPECT_EQ(form.Orientation->Items(), QStringList({QStringLiteral("&Pionowa"), QStringLiteral("Pozio&ma")}));
        EXPECT_EQ(form.btnPrinter->text(), QStringLiteral("&Drukarka..."));
        EXPECT_EQ(form.cbxPaperSize->itemText(0).toStdString(), VCLString(mePaperCustom));
        // The printer's papers, the document's one chosen: its size is fixed by the list.
        EXPECT_EQ(form.cbxPaperSize->currentText(), QStringLiteral("A4"));
        EXPECT_FALSE(form.PW->isEnabled());
        EXPECT_EQ(form.PW->Value(), test::OracleInt(oracle, "page1.width"));
        EXPECT_EQ(form.PH->Value(), test::OracleInt(oracle, "page1.height"));
        EXPECT_EQ(form.Orientation->ItemIndex(), 0);
        for (TWPValueEdit* margin : {form.ML, form.MR, form.MT, form.MB}) EXPECT_EQ(margin->Value(), 1440);
        EXPECT_TRUE(form.MH->isVisible());  // headers are printed on all pages
        EXPECT_TRUE(form.btnPrinter->isEnabled());
        test::Shot(form, "page_dialog");
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    auto escape = [](TWPPageProp& form) {
        test::TypeInto(form.ML, QStringLiteral("5"));
        QTest::keyClick(form.ML, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, escape));
    EXPECT_EQ(Header().LeftMargin(), 1440);
    EXPECT_FALSE(Header().Landscape());
    EXPECT_FALSE(ed_->GetModified());
}

TEST(PageDialogPrinters, WithoutAnyEditorNothingIsShown)
{
    test::EnsureEditorStartup();
    ASSERT_EQ(TWPCustomRtfEdit::CurrentEditor(), nullptr);
    TWPPagePropDlg detached;
    bool shown = false;
    detached.OnShowDialog = [&](QWidget*) { shown = true; };
    EXPECT_FALSE(detached.Execute());
    EXPECT_FALSE(shown);
}

// The fixture's landscape A5 section, set for the whole document through the controls.
TEST_F(PageDialog, TheFixturesLandscapeA5PageBySaveAndReload)
{
    const auto oracle = test::DialogsOracle();
    const int32_t top = test::OracleInt(oracle, "Strona A5.margin_top");
    const int32_t bottom = test::OracleInt(oracle, "Strona A5.margin_bottom");
    const int32_t left = test::OracleInt(oracle, "Strona A5.margin_left");
    const int32_t right = test::OracleInt(oracle, "Strona A5.margin_right");
    SetGlobalValueUnit(euInch);
    dialog_.Options = PagePropOption(ppoHeaderFooterMargins);  // the engine's own ten papers
    auto act = [&](TWPPageProp& form) {
        ChoosePaper(form, QStringLiteral("DIN A5 148 x 210 mm"));
        EXPECT_FALSE(form.PW->isEnabled());
        ClickOrientation(form, 1);
        test::TypeInto(form.MT, QString::number(top / 1440.0));
        test::TypeInto(form.MB, QString::number(bottom / 1440.0));
        test::TypeInto(form.ML, QString::number(left / 1440.0).replace('.', ','));
        test::TypeInto(form.MR, QString::number(right / 1440.0).replace('.', ','));
        test::TypeInto(form.MH, QStringLiteral("0,25"));
        QTest::keyClick(form.MH, Qt::Key_Return);  // Enter presses OK
    };
    ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    EXPECT_TRUE(ed_->GetModified());

    auto expectA5 = [&](const TTextHeader& header, const char* where) {
        EXPECT_TRUE(header.Landscape()) << where;
        EXPECT_EQ(header.PaperWidth(), kA5Width) << where;
        EXPECT_EQ(header.PaperHeight(), kA4Width) << where;
        EXPECT_EQ(header.PageWidth(), test::OracleInt(oracle, "Strona A5.width")) << where;
        EXPECT_EQ(header.PageHeight(), kA5Width) << where;
        EXPECT_EQ(header.TopMargin(), top) << where;
        EXPECT_EQ(header.BottomMargin(), bottom) << where;
        EXPECT_EQ(header.LeftMargin(), left) << where;
        EXPECT_EQ(header.RightMargin(), right) << where;
        EXPECT_EQ(header.MarginHeader(), 360) << where;
    };
    expectA5(Header(), "model");
    const std::string rtf = ed_->SaveToString("RTF");
    std::ofstream(test::TestOutputFolder() + "/page_dialog.rtf", std::ios::binary) << rtf;
    auto reread = test::ShownRichText(400, 300);
    ASSERT_TRUE(reread->LoadFromString(rtf, "RTF"));
    expectA5(reread->Header(), "reloaded");

    // The fixture's own A5 section keeps its page: the dialog sets the document's.
    auto ownSection = [](TWPCustomRtfEdit& ed) -> const TWPRTFSectionProps* {
        for (int32_t i = 0; i < ed.RTFData()->SectionPropertyCount(); ++i) {
            const TWPRTFSectionProps* section = ed.RTFData()->GetSectionProperty(i);
            if (section && section != &ed.Header() && (section->LocalFlags() & wpsecMargins)) return section;
        }
        return nullptr;
    };
    for (TWPCustomRtfEdit* doc :
         {static_cast<TWPCustomRtfEdit*>(ed_.get()), static_cast<TWPCustomRtfEdit*>(reread.get())}) {
        const TWPRTFSectionProps* section = ownSection(*doc);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->TopMargin(), top);
        EXPECT_EQ(section->BottomMargin(), bottom);
        EXPECT_EQ(section->LeftMargin(), left);
        EXPECT_EQ(section->RightMargin(), right);
        EXPECT_EQ(section->PageWidth(), test::OracleInt(oracle, "Strona A5.width"));
    }
}

TEST_F(PageDialog, ThePaperListFixesOrFreesTheSize)
{
    auto act = [](TWPPageProp& form) {
        ChoosePaper(form, QStringLiteral("Letter"));
        EXPECT_EQ(form.PW->Value(), PaperTenthsToTwips(2159));
        EXPECT_EQ(form.PH->Value(), PaperTenthsToTwips(2794));
        EXPECT_FALSE(form.PW->isEnabled());
        EXPECT_FALSE(form.PH->isEnabled());
        ChoosePaper(form, form.cbxPaperSize->itemText(0));
        EXPECT_TRUE(form.PW->isEnabled());
        EXPECT_TRUE(form.PH->isEnabled());
        // A size that is no paper keeps "Custom Size".
        test::TypeInto(form.PW, QStringLiteral("15"));
        EXPECT_EQ(form.cbxPaperSize->currentIndex(), 0);
        EXPECT_TRUE(form.PW->isEnabled());
        // Typing the first paper's size chooses it, as opening the dialog would.
        ASSERT_EQ(form.cbxPaperSize->itemText(1), QStringLiteral("A4"));
        test::TypeInto(form.PH, QStringLiteral("29,7"));
        test::TypeInto(form.PW, QStringLiteral("21"));
        EXPECT_EQ(form.cbxPaperSize->currentIndex(), 1);
        EXPECT_FALSE(form.PW->isEnabled());
        // A side below one twip is no paper at all.
        form.FillPaperList(0, kA4Height);
        EXPECT_EQ(form.cbxPaperSize->currentIndex(), 0);
        form.FillPaperList(kA4Width, kA4Height);
        EXPECT_EQ(form.cbxPaperSize->currentIndex(), 1);
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
}

TEST_F(PageDialog, MarginsStayOnThePageAsShown)
{
    struct Case {
        bool landscape;
        const char* typedLeft;  // cm
        int32_t left;  // after leaving the edit
    };
    // A4 is 21 cm wide upright and 29.7 cm across; the right margin is 1 inch.
    const Case cases[] = {
        {false, "25", kA4Width - 1440},
        {true, "25", 14173},  // 25 cm fits on the page turned across
        {true, "40", kA4Height - 1440},
    };
    for (const Case& c : cases) {
        auto act = [&c](TWPPageProp& form) {
            if (c.landscape) ClickOrientation(form, 1);
            test::TypeInto(form.ML, QString::fromLatin1(c.typedLeft));
            QTest::keyClick(form.ML, Qt::Key_Tab);  // leaving the edit checks it
            EXPECT_EQ(form.ML->Value(), c.left) << c.typedLeft;
            EXPECT_EQ(form.MR->Value(), 1440);
            // A margin cannot be typed negative.
            test::TypeInto(form.MT, QStringLiteral("-2"));
            EXPECT_EQ(form.MT->Value(), CmToTwips(2));
            QTest::keyClick(&form, Qt::Key_Escape);
        };
        EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    }
    // OK checks before it writes, though Enter on the default button leaves no edit.
    auto act = [](TWPPageProp& form) {
        test::TypeInto(form.MB, QStringLiteral("50"));
        form.btnOK->click();  // as Enter does: no edit is left
    };
    ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    EXPECT_EQ(Header().BottomMargin(), kA4Height - 1440);
}

TEST_F(PageDialog, ComingBackToTheFormKeepsTheUsersEdits)
{
    auto act = [](TWPPageProp& form) {
        test::TypeInto(form.ML, QStringLiteral("3"));
        ClickOrientation(form, 1);
        QWidget other;
        other.resize(100, 100);
        other.show();
        QApplication::setActiveWindow(&other);
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        other.close();
        QApplication::setActiveWindow(&form);
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(form.ML->Value(), CmToTwips(3));
        EXPECT_EQ(form.Orientation->ItemIndex(), 1);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    };
    ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    EXPECT_EQ(Header().LeftMargin(), CmToTwips(3));
    EXPECT_TRUE(Header().Landscape());
}

// The width and height boxes show the page as it will be printed, whichever way it came: turned
// by "Pozioma" and "Pionowa", typed, from the list or from the printer. OK stores that page (the
// paper upright, turned in landscape), the RTF written holds it as paperw, paperh and landscape,
// and reading it back gives it again.
TEST_F(PageDialog, TheSizeBoxesShowThePageAsItWillBePrinted)
{
    struct Case {
        const char* name;
        bool storedAcross;  // the document's page before the dialog (A4)
        std::function<void(TWPPageProp&)> act;
        const char *width, *height;  // the boxes as they read: shown by the dialog, or typed
        int orientation;  // the choice shown
        const char* paper;  // the list entry shown
        int32_t pageWidth, pageHeight;  // the page stored
    };
    auto custom = [](TWPPageProp& form) { ChoosePaper(form, form.cbxPaperSize->itemText(0)); };
    auto printerGives = [this](int paper, int orientation) {
        return [this, paper, orientation](TWPPageProp& form) {
            TDialogAnswer answer;
            answer.Paper = paper;
            answer.Orientation = orientation;
            dialogs_.Answer(answer);
            QTest::mouseClick(form.btnPrinter, Qt::LeftButton);
        };
    };
    const int32_t w25 = CmToTwips(25), w20 = CmToTwips(20), w15 = CmToTwips(15), w30 = CmToTwips(30);
    const Case cases[] = {
        {"as stored", false, [](TWPPageProp&) {}, "21,00 cm", "29,70 cm", 0, "A4", kA4Width, kA4Height},
        {"Pozioma", false, [](TWPPageProp& f) { ClickOrientation(f, 1); }, "29,70 cm", "21,00 cm", 1, "A4", kA4Height,
         kA4Width},
        {"Pozioma, Pionowa", false,
         [](TWPPageProp& f) {
             ClickOrientation(f, 1);
             ClickOrientation(f, 0);
         },
         "21,00 cm", "29,70 cm", 0, "A4", kA4Width, kA4Height},
        {"stored across", true, [](TWPPageProp&) {}, "29,70 cm", "21,00 cm", 1, "A4", kA4Height, kA4Width},
        {"stored across, Pionowa", true, [](TWPPageProp& f) { ClickOrientation(f, 0); }, "21,00 cm", "29,70 cm", 0, "A4",
         kA4Width, kA4Height},
        {"Pozioma, Letter", false,
         [](TWPPageProp& f) {
             ClickOrientation(f, 1);
             ChoosePaper(f, QStringLiteral("Letter"));
         },
         "27,94 cm", "21,59 cm", 1, "Letter", 15840, 12240},
        {"typed wider across", false,
         [custom](TWPPageProp& f) {
             custom(f);
             ClickOrientation(f, 1);
             test::TypeInto(f.PW, QStringLiteral("25"));
             test::TypeInto(f.PH, QStringLiteral("20"));
         },
         "25", "20", 1, "", w25, w20},
        {"typed taller across stands", false,
         [custom](TWPPageProp& f) {
             custom(f);
             ClickOrientation(f, 1);
             test::TypeInto(f.PW, QStringLiteral("15"));
             test::TypeInto(f.PH, QStringLiteral("20"));
         },
         "15", "20", 0, "", w15, w20},
        {"typed wider upright lies across", false,
         [custom](TWPPageProp& f) {
             custom(f);
             test::TypeInto(f.PW, QStringLiteral("30"));
             test::TypeInto(f.PH, QStringLiteral("20"));
         },
         "30", "20", 1, "", w30, w20},
        {"typed A4 across", false,
         [custom](TWPPageProp& f) {
             custom(f);
             ClickOrientation(f, 1);
             test::TypeInto(f.PH, QStringLiteral("21"));
         },
         "29,70 cm", "21", 1, "A4", kA4Height, kA4Width},
        {"square across", false,
         [custom](TWPPageProp& f) {
             custom(f);
             test::TypeInto(f.PW, QStringLiteral("20"));
             test::TypeInto(f.PH, QStringLiteral("20"));
             ClickOrientation(f, 1);
         },
         "20", "20", 1, "", w20, w20},
        {"printer: Letter across", false, printerGives(1, 2), "27,94 cm", "21,59 cm", 1, "Letter", 15840, 12240},
        {"printer: A4 upright", true, printerGives(9, 1), "21,00 cm", "29,70 cm", 0, "A4", kA4Width, kA4Height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Header().BeginUpdate();
        Header().SetLandscape(false);
        Header().SetPageWidth(kA4Width);
        Header().SetPageHeight(kA4Height);
        Header().SetLandscape(c.storedAcross);
        Header().EndUpdate();
        auto act = [&c](TWPPageProp& form) {
            c.act(form);
            EXPECT_EQ(form.PW->text(), QString::fromUtf8(c.width).replace(',', form.PW->DecimalSeparator()));
            EXPECT_EQ(form.PH->text(), QString::fromUtf8(c.height).replace(',', form.PH->DecimalSeparator()));
            EXPECT_NEAR(form.PW->Value(), c.pageWidth, 1);
            EXPECT_NEAR(form.PH->Value(), c.pageHeight, 1);
            EXPECT_EQ(form.Orientation->ItemIndex(), c.orientation);
            const QString paper = *c.paper ? QString::fromUtf8(c.paper) : form.cbxPaperSize->itemText(0);
            EXPECT_EQ(form.cbxPaperSize->currentText(), paper);
            test::Shot(form, "page_dialog_boxes");
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
        };
        ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
        const bool across = c.orientation == 1;
        EXPECT_EQ(Header().PageWidth(), c.pageWidth);
        EXPECT_EQ(Header().PageHeight(), c.pageHeight);
        EXPECT_EQ(Header().Landscape(), across);
        EXPECT_LE(Header().PaperWidth(), Header().PaperHeight());  // upright
        const std::string rtf = ed_->SaveToString("RTF");
        const std::string page = "\\paperw" + std::to_string(c.pageWidth) + "\\paperh" + std::to_string(c.pageHeight);
        EXPECT_NE(rtf.find(page), std::string::npos) << page;
        EXPECT_EQ(rtf.find("\\landscape") != std::string::npos, across);
        auto reread = test::ShownRichText(400, 300);
        ASSERT_TRUE(reread->LoadFromString(rtf, "RTF"));
        EXPECT_EQ(reread->Header().PageWidth(), c.pageWidth);
        EXPECT_EQ(reread->Header().PageHeight(), c.pageHeight);
        EXPECT_EQ(reread->Header().Landscape(), across);
    }
}

TEST_F(PageDialog, ThePaperWrittenStaysWithinThePageSetupsLimits)
{
    struct Case {
        const char* typed;  // inches
        int32_t stored;
    };
    const Case cases[] = {{"0", 1}, {"99999", TWPRTFSectionProps::kMaxPaperSize}, {"8,5", 12240}};
    SetGlobalValueUnit(euInch);
    for (const Case& c : cases) {
        auto act = [&c](TWPPageProp& form) {
            ChoosePaper(form, form.cbxPaperSize->itemText(0));
            test::TypeInto(form.PW, QString::fromLatin1(c.typed));
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
        };
        ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act)) << c.typed;
        // The page typed, stored upright and turned when it is wider than tall.
        EXPECT_EQ(Header().PageWidth(), c.stored) << c.typed;
        EXPECT_EQ(Header().PageHeight(), kA4Height) << c.typed;
        EXPECT_EQ(Header().Landscape(), c.stored > kA4Height) << c.typed;
        EXPECT_LE(Header().PaperWidth(), Header().PaperHeight()) << c.typed;
    }
}

TEST_F(PageDialog, HeaderAndFooterDistancesShowAsTheMarginsDo)
{
    // Shown with the margins' decimals (720 twips as "1,27 cm", not "1,270 cm").
    TWPPageProp form(&dialog_, ed_.get(), 0);
    form.SetHeaderFooterVisible(true);
    for (TWPValueEdit* edit : {form.ML, form.MH, form.MF}) edit->SetValue(720);
    EXPECT_EQ(form.MH->text(), form.ML->text());
    EXPECT_EQ(form.MF->text(), form.ML->text());
}

TEST_F(PageDialog, HeaderAndFooterDistancesAreOfferedOnlyWhenPrinted)
{
    Header().SetMarginHeader(500);
    Header().SetMarginFooter(600);
    struct Case {
        bool option;
        TWPPrintHeaderFooter printed;
        bool shown;
    };
    const Case cases[] = {{true, wprOnAllPages, true}, {true, wprNever, false}, {false, wprOnAllPages, false}};
    for (const Case& c : cases) {
        ed_->PrintParameter().PrintHeaderFooter = c.printed;
        dialog_.Options = c.option ? PagePropOption(ppoHeaderFooterMargins) : 0;
        auto act = [&c](TWPPageProp& form) {
            EXPECT_EQ(form.MH->isVisible(), c.shown);
            EXPECT_EQ(form.MF->isVisible(), c.shown);
            // Shown rounded as the margins are (0,88 cm); the header keeps its 500 twips below.
            EXPECT_NEAR(form.MH->Value(), 500, 1);
            if (c.shown) test::TypeInto(form.MF, QStringLiteral("1"));
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
        };
        ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
        EXPECT_EQ(Header().MarginHeader(), 500);
        EXPECT_EQ(Header().MarginFooter(), c.shown ? CmToTwips(1) : 600);
        Header().SetMarginFooter(600);
    }
}

TEST_F(PageDialog, AcceleratorsReachTheirControls)
{
    auto act = [](TWPPageProp& form) {
        for (const char* label : {"labLeft", "labBottom", "labPaperSize", "labHeader"}) {
            auto* text = test::Control<QLabel>(form, label);
            const Qt::Key key = test::AcceleratorKey(text->text());
            ASSERT_NE(key, Qt::Key_unknown) << label;
            QTest::keyClick(&form, key, Qt::AltModifier);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == text->buddy() || text->buddy()->isAncestorOf(focus)) << label;
        }
        // "Pozio&ma" turns the page, once the store's texts have rebuilt the group's buttons; a
        // mnemonic presses its button visibly, the click following a moment later.
        QApplication::processEvents();
        QTest::keyClick(&form, test::AcceleratorKey(form.Orientation->Items()[1]), Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&form] { return form.Orientation->ItemIndex() == 1; }, 1000));
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
}

TEST_F(PageDialog, AUnitChosenHereIsTheSharedUnit)
{
    SetGlobalValueUnit(euCm);
    auto act = [](TWPPageProp& form) {
        test::ChooseUnit(form.MT, QStringLiteral("Cal"));
        for (TWPValueEdit* edit : {form.PW, form.PH, form.ML, form.MR, form.MB, form.MH, form.MF})
            EXPECT_EQ(edit->UnitType(), euInch) << edit->objectName().toStdString();
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    EXPECT_EQ(GlobalValueUnit(), euInch);
}

// The drawn page, figure by figure, in a box of 260 × 150 pixels: Letter (12240 × 15840 twips)
// with margins of one inch shows at 130 / 15840 pixels a twip.
class PagePreview : public PageDialog {
protected:
    std::vector<std::string> Paint(bool landscape, bool headerFooter)
    {
        TWPPageProp form(&dialog_, ed_.get(), 0);
        form.SetHeaderFooterVisible(headerFooter);
        // The boxes show the page as printed: turned across in landscape.
        form.PW->SetValue(landscape ? 15840 : 12240);
        form.PH->SetValue(landscape ? 12240 : 15840);
        for (TWPValueEdit* margin : {form.ML, form.MR, form.MT, form.MB}) margin->SetValue(1440);
        form.MH->SetValue(720);
        form.MF->SetValue(720);
        form.Orientation->SetItemIndex(landscape ? 1 : 0);
        TRecordingCanvas canvas;
        form.PagePreviewPaint(canvas, 260, 150);
        return canvas.Log();
    }
    // The text lines' y positions and ends from the log, after the first line drawn.
    static std::vector<std::string> Lines(const std::vector<std::string>& log)
    {
        std::vector<std::string> lines;
        for (size_t i = 0; i + 1 < log.size(); ++i)
            if (log[i].rfind("MoveTo", 0) == 0) lines.push_back(log[i] + " " + log[i + 1]);
        return lines;
    }
};

TEST_F(PagePreview, PortraitPageTextAreaAndLines)
{
    const std::vector<std::string> log = Paint(false, false);
    ASSERT_GE(log.size(), 5u);
    // Page 100 × 130 pixels centred; its shadow one pixel down and right.
    EXPECT_EQ(log[0], "Pen clBlack 1 psSolid");
    EXPECT_EQ(log[1], "Brush clWhite bsClear");
    EXPECT_EQ(log[2], "Rectangle 81,11,181,141");
    EXPECT_EQ(log[3], "Brush clWhite bsSolid");
    EXPECT_EQ(log[4], "Rectangle 80,10,180,140");
    // Inside the page's edge (81..179, 11..139) the inch margins are 12 pixels: text area
    // 93..167 by 23..127; lines every 2 pixels from y 24, the fourth of each paragraph a
    // quarter (18 pixels) short, then a blank one.
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 42u);  // 52 steps: ten paragraphs of four lines and two lines
    EXPECT_EQ(lines[0], "MoveTo 94,24 LineTo 166,24");
    EXPECT_EQ(lines[1], "MoveTo 94,26 LineTo 166,26");
    EXPECT_EQ(lines[2], "MoveTo 94,28 LineTo 166,28");
    EXPECT_EQ(lines[3], "MoveTo 94,30 LineTo 149,30");
    EXPECT_EQ(lines[4], "MoveTo 94,34 LineTo 166,34");
    EXPECT_EQ(lines[41], "MoveTo 94,126 LineTo 166,126");
    // The text area framed in dotted grey.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "Pen clGray 1 psDot");
    EXPECT_EQ(log[log.size() - 2], "Brush clWhite bsClear");
    EXPECT_EQ(log.back(), "Rectangle 93,23,167,127");
}

TEST_F(PagePreview, LandscapeTurnsThePage)
{
    const std::vector<std::string> log = Paint(true, false);
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[2], "Rectangle 66,26,196,126");
    EXPECT_EQ(log[4], "Rectangle 65,25,195,125");
    // Text area 78..182 by 38..112: 37 steps, quarter 26.
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0], "MoveTo 79,39 LineTo 181,39");
    EXPECT_EQ(lines[3], "MoveTo 79,45 LineTo 156,45");
    EXPECT_EQ(log.back(), "Rectangle 78,38,182,112");
}

TEST_F(PagePreview, HeaderAndFooterAreasInDottedGreen)
{
    const std::vector<std::string> log = Paint(false, true);
    // Half an inch is 6 pixels: the header from y 17 to the line above the text, the footer
    // from the line below it to 7 pixels above the page's lower edge; no grey frame.
    const std::vector<std::string> expected = {"Pen clGreen 1 psDot", "Brush clWhite bsClear", "Rectangle 93,17,167,22",
                                               "Rectangle 93,128,167,132", "MoveTo 94,24"};
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.begin() + 10), expected);
    EXPECT_EQ(Lines(log).size(), 42u);
    EXPECT_EQ(log.back().rfind("LineTo", 0), 0u);
}

TEST_F(PagePreview, FollowsEachChangeOnScreen)
{
    auto act = [](TWPPageProp& form) {
        QImage before = form.PagePreview->grab().toImage();
        ClickOrientation(form, 1);
        QApplication::processEvents();
        QImage turned = form.PagePreview->grab().toImage();
        EXPECT_NE(before, turned);
        test::Shot(form, "page_dialog_landscape");
        test::TypeInto(form.ML, QStringLiteral("8"));
        QApplication::processEvents();
        EXPECT_NE(form.PagePreview->grab().toImage(), turned);
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    dialog_.Options |= PagePropOption(ppoNoPagePreview);
    auto hidden = [](TWPPageProp& form) {
        EXPECT_FALSE(form.PreviewPanel->isVisible());
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, hidden));
}

// The printer button on the fake printer, which knows A4 (9) and Letter (1).
TEST_F(PageDialog, PrinterButtonTakesThePrintersPaperOrientationAndBorder)
{
    Header().SetLeftMargin(300);
    Header().SetTopMargin(200);
    printer_.SetUnprintableEdge(500);
    // Set up for Letter at first, the user picks A4 across.
    Header().SetPageWidth(12240);
    Header().SetPageHeight(15840);
    TDialogAnswer answer;
    answer.Paper = 9;
    answer.Orientation = 2;
    dialogs_.Answer(answer);
    const int32_t right = Header().RightMargin();
    auto act = [right](TWPPageProp& form) {
        EXPECT_EQ(form.cbxPaperSize->currentText(), QStringLiteral("Letter"));
        QTest::mouseClick(form.btnPrinter, Qt::LeftButton);
        EXPECT_EQ(form.cbxPaperSize->currentText(), QStringLiteral("A4"));
        EXPECT_EQ(form.PW->Value(), kA4Height);  // across, as it will be printed
        EXPECT_EQ(form.PH->Value(), kA4Width);
        EXPECT_EQ(form.Orientation->ItemIndex(), 1);
        // Raised to the printer's border (0.88 cm as shown); wider margins stay.
        const QString shown = QStringLiteral("0") + form.ML->DecimalSeparator() + QStringLiteral("88 cm");
        EXPECT_EQ(form.ML->text(), shown);
        EXPECT_EQ(form.MT->text(), shown);
        EXPECT_EQ(form.MR->Value(), right);
        EXPECT_EQ(form.MB->Value(), 1440);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    };
    ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Kind, "PrinterSetup");
    // The set-up opened on the document's Letter page.
    EXPECT_NE(std::find(printer_.Log().begin(), printer_.Log().end(), "SetDeviceMode Letter portrait"),
              printer_.Log().end());
    EXPECT_TRUE(Header().Landscape());
    EXPECT_EQ(Header().PaperWidth(), kA4Width);
    EXPECT_EQ(Header().PageWidth(), kA4Height);
    EXPECT_EQ(Header().LeftMargin(), 500);
    EXPECT_EQ(Header().TopMargin(), 500);
    EXPECT_EQ(Header().RightMargin(), right);
    EXPECT_EQ(Header().BottomMargin(), 1440);
}

TEST_F(PageDialog, PrinterButtonReadsAPaperOfItsOwnInTenthsOfAMillimetre)
{
    // 10000 × 15000 twips is no paper of the printer: it is set up as a size of its own,
    // 1764 × 2646 tenths of a millimetre, which come back as 17.64 × 26.46 cm.
    Header().SetPageWidth(10000);
    Header().SetPageHeight(15000);
    dialog_.Options |= PagePropOption(ppoNoMimimumMargins);
    printer_.SetUnprintableEdge(2000);
    dialogs_.Answer(TDialogAnswer());
    auto act = [](TWPPageProp& form) {
        QTest::mouseClick(form.btnPrinter, Qt::LeftButton);
        EXPECT_EQ(form.cbxPaperSize->currentIndex(), 0);
        EXPECT_TRUE(form.PW->isEnabled());
        EXPECT_EQ(form.PW->Value(), 10001);
        EXPECT_EQ(form.PH->Value(), 15001);
        EXPECT_EQ(form.Orientation->ItemIndex(), 0);
        EXPECT_EQ(form.MT->Value(), 1440);  // the printer's border is not asked for
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    EXPECT_EQ(printer_.DeviceMode().PaperSize, kCustomPaper);
    EXPECT_EQ(printer_.DeviceMode().PaperWidth, 1764);
    EXPECT_EQ(printer_.DeviceMode().PaperLength, 2646);
    EXPECT_EQ(Header().PaperWidth(), 10000);
}

TEST_F(PageDialog, PrinterSetupCancelledChangesNothing)
{
    dialogs_.AnswerCancel();
    auto act = [](TWPPageProp& form) {
        test::TypeInto(form.ML, QStringLiteral("4"));
        QTest::mouseClick(form.btnPrinter, Qt::LeftButton);
        EXPECT_EQ(form.ML->Value(), CmToTwips(4));
        EXPECT_EQ(form.cbxPaperSize->currentText(), QStringLiteral("A4"));
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
}

TEST(PageDialogPrinters, WithoutAPrinterTheButtonIsDisabled)
{
    test::NoPrinterService none;
    test::PrinterOverride installed(&none);
    ASSERT_TRUE(TVOZadezEnviroment::NoPrinterInstalled);
    auto ed = test::ShownRichText(400, 300);
    TWPPagePropDlg dialog;
    dialog.SetEditBox(ed.get());
    auto act = [](TWPPageProp& form) {
        EXPECT_FALSE(form.btnPrinter->isEnabled());
        // Only "Custom Size": the editor's list asks no printer.
        EXPECT_EQ(form.cbxPaperSize->currentIndex(), 0);
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    EXPECT_FALSE(test::RunModal<TWPPageProp>([&] { return dialog.Execute(); }, act));
}

TEST(PageDialogPrinters, ThePdfPrintersPaperComesBackAsItWillBePrinted)
{
    test::PdfA4Printer pdf;
    test::PrinterOverride installed(&pdf);
    TFakeCommonDialogs dialogs;
    TDialogsOverride dialogsOverride(dialogs);
    TDialogAnswer answer;
    answer.Paper = 11;  // A5
    answer.Orientation = 2;
    dialogs.Answer(answer);
    auto ed = test::ShownRichText(400, 300);
    TWPPagePropDlg dialog;
    dialog.SetEditBox(ed.get());
    dialog.UpdatePrinter = true;
    auto act = [](TWPPageProp& form) {
        QTest::mouseClick(form.btnPrinter, Qt::LeftButton);
        EXPECT_EQ(form.PW->Value(), kA4Width);
        EXPECT_EQ(form.PH->Value(), kA5Width);
        EXPECT_EQ(form.Orientation->ItemIndex(), 1);
        EXPECT_EQ(form.cbxPaperSize->currentText(), QStringLiteral("A5"));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    };
    ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog.Execute(); }, act));
    EXPECT_EQ(ed->Header().PageWidth(), kA4Width);
    EXPECT_EQ(ed->Header().PageHeight(), kA5Width);
    // The printer follows the new page.
    EXPECT_EQ(pdf.DeviceMode().PaperSize, 11);
    EXPECT_EQ(pdf.DeviceMode().Orientation, 2);
}

TEST_F(PageDialog, UpdatePrinterSetsThePrinterUpForTheNewPage)
{
    dialog_.UpdatePrinter = true;
    auto act = [](TWPPageProp& form) {
        ChoosePaper(form, QStringLiteral("Letter"));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    };
    ASSERT_TRUE(test::RunModal<TWPPageProp>([&] { return dialog_.Execute(); }, act));
    EXPECT_EQ(printer_.DeviceMode().PaperSize, 1);
}

}  // namespace
}  // namespace ov
