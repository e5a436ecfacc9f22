// Tests of the find and replace dialogs driven by their buttons on the Polish sample, against
// the counts grep gives for the same text (find_text_counts.txt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/editor/find_dialog.h"
#include "engine/editor/rich_text.h"
#include "engine/editor/set_mode_control.h"
#include "engine/layout/engine_basis.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/undo_stack.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

using test::Settle;

// grep's counts per word: whole words without regard to case, and with it.
struct TOracle {
    int32_t anyCase = 0, sameCase = 0;
};

std::map<std::string, TOracle> ReadOracle()
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/editor/find_text_counts.txt");
    std::map<std::string, TOracle> counts;
    std::string word;
    TOracle o;
    while (in >> word >> o.anyCase >> o.sameCase) counts[word] = o;
    return counts;
}

struct TSearchFixture : ::testing::Test {
    std::unique_ptr<TWPRichText> ed;
    TFakeCommonDialogs dialogs;
    std::unique_ptr<TDialogsOverride> use;
    std::map<std::string, TOracle> oracle = ReadOracle();

    void SetUp() override
    {
        test::EnsureEditorStartup();
        use = std::make_unique<TDialogsOverride>(dialogs);
        ed = std::make_unique<TWPRichText>();
        ed->resize(700, 400);
        ed->show();
        Settle();
        ed->Memo().EditOptions |= OptionBit(wpActivateUndo);
        ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/find_text.rtf"));
        ed->SetModified(false);
        ASSERT_EQ(oracle.count("łódź"), 1u);
    }
    void TearDown() override
    {
        ed.reset();
        FreeSearchDialogs();
        ResetVCLStrings();
        use.reset();
    }

    std::string Text()
    {
        std::string all;
        for (TParagraph* p = ed->BodyText()->PeekFirstPar(); p; p = p->NextInTree())
            all += Utf16ToUtf8(test::ParagraphText(*p)) + "\n";
        return all;
    }
    static void Type(QLineEdit* edit, const std::string& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Letters beyond ASCII arrive as a keyboard layout delivers them: a key event with text.
        for (const QChar c : QString::fromStdString(text)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
        ASSERT_EQ(edit->text().toStdString(), text);
    }
    static void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Shot(QWidget& w, const std::string& name)
    {
        Settle();
        w.grab().save(QString::fromStdString(test::TestOutputFolder() + "/" + name + ".png"));
    }
    // The message boxes asked so far.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const TDialogQuestion& q : dialogs.Questions())
            if (q.Kind == "MessageBox") texts.push_back(q.Text);
        return texts;
    }
};

TEST_F(TSearchFixture, FindNextMeetsTheOracleAndWrapsThroughTheEvent)
{
    int32_t wraps = 0;
    ed->OnTextNotFound = [&](TWPCustomRichText&, const std::u16string&, bool& again) {
        ++wraps;
        again = true;
    };
    ASSERT_TRUE(ed->OpenDialog(wpdiaFind));
    TWPFindDialog* dialog = FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->DownButton()->isChecked());
    Type(dialog->FindEdit(), "łódź");
    Click(dialog->WholeWordBox());
    // From inside the first line: the search runs to the end, wraps once and comes back.
    ed->SelectRange(3, 0, false);
    std::set<int32_t> found;
    int32_t first = -1;
    for (int i = 0; i < 10; ++i) {
        Click(dialog->FindNextButton());
        ASSERT_TRUE(ed->TextFound);
        if (first < 0) {
            first = ed->LastFoundOffset;
        } else if (ed->LastFoundOffset == first) {
            break;
        }
        found.insert(ed->LastFoundOffset);
        EXPECT_EQ(Utf16ToUtf8(ed->SelText()).size(), std::string("łódź").size());
    }
    EXPECT_EQ(int32_t(found.size()), oracle["łódź"].anyCase);
    EXPECT_EQ(wraps, 1);
    EXPECT_TRUE(Messages().empty());
    Shot(*dialog, "find_dialog");
    Shot(*ed, "find_dialog_match");

    // With match case the other spelling is skipped.
    Click(dialog->MatchCaseBox());
    Type(dialog->FindEdit(), "Łódź");
    found.clear();
    first = -1;
    for (int i = 0; i < 10; ++i) {
        Click(dialog->FindNextButton());
        if (first < 0) {
            first = ed->LastFoundOffset;
        } else if (ed->LastFoundOffset == first) {
            break;
        }
        found.insert(ed->LastFoundOffset);
    }
    EXPECT_EQ(int32_t(found.size()), oracle["Łódź"].sameCase);

    // Upwards from the end, without a handler: the start of the text ends it with the message.
    ed->OnTextNotFound = nullptr;
    Click(dialog->MatchCaseBox());
    Click(dialog->UpButton());
    int32_t end = -1;
    for (TParagraph* p = ed->BodyText()->PeekFirstPar(); p; p = p->NextInTree()) end += p->CharCount() + 1;
    ed->SelectRange(end, 0, false);  // a click behind the last character
    ASSERT_EQ(ed->CPPosition(), end);
    dialogs.AnswerMessage(TMsgResult::Ok);
    int32_t hits = 0;
    for (int i = 0; i < 10 && dialogs.AnswersLeft() == 1; ++i) {
        Click(dialog->FindNextButton());
        if (dialogs.AnswersLeft() == 1) ++hits;
    }
    EXPECT_EQ(hits, oracle["Łódź"].anyCase);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], VCLString(meTextNotFound));
    // Shown again, the dialog searches down whatever was chosen before.
    ed->ShowFindDialog();
    EXPECT_TRUE(dialog->DownButton()->isChecked());
    // Closing it leaves the insertion point where it is.
    const int32_t at = ed->CPPosition();
    Click(dialog->CancelButton());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ed->CPPosition(), at);
    EXPECT_TRUE(ed->MouseBlocked());
}

