// Tests of spelling in Lirna's windows, driven by keys, clicks and the context menu as a person
// would: words marked as typed, the context menu's corrections and picture items, the
// spell-check dialog and the user dictionary from the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_stack.h"
#include "lirna/spell/spell_check.h"
#include "lirna/spell_check_dialog.h"
#include "lirna/spell_service.h"
#include "lirna/user_dict_browser.h"
#include "lirna/wp_actions.h"
#include "lirna/wp_popup_menu.h"
#include "platform/sys/special_folders.h"
#include "tests/engine/model/document_dump.h"
#include "tests/lirna/lirna_window_fixture.h"
#include "tests/lirna/spelling_dictionary.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::lirna {
namespace {

class SpellingTest : public test::LirnaChromeTest {
protected:
    void SetUp() override
    {
        LirnaChromeTest::SetUp();
        dic_ = test::WriteSampleDictionary(folder_.Path());
        form_->SpellCheck().UseDictionary(dic_, UserFile());
    }
    std::string UserFile() const { return folder_ / "pl-User.dic"; }
    std::vector<std::string> UserFileWords() const
    {
        std::vector<std::string> words;
        std::ifstream in(UserFile());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) words.push_back(line);
        }
        return words;
    }
    // A new document holding the text, typed.
    TWPMDIChild* DocumentWith(const std::string& text)
    {
        TWPMDIChild* child = NewDocument();
        if (child == nullptr) return nullptr;
        ov::test::TypeText(&child->WPRichText1(), QString::fromUtf8(text.c_str()));
        QTest::qWait(20);
        return child;
    }
    // The "Opcje" menu's spell-as-you-type item, chosen.
    void SpellAsYouType()
    {
        QAction* action = form_->Action("wpaSpellAsYouGo");
        ASSERT_NE(action, nullptr);
        action->trigger();
        QTest::qWait(20);
    }
    // The words of the first paragraph with "*" after each marked one, once painted.
    static std::string MarkedWords(TWPRichText& editor)
    {
        editor.viewport()->grab();
        TParagraph* par = editor.Memo().BodyText()->PeekFirstPar();
        std::u16string out;
        for (int32_t i = 0; i < par->CharCount(); ++i) {
            const bool wrong = par->CharAttrAt(i) & kCharWordWrong;
            out += par->Text()[size_t(i)];
            if (wrong && (i + 1 == par->CharCount() || par->IsDelimiterAt(i + 1))) out += u'*';
        }
        return QString::fromStdU16String(out).toStdString();
    }
    static std::string Text(TWPRichText& editor)
    {
        return QString::fromStdU16String(std::u16string(editor.Memo().BodyText()->PeekFirstPar()->Text()))
            .toStdString();
    }
    // Puts the insertion point inside the first occurrence of the word.
    static void CaretInto(TWPRichText& editor, const std::u16string& word)
    {
        const size_t at = editor.Memo().BodyText()->PeekFirstPar()->Text().find(word);
        ASSERT_NE(at, std::u16string::npos);
        editor.SetCPPosition(int32_t(at) + 1);
    }
    static std::vector<std::string> Captions(const std::vector<QAction*>& items)
    {
        std::vector<std::string> captions;
        for (QAction* item : items) captions.push_back(item->text().toStdString());
        return captions;
    }
    TWPPopupMenu& PM() const { return *form_->WPActions().PM; }

    ov::test::TempFolder folder_ {"spelling"};
    std::string dic_;
};

TEST_F(SpellingTest, TypedWordsAreMarkedAndAnAddedWordLosesItsMark)
{
    TWPMDIChild* child = DocumentWith("Ala ma kotta. Gura ");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    EXPECT_EQ(MarkedWords(editor), "Ala ma kotta. Gura ");
    SpellAsYouType();
    EXPECT_TRUE(child->SpellActive);
    EXPECT_EQ(MarkedWords(editor), "Ala ma kotta*. Gura* ");
    ov::test::TypeText(&editor, "psa xqzw ");
    EXPECT_EQ(MarkedWords(editor), "Ala ma kotta*. Gura* psa xqzw* ");
    // The typed line shows once the editor has laid it out again.
    QTest::qWait(100);
    ov::test::KeepShot(form_.get(), "spelling_marks.png");

    // "Dodaj do słownika" in the context menu: the word goes to the user file in lower case.
    // The caret stays where it was and nothing is selected: the next key types there.
    CaretInto(editor, u"Gura");
    const int32_t caret = editor.CPPosition();
    PM().Prepare(editor);
    ASSERT_TRUE(PM().MAddToDictionary->isVisible());
    PM().MAddToDictionary->trigger();
    EXPECT_EQ(UserFileWords(), std::vector<std::string> {"gura"});
    EXPECT_EQ(MarkedWords(editor), "Ala ma kotta*. Gura psa xqzw* ");
    EXPECT_EQ(Text(editor), "Ala ma kotta. Gura psa xqzw ");
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(editor.CPPosition(), caret);
    ov::test::TypeText(&editor, "u");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(editor) == "Ala ma kotta. Guura psa xqzw "; }, 2000)) << Text(editor);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(editor) == "Ala ma kotta. Gura psa xqzw "; }, 2000)) << Text(editor);

    // A new window starts with the check on; switching it off takes every mark away.
    TWPMDIChild* second = DocumentWith("kotta ");
    EXPECT_EQ(MarkedWords(second->WPRichText1()), "kotta* ");
    SpellAsYouType();
    EXPECT_FALSE(second->SpellActive);
    EXPECT_EQ(MarkedWords(second->WPRichText1()), "kotta ");
}

