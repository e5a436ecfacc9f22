// The style sheet manager on a real editor holding the styles fixture, with the shipped Polish
// texts: the list and its samples, changing, creating and deleting styles through the one-style
// dialog, loading the CSS fixture and engine text, saving and loading back, the file sniff,
// locating and normalizing in the document, re-applying edited styles, and the three sources.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/editor/localization_interface.h"
#include "engine/editor/par_style_collection.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/style_dlg.h"
#include "engine/ui/style_sheet_files.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"
#include "tests/engine/ui/language_test_support.h"

namespace ov {
namespace {

using test::kBody;
using test::kHeading;
using test::kMinor;
using test::kSubtitle;

// The names the list test looks for. It checks containment only, so extra entries in the list or
// another order would not fail it.
const char* const kFixtureStyles[] = {kHeading, kSubtitle, kMinor, kBody};

// Acts on the one-style form once it is the active modal window (a click by accelerator comes a
// little later, while the manager is still the active one).
void WhenOneStyle(const std::function<void(TWPOneStyleDefinition&)>& act, int triesLeft = 200)
{
    // Returns at once and looks from the event loop, so it has to be armed before the action that
    // opens the form: a modal form blocks its opener, and only a timer can still run code. The
    // callable is copied into the timer, but whatever it captured by reference must outlive the
    // wait.
    QTimer::singleShot(10, [act, triesLeft] {
        // While the manager is the active modal window the cast gives null and polling goes on;
        // the same holds when there is no modal window at all. The visibility test keeps act from
        // touching a form that is not on screen yet.
        if (auto* form = dynamic_cast<TWPOneStyleDefinition*>(QApplication::activeModalWidget());
            form && form->isVisible()) {
            act(*form);
            return;
        }
        // With the default of 200 there are 201 looks, 10 ms apart, so roughly two seconds pass
        // before the test is failed rather than left polling for good.
        if (triesLeft > 0) WhenOneStyle(act, triesLeft - 1);
        else ADD_FAILURE() << "the one-style form was not shown";
    });
}

// Each test gets a fresh editor with the styles fixture and a dialog bound to it. Run blocks in
// Execute while its callback plays the user; inside that callback f.TemplateWP holds the working
// copy of the sheet and ed_ the document, so a test can compare the two before and after OK or
// Cancel. The callback has to close the manager, or Run does not return.
class StyleManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed_ = test::ShownRichText(700, 500);
        ASSERT_TRUE(ed_->LoadFromFile(test::StylesData("styles.rtf")));
        test::Settle();
        // Cleared after loading, so that a later GetModified reports only what the test and the
        // dialog did.
        ed_->SetModified(false);
        dialog_.SetEditBox(ed_.get());
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process share the path, which is why TearDown removes the folder with
        // its contents.
        folder_ = QDir::tempPath().toStdString() + "/style_manager_test_" + std::to_string(QCoreApplication::applicationPid());
        QDir().mkpath(QString::fromStdString(folder_));
    }
    void TearDown() override
    {
        QDir(QString::fromStdString(folder_)).removeRecursively();
    }

