// The document properties on a real editor holding a Polish text whose statistics its script
// counted: the counts, the variables shown as edit fields (invisible ones kept out of sight), a
// field added, typed into and stored as a new variable that an RTF save and reload keeps, Cancel,
// the modified flag, an empty document, and the form without a source. Then the two-string
// dialog: unchanged, changed, cancelled, and without an editor.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

#include "engine/editor/localization_interface.h"
#include "engine/model/rtf_variables.h"
#include "engine/ui/doc_properties.h"
#include "engine/ui/string_dlg.h"
#include "platform/core/exception.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"

namespace ov {
namespace {

// Drives the document properties form and the two-string dialog as a user would, with clicks and
// key strokes sent while a form runs modally, then checks the editor or dialog object once it has
// closed. test::RunModal gets the call that shows the form and a callback that acts on the shown
// form and ends by closing it. The fixture clears the modified flag after loading, so GetModified
// tells later whether a dialog wrote anything. Expected counts come from the key=value file that
// StatsOracle reads, and stored fields are read back through RTFVariables.
std::map<std::string, int> StatsOracle()
{
    std::map<std::string, int> values;
    QFile file(QString::fromStdString(std::string(OV_TEST_DATA) + "/ui/stats.oracle"));
    // Only a non-fatal check is possible in a function that returns a value. If the file can't be
    // opened the map stays empty, and the caller's check of its size stops the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // A line without "=", or with it in first place, is skipped, so the empty piece after a
        // final newline adds no entry. A line "words=12" gives the key "words" and the value 12.
        if (eq > 0) values[line.left(eq).toStdString()] = line.mid(eq + 1).toInt();
    }
    return values;
}

class DocProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UsePolishTexts();
        ed_ = test::ShownRichText(700, 500);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a
        // document that did not load.
        ASSERT_TRUE(ed_->LoadFromFile(std::string(OV_TEST_DATA) + "/ui/stats.rtf"));
        ed_->ReformatAll(false, false);
        test::Settle();
        // Cleared last, after loading and formatting, so that the flag reflects only what the test
        // itself does.
        ed_->SetModified(false);
    }
    // The switch belongs to no object of the fixture, so it is turned off here rather than left to
    // whatever test runs next.
    void TearDown() override { SetLocalizeOnCreate(false); }

    // The fields editor's text, paragraphs joined by "|".
    static std::string FieldsText(TWPDocProperties& form)
    {
        std::string text;
        for (TParagraph* p = form.WPEditFields->BodyText()->PeekFirstPar(); p; p = p->NextInTree()) {
            // The bar depends on the text gathered so far, not on the paragraph's position: an
            // empty first paragraph followed by "A" reads as "A", and a document with one empty
            // paragraph reads as "".
            if (!text.empty()) text += "|";
            std::u16string plain;
            p->GetPlainText(false, false, plain);
            text += Utf16ToUtf8(plain);
        }
        return text;
    }

    std::unique_ptr<TWPRichText> ed_;
    // Must stay declared before installed_: members are built in this order and destroyed in
    // reverse, so the fake exists before the override that takes it and outlives it.
    TFakeCommonDialogs dialogs_;
    TDialogsOverride installed_ {dialogs_};
};