TEST_F(TSearchFixture, UpwardsTheTextsStartEndsTheSearch)
{
    // A match at the very start of the text: after it the search upwards says it found nothing
    // and does not begin again at the end.
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi Kot i kot.\\par}", "RTF"));
    ed->ShowFindDialog();
    TWPFindDialog* dialog = FindDialog();
    Type(dialog->FindEdit(), "kot");
    Click(dialog->UpButton());
    ed->SelectRange(10, 0, false);
    std::vector<int32_t> found;
    for (int i = 0; i < 2; ++i) {
        Click(dialog->FindNextButton());
        found.push_back(ed->LastFoundOffset);
    }
    EXPECT_EQ(found, (std::vector<int32_t> {6, 0}));
    EXPECT_TRUE(Messages().empty());
    dialogs.AnswerMessage(TMsgResult::Ok);
    Click(dialog->FindNextButton());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], VCLString(meTextNotFound));
    EXPECT_NE(ed->SelStart(), 6);
}

TEST_F(TSearchFixture, FindNextRepeatsTheLastSearchWithoutItsDialog)
{
    // No search yet: Find Next opens the find dialog.
    ed->SelectRange(0, 0, false);
    ASSERT_TRUE(ed->OpenDialog(wpStartFindNext));
    TWPFindDialog* dialog = FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    Type(dialog->FindEdit(), "łódź");
    Click(dialog->FindNextButton());
    ASSERT_TRUE(ed->TextFound);
    const int32_t first = ed->LastFoundOffset;
    // With the dialog closed, Find Next goes on to the next match (of the two in any case).
    dialog->CloseDialog();
    EXPECT_TRUE(ed->OpenDialog(wpStartFindNext));
    EXPECT_GT(ed->LastFoundOffset, first);
    EXPECT_EQ(Utf16ToUtf8(ed->SelText()).size(), std::string("łódź").size());
    EXPECT_EQ(oracle["łódź"].anyCase, 2);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TSearchFixture, EveryAltKeyOfTheDialogsReachesOneControl)
{
    // A letter two controls share only moves the focus between them: Alt+W would never press
    // "Zamień wszystko".
    ed->ShowReplaceDialog();
    ed->ShowFindDialog();
    for (QWidget* dialog : {static_cast<QWidget*>(ReplaceDialog()), static_cast<QWidget*>(FindDialog())}) {
        ASSERT_NE(dialog, nullptr);
        std::map<QChar, QString> letters;
        std::vector<QString> texts;
        for (auto* label : dialog->findChildren<QLabel*>()) texts.push_back(label->text());
        for (auto* button : dialog->findChildren<QAbstractButton*>()) texts.push_back(button->text());
        for (const QString& text : texts) {
            const qsizetype at = text.indexOf('&');
            if (at < 0 || at + 1 >= text.size()) continue;
            const QChar letter = text[at + 1].toLower();
            EXPECT_FALSE(letters.count(letter)) << text.toStdString() << " and " << letters[letter].toStdString();
            letters[letter] = text;
        }
        EXPECT_GE(letters.size(), 4u);
    }
}

// The controls Tab reaches from the find field, once round, in the order Tab takes them.
std::vector<QWidget*> TabStops(QWidget* first)
{
    std::vector<QWidget*> stops {first};
    for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == first->window()) stops.push_back(w);
    return stops;
}

