// Spelling as a user meets it: Lirna's start-up opens a real document with five misspelt words,
// spell-as-you-type marks exactly those against the full Polish dictionary, a right click on one
// offers its correction, a click on it and Ctrl+S save the corrected document, and the saved file
// holds the opened document with only that word changed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/editor/rich_text.h"
#include "engine/model/attr_cache.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/spell/spell_check.h"
#include "lirna/spell_check_dialog.h"
#include "lirna/spell_service.h"
#include "lirna/start_up.h"
#include "lirna/wp_actions.h"
#include "lirna/wp_popup_menu.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/sys/special_folders.h"
#include "tests/engine/model/document_dump.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/start_fixture.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna::test {
namespace {

// The fixture's planted misspellings and their corrections, one pair a line.
std::map<std::string, std::string> PlantedWords()
{
    std::map<std::string, std::string> words;
    std::ifstream in(OV_TEST_DATA "/lirna/misspelled.expected.txt");
    for (std::string wrong, right; in >> wrong >> right;) words[wrong] = right;
    return words;
}

// The planted misspellings in the order the text has them, as the fixture's list gives them.
std::vector<std::string> PlantedInTextOrder()
{
    std::vector<std::string> words;
    std::ifstream in(OV_TEST_DATA "/lirna/misspelled.expected.txt");
    for (std::string wrong, right; in >> wrong >> right;) words.push_back(wrong);
    return words;
}

// Where a word starts in the document's body: its paragraph and position.
struct TWordPlace {
    TParagraph* par = nullptr;
    int32_t pos = 0;
};

TWordPlace FindWord(TWPRichText& editor, const std::string& word)
{
    const std::u16string wanted = QString::fromStdString(word).toStdU16String();
    for (TParagraph* par = editor.Memo().BodyText()->PeekFirstPar(); par != nullptr; par = par->Next()) {
        const size_t at = par->Text().find(wanted);
        if (at != std::u16string::npos) return {par, int32_t(at)};
    }
    return {};
}

class SpellingEndToEndTest : public LirnaStartTest {
protected:
    SpellingEndToEndTest() : LirnaStartTest("lirna_spelling_e2e") {}

    // The marked words of the whole body, as the engine keeps them once the page has painted.
    static std::multiset<std::string> MarkedWords(TWPRichText& editor)
    {
        editor.viewport()->grab();
        QTest::qWait(20);
        editor.viewport()->grab();
        std::multiset<std::string> words;
        for (TParagraph* par = editor.Memo().BodyText()->PeekFirstPar(); par != nullptr; par = par->Next()) {
            std::u16string word;
            for (int32_t i = 0; i <= par->CharCount(); ++i) {
                const bool marked = i < par->CharCount() && (par->CharAttrAt(i) & kCharWordWrong) != 0;
                if (marked && !par->IsDelimiterAt(i)) {
                    word += par->Text()[size_t(i)];
                } else if (!word.empty()) {
                    words.insert(QString::fromStdU16String(word).toStdString());
                    word.clear();
                }
            }
        }
        return words;
    }
    // The point of the viewport over the middle of the word's second letter.
    static QPoint PointOnWord(TWPRichText& editor, const TWordPlace& place)
    {
        editor.TextCursor().PlaceCaret(place.par, place.pos + 1);
        int32_t x = 0, y = 0, w = 0, h = 0;
        editor.Memo().GetCaretRect(x, y, w, h);
        return QPoint(x + 2, y + h / 2);
    }
    // A right click as the window system delivers it: the press, then the context menu event
    // (QTest hands a widget the press alone).
    static void RightClick(TWPRichText& editor, QPoint at)
    {
        QTest::mousePress(editor.viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, editor.viewport()->mapToGlobal(at));
        QApplication::sendEvent(editor.viewport(), &menu);
    }
    TWPPopupMenu& PM() const { return *form_->WPActions().PM; }
};

TEST_F(SpellingEndToEndTest, MisspeltWordsMarkedOneCorrectedFromTheMenuAndSaved)
{
    const std::string dic = ProgramFolder() + "/pl.dic";
    ASSERT_TRUE(std::filesystem::exists(dic))
        << dic << " is missing: the full dictionary is made by scripts/make-dictionary (scripts/test runs it)";
    const std::map<std::string, std::string> planted = PlantedWords();
    ASSERT_EQ(planted.size(), 5u);
    const std::string file = folder_ / "misspelled.rtf";
    std::filesystem::copy_file(OV_TEST_DATA "/lirna/misspelled.rtf", file);
    const std::string opened = DumpOfFile(file);
    ASSERT_NE(opened, "unreadable");

    TWPMDIChild* child = StartWith(file);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle().toStdString(), "misspelled.rtf");
    TWPRichText& editor = child->WPRichText1();
    std::multiset<std::string> wrong;
    for (const auto& [word, correction] : planted) wrong.insert(word);
    EXPECT_TRUE(MarkedWords(editor).empty());