TEST_F(SpellingTest, ContextMenuOffersCorrectionsAndReplacesTheWord)
{
    TWPMDIChild* child = DocumentWith("Ala ma gura, xqzw i kota.");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();

    // A correct word: no suggestions and no "Dodaj do słownika".
    CaretInto(editor, u"kota");
    PM().Prepare(editor);
    EXPECT_TRUE(PM().SuggestionItems().empty());
    EXPECT_FALSE(PM().MAddToDictionary->isVisible());
    EXPECT_FALSE(PM().MWrap->menuAction()->isVisible());

    // A right click on a word away from the insertion point speaks of that word; nothing near
    // it: one disabled item says so.
    int32_t x = 0, y = 0, w = 0, h = 0;
    CaretInto(editor, u"xqzw");
    editor.Memo().GetCaretRect(x, y, w, h);
    CaretInto(editor, u"kota");
    const QPoint at(x + 3, y + h / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, editor.viewport()->mapToGlobal(at));
    QApplication::sendEvent(editor.viewport(), &click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PM().isVisible(); }, 2000));
    PM().hide();
    EXPECT_EQ(editor.GetWordAtCursor(), u"xqzw");
    ASSERT_EQ(Captions(PM().SuggestionItems()), std::vector<std::string> {"(Brak sugestii)"});
    EXPECT_FALSE(PM().SuggestionItems()[0]->isEnabled());
    EXPECT_TRUE(PM().MAddToDictionary->isVisible());

    // One replacement away: the menu opened by the keyboard offers the word at the top, and the
    // items of the previous opening are gone.
    CaretInto(editor, u"gura");
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), editor.viewport()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(editor.viewport(), &event);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PM().isVisible(); }, 2000));
    const std::vector<std::string> captions = Captions(PM().SuggestionItems());
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "góra"), 1);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "(Brak sugestii)"), 0);
    EXPECT_EQ(PM().actions().value(0), PM().SuggestionItems()[0]);
    ov::test::KeepShot(&PM(), "spelling_context_menu.png");
    QAction* gora = nullptr;
    for (QAction* item : PM().SuggestionItems())
        if (item->text() == QString::fromUtf8("góra")) gora = item;
    ASSERT_NE(gora, nullptr);
    PM().hide();
    gora->trigger();
    // The comma after the word stays.
    EXPECT_EQ(Text(editor), "Ala ma góra, xqzw i kota.");
    // As after "Dodaj do słownika", nothing is selected: the caret stands after the new word and
    // the next key types there.
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(editor.CPPosition(), int32_t(std::u16string(u"Ala ma góra").size()));
    ov::test::TypeText(&editor, "X");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(editor) == "Ala ma góraX, xqzw i kota."; }, 2000)) << Text(editor);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(editor) == "Ala ma góra, xqzw i kota."; }, 2000)) << Text(editor);

    // A capital or capitals stay in the correction.
    editor.HideSelection();
    editor.SetCPPosition(int32_t(editor.Memo().BodyText()->PeekFirstPar()->CharCount()));
    ov::test::TypeText(&editor, " Gura GURA");
    QTest::qWait(20);
    ASSERT_EQ(Text(editor), "Ala ma góra, xqzw i kota. Gura GURA");
    for (const auto& [typed, offered] : {std::pair {u"Gura", "Góra"}, std::pair {u"GURA", "GÓRA"}}) {
        CaretInto(editor, typed);
        PM().Prepare(editor);
        const std::vector<std::string> offers = Captions(PM().SuggestionItems());
        EXPECT_EQ(std::count(offers.begin(), offers.end(), offered), 1) << offered;
    }
}