TEST_F(TSearchFixture, TabGoesThroughTheFieldsAsTheyStand)
{
    ed->ShowReplaceDialog();
    ed->ShowFindDialog();
    TWPReplaceDialog* replace = ReplaceDialog();
    TWPFindDialog* find = FindDialog();
    ASSERT_NE(replace, nullptr);
    ASSERT_NE(find, nullptr);
    const std::vector<QWidget*> replaceOrder {replace->FindEdit(),       replace->ReplaceEdit(),
                                              replace->WholeWordBox(),   replace->MatchCaseBox(),
                                              replace->FindNextButton(), replace->ReplaceButton(),
                                              replace->ReplaceAllButton(), replace->CancelButton()};
    EXPECT_EQ(TabStops(replace->FindEdit()), replaceOrder);
    const std::vector<QWidget*> findOrder {find->FindEdit(),     find->UpButton(),       find->DownButton(),
                                           find->WholeWordBox(), find->MatchCaseBox(),   find->FindNextButton(),
                                           find->CancelButton()};
    EXPECT_EQ(TabStops(find->FindEdit()), findOrder);
}

TEST_F(TSearchFixture, FromTheVeryStartASearchDownDoesNotWrap)
{
    int32_t wraps = 0;
    ed->OnTextNotFound = [&](TWPCustomRichText&, const std::u16string&, bool& again) {
        ++wraps;
        again = true;
    };
    ed->ShowFindDialog();
    TWPFindDialog* dialog = FindDialog();
    Type(dialog->FindEdit(), "Warszawa");
    ed->SelectRange(0, 0, false);
    dialogs.AnswerMessage(TMsgResult::Ok);
    Click(dialog->FindNextButton());
    EXPECT_EQ(wraps, 0);
    EXPECT_FALSE(ed->HasSelection());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], VCLString(meTextNotFound));
    // An answer that does not ask to go on ends the search without a message.
    ed->OnTextNotFound = [&](TWPCustomRichText&, const std::u16string&, bool&) { ++wraps; };
    ed->SelectRange(5, 0, false);
    Click(dialog->FindNextButton());
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(TSearchFixture, ReplaceThenFindWalksTheMatches)
{
    ASSERT_TRUE(ed->OpenDialog(wpdiaReplace));
    TWPReplaceDialog* dialog = ReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    Type(dialog->FindEdit(), "łódź");
    Type(dialog->ReplaceEdit(), "Gdańsk");
    ed->SetCPPosition(0);
    Click(dialog->FindNextButton());
    ASSERT_TRUE(ed->TextFound);
    EXPECT_EQ(Utf16ToUtf8(ed->SelText()), "łódź");
    Shot(*dialog, "replace_dialog");
    // Each press replaces the selected match and selects the next; the last finds none.
    dialogs.AnswerMessage(TMsgResult::Ok);
    for (int i = 0; i < oracle["łódź"].anyCase; ++i) Click(dialog->ReplaceButton());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], VCLString(meTextNotFound));
    const std::string text = Text();
    EXPECT_EQ(text.find("łódź"), std::string::npos);
    EXPECT_EQ(text.find("Łódź"), std::string::npos);
    size_t count = 0;
    for (size_t at = text.find("Gdańsk"); at != std::string::npos; at = text.find("Gdańsk", at + 1)) ++count;
    EXPECT_EQ(int32_t(count), oracle["łódź"].anyCase);
    EXPECT_TRUE(ed->GetModified());
    Shot(*ed, "replace_then_find");
}