    static TWPRTFStyleCollection& Sheet(TWPCustomRtfEdit& ed) { return ed.RTFData()->Props()->ParStyles(); }
    static TWPRTFStyleElement* Style(TWPCustomRtfEdit& ed, const char* name)
    {
        return Sheet(ed).FindStyleByName(name);
    }
    // Gives -1 both for a missing style and for a style without a value of its own, so comparing
    // with a real value fails in either case without a separate null check. Font sizes are in
    // hundredths of a point: 13 pt reads as 1300.
    static int32_t Attr(TWPCustomRtfEdit& ed, const char* style, int32_t id)
    {
        TWPRTFStyleElement* s = Style(ed, style);
        int32_t value = -1;
        return s && s->TextStyle().GetOwnAttr(id, value) ? value : -1;
    }
    // The result is empty when the paragraph is not found and also when it has no style, since
    // name is then left as it was created.
    static std::string StyleOf(TWPCustomRtfEdit& ed, const char* start)
    {
        std::string name;
        if (TParagraph* par = test::FindPar(ed, start)) par->GetStyleName(name);
        return name;
    }
    static QStringList Entries(TWPStyleDefinition& f)
    {
        QStringList names;
        for (int row = 0; row < f.ListBox1->count(); ++row) names << f.ListBox1->item(row)->text();
        return names;
    }
    // Sends the document through RTF text into a second editor, which shows that a change is
    // really written out and not just held in the memory of ed_.
    std::unique_ptr<TWPRichText> Reloaded()
    {
        auto copy = test::ShownRichText(700, 500);
        EXPECT_TRUE(copy->LoadFromString(ed_->SaveToString("RTF"), "RTF"));
        return copy;
    }
    // Hands back the result of Execute, which the tests expect to be true after OK and false after
    // Cancel or Escape.
    bool Run(const std::function<void(TWPStyleDefinition&)>& act)
    {
        return test::RunModal<TWPStyleDefinition>([&] { return dialog_.Execute(); }, act);
    }
    // Clicks the button; the one-style form it opens is acted on and must be closed by act.
    static void WithOneStyle(QAbstractButton* button, const std::function<void(TWPOneStyleDefinition&)>& act)
    {
        // The watcher is queued before the click because the click does not return until the form
        // has closed. That blocking also keeps acted and act alive for the lambda that refers to
        // them, and makes the check after the click meaningful.
        bool acted = false;
        WhenOneStyle([&](TWPOneStyleDefinition& form) {
            acted = true;
            act(form);
            // If act returns early, for instance after a failed ASSERT, the form would stay open
            // and the click would never come back; rejecting it lets the test go on and report.
            if (form.isVisible()) form.reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(acted);
    }
    static void TypeSize(TWPOneStyleDefinition& f, const char* size)
    {
        QLineEdit* line = f.SizeCombo->lineEdit();
        line->setFocus();
        // Selecting everything first makes the typed digits replace the present size; otherwise
        // they would be inserted into it. Key events are used because they take the same path as a
        // user's typing, which setText would bypass.
        line->selectAll();
        QTest::keyClicks(line, QString::fromLatin1(size));
    }
    // The style's character values that every file form keeps.
    static std::string Look(TWPCustomRtfEdit& ed, const char* name)
    {
        // Builds one comparable string from the size in decimal, the two character style states as
        // numbers and the colour in hexadecimal. A bare marker word stands for a missing style, so
        // callers must rule that word out before they trust two equal results.
        TWPRTFStyleElement* s = Style(ed, name);
        if (!s) return "missing";
        std::ostringstream out;
        // States 1 and 2 are the ones the CSS test compares with the bold and italic fields of its
        // expected values.
        out << Attr(ed, name, WPAT::CharFontSize) << " " << int(s->TextStyle().GetCharStyleState(1)) << " "
            << int(s->TextStyle().GetCharStyleState(2)) << " " << std::hex << s->TextStyle().GetColorAttr(WPAT::CharColor);
        return out.str();
    }

    // Members are built in this order and destroyed in reverse: the texts are in place before the
    // editor and dialog exist, and the dialog goes away before the editor it was given.
    test::PolishTexts polish_;
    std::unique_ptr<TWPRichText> ed_;
    TWPStyleDlg dialog_;
    std::string folder_;
};

TEST_F(StyleManager, ListsTheStylesUnderThePolishCaptionAndShowsTheCurrentOne)
{
    const auto oracle = test::StylesOracle();
    // The caret decides which style the manager selects on opening; this paragraph carries the
    // subtitle style, hence the name expected in the list and in the name field.
    test::MoveTo(*ed_, "Część druga");
    // The whole document as text, so that the comparison after Cancel catches any change at all
    // and not only one to the styles.
    const std::string before = ed_->SaveToString("RTF");
    EXPECT_FALSE(Run([&](TWPStyleDefinition& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Style paragrafów"));
        for (const char* name : kFixtureStyles) EXPECT_TRUE(Entries(f).contains(QString::fromUtf8(name))) << name;
        EXPECT_EQ(f.SelectedName(), kSubtitle);
        EXPECT_EQ(f.NameEdit->text(), QString::fromUtf8(kSubtitle));
        EXPECT_EQ(f.BasedOn->text().toStdString(), oracle.find("Podtytuł.based_on")->second);
        EXPECT_TRUE(f.btnChangeStyle->isEnabled());
        EXPECT_TRUE(f.btnChangeStyle->isDefault());
        EXPECT_FALSE(f.btnOk->isDefault());
        EXPECT_TRUE(f.LocateThisStyleInText->isEnabled());
        // The preview paragraph shows the style's characters in the shipped preview text.
        TParagraph* preview = f.TemplateWP->BodyText()->FirstPar();
        // The size must be an own attribute of the preview paragraph; GetOwnAttr returns false if
        // it is not set there.
        int32_t size = 0;
        EXPECT_TRUE(preview->GetOwnAttr(WPAT::CharFontSize, size));
        EXPECT_EQ(size, test::OracleInt(oracle, "Podtytuł.size"));
        EXPECT_EQ(QString::fromStdU16String(std::u16string(preview->Text())), f.labPreviewText->text());
        EXPECT_EQ(f.labPreviewText->text(), QString::fromUtf8("Orvella - LIRNA - edytor tekstu"));
        test::Shot(f, "style_manager");
        // Nothing selected: OK is the default again.
        f.ListBox1->setCurrentRow(-1);
        EXPECT_FALSE(f.btnChangeStyle->isEnabled());
        EXPECT_TRUE(f.btnOk->isDefault());
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(ed_->SaveToString("RTF"), before);
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(StyleManager, AChangeReachesTheDocumentOnlyOnOk)
{
    // Cancel has to come first. It must leave the body style at 1100, and the OK pass then starts
    // from the untouched document; the other way round, the Cancel pass would find 1300.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        EXPECT_EQ(ok, Run([ok](TWPStyleDefinition& f) {
            ASSERT_TRUE(f.SelectStyle(kBody));
            WithOneStyle(f.btnChangeStyle, [](TWPOneStyleDefinition& one) {
                EXPECT_EQ(one.NameEdit->text(), QString::fromUtf8(kBody));
                TypeSize(one, "13");
                QTest::mouseClick(one.BoldCheck, Qt::LeftButton);
                QTest::mouseClick(one.btnOk, Qt::LeftButton);
            });
            // The working copy has it, and the list shows the style again.
            EXPECT_EQ(f.SelectedName(), kBody);
            // 13 pt typed in the form is 1300 here. At this moment only the working copy has
            // changed; the document is checked once the manager has closed.
            EXPECT_EQ(Attr(*f.TemplateWP, kBody, WPAT::CharFontSize), 1300);
            QTest::mouseClick(ok ? f.btnOk : f.btnCancel, Qt::LeftButton);
        }));
        EXPECT_EQ(Attr(*ed_, kBody, WPAT::CharFontSize), ok ? 1300 : 1100);
        EXPECT_EQ(ed_->GetModified(), ok);
    }
    // Both passes edited the body style, yet the name stands here once: the cancelled pass leaves
    // no entry behind and the accepted one adds a single one.
    EXPECT_EQ(dialog_.EditedNames, std::vector<std::string>{kBody});
    // For the check script: LibreOffice reads what was saved.
    std::ofstream(test::TestOutputFolder() + "/style_manager.rtf", std::ios::binary) << ed_->SaveToString("RTF");
    auto copy = Reloaded();
    EXPECT_EQ(Attr(*copy, kBody, WPAT::CharFontSize), 1300);
    EXPECT_EQ(Style(*copy, kBody)->TextStyle().GetCharStyleState(1), tsTRUE);
    // The paragraphs keep their styles.
    EXPECT_EQ(StyleOf(*copy, "Drugi akapit"), kBody);
    EXPECT_EQ(StyleOf(*copy, "Część druga"), kSubtitle);
}

TEST_F(StyleManager, EnterDoubleClickAndTheAcceleratorOpenTheSelectedStyle)
{
    Run([](TWPStyleDefinition& f) {
        ASSERT_TRUE(f.SelectStyle(kMinor));
        // One flag serves three ways of opening the form: Enter, a double click and the
        // accelerator. It is reset and a new watcher armed before each, since a watcher fires
        // once.
        bool opened = false;
        WhenOneStyle([&opened](TWPOneStyleDefinition& shown) {
            opened = true;
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
        f.ListBox1->setFocus();
        QTest::keyClick(f.ListBox1, Qt::Key_Return);
        EXPECT_TRUE(opened);
        opened = false;
        WhenOneStyle([&opened](TWPOneStyleDefinition& shown) {
            opened = true;
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
        // The item rectangle is in viewport coordinates, so the mouse events go to the viewport
        // and not to the list widget around it.
        const QRect row = f.ListBox1->visualItemRect(f.ListBox1->currentItem());
        QTest::mouseClick(f.ListBox1->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(f.ListBox1->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_TRUE(opened);
        // The change button's accelerator ("&Zmień").
        EXPECT_EQ(f.btnChangeStyle->text(), QString::fromUtf8("&Zmień"));
        // Accelerators reach only the active window, which the closed form handed back.
        QApplication::setActiveWindow(&f);
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        opened = false;
        WhenOneStyle([&opened](TWPOneStyleDefinition& shown) {
            opened = true;
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
        // For "&Zmień" this is Alt+Z, taken from the caption so that the key follows the text.
        QTest::keyClick(&f, test::AcceleratorKey(f.btnChangeStyle->text()), Qt::AltModifier);
        // The accelerator's click arrives after keyClick has returned. The wait runs the event
        // loop long enough for the click, the form and the 10 ms watcher to happen before the flag
        // is read.
        QTest::qWait(200);
        EXPECT_TRUE(opened);
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(StyleManager, NewStyleIsCreatedThroughTheOneStyleDialog)
{
    EXPECT_TRUE(Run([](TWPStyleDefinition& f) {
        WithOneStyle(f.NewStyle, [](TWPOneStyleDefinition& one) {
            EXPECT_EQ(one.NameEdit->text(), QString::fromUtf8("<Nowy styl>"));
            // OK is disabled while the placeholder name stands, and a click on a disabled button
            // does nothing, so a real name must be typed before the form can be accepted.
            EXPECT_FALSE(one.btnOk->isEnabled());
            one.NameEdit->setFocus();
            one.NameEdit->selectAll();
            QTest::keyClicks(one.NameEdit, QStringLiteral("Cytat"));
            TypeSize(one, "9");
            QTest::mouseClick(one.btnOk, Qt::LeftButton);
        });
        EXPECT_TRUE(Entries(f).contains(QStringLiteral("Cytat")));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(Attr(*ed_, "Cytat", WPAT::CharFontSize), 900);
    // 9 pt is 900. The second look goes through saved RTF, so a style that no paragraph uses yet
    // must be written out as well.
    EXPECT_EQ(Attr(*Reloaded(), "Cytat", WPAT::CharFontSize), 900);
}

TEST_F(StyleManager, DeleteAsksUnlessTheHandlerCancels)
{
    TFakeCommonDialogs dialogs;
    // Declared after the fake it refers to, so it is destroyed first and the fake outlives its use
    // as the dialog service.
    const TDialogsOverride installed(dialogs);
    std::vector<std::string> asked;
    dialog_.OnBeforeStyleDelete = [&](QObject* sender, const std::string& name, bool& cancel) {
        EXPECT_NE(dynamic_cast<TWPStyleDefinition*>(sender), nullptr);
        asked.push_back(name);
        // The name is already pushed at this point: on the first call the size is 1 and the
        // deletion is cancelled, on the second it is 2 and goes ahead. Two handler calls therefore
        // match exactly one question, for which one Yes is queued.
        cancel = asked.size() == 1;
    };
    dialogs.AnswerMessage(TMsgResult::Yes);
    EXPECT_TRUE(Run([](TWPStyleDefinition& f) {
        ASSERT_TRUE(f.SelectStyle(kMinor));
        QTest::mouseClick(f.DelStyle, Qt::LeftButton);  // cancelled by the handler: no question
        EXPECT_TRUE(Entries(f).contains(QString::fromUtf8(kMinor)));
        QTest::mouseClick(f.DelStyle, Qt::LeftButton);
        EXPECT_FALSE(Entries(f).contains(QString::fromUtf8(kMinor)));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(asked.size(), 2u);
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Text, "Usuń styl Śródtytuł?");
    EXPECT_EQ(dialogs.Questions()[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(Style(*ed_, kMinor), nullptr);
    // Its paragraph has no style now; the others keep theirs.
    EXPECT_EQ(StyleOf(*ed_, "Punkt trzeci"), "");
    EXPECT_EQ(StyleOf(*ed_, "Część druga"), kSubtitle);
    EXPECT_EQ(StyleOf(*Reloaded(), "Ostatni akapit"), kBody);
}

TEST_F(StyleManager, LoadsTheCssFixtureAndEngineText)
{
    const auto oracle = test::StylesOracle();
    // Engine text written from a document whose body style is larger.
    Style(*ed_, kBody)->TextStyle().SetAttr(WPAT::CharFontSize, 2400);
    std::string engineText;
    Sheet(*ed_).GetDUDAZ(engineText);
    Style(*ed_, kBody)->TextStyle().SetAttr(WPAT::CharFontSize, 1100);
    const std::string dudaz = folder_ + "/engine.sty";
    std::ofstream(dudaz, std::ios::binary) << engineText;

    TFakeCommonDialogs dialogs;
    // Answers are used up in the order they are queued: the first click on load gets the CSS
    // fixture, the second the engine text.
    dialogs.AnswerFiles({test::StylesData("styles.css")});
    dialogs.AnswerFiles({dudaz});
    const TDialogsOverride installed(dialogs);
    EXPECT_FALSE(Run([&](TWPStyleDefinition& f) {
        QTest::mouseClick(f.LoadStyleSheet, Qt::LeftButton);
        // The CSS classes as LibreOffice named them, with the values it exported.
        for (const char* css : {".Nagłówek_20_główny", ".Podtytuł", ".Śródtytuł", ".Treść_20_tekstu"}) {
            SCOPED_TRACE(css);
            ASSERT_TRUE(Entries(f).contains(QString::fromUtf8(css))) << Entries(f).join(QLatin1Char(' ')).toStdString();
            // The entry for a class has five fields split by bars: font, size, bold, italic and
            // colour. The size is already in the unit of the attribute, so it is compared without
            // scaling.
            std::string want = oracle.find(std::string("css") + css)->second;
            std::istringstream fields(want);
            std::string font, size, bold, italic, colour;
            std::getline(fields, font, '|');
            std::getline(fields, size, '|');
            std::getline(fields, bold, '|');
            std::getline(fields, italic, '|');
            std::getline(fields, colour, '|');
            TWPRTFStyleElement* s = Style(*f.TemplateWP, css);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(Attr(*f.TemplateWP, css, WPAT::CharFontSize), std::stoi(size));
            std::string face;
            s->TextStyle().GetFontName(face);
            EXPECT_EQ(face, font);
            EXPECT_EQ(s->TextStyle().GetCharStyleState(1) == tsTRUE, bold == "1");
            EXPECT_EQ(s->TextStyle().GetCharStyleState(2) == tsTRUE, italic == "1");
            // Drops the leading sign and reads the rest as hexadecimal: "#1F4E79" becomes
            // 0x1F4E79, which the shifts split into red 0x1F, green 0x4E and blue 0x79. RGB then
            // puts them in the byte order of the colour attribute, which keeps red lowest.
            const uint32_t rgb = std::stoul(colour.substr(1), nullptr, 16);
            EXPECT_EQ(s->TextStyle().GetColorAttr(WPAT::CharColor), RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
        QTest::mouseClick(f.LoadStyleSheet, Qt::LeftButton);
        // A style with the same name is overwritten by the loaded one; the document itself still
        // has 1100, as checked after Cancel.
        EXPECT_EQ(Attr(*f.TemplateWP, kBody, WPAT::CharFontSize), 2400);
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(dialogs.Questions()[0].Filter, VCLString(meFilterCSS));
    EXPECT_EQ(Attr(*ed_, kBody, WPAT::CharFontSize), 1100);
}

TEST_F(StyleManager, DudazAndCssFilesSaveAndLoadBackEqual)
{
    // The document's sheet as engine text; the CSS fixture's classes (CSS names cannot hold the
    // document's spaces) as CSS.
    for (const char* file : {"/sheet.dudaz", "/SHEET2.DUDAZ", "/sheet.css"}) {
        SCOPED_TRACE(file);
        const bool css = std::string(file) == "/sheet.css";
        const std::string path = folder_ + file;
        TFakeCommonDialogs dialogs;
        // The CSS round needs three answers (load the fixture, save, load back), the other two
        // rounds only save and load back. The check that no answers are left proves that each
        // click really asked for a file.
        if (css) dialogs.AnswerFiles({test::StylesData("styles.css")});
        dialogs.AnswerFiles({path});
        dialogs.AnswerFiles({path});
        const TDialogsOverride installed(dialogs);
        dialog_.SaveCSSAsDUDAZ = false;
        Run([&](TWPStyleDefinition& f) {
            if (css) {
                // Empties the document's own styles out of the working copy first, so the saved
                // CSS holds nothing but the fixture's classes.
                Sheet(*f.TemplateWP).Clear();
                QTest::mouseClick(f.LoadStyleSheet, Qt::LeftButton);
            }
            std::string before;
            Sheet(*f.TemplateWP).GetDUDAZ(before);
            const std::vector<std::string> names = {css ? ".Podtytuł" : kSubtitle, css ? ".Śródtytuł" : kMinor,
                                                    css ? ".Treść_20_tekstu" : kBody};
            std::vector<std::string> looks;
            for (const std::string& name : names) looks.push_back(Look(*f.TemplateWP, name.c_str()));
            QTest::mouseClick(f.SaveStyleSheet, Qt::LeftButton);
            // Emptied, then read back from the file.
            Sheet(*f.TemplateWP).Clear();
            // The sheet was cleared directly and not through a button, so the list has to be
            // refilled by hand to show it.
            f.FillList();
            EXPECT_EQ(f.ListBox1->count(), 0);
            QTest::mouseClick(f.LoadStyleSheet, Qt::LeftButton);
            EXPECT_GT(f.ListBox1->count(), 0);
            std::string after;
            Sheet(*f.TemplateWP).GetDUDAZ(after);
            // Engine text must come back identical to the character. For CSS only the values
            // gathered by Look are compared.
            if (!css) {
                EXPECT_EQ(after, before);
            }
            for (size_t i = 0; i < names.size(); ++i) {
                EXPECT_EQ(Look(*f.TemplateWP, names[i].c_str()), looks[i]) << names[i];
                // Two missing styles would compare equal in the line above; this rules that out.
                EXPECT_NE(looks[i], "missing") << names[i];
            }
            QTest::mouseClick(f.btnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
        std::ifstream saved(path, std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
        // ".dudaz" in any case is engine text; ".css" is CSS unless asked otherwise.
        EXPECT_EQ(IsEngineStyleSheetText(text), !css) << text;
    }
}

TEST_F(StyleManager, CssWithEngineTextOptionWritesEngineText)
{
    const std::string path = folder_ + "/engine.css";
    TFakeCommonDialogs dialogs;
    dialogs.AnswerFiles({path});
    const TDialogsOverride installed(dialogs);
    // With this option the ".css" ending no longer selects CSS output. The sheet was not edited in
    // between, so the file must equal the engine text taken straight from the document.
    dialog_.SaveCSSAsDUDAZ = true;
    Run([](TWPStyleDefinition& f) {
        QTest::mouseClick(f.SaveStyleSheet, Qt::LeftButton);
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
    std::ifstream saved(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    std::string engineText;
    Sheet(*ed_).GetDUDAZ(engineText);
    EXPECT_EQ(text, engineText);
}

TEST(StyleSheetSniff, TellsEngineTextFromOtherFiles)
{
    struct Case {
        const char* head;
        bool engine;
    };
    // The cases come in near pairs. A bracket or brace before the first equals sign marks other
    // text, as in "Body [x]=size", while one after it does no harm, as in "Body=size [". Text
    // without an equals sign and very short text are refused too.
    for (const Case& c : {Case{"[VOZADEZ-STYLES]\r\n[Body]\r\nx=1", false},
                          Case{"[Body]\r\nCharFontSize=1200", false},
                          Case{"p.body { font-size: 12pt }\r\nx=y", false},
                          Case{"Body=font:Arial", true},
                          Case{"a=b", false},  // too short
                          Case{"Body=font-size:12pt;x{", true},
                          Case{"no equals sign here at all {}", false},
                          Case{"Body=size [", true},
                          Case{"Body [x]=size", false}}) {
        EXPECT_EQ(IsEngineStyleSheetText(c.head), c.engine) << c.head;
    }
    // Only the first 300 bytes count.
    EXPECT_FALSE(IsEngineStyleSheetText(std::string(300, 'a') + "=b"));
}

TEST_F(StyleManager, LocateWalksTheParagraphsOfTheStyleAndWraps)
{
    // The search runs on from the caret, so the starting paragraph fixes the expected order. The
    // body style has three paragraphs here, and the fourth click has to arrive at the first one
    // again.
    test::MoveTo(*ed_, "Rozdział pierwszy");
    Run([this](TWPStyleDefinition& f) {
        ASSERT_TRUE(f.SelectStyle(kBody));
        const char* expected[] = {"Zażółć", "Drugi akapit", "Ostatni akapit", "Zażółć"};
        for (const char* start : expected) {
            QTest::mouseClick(f.LocateThisStyleInText, Qt::LeftButton, {}, QPoint(4, 4));
            // The caret of the document itself moves while the manager is still open; moving it
            // must not mark the document as modified.
            EXPECT_EQ(ed_->TextCursor().CaretPar(), test::FindPar(*ed_, start)) << start;
        }
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(StyleManager, NormalizeCommandsActOnTheDocumentAtOnce)
{
    for (const char* start : {"Drugi akapit", "Ostatni akapit", "Część druga"}) {
        TParagraph* par = test::FindPar(*ed_, start);
        // Direct attributes laid over the style on three paragraphs, one with the subtitle style
        // and two with the body style, give both commands something to remove.
        par->SetAttr(WPAT::IndentLeft, 720);
        par->SetAttr(WPAT::CharFontSize, 3000);
    }
    test::MoveTo(*ed_, "Część druga");
    EXPECT_FALSE(Run([](TWPStyleDefinition& f) {
        QAction* normalizeThis = f.findChild<QAction*>(QStringLiteral("NormalizeThisParagraph"));
        ASSERT_NE(normalizeThis, nullptr);
        // Works on the paragraph with the caret, the subtitle one. The command for all paragraphs
        // goes by the style selected in the list, so the body style is selected before it is
        // triggered; together they cover all three.
        normalizeThis->trigger();
        ASSERT_TRUE(f.SelectStyle(kBody));
        f.findChild<QAction*>(QStringLiteral("NormalizeAllParagraphs"))->trigger();
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    // Cancel does not undo them.
    for (const char* start : {"Drugi akapit", "Ostatni akapit", "Część druga"}) {
        TParagraph* par = test::FindPar(*ed_, start);
        int32_t value = 0;
        // False means the paragraph no longer holds the value itself. Its style must stay
        // assigned, which is checked below.
        EXPECT_FALSE(par->GetOwnAttr(WPAT::IndentLeft, value)) << start;
        EXPECT_FALSE(par->GetOwnAttr(WPAT::CharFontSize, value)) << start;
    }
    EXPECT_EQ(StyleOf(*ed_, "Drugi akapit"), kBody);
    EXPECT_TRUE(ed_->GetModified());
}

TEST_F(StyleManager, OverwriteAttrReappliesEditedStyles)
{
    // The second pass sets the direct attributes again and types the same 13 pt that the first
    // pass already saved. The style must count as edited even so, or nothing would be reapplied.
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        TParagraph* par = test::FindPar(*ed_, "Drugi akapit");
        par->SetAttr(WPAT::CharFontSize, 3000);
        par->SetAttr(WPAT::IndentLeft, 360);
        dialog_.OverwriteAttr = overwrite;
        Run([](TWPStyleDefinition& f) {
            ASSERT_TRUE(f.SelectStyle(kBody));
            WithOneStyle(f.btnChangeStyle, [](TWPOneStyleDefinition& one) {
                TypeSize(one, "13");
                QTest::mouseClick(one.btnOk, Qt::LeftButton);
            });
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        int32_t size = 0, indent = 0;
        // Looked up again, so the check does not depend on a pointer kept from before the dialog
        // ran.
        par = test::FindPar(*ed_, "Drugi akapit");
        // Attributes the style defines leave the paragraph; others stay.
        EXPECT_EQ(par->GetOwnAttr(WPAT::CharFontSize, size), !overwrite);
        EXPECT_TRUE(par->GetOwnAttr(WPAT::IndentLeft, indent));
    }
}

TEST_F(StyleManager, WithoutASourceItThrows)
{
    // A separate dialog is needed, because SetUp has already bound dialog_ to the editor.
    TWPStyleDlg alone;
    try {
        alone.Execute();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Need Style Collection or Editor or runtime property RTFProps!");
    }
}

TEST_F(StyleManager, StyleCollectionAndPropsAreSourcesToo)
{
    TWPStyleCollection collection;
    collection.LoadFromFile(test::StylesData("styles.css"));
    TWPStyleDlg onCollection;
    onCollection.SetStyleCollection(&collection);
    EXPECT_TRUE(test::RunModal<TWPStyleDefinition>([&] { return onCollection.Execute(); }, [](TWPStyleDefinition& f) {
        // A collection has no document behind it, so there is nothing to locate in and the button
        // is hidden.
        EXPECT_FALSE(f.LocateThisStyleInText->isVisible());
        ASSERT_TRUE(f.SelectStyle(".Podtytuł"));
        WithOneStyle(f.btnChangeStyle, [](TWPOneStyleDefinition& one) {
            TypeSize(one, "20");
            QTest::mouseClick(one.btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    bool found = false;
    TWPParStyle* changed = collection.FindStyle(".Podtytuł");
    ASSERT_NE(changed, nullptr);
    // The collection keeps its values as text, so the new size is searched for as digits: 20 pt is
    // 2000. All entries are scanned, which leaves the place and the spelling of the attribute
    // open.
    for (int32_t i = 0; i < changed->Values().Count(); ++i)
        found = found || changed->Values()[i].find("2000") != std::string::npos;
    EXPECT_TRUE(found) << changed->Values().GetText();

    TWPStyleDlg onProps;
    // The properties belong to the editor's document, so OK on this dialog changes the heading
    // style in ed_ although no editor was set; 26 pt is then read there as 2600.
    onProps.RTFProps = ed_->RTFData()->Props();
    EXPECT_TRUE(test::RunModal<TWPStyleDefinition>([&] { return onProps.Execute(); }, [](TWPStyleDefinition& f) {
        ASSERT_TRUE(f.SelectStyle(kHeading));
        WithOneStyle(f.btnChangeStyle, [](TWPOneStyleDefinition& one) {
            TypeSize(one, "26");
            QTest::mouseClick(one.btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(Attr(*ed_, kHeading, WPAT::CharFontSize), 2600);
}

TEST_F(StyleManager, EntriesAreDrawnInTheLookOfTheirStyle)
{
    Run([](TWPStyleDefinition& f) {
        ASSERT_TRUE(f.SelectStyle(kHeading));
        TRecordingCanvas canvas;
        // Painting is called directly on a recording canvas, so the check reads the logged drawing
        // calls and needs no pixels. The log must name the heading's font and show a frame around
        // the full rectangle passed in.
        f.PaintEntry(canvas, TRect{0, 0, 200, 24}, f.ListBox1->currentRow(), true);
        const std::string log = canvas.LogText();
        EXPECT_NE(log.find("Liberation Sans"), std::string::npos) << log;
        EXPECT_NE(log.find("FrameRect 0,0,200,24"), std::string::npos) << log;
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
}

}  // namespace
}  // namespace ov
