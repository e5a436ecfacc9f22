// Autotext in the main window as a person uses it: a selection stored under a title through
// "Nowy...", listed in the drop-down of the autotext tool bar and inserted at the caret with its
// formatting; titles the settings file cannot hold, an existing title, damaged entries.
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <regex>
#include <sstream>

#include "lirna/autotext.h"
#include "platform/core/ini_file.h"
#include "suite/store.h"
#include "tests/engine/model/document_dump.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;

constexpr const char* kSentence = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Ala ma {\\b kota} i psa.\\par}";

void WriteSettingsFile(const std::string& text)
{
    std::ofstream(SettingsFilePath(), std::ios::binary | std::ios::trunc) << text;
}

// Runs action on the next pop-up menu once it shows; the action must close it.
void WhenPopup(std::function<void(QMenu*)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, [action = std::move(action), triesLeft]() mutable {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            action(menu);
            return;
        }
        if (triesLeft > 0)
            WhenPopup(std::move(action), triesLeft - 1);
        else
            ADD_FAILURE() << "no pop-up menu showed";
    });
}

class LirnaAutotextTest : public LirnaChromeTest {
protected:
    void SetUp() override
    {
        LirnaChromeTest::SetUp();
        TIniFile(SettingsFilePath()).EraseSection(kAutotextSection);
    }
    void TearDown() override
    {
        LirnaChromeTest::TearDown();
        TIniFile(SettingsFilePath()).EraseSection(kAutotextSection);
    }

    // A document holding "Ala ma kota i psa." with "kota" bold, "ma kota" selected by keys.
    TWPRichText& DocumentWithSelection()
    {
        TWPMDIChild* child = NewDocument();
        EXPECT_NE(child, nullptr);
        TWPRichText& editor = child->WPRichText1();
        editor.LoadFromString(kSentence, "RTF");
        editor.SetModified(false);
        QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i) QTest::keyClick(&editor, Qt::Key_Right);
        for (int i = 0; i < 7; ++i) QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
        QTest::qWait(30);
        EXPECT_EQ(editor.SelText(), u"ma kota");
        return editor;
    }
    QToolButton* Button(QAction* action)
    {
        return qobject_cast<QToolButton*>(form_->ToolBar("TBAutotekst")->widgetForAction(action));
    }
    // Clicks "Nowy..." and lets check work on the dialog, which it must close.
    void NewEntry(const std::function<void(TFAutotekstNew&)>& check)
    {
        bool shown = false;
        ov::test::WhenModal([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TFAutotekstNew*>(modal);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            check(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        QTest::mouseClick(Button(form_->AAutotekstNew), Qt::LeftButton);
        EXPECT_TRUE(shown);
    }
    // Replaces the dialog's title by typing.
    static void TypeTitle(TFAutotekstNew& dialog, const char* title)
    {
        QTest::keyClick(dialog.ETitle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.ETitle(), Qt::Key_Backspace);
        QTest::keyClicks(dialog.ETitle(), title);
    }
    // Opens the drop-down: its captions, and the entry Choose (when listed) chosen by a click.
    QStringList DropDown(const QString& choose = {})
    {
        QStringList shown;
        WhenPopup([&](QMenu* menu) {
            EXPECT_EQ(menu, form_->PMAutotekst);
            QAction* chosen = nullptr;
            for (QAction* item : menu->actions()) {
                shown << item->text();
                if (item->text() == choose) chosen = item;
            }
            if (chosen != nullptr)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            else
                menu->close();
        });
        QTest::mouseClick(Button(form_->AAutotekst), Qt::LeftButton);
        QTest::qWait(30);
        return shown;
    }
};

TEST(AutotextTitle, KeepsOnlyWhatAKeyOfTheSettingsFileHolds)
{
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"Ala ma kota", "Ala_ma_kota"},
        {" wcięcie\tz\r\nkońcem ", "_wcięcie_z__końcem_"},
        {"a=b", "a_b"},
        {";komentarz", "_komentarz"},
        {"[sekcja]", "_sekcja]"},
        {"x;y[z", "x;y[z"},
        {"LEN_długość", "_LEN_długość"},
        {"len_x", "_len_x"},
        {"LENTO", "LENTO"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutotextTitle(c.text), c.title) << c.text;
        // Made once, a title stays as it is.
        EXPECT_EQ(AutotextTitle(c.title), c.title) << c.text;
    }
    EXPECT_EQ(ProposedAutotextTitle(u"Zażółć gęślą jaźń i więcej"), "Zażółć_gęślą_ja");
    // A letter beyond the basic plane is one character, never cut in two.
    EXPECT_EQ(ProposedAutotextTitle(u"12345678901234\U0001F600x"), "12345678901234\xF0\x9F\x98\x80");
}