TEST_F(DocProperties, TheCountsAreTheFixturesStatistics)
{
    const std::map<std::string, int> oracle = StatsOracle();
    // Four entries for the four keys read below with at(), which throws when a key is absent.
    ASSERT_EQ(oracle.size(), 4u);
    const int32_t cursor = ed_->CPPosition();
    TWPDocProperties form;
    form.SetSource(ed_.get());
    test::RunModal<TWPDocProperties>([&] { return form.exec() == QDialog::Accepted; }, [&](TWPDocProperties& shown) {
        EXPECT_EQ(shown.CWordCount->text().toInt(), oracle.at("words"));
        EXPECT_EQ(shown.CCharCount->text().toInt(), oracle.at("characters"));
        EXPECT_EQ(shown.CCharCountSPC->text().toInt(), oracle.at("characters_with_spaces"));
        EXPECT_EQ(shown.CParCount->text().toInt(), oracle.at("paragraphs"));
        EXPECT_EQ(shown.CPageCount->text().toInt(), 1);
        // The number of lines depends on where the text wraps, so only a lower bound is checked:
        // each paragraph takes at least one line.
        EXPECT_GE(shown.CLineCount->text().toInt(), oracle.at("paragraphs"));
        EXPECT_EQ(shown.PageControl->currentWidget(), shown.TabSheet1);
        // The button is out of sight on the statistics page; the next test finds it visible after
        // switching to TabSheet2.
        EXPECT_FALSE(shown.AddField->isVisible());
        test::Shot(shown, "doc_properties_statistics");
        QTest::mouseClick(shown.Button2, Qt::LeftButton);
    });
    // Counting moves neither the cursor nor the document.
    EXPECT_EQ(ed_->CPPosition(), cursor);
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(DocProperties, VariablesAreEditedAndAnAddedFieldIsSavedAndReadBack)
{
    // Only the variables set here (the fixture's writer left its name).
    TWPRTFExtraDataCollection& vars = ed_->RTFVariables();
    vars.Clear();
    vars.SetTextAppend("Title", "Pan Tadeusz", false);
    vars.SetTextAppend("Secret", "ukryte", false);
    // The invisible variable must be missing from the fields yet still hold "ukryte" after OK, so
    // storing the fields may not drop what the form did not show.
    vars.Find("Secret", false)->Options |= wpxInvisible;
    // Queued before the form opens, because the click on AddField asks for the name and needs the
    // answer at once. The question itself is checked after the form has closed.
    dialogs_.AnswerText("Autor");

    TWPDocProperties form;
    form.SetSource(ed_.get());
    test::RunModal<TWPDocProperties>([&] { return form.exec() == QDialog::Accepted; }, [&](TWPDocProperties& shown) {
        shown.PageControl->setCurrentWidget(shown.TabSheet2);
        EXPECT_TRUE(shown.AddField->isVisible());
        // One paragraph for each visible variable: name, tab, colon, value.
        EXPECT_EQ(FieldsText(shown), "Title\t:Pan Tadeusz");
        QTest::mouseClick(shown.AddField, Qt::LeftButton);
        EXPECT_EQ(FieldsText(shown), "Title\t:Pan Tadeusz|Autor\t: ");
        // The cursor stands in the new field: typing goes into it.
        QTest::keyClicks(shown.WPEditFields, QStringLiteral("Adam Mickiewicz"));
        test::Settle();
        // The names are protected: the cursor put into one moves on into the field after it.
        shown.WPEditFields->SetCPPosition(1);
        QTest::keyClicks(shown.WPEditFields, QStringLiteral("x"));
        test::Settle();
        // Five letters of "Title", the tab, the colon and the typed letter make eight characters,
        // so the key landed in front of "Pan" and not inside the name.
        EXPECT_EQ(FieldsText(shown).substr(0, 8), "Title\t:x");
        test::Shot(shown, "doc_properties_fields");
        QTest::mouseClick(shown.Button1, Qt::LeftButton);
    });
    // Fatal, since the next lines read the first question.
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Caption, "Add Document Field");
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Name");
    std::string author, title, secret;
    vars.GetText("Autor", author);
    vars.GetText("Title", title);
    vars.GetText("Secret", secret);
    // Searched for rather than compared whole, because the new field started with a blank that may
    // remain beside the typed text.
    EXPECT_NE(author.find("Adam Mickiewicz"), std::string::npos) << author;
    EXPECT_EQ(title, "xPan Tadeusz");
    EXPECT_EQ(secret, "ukryte");
    // Storing variables changed the document.
    EXPECT_TRUE(ed_->GetModified());

    auto reread = test::ShownRichText(400, 300);
    // A second editor loaded from the saved string can know the variables only through the RTF.
    ASSERT_TRUE(reread->LoadFromString(ed_->SaveToString("RTF"), "RTF"));
    std::string again;
    reread->RTFVariables().GetText("Autor", again);
    // Compared with the value as stored, so a blank around the name has to survive the round trip
    // too.
    EXPECT_EQ(again, author);
    reread->RTFVariables().GetText("Title", again);
    EXPECT_EQ(again, "xPan Tadeusz");
}

TEST_F(DocProperties, CancelAndAnUnchangedOkWriteNothing)
{
    ed_->RTFVariables().Clear();
    ed_->RTFVariables().SetTextAppend("Title", "Pan Tadeusz", false);
    // The first round types and escapes, the second confirms without typing. Both share one
    // editor, so a value leaked by Cancel would also show up in the OK round.
    for (bool ok : {false, true}) {
        TWPDocProperties form;
        form.SetSource(ed_.get());
        test::RunModal<TWPDocProperties>([&] { return form.exec() == QDialog::Accepted; },
                                         [&](TWPDocProperties& shown) {
                                             if (ok) {
                                                 QTest::mouseClick(shown.Button1, Qt::LeftButton);
                                                 // The click has already ended the form; the steps
                                                 // below belong to the Cancel round.
                                                 return;
                                             }
                                             shown.PageControl->setCurrentWidget(shown.TabSheet2);
                                             shown.WPEditFields->SetCPPosition(INT32_MAX);
                                             QTest::keyClicks(shown.WPEditFields, QStringLiteral(" I"));
                                             QTest::keyClick(&shown, Qt::Key_Escape);
                                         });
        std::string title;
        ed_->RTFVariables().GetText("Title", title);
        EXPECT_EQ(title, "Pan Tadeusz") << ok;
        EXPECT_EQ(ed_->RTFVariables().Count(), 1) << ok;
        // This also relies on the variables set up directly above the loop not raising the flag by
        // themselves.
        EXPECT_FALSE(ed_->GetModified()) << ok;
    }
}