TEST_F(TSearchFixture, ReplaceTouchesOnlyTheSelectedMatch)
{
    ASSERT_TRUE(ed->OpenDialog(wpdiaReplace));
    TWPReplaceDialog* dialog = ReplaceDialog();
    Type(dialog->FindEdit(), "łódź");
    Type(dialog->ReplaceEdit(), "pies");
    ed->SetCPPosition(0);
    Click(dialog->FindNextButton());
    ASSERT_TRUE(ed->TextFound);
    const int32_t match = ed->SelStart();
    const std::string found = Utf16ToUtf8(ed->SelText());
    const std::string before = Text();
    // The user widens the selection to the line's end (Shift+End): a press of "Zamień" finds the
    // match again and replaces nothing; the next press replaces the match alone.
    ed->setFocus();
    QTest::keyClick(ed.get(), Qt::Key_End, Qt::ShiftModifier);
    ASSERT_GT(ed->SelLength(), 4);
    Click(dialog->ReplaceButton());
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(ed->SelStart(), match);
    EXPECT_EQ(Utf16ToUtf8(ed->SelText()), found);
    Click(dialog->ReplaceButton());
    std::string expected = before;
    expected.replace(expected.find(found), found.size(), "pies");
    EXPECT_EQ(Text(), expected);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TSearchFixture, ReplaceAllCountsAndOneUndoRestores)
{
    const std::string before = test::DumpDocument(*ed->RTFData());
    const std::string textBefore = Text();
    ed->ShowReplaceDialog();
    TWPReplaceDialog* dialog = ReplaceDialog();
    Type(dialog->FindEdit(), "łódź");
    Type(dialog->ReplaceEdit(), "x");
    dialogs.AnswerMessage(TMsgResult::Ok);
    Click(dialog->ReplaceAllButton());
    ASSERT_EQ(Messages().size(), 1u);
    std::string expected = VCLString(meTextFoundAndReplaced);
    expected.replace(expected.find("%d"), 2, std::to_string(oracle["łódź"].anyCase));
    EXPECT_EQ(Messages()[0], expected);
    EXPECT_EQ(Text().find("ódź"), std::string::npos);
    Shot(*ed, "replace_all");
    ASSERT_TRUE(ed->Undo());
    EXPECT_EQ(Text(), textBefore);
    EXPECT_EQ(test::DumpDocument(*ed->RTFData()), before);

    // No match: the not-found text, once.
    Type(dialog->FindEdit(), "brakujące");
    dialogs.AnswerMessage(TMsgResult::Ok);
    Click(dialog->ReplaceAllButton());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], VCLString(meTextNotFound));
}

// Each replacement keeps the look of the word it replaces and is one undo step that gives the
// word back as it was: the single "Zamień" after "Znajdź następny", and "Zamień wszystko" after it.
TEST_F(TSearchFixture, EachReplacementKeepsTheWordsLookAndIsOneUndoStep)
{
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi Ala ma {\\b kotta} i {\\i kotta} psa.\\par}", "RTF", true));
    Settle();
    ed->SetCPPosition(0);
    const std::string before = test::DumpDocument(*ed->RTFData());
    ASSERT_NE(before.find("{B}kotta{}"), std::string::npos) << before;
    ed->ShowReplaceDialog();
    TWPReplaceDialog* dialog = ReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    Type(dialog->FindEdit(), "kotta");
    Type(dialog->ReplaceEdit(), "kota");
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "Zamień wszystko" : "Zamień");
        ed->SetCPPosition(0);
        Click(dialog->FindNextButton());
        ASSERT_TRUE(ed->TextFound);
        const int32_t steps = ed->RTFData()->GetUndoStack().StepCount();
        // Replace all says how many it replaced; the single replace selects the next match.
        if (all) dialogs.AnswerMessage(TMsgResult::Ok);
        Click(all ? dialog->ReplaceAllButton() : dialog->ReplaceButton());
        const std::string after = test::DumpDocument(*ed->RTFData());
        EXPECT_NE(after.find("{B}kota{}"), std::string::npos) << after;
        if (all) {
            EXPECT_NE(after.find("{I}kota{}"), std::string::npos) << after;
        }
        EXPECT_EQ(ed->RTFData()->GetUndoStack().StepCount(), steps + 1);
        EXPECT_TRUE(ed->CanUndo());
        ASSERT_TRUE(ed->Undo());
        EXPECT_EQ(test::DumpDocument(*ed->RTFData()), before);
    }
}

TEST_F(TSearchFixture, ASelectionLimitsReplaceAll)
{
    // The last line only: its "Łódź" goes, the second line's "łódź" stays.
    TParagraph* third = ed->BodyText()->PeekFirstPar()->NextInTree()->NextInTree();
    ASSERT_NE(third, nullptr);
    int32_t start = 0;
    for (TParagraph* p = ed->BodyText()->PeekFirstPar(); p != third; p = p->NextInTree()) start += p->CharCount() + 1;
    ed->SelectRange(start, third->CharCount(), false);
    ed->ShowReplaceDialog();
    TWPReplaceDialog* dialog = ReplaceDialog();
    Type(dialog->FindEdit(), "łódź");
    Type(dialog->ReplaceEdit(), "Kraków");
    dialogs.AnswerMessage(TMsgResult::Ok);
    Click(dialog->ReplaceAllButton());
    ASSERT_EQ(Messages().size(), 1u);
    std::string expected = VCLString(meTextFoundAndReplaced);
    expected.replace(expected.find("%d"), 2, "1");
    EXPECT_EQ(Messages()[0], expected);
    const std::string text = Text();
    EXPECT_NE(text.find("łódź"), std::string::npos);
    EXPECT_NE(text.find("Źródło: Kraków,"), std::string::npos);
}