TEST_F(LirnaAutotextTest, NewIsEnabledOnlyWhileTheActiveEditorHasASelection)
{
    EXPECT_FALSE(form_->AAutotekstNew->isEnabled());
    EXPECT_FALSE(form_->AAutotekst->isEnabled());
    EXPECT_EQ(form_->AAutotekstNew->text().toStdString(), "Nowy...");
    EXPECT_EQ(form_->AAutotekstNew->toolTip().toStdString(), "Dodaje zaznaczony tekst do bazy autotekstu");
    EXPECT_EQ(form_->AAutotekst->text().toStdString(), "Wybierz pozycję autotekstu...");
    TWPRichText& editor = DocumentWithSelection();
    EXPECT_TRUE(form_->AAutotekstNew->isEnabled());
    EXPECT_TRUE(form_->AAutotekst->isEnabled());
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::qWait(30);
    EXPECT_FALSE(form_->AAutotekstNew->isEnabled());
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ShiftModifier);
    QTest::qWait(30);
    EXPECT_TRUE(form_->AAutotekstNew->isEnabled());

    // Another window without a selection becomes active, then the first again.
    TWPMDIChild* second = NewDocument();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(form_->AAutotekstNew->isEnabled());
    form_->MDIArea()->activatePreviousSubWindow();
    QTest::qWait(30);
    EXPECT_TRUE(form_->AAutotekstNew->isEnabled());
    for (TWPMDIChild* child : form_->Children()) child->WPRichText1().SetModified(false);
    form_->MDIArea()->closeAllSubWindows();
    QTest::qWait(30);
    EXPECT_FALSE(form_->AAutotekstNew->isEnabled());
    EXPECT_FALSE(form_->AAutotekst->isEnabled());
}