    // "Opcje" > "Sprawdzaj pisownię podczas pisania": the full dictionary, and exactly the
    // planted words marked.
    QAction* spellAsYouType = form_->Action("wpaSpellAsYouGo");
    ASSERT_NE(spellAsYouType, nullptr);
    spellAsYouType->trigger();
    QTest::qWait(50);
    ASSERT_TRUE(form_->SpellCheck().Checker().Loaded());
    EXPECT_GT(form_->SpellCheck().Checker().RecordCount(), 100000) << "not the full dictionary";
    EXPECT_EQ(MarkedWords(editor), wrong);
    ov::test::KeepShot(form_.get(), "lirna-spelling-marks.png");

    // Each planted word's correction is among the context menu's.
    for (const auto& [word, correction] : planted) {
        SCOPED_TRACE(word);
        const TWordPlace place = FindWord(editor, word);
        ASSERT_NE(place.par, nullptr);
        editor.TextCursor().PlaceCaret(place.par, place.pos + 1);
        PM().Prepare(editor);
        std::vector<std::string> offers;
        for (QAction* item : PM().SuggestionItems()) offers.push_back(item->text().toStdString());
        EXPECT_EQ(std::count(offers.begin(), offers.end(), correction), 1) << testing::PrintToString(offers);
    }

    // A right click on "dziefczyna", away from the insertion point, opens the menu; the mouse
    // chooses "dziewczyna".
    const std::string chosen = "dziefczyna";
    const std::string correction = planted.at(chosen);
    editor.SetCPPosition(0);
    const QPoint at = PointOnWord(editor, FindWord(editor, chosen));
    editor.SetCPPosition(0);
    RightClick(editor, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PM().isVisible(); }, 2000));
    QAction* item = nullptr;
    for (QAction* suggestion : PM().SuggestionItems())
        if (suggestion->text().toStdString() == correction) item = suggestion;
    ASSERT_NE(item, nullptr);
    ov::test::KeepShot(&PM(), "lirna-spelling-menu.png");
    QTest::mouseClick(&PM(), Qt::LeftButton, Qt::NoModifier, PM().actionGeometry(item).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !PM().isVisible(); }, 2000));
    EXPECT_EQ(FindWord(editor, chosen).par, nullptr);
    EXPECT_NE(FindWord(editor, "dzielna " + correction + ", ale").par, nullptr);
    wrong.erase(chosen);
    EXPECT_EQ(MarkedWords(editor), wrong);
    ov::test::KeepShot(form_.get(), "lirna-spelling-corrected.png");

    // The menu gave the activation back to the main window; Ctrl+S saves.
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(20);
    EXPECT_TRUE(dialogs_.Questions().empty());
    EXPECT_FALSE(editor.GetModified());

    // The saved file reads back as the opened document with the word's letters replaced.
    TWPRichText fixture;
    ASSERT_TRUE(fixture.LoadFromFile(OV_TEST_DATA "/lirna/misspelled.rtf"));
    ASSERT_EQ(ov::test::DumpDocumentComplete(*fixture.RTFData()), opened);
    const TWordPlace place = FindWord(fixture, chosen);
    ASSERT_NE(place.par, nullptr);
    fixture.TextCursor().SetSelection(place.par, place.pos, place.pos + int32_t(chosen.size()), place.par);
    fixture.ReplaceSelection(QString::fromStdString(correction).toStdU16String());
    const std::string expected = ov::test::DumpDocumentComplete(*fixture.RTFData());
    ASSERT_NE(expected, opened);
    EXPECT_EQ(DumpOfFile(file), expected);
    // The other four stay marked after the save.
    EXPECT_EQ(MarkedWords(editor), wrong);
}

}  // namespace
}  // namespace ov::lirna::test