TEST_F(DocProperties, AnEmptyDocumentHasNoCharactersAndItsFirstFieldIsAdded)
{
    auto empty = test::ShownRichText(400, 300);
    empty->SetModified(false);
    dialogs_.AnswerText("Temat");
    TWPDocProperties form;
    form.SetSource(empty.get());
    test::RunModal<TWPDocProperties>([&] { return form.exec() == QDialog::Accepted; }, [&](TWPDocProperties& shown) {
        EXPECT_EQ(shown.CCharCount->text(), QStringLiteral("0"));
        EXPECT_EQ(shown.CCharCountSPC->text(), QStringLiteral("0"));
        EXPECT_EQ(shown.CWordCount->text(), QStringLiteral("0"));
        shown.PageControl->setCurrentWidget(shown.TabSheet2);
        EXPECT_EQ(FieldsText(shown), "");
        QTest::mouseClick(shown.AddField, Qt::LeftButton);
        EXPECT_EQ(FieldsText(shown), "Temat\t: ");
        QTest::mouseClick(shown.Button1, Qt::LeftButton);
    });
    ASSERT_EQ(empty->RTFVariables().Count(), 1);
    EXPECT_EQ(empty->RTFVariables().GetItem(0)->Name, "Temat");
    // Nothing was typed after the name, yet the new variable alone counts as a change.
    EXPECT_TRUE(empty->GetModified());
}

TEST_F(DocProperties, WithoutASourceTheFormRefuses)
{
    TWPDocProperties form;
    try {
        form.exec();
        // Reached only if exec returns. The try block is used instead of EXPECT_THROW so that the
        // message can be compared as well.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Assign TWPRichText to \"Source\"");
    }
    EXPECT_FALSE(form.isVisible());
}

// Reuses the fixture's editor and Polish texts under a suite name of its own.
class StringDialog : public DocProperties { };

TEST_F(StringDialog, UnchangedChangedAndCancelled)
{
    // One object goes through all the runs, and each starts from the texts the run before left.
    // Execute gives False both for Cancel and for OK without a change, so the Changed flags and
    // the texts are checked beside it.
    TWPStringDlg dialog;
    dialog.SetEditBox(ed_.get());
    dialog.Caption = "Odnośnik";
    dialog.UpperCaption = "Tekst";
    dialog.LowerCaption = "Adres";
    dialog.UpperText = "Lirna";
    dialog.LowerText = "http://example.org/";

    // OK without a change: False, both kept.
    EXPECT_FALSE(test::RunModal<TWPStringDialog>([&] { return dialog.Execute(); }, [](TWPStringDialog& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Odnośnik"));
        EXPECT_EQ(form.Label1->text(), QStringLiteral("Tekst"));
        EXPECT_EQ(form.Label2->text(), QStringLiteral("Adres"));
        EXPECT_EQ(form.aText->text(), QStringLiteral("Lirna"));
        test::Shot(form, "string_dialog");
        QTest::keyClick(form.aText, Qt::Key_Return);
    }));
    EXPECT_FALSE(dialog.UpperTextChanged);
    EXPECT_FALSE(dialog.LowerTextChanged);
    EXPECT_EQ(dialog.UpperText, "Lirna");

    // Only the address changed.
    EXPECT_TRUE(test::RunModal<TWPStringDialog>([&] { return dialog.Execute(); }, [](TWPStringDialog& form) {
        form.aData->setFocus();
        // Selected first so that the typing replaces the old address instead of extending it.
        form.aData->selectAll();
        QTest::keyClicks(form.aData, QStringLiteral("http://example.org/zolw"));
        QTest::mouseClick(form.btnOk, Qt::LeftButton);
    }));
    EXPECT_FALSE(dialog.UpperTextChanged);
    EXPECT_TRUE(dialog.LowerTextChanged);
    EXPECT_EQ(dialog.LowerText, "http://example.org/zolw");
    EXPECT_EQ(dialog.UpperText, "Lirna");

    // Cancelled and escaped: False, nothing taken.
    for (bool escape : {false, true}) {
        EXPECT_FALSE(test::RunModal<TWPStringDialog>([&] { return dialog.Execute(); }, [escape](TWPStringDialog& form) {
            form.aText->setFocus();
            // Whether this replaces or extends the text, the field no longer reads "Lirna", so the
            // check below would notice a value taken despite the cancel.
            QTest::keyClicks(form.aText, QStringLiteral(" nowa"));
            if (escape) QTest::keyClick(form.aText, Qt::Key_Escape);
            else QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        }));
        EXPECT_EQ(dialog.UpperText, "Lirna");
        EXPECT_FALSE(dialog.UpperTextChanged);
    }
}

TEST_F(StringDialog, WithoutItsOwnEditorNothingIsShown)
{
    TWPStringDlg dialog;
    ed_->setFocus();
    // Called without RunModal, as no form is expected: focus in some editor does not stand in for
    // SetEditBox, and Execute has to return by itself.
    EXPECT_FALSE(dialog.Execute());
}

}  // namespace
}  // namespace ov