TEST_F(TSearchFixture, AReadOnlyEditorStaysAsItIs)
{
    ed->ShowReplaceDialog();
    TWPReplaceDialog* dialog = ReplaceDialog();
    Type(dialog->FindEdit(), "łódź");
    Type(dialog->ReplaceEdit(), "x");
    ed->SetReadonly(true);
    const std::string before = test::DumpDocument(*ed->RTFData());
    Click(dialog->ReplaceAllButton());
    Click(dialog->FindNextButton());  // finding still works
    ASSERT_TRUE(ed->TextFound);
    Click(dialog->ReplaceButton());
    EXPECT_EQ(test::DumpDocument(*ed->RTFData()), before);
    EXPECT_FALSE(ed->GetModified());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TSearchFixture, AProtectedMatchIsNotReplacedAndNotCounted)
{
    // The first line's "gęślą" is protected, and protected text is guarded.
    TParagraph* first = ed->BodyText()->PeekFirstPar();
    ed->TextCursor().SetSelection(first, 7, 12, first);
    ASSERT_EQ(Utf16ToUtf8(ed->SelText()), "gęślą");
    ed->SetModeControl().IncludeStyles(StyleBit(afsProtected));
    ed->SetProtectedProp(ProtectBit(wpprotect::ppProtected));
    ed->SelectRange(0, 0, false);
    const std::string before = Text();
    ed->ShowReplaceDialog();
    TWPReplaceDialog* dialog = ReplaceDialog();
    Type(dialog->FindEdit(), "gęślą");
    Type(dialog->ReplaceEdit(), "x");
    // Replace All: nothing replaced, nothing counted.
    dialogs.AnswerMessage(TMsgResult::Ok);
    Click(dialog->ReplaceAllButton());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], VCLString(meTextNotFound));
    EXPECT_EQ(Text(), before);
    // Find, then Replace on the found match: refused, and the search goes on past it.
    ed->SelectRange(0, 0, false);
    Click(dialog->FindNextButton());
    ASSERT_TRUE(ed->TextFound);
    EXPECT_EQ(ed->LastFoundOffset, 7);
    dialogs.AnswerMessage(TMsgResult::Ok);
    Click(dialog->ReplaceButton());
    EXPECT_EQ(Text(), before);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], VCLString(meTextNotFound));
}

TEST_F(TSearchFixture, TheCountMessageIsNoFormat)
{
    SetVCLString(meTextFoundAndReplaced, "%s%n zamieniono %d razy (%d)");
    ed->ShowReplaceDialog();
    TWPReplaceDialog* dialog = ReplaceDialog();
    Type(dialog->FindEdit(), "łódź");
    Type(dialog->ReplaceEdit(), "y");
    dialogs.AnswerMessage(TMsgResult::Ok);
    Click(dialog->ReplaceAllButton());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "%s%n zamieniono " + std::to_string(oracle["łódź"].anyCase) + " razy (%d)");
}

TEST_F(TSearchFixture, TheDialogsFollowTheActiveEditor)
{
    ed->ShowReplaceDialog();
    TWPReplaceDialog* dialog = ReplaceDialog();
    EXPECT_EQ(dialog->HandlerEditor, ed.get());
    // Opening the find dialog closes the replace dialog; the object stays.
    ed->ShowFindDialog();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ReplaceDialog(), dialog);
    auto other = std::make_unique<TWPRichText>();
    other->resize(300, 200);
    other->show();
    Settle();
    other->ReplaceSelection(u"Inny łódź tekst");
    other->ActivateEditor(true);
    EXPECT_EQ(FindDialog()->HandlerEditor, other.get());
    EXPECT_EQ(dialog->HandlerEditor, other.get());
    // A find in the dialog now searches the other editor.
    Type(FindDialog()->FindEdit(), "łódź");
    other->SetCPPosition(0);
    Click(FindDialog()->FindNextButton());
    EXPECT_TRUE(other->TextFound);
    EXPECT_EQ(other->LastFoundOffset, 5);
    // The editor that goes takes its handlers with it.
    other.reset();
    EXPECT_FALSE(FindDialog()->OnFind);
    EXPECT_FALSE(dialog->OnReplace);
    EXPECT_EQ(dialog->HandlerEditor, nullptr);
    FreeSearchDialogs();
    EXPECT_EQ(FindDialog(), nullptr);
    EXPECT_EQ(ReplaceDialog(), nullptr);
}

}  // namespace
}  // namespace ov