TEST_F(LirnaAutotextTest, SelectionIsStoredUnderItsTitleAndInsertedWithItsFormatting)
{
    TWPRichText& editor = DocumentWithSelection();
    NewEntry([](TFAutotekstNew& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Nowa pozycja autotekstu");
        // The selection's text is proposed, blanks shown as they are stored.
        EXPECT_EQ(dialog.ETitle()->text().toStdString(), "ma_kota");
        QTest::keyClick(dialog.ETitle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.ETitle(), Qt::Key_Backspace);
        EXPECT_FALSE(dialog.BOK()->isEnabled());
        QTest::keyClicks(dialog.ETitle(), "Moja notatka");
        EXPECT_EQ(dialog.ETitle()->text().toStdString(), "Moja_notatka");
        EXPECT_EQ(dialog.ETitle()->cursorPosition(), dialog.ETitle()->text().size());
        EXPECT_TRUE(dialog.BOK()->isEnabled());
        ov::test::KeepShot(&dialog, "lirna-autotext-new.png");
        QTest::mouseClick(dialog.BOK(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    const int32_t size = StoreReadInteger("LEN_Moja_notatka", "AUTOTEKST", 0, false);
    ASSERT_GT(size, 0);
    const auto block = StoreReadStruct(size, "Moja_notatka", "AUTOTEKST");
    ASSERT_TRUE(block.has_value());
    // The block is the selection in the editor's own save format, hex with a checksum byte.
    EXPECT_EQ(std::string(block->begin(), block->begin() + 5), "{\\rtf");
    const std::string file = test::ReadBytes(SettingsFilePath());
    EXPECT_NE(file.find("[AUTOTEKST]\nMoja_notatka=7B5C727466"), std::string::npos) << file;
    EXPECT_NE(file.find("LEN_Moja_notatka=" + std::to_string(size) + "\n"), std::string::npos);

    // At the end of the sentence the entry is put in, bold where it was.
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Left);
    QTest::qWait(30);
    EXPECT_EQ(DropDown("Moja_notatka"), QStringList {"Moja_notatka"});
    const std::string text = ov::test::DumpText(*editor.BodyText());
    EXPECT_EQ(text.substr(0, text.find('\n')), "Ala ma kota i psama kota.");
    const std::string dump = ov::test::DumpDocument(*editor.RTFData());
    EXPECT_NE(dump.find(":Ala ma {B}kota{} i psama {B}kota{}.\n"), std::string::npos) << dump;
    EXPECT_TRUE(editor.GetModified());
    ov::test::KeepShot(form_.get(), "lirna-autotext-inserted.png");

    // The entry is there after a restart.
    Restart();
    ASSERT_NE(NewDocument(), nullptr);
    EXPECT_EQ(DropDown(), QStringList {"Moja_notatka"});
}

TEST_F(LirnaAutotextTest, AnExistingTitleIsReplacedOnlyWhenThePersonAgrees)
{
    DocumentWithSelection();
    NewEntry([](TFAutotekstNew& dialog) {
        TypeTitle(dialog, "kot");
        QTest::mouseClick(dialog.BOK(), Qt::LeftButton);
    });
    const std::string first = test::ReadBytes(SettingsFilePath());
    ASSERT_NE(first.find("\nkot="), std::string::npos);

    // The same title, answered No: the dialog stays for another title.
    dialogs_.AnswerMessage(TMsgResult::No);
    NewEntry([this, &first](TFAutotekstNew& dialog) {
        TypeTitle(dialog, "kot");
        QTest::mouseClick(dialog.BOK(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(dialogs_.Questions().size(), 1u);
        const TDialogQuestion& question = dialogs_.Questions()[0];
        EXPECT_EQ(question.Caption, "Autotekst");
        EXPECT_EQ(question.Text,
                  "W bazie autotekstu istnieje już wpis o podanym tytule. Czy zastąpić poprzedni wpis nowym ?");
        EXPECT_EQ(question.Icon, TMsgIcon::Question);
        EXPECT_EQ(question.Buttons, TMsgButtons::YesNoDefaultNo);
        EXPECT_EQ(test::ReadBytes(SettingsFilePath()), first);
        TypeTitle(dialog, "kot drugi");
        QTest::mouseClick(dialog.BOK(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(DropDown(), (QStringList {"kot", "kot_drugi"}));

    // Answered Yes, in another letter case (keys ignore case): the entry is replaced, not added.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    NewEntry([](TFAutotekstNew& dialog) {
        TypeTitle(dialog, "KOT");
        QTest::mouseClick(dialog.BOK(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(DropDown().size(), 2);

    // Cancel stores nothing.
    const std::string before = test::ReadBytes(SettingsFilePath());
    NewEntry([](TFAutotekstNew& dialog) {
        TypeTitle(dialog, "inny");
        QTest::mouseClick(dialog.findChild<QPushButton*>("BCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(test::ReadBytes(SettingsFilePath()), before);
}

TEST_F(LirnaAutotextTest, DamagedEntriesInsertNothingAndLengthKeysAreNeverListed)
{
    TWPRichText& editor = DocumentWithSelection();
    NewEntry([](TFAutotekstNew& dialog) {
        TypeTitle(dialog, "dobry");
        QTest::mouseClick(dialog.BOK(), Qt::LeftButton);
    });
    const std::string good = test::ReadBytes(SettingsFilePath());
    const std::smatch found = [&] {
        std::smatch m;
        std::regex_search(good, m, std::regex("\ndobry=([0-9A-F]+)\n"));
        return m;
    }();
    ASSERT_FALSE(found.empty());
    const std::string hex = found[1];
    const int32_t size = StoreReadInteger("LEN_dobry", "AUTOTEKST", 0, false);
    // Edited by hand: one byte changed (the checksum no longer fits), one length wrong, one
    // length that is not a number, one length key without its entry.
    std::string edited = hex;
    edited[10] = edited[10] == '0' ? '1' : '0';
    StoreWriteString(edited, "zmieniony", "AUTOTEKST");
    StoreWriteInteger(size, "LEN_zmieniony", "AUTOTEKST");
    StoreWriteString(hex, "dlugi", "AUTOTEKST");
    StoreWriteInteger(size + 1, "LEN_dlugi", "AUTOTEKST");
    StoreWriteString(hex, "bez_dlugosci", "AUTOTEKST");
    StoreWriteString("abc", "LEN_bez_dlugosci", "AUTOTEKST");
    WriteSettingsFile(test::ReadBytes(SettingsFilePath()) + "len_sierota=12\n");

    EXPECT_EQ(DropDown(), (QStringList {"dobry", "zmieniony", "dlugi", "bez_dlugosci"}));
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    const std::string before = ov::test::DumpDocument(*editor.RTFData());
    for (const char* damaged : {"zmieniony", "dlugi", "bez_dlugosci"}) {
        DropDown(damaged);
        EXPECT_EQ(ov::test::DumpDocument(*editor.RTFData()), before) << damaged;
    }
    // Nothing was shown to the person either.
    EXPECT_TRUE(dialogs_.Questions().empty());
    // A read-only document takes no entry, not even a sound one.
    editor.SetReadonly(true);
    DropDown("dobry");
    EXPECT_EQ(ov::test::DumpDocument(*editor.RTFData()), before);
    editor.SetReadonly(false);
    DropDown("dobry");
    EXPECT_NE(ov::test::DumpDocument(*editor.RTFData()), before);

    // A title typed as a length key is stored apart from them, and listed.
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ShiftModifier);
    QTest::qWait(30);
    NewEntry([](TFAutotekstNew& dialog) {
        TypeTitle(dialog, "LEN_dobry");
        EXPECT_EQ(dialog.ETitle()->text().toStdString(), "_LEN_dobry");
        QTest::mouseClick(dialog.BOK(), Qt::LeftButton);
    });
    EXPECT_EQ(StoreReadInteger("LEN_dobry", "AUTOTEKST", 0, false), size);
    EXPECT_TRUE(DropDown().contains("_LEN_dobry"));
}

}  // namespace
}  // namespace ov::lirna