namespace ov::lirna::test {
namespace {

TEST_F(SpellingEndToEndTest, TheSpellCheckDialogWalksThePlantedWordsReplacesAndAdds)
{
    ASSERT_TRUE(std::filesystem::exists(ProgramFolder() + "/pl.dic"))
        << "the full dictionary is made by scripts/make-dictionary (scripts/test runs it)";
    const std::vector<std::string> planted = PlantedInTextOrder();
    ASSERT_EQ(planted.size(), 5u);
    const std::string file = folder_ / "misspelled.rtf";
    std::filesystem::copy_file(OV_TEST_DATA "/lirna/misspelled.rtf", file);
    TWPMDIChild* child = StartWith(file);
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    // The full dictionary with a user file of the test's own, which the other tests never see.
    form_->SpellCheck().UseDictionary(ProgramFolder() + "/pl.dic", folder_ / "pl-User.dic");
    editor.SetCPPosition(0);

    // "Sprawdź pisownię": the timer finds the first planted word; Ignoruj goes to each next one.
    form_->Action("wpaSpellcheck")->trigger();
    TFSpellCheckDialog* dialog = form_->SpellCheck().Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->EMisspelled->text().isEmpty(); }, 5000));
    std::vector<std::string> found {dialog->EMisspelled->text().toStdString()};
    // The first word is replaced with what is typed into "Zamień na:".
    ASSERT_EQ(found[0], planted[0]);
    // (Key clicks carry ASCII only: the Polish word goes in as an input method commits it.)
    dialog->ESpelled->selectAll();
    dialog->ESpelled->insert(QString::fromUtf8("rzeką"));
    QTest::mouseClick(dialog->BReplace, Qt::LeftButton);
    found.push_back(dialog->EMisspelled->text().toStdString());
    QTest::mouseClick(dialog->BIgnore, Qt::LeftButton);
    found.push_back(dialog->EMisspelled->text().toStdString());
    QTest::mouseClick(dialog->BIgnore, Qt::LeftButton);
    found.push_back(dialog->EMisspelled->text().toStdString());
    QTest::mouseClick(dialog->BIgnore, Qt::LeftButton);
    found.push_back(dialog->EMisspelled->text().toStdString());
    EXPECT_EQ(found, planted);
    ov::test::KeepShot(dialog, "lirna-spelling-dialog.png");

    // The last is added to the user dictionary; then the end question, answered No, closes.
    dialogs_.AnswerMessage(TMsgResult::No);
    QTest::mouseClick(dialog->BAdd, Qt::LeftButton);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Caption, "Sprawdzanie zakończone");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(form_->SpellCheck().Checker().IsWordCorrect(u"gura"));
    EXPECT_EQ(ReadBytes(folder_ / "pl-User.dic").find("gura"), 0u);
    EXPECT_NE(FindWord(editor, "rzeką").par, nullptr);
    EXPECT_EQ(FindWord(editor, "żeką").par, nullptr);
    EXPECT_NE(FindWord(editor, "hleb").par, nullptr);
}

}  // namespace
}  // namespace ov::lirna::test