TEST_F(SpellingTest, PictureItemsShowOnlyWithAPictureSelected)
{
    TWPMDIChild* child = DocumentWith("Ala ");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    TWPTextObj* picture = editor.InsertImageFromFile(std::string(OV_TEST_DATA) + "/pictures/picture.jpg");
    ASSERT_NE(picture, nullptr);
    editor.SetCPPosition(1);
    PM().Prepare(editor);
    EXPECT_FALSE(PM().MWrap->menuAction()->isVisible());
    editor.TextCursor().SelectTextObject(picture);
    PM().Prepare(editor);
    EXPECT_TRUE(PM().MWrap->menuAction()->isVisible());
    // The editing commands follow: select all, cut, copy, paste.
    std::vector<std::string> names;
    for (QAction* item : PM().actions())
        if (item->objectName().startsWith("wpa")) names.push_back(item->objectName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string> {"wpaSellAll", "wpaCut", "wpaCopy", "wpaPaste"}));
    // The paragraph, bullets, borders and table dialogs of the document commands close the
    // menu, each once however often it opens.
    PM().Prepare(editor);
    PM().Prepare(editor);
    std::vector<std::string> dialogs;
    for (QAction* item : PM().actions())
        if (item->objectName().startsWith("A")) dialogs.push_back(item->objectName().toStdString());
    EXPECT_EQ(dialogs, (std::vector<std::string> {"AIndentAndSpacingDialog", "ABulletDialog", "ABorderDialog", "AInsertTable"}));
    EXPECT_EQ(PM().actions().back()->objectName().toStdString(), "AInsertTable");
    // Text beside lets the picture float; text above and below puts it back in its line.
    PM().MWrapTopBottom->trigger();
    EXPECT_EQ(picture->GetPositionMode(), 0);
    PM().MWrapTight->trigger();
    EXPECT_EQ(picture->GetPositionMode(), 1);
    EXPECT_EQ(editor.TextCursor().SelectedObject, picture);
    PM().MWrapTopBottom->trigger();
    EXPECT_EQ(picture->GetPositionMode(), 0);
}

TEST_F(SpellingTest, DialogReplacesIgnoresAddsAndAsksAtTheEnd)
{
    TWPMDIChild* child = DocumentWith("Ala ma kotta i psaa.");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    editor.SetCPPosition(0);
    // "Sprawdź pisownię" opens the dialog over the editor; the timer finds the first word.
    form_->Action("wpaSpellcheck")->trigger();
    TFSpellCheckDialog* dialog = form_->SpellCheck().Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->EMisspelled->text().isEmpty(); }, 2000));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Sprawdzanie pisowni");
    EXPECT_EQ(dialog->EMisspelled->text().toStdString(), "kotta");
    EXPECT_EQ(editor.SelText(), u"kotta");
    ov::test::KeepShot(dialog, "spell_check_dialog.png");

    // The correction typed into "Zamień na:" and Enter: replaced, on to the next word.
    dialog->ESpelled->setFocus();
    dialog->ESpelled->selectAll();
    QTest::keyClick(dialog->ESpelled, Qt::Key_Delete);
    QTest::keyClicks(dialog->ESpelled, "kota");
    QTest::keyClick(dialog->ESpelled, Qt::Key_Return);
    EXPECT_EQ(Text(editor), "Ala ma kota i psaa.");
    EXPECT_EQ(dialog->EMisspelled->text().toStdString(), "psaa");
    // The full stop after it is not part of the word.
    EXPECT_EQ(editor.SelText(), u"psaa");

    // Ignoruj: the end; Yes starts again from the top and finds the word again.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    QTest::mouseClick(dialog->BIgnore, Qt::LeftButton);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Caption, "Sprawdzanie zakończone");
    EXPECT_EQ(dialogs_.Questions()[0].Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_EQ(dialogs_.Questions()[0].Text,
              "Sprawdzanie pisowni zostało zakończone.\n\nCzy rozpocząć sprawdzanie pisowni od początku ?");
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.SelText() == u"psaa"; }, 2000));

    // Dodaj do słownika: into the user file, then the end again; No closes.
    dialogs_.AnswerMessage(TMsgResult::No);
    QTest::mouseClick(dialog->BAdd, Qt::LeftButton);
    EXPECT_EQ(UserFileWords(), std::vector<std::string> {"psaa"});
    EXPECT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Text(editor), "Ala ma kota i psaa.");
}

