// Tests of the user dictionary browser driven by keys and clicks: the button states, adding,
// changing and removing words, and what OK and Cancel give back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "lirna/user_dict_browser.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna {
namespace {

std::vector<std::string> Listed(const TfUserDictBrowser& browser)
{
    std::vector<std::string> words;
    for (int i = 0; i < browser.lbDict->count(); ++i) words.push_back(browser.lbDict->item(i)->text().toStdString());
    return words;
}

// Enabled state of Dodaj, Modyfikuj, Usuń as "amu" with "-" for a disabled one.
std::string Buttons(const TfUserDictBrowser& browser)
{
    std::string out;
    out += browser.bAdd->isEnabled() ? 'a' : '-';
    out += browser.bMod->isEnabled() ? 'm' : '-';
    out += browser.bSub->isEnabled() ? 'u' : '-';
    return out;
}

void TypeWord(TfUserDictBrowser& browser, const QString& word)
{
    browser.eWord->selectAll();
    QTest::keyClick(browser.eWord, Qt::Key_Delete);
    ov::test::TypeText(browser.eWord, word);
}

void ClickRow(TfUserDictBrowser& browser, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect rect = browser.lbDict->visualItemRect(browser.lbDict->item(row));
    QTest::mouseClick(browser.lbDict->viewport(), Qt::LeftButton, modifiers, rect.center());
}

class UserDictBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ov::test::EnsureApplication();
        owned_ = std::make_unique<TfUserDictBrowser>();
        owned_->SetWords("żaba,Kot,\"pan tadeusz\",ala");
        owned_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owned_.get()));
    }
    std::unique_ptr<TfUserDictBrowser> owned_;
    TfUserDictBrowser& browser() { return *owned_; }
};

TEST_F(UserDictBrowserTest, ButtonStatesFollowTheWordAndTheSelection)
{
    EXPECT_EQ(browser().windowTitle().toStdString(), "Słownik użytkownika");
    // Sorted; the quoted item keeps its blank.
    EXPECT_EQ(Listed(browser()), (std::vector<std::string> {"ala", "Kot", "pan tadeusz", "żaba"}));
    EXPECT_EQ(Buttons(browser()), "---");
    struct Case {
        const char* typed;
        const char* buttons;
    };
    // Nothing selected: only Dodaj can be on, and not for a listed word in any case.
    for (const Case& c : {Case {"pies", "a--"}, Case {"KOT", "---"}, Case {"kot", "---"}, Case {"ŻABA", "---"},
                          Case {"", "---"}, Case {"   ", "---"}}) {
        SCOPED_TRACE(c.typed);
        TypeWord(browser(), QString::fromUtf8(c.typed));
        EXPECT_EQ(Buttons(browser()), c.buttons);
    }
    // A click copies the entry into the word box: Modyfikuj and Usuń, not Dodaj.
    ClickRow(browser(), 1);
    EXPECT_EQ(browser().eWord->text().toStdString(), "Kot");
    EXPECT_EQ(Buttons(browser()), "-mu");
    // Two entries selected: Modyfikuj goes off.
    ClickRow(browser(), 3, Qt::ControlModifier);
    EXPECT_EQ(browser().lbDict->selectedItems().size(), 2);
    EXPECT_EQ(Buttons(browser()).substr(1), "-u");
    ov::test::KeepShot(owned_.get(), "user_dict_browser.png");
}

TEST_F(UserDictBrowserTest, AddModifyAndRemove)
{
    TypeWord(browser(), "pies");
    QTest::mouseClick(browser().bAdd, Qt::LeftButton);
    EXPECT_EQ(Listed(browser()), (std::vector<std::string> {"ala", "Kot", "pan tadeusz", "pies", "żaba"}));
    EXPECT_EQ(browser().lbDict->currentItem()->text().toStdString(), "pies");
    EXPECT_EQ(Buttons(browser()), "-mu");

    // Modyfikuj: the selected entry goes, the word comes.
    ClickRow(browser(), 1);
    TypeWord(browser(), "kotek");
    QTest::mouseClick(browser().bMod, Qt::LeftButton);
    EXPECT_EQ(Listed(browser()), (std::vector<std::string> {"ala", "kotek", "pan tadeusz", "pies", "żaba"}));
    EXPECT_EQ(browser().lbDict->currentItem()->text().toStdString(), "kotek");

    // Usuń: every selected entry goes.
    ClickRow(browser(), 0);
    ClickRow(browser(), 2, Qt::ControlModifier);
    QTest::mouseClick(browser().bSub, Qt::LeftButton);
    EXPECT_EQ(Listed(browser()), (std::vector<std::string> {"kotek", "pies", "żaba"}));
    EXPECT_EQ(browser().Words(), "kotek,pies,żaba");
}

TEST_F(UserDictBrowserTest, WordsStandInPolishOrder)
{
    browser().SetWords("Zenon,łąka,lato,Łódź,mama,ćma,cyrk,ósemka,oko,źdźbło,żaba,środa,sowa,ąb,azyl");
    EXPECT_EQ(Listed(browser()), (std::vector<std::string> {"azyl", "ąb", "cyrk", "ćma", "lato", "łąka", "Łódź", "mama",
                                                            "oko", "ósemka", "sowa", "środa", "Zenon", "źdźbło",
                                                            "żaba"}));
}

TEST(UserDictBrowser, OkGivesTheWordsBackAndCancelKeepsThem)
{
    ov::test::EnsureApplication();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        std::string words = "kot,ala";
        ov::test::WhenModal([ok](QWidget* modal) {
            auto* browser = dynamic_cast<TfUserDictBrowser*>(modal);
            ASSERT_NE(browser, nullptr);
            TypeWord(*browser, "pies");
            QTest::keyClick(browser->eWord, Qt::Key_Return);  // Enter does not close the dialog
            ASSERT_TRUE(browser->isVisible());
            QTest::mouseClick(browser->bAdd, Qt::LeftButton);
            QTest::mouseClick(ok ? browser->bOK : browser->bCancel, Qt::LeftButton);
        });
        EXPECT_EQ(EditUserDictionary(words), ok);
        EXPECT_EQ(words, ok ? "ala,kot,pies" : "kot,ala");
    }
}

}  // namespace
}  // namespace ov::lirna