// A bold misspelt word replaced in the dialog stays bold, and one undo gives it back as it
// was; a word added to the dictionary is left in the document as it stands.
TEST_F(SpellingTest, DialogReplacesAWordWithItsLookAsOneStepAndAddingChangesNothing)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    ASSERT_TRUE(editor.LoadFromString("{\\rtf1\\ansi Ala ma {\\b kotta} i {\\i psaa}.\\par}", "RTF", true));
    editor.SetCPPosition(0);
    editor.SetModified(false);
    const std::string before = ov::test::DumpDocument(*editor.RTFData());
    ASSERT_NE(before.find("{B}kotta{}"), std::string::npos) << before;
    form_->Action("wpaSpellcheck")->trigger();
    TFSpellCheckDialog* dialog = form_->SpellCheck().Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->EMisspelled->text() == "kotta"; }, 2000));

    const int32_t steps = editor.RTFData()->GetUndoStack().StepCount();
    dialog->ESpelled->setFocus();
    dialog->ESpelled->selectAll();
    QTest::keyClicks(dialog->ESpelled, "kota");
    QTest::mouseClick(dialog->BReplace, Qt::LeftButton);
    const std::string replaced = ov::test::DumpDocument(*editor.RTFData());
    EXPECT_NE(replaced.find("{B}kota{}"), std::string::npos) << replaced;
    EXPECT_EQ(editor.RTFData()->GetUndoStack().StepCount(), steps + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->EMisspelled->text() == "psaa"; }, 2000));

    // Dodaj do słownika: the italic word stays as it is, and the check ends.
    const std::string beforeAdding = ov::test::DumpDocument(*editor.RTFData());
    dialogs_.AnswerMessage(TMsgResult::No);
    QTest::mouseClick(dialog->BAdd, Qt::LeftButton);
    EXPECT_EQ(UserFileWords(), std::vector<std::string> {"psaa"});
    EXPECT_EQ(ov::test::DumpDocument(*editor.RTFData()), beforeAdding);
    EXPECT_EQ(editor.RTFData()->GetUndoStack().StepCount(), steps + 1);

    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(ov::test::DumpDocument(*editor.RTFData()), before);
}

TEST_F(SpellingTest, VisibleDialogFollowsTheActiveWindow)
{
    TWPMDIChild* first = DocumentWith("kotta ");
    first->WPRichText1().SetCPPosition(0);
    form_->Action("wpaSpellcheck")->trigger();
    TFSpellCheckDialog* dialog = form_->SpellCheck().Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Editor(), &first->WPRichText1());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->EMisspelled->text() == "kotta"; }, 2000));
    TWPMDIChild* second = DocumentWith("psaa ");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dialog->Editor(), &second->WPRichText1());
    QTest::mouseClick(dialog->BClose, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    form_->MDIArea()->setActiveSubWindow(form_->MDIArea()->subWindowList().first());
    EXPECT_EQ(dialog->Editor(), &second->WPRichText1());
}

TEST_F(SpellingTest, UserDictionaryBrowserFromTheMainWindow)
{
    // Words stored by an earlier run show before anything was checked.
    std::ofstream(UserFile()) << "Kotek\n";
    form_->SpellCheck().UseDictionary(dic_, UserFile());
    // Cancel changes nothing, even after words were added in the dialog.
    ov::test::WhenModal([](QWidget* modal) {
        auto* browser = dynamic_cast<TfUserDictBrowser*>(modal);
        ASSERT_NE(browser, nullptr);
        ASSERT_EQ(browser->lbDict->count(), 1);
        EXPECT_EQ(browser->lbDict->item(0)->text().toStdString(), "Kotek");
        ov::test::TypeText(browser->eWord, "zzz");
        QTest::mouseClick(browser->bAdd, Qt::LeftButton);
        QTest::mouseClick(browser->bCancel, Qt::LeftButton);
    });
    form_->Action("MUserDict")->trigger();
    EXPECT_EQ(UserFileWords(), std::vector<std::string> {"Kotek"});

    TWPMDIChild* child = DocumentWith("kotek zzz ");
    ASSERT_NE(child, nullptr);
    SpellAsYouType();
    EXPECT_EQ(MarkedWords(child->WPRichText1()), "kotek zzz* ");

    // OK writes the file, and the active window's marks are checked again.
    ov::test::WhenModal([](QWidget* modal) {
        auto* browser = dynamic_cast<TfUserDictBrowser*>(modal);
        ASSERT_NE(browser, nullptr);
        ov::test::TypeText(browser->eWord, "zzz");
        QTest::mouseClick(browser->bAdd, Qt::LeftButton);
        QTest::mouseClick(browser->bOK, Qt::LeftButton);
    });
    form_->Action("MUserDict")->trigger();
    EXPECT_EQ(UserFileWords(), (std::vector<std::string> {"Kotek", "zzz"}));
    EXPECT_EQ(MarkedWords(child->WPRichText1()), "kotek zzz ");
}

TEST_F(SpellingTest, AUserDictionaryThatCannotBeWrittenIsToldInPolish)
{
    // The user dictionary's place is taken by a folder.
    const std::string place = folder_ / "taken";
    std::filesystem::create_directories(place);
    form_->SpellCheck().UseDictionary(dic_, place);
    ov::test::WhenModal([](QWidget* modal) {
        auto* browser = dynamic_cast<TfUserDictBrowser*>(modal);
        ASSERT_NE(browser, nullptr);
        ov::test::TypeText(browser->eWord, "zzz");
        QTest::mouseClick(browser->bAdd, Qt::LeftButton);
        QTest::mouseClick(browser->bOK, Qt::LeftButton);
    });
    dialogs_.AnswerMessage(TMsgResult::Ok);
    form_->Action("MUserDict")->trigger();
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Nie można zapisać słownika użytkownika. To jest katalog.");

    // The same words from the context menu's "Dodaj do słownika" and the spelling dialog's.
    TWPMDIChild* child = DocumentWith("Ala ma kotta i psaa.");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    CaretInto(editor, u"kotta");
    PM().Prepare(editor);
    ASSERT_TRUE(PM().MAddToDictionary->isVisible());
    dialogs_.AnswerMessage(TMsgResult::Ok);
    PM().MAddToDictionary->trigger();
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[1].Text, "Nie można zapisać słownika użytkownika. To jest katalog.");
    EXPECT_EQ(dialogs_.Questions()[1].Icon, TMsgIcon::Error);

    editor.SetCPPosition(0);
    form_->Action("wpaSpellcheck")->trigger();
    TFSpellCheckDialog* dialog = form_->SpellCheck().Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->EMisspelled->text().isEmpty(); }, 2000));
    EXPECT_EQ(dialog->EMisspelled->text().toStdString(), "psaa");
    // The failure, then the end of the check (the word counts as right until the program ends).
    dialogs_.AnswerMessage(TMsgResult::Ok);
    dialogs_.AnswerMessage(TMsgResult::No);
    QTest::mouseClick(dialog->BAdd, Qt::LeftButton);
    ASSERT_GE(dialogs_.Questions().size(), 3u);
    EXPECT_EQ(dialogs_.Questions()[2].Text, "Nie można zapisać słownika użytkownika. To jest katalog.");
    EXPECT_EQ(dialogs_.Questions()[2].Caption, "Orvella LIRNA");
}

TEST_F(SpellingTest, WithoutADictionaryTheUserIsToldOnceWhenTheCheckGoesOn)
{
    form_->SpellCheck().UseDictionary(folder_ / "missing.dic", UserFile());
    TWPMDIChild* child = DocumentWith("ala ma ");
    ASSERT_NE(child, nullptr);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    SpellAsYouType();
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[0].Caption, "Brak słownika");
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Słownik nie jest zainstalowany. Sprawdzanie pisowni nie jest możliwe.");
    EXPECT_EQ(dialogs_.Questions()[1].Text, "Nie można załadować słownika!");
    // Painting and typing ask nothing more; without a dictionary no word passes.
    ov::test::TypeText(&child->WPRichText1(), "kot ");
    EXPECT_EQ(MarkedWords(child->WPRichText1()), "ala* ma* kot* ");
    EXPECT_EQ(dialogs_.Questions().size(), 2u);
}

TEST(SpellingShippedDictionary, KnowsPolishWords)
{
    const std::string dic = ProgramFolder() + "/pl.dic";
    if (!std::filesystem::exists(dic)) GTEST_SKIP() << dic << " is not built (scripts/make-dictionary makes it)";
    ov::test::TempFolder folder("spelling");
    TSpellCheck spell(dic, folder / "pl-User.dic");
    for (const char* word : {"pisownia", "Słownik", "żółwia", "kota", "Ala"})
        EXPECT_TRUE(spell.IsWordCorrect(QString::fromUtf8(word).toStdU16String())) << word;
    for (const char* word : {"pisowniaa", "słwonik", "kottta"})
        EXPECT_FALSE(spell.IsWordCorrect(QString::fromUtf8(word).toStdU16String())) << word;
}

}  // namespace
}  // namespace ov::lirna
