// The one-style dialog on a real editor holding the styles fixture, with the shipped Polish texts:
// what it shows for a style, values set through its controls and confirmed (in the style sheet and
// after an RTF round trip), Cancel, Escape, Enter, accelerators, the overwrite rule in both modes,
// new styles, the size box's filter, the "&Format" menu on the sample and the colour entries.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/editor/localization_interface.h"
#include "engine/editor/par_style_collection.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/paragraph_prop_dlg.h"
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


// Runs the one-style form against a real document and checks what it does to the style sheet. A
// test names the style in dialog_, calls Run with a callback that works the controls and closes
// the form, then reads the style back through Style, Attr or NamesLike. Changes are followed
// through three stages: the form's sample while it is open, the editor's styles after OK, and a
// second editor loaded from the saved RTF. Other tests edit a style collection instead of an
// editor, replace the dialog behind a format entry, or check colour texts and drawing without a
// form.
class OneStyleDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed_ = test::ShownRichText(700, 500);
        ASSERT_TRUE(ed_->LoadFromFile(test::StylesData("styles.rtf")));
        test::Settle();
        // Loading must not count as a change, since the tests read the flag to learn whether the
        // dialog wrote into the document.
        ed_->SetModified(false);
        dialog_.SetEditBox(ed_.get());
    }

    // The reference points into the given editor's own data, so it is good only as long as that
    // editor lives.
    TWPRTFStyleCollection& Sheet(TWPCustomRtfEdit& ed) { return ed.RTFData()->Props()->ParStyles(); }
    // Gives null when the sheet has no style of that name, which the renaming test uses to show
    // that the old name is gone.
    TWPRTFStyleElement* Style(TWPCustomRtfEdit& ed, const char* name) { return Sheet(ed).FindStyleByName(name); }
    // Reads only what the style sets itself, not what it takes over from the style it is based on.
    // The result is -1 both for an attribute that is not set and for a missing style; the latter
    // also fails the test.
    int32_t Attr(TWPCustomRtfEdit& ed, const char* style, int32_t id)
    {
        TWPRTFStyleElement* s = Style(ed, style);
        EXPECT_NE(s, nullptr) << style;
        int32_t value = -1;
        return s && s->TextStyle().GetOwnAttr(id, value) ? value : -1;
    }
    // Counts the styles whose name matches without regard to case, so "Podtytuł" and "PODTYTUŁ"
    // would count as two of one name. A result of 1 shows that saving did not add a double.
    int NamesLike(TWPCustomRtfEdit& ed, const char* name)
    {
        int count = 0;
        // The names are UTF-8, so they are compared as QString, which can fold letters such as
        // "Ł". Each comparison adds 0 or 1.
        for (int32_t i = 0; i < Sheet(ed).Count(); ++i)
            count += QString::fromStdString(Sheet(ed).GetItem(i)->Name()).compare(QString::fromUtf8(name),
                                                                                  Qt::CaseInsensitive) == 0;
        return count;
    }
    // Saves the document as RTF and loads it into a new editor, which the caller owns. What is
    // found there has survived the file format and not just the model.
    std::unique_ptr<TWPRichText> Reloaded()
    {
        auto copy = test::ShownRichText(700, 500);
        EXPECT_TRUE(copy->LoadFromString(ed_->SaveToString("RTF"), "RTF"));
        return copy;
    }
    // Returns what Execute returned. The callback runs while the form is open and has to close it,
    // or Execute would not come back.
    bool Run(const std::function<void(TWPOneStyleDefinition&)>& act)
    {
        return test::RunModal<TWPOneStyleDefinition>([&] { return dialog_.Execute(); }, act);
    }

    // Declared first, so the Polish texts are in place before the dialog object is built and
    // before SetUp creates the editor, and they go away last.
    test::PolishTexts polish_;
    std::unique_ptr<TWPRichText> ed_;
    // Declared after ed_ so that it is destroyed before the editor it was given.
    TWPOneStyleDlg dialog_;
};

// Chooses the entry of that text with the keyboard, as a person does in a closed list.
void ChooseEntry(QComboBox* list, const QString& text)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    // Home starts at the first entry, so Down alone can reach the rest; the entry at index 3 takes
    // three presses. The bound on the count ends the loop for a text the list does not hold, and
    // the check below then fails instead of the test hanging.
    for (int i = 0; i < list->count() && list->currentText() != text; ++i) QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), text);
}

// Types the name over the field's text; letters beyond ASCII arrive as the keyboard sends them,
// as text without a key code.
void TypeName(QLineEdit* edit, const char* name)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : QString::fromUtf8(name)) {
        // In "Podtytuł" the first seven letters go through keyClicks and only the last, "ł", is
        // sent as an event of its own.
        if (c.unicode() < 128) {
            QTest::keyClicks(edit, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack.
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    // Shows that the field took the name as typed, so a later failure is not due to the typing.
    EXPECT_EQ(edit->text(), QString::fromUtf8(name));
}

TEST_F(OneStyleDialog, ShowsTheStyleUnderThePolishCaptionAndCancelChangesNothing)
{
    const auto oracle = test::StylesOracle();
    dialog_.StyleName = kSubtitle;
    // The whole document is kept as text, so a change to any saved part would show after Cancel,
    // not only one to the edited style.
    const std::string before = ed_->SaveToString("RTF");
    EXPECT_FALSE(Run([&](TWPOneStyleDefinition& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Modyfikacja stylów"));
        EXPECT_EQ(f.NameEdit->text(), QString::fromUtf8(kSubtitle));
        EXPECT_EQ(f.BasedOnSel->currentText().toStdString(), oracle.find("Podtytuł.based_on")->second);
        EXPECT_EQ(f.NextSel->currentText().toStdString(), oracle.find("Podtytuł.next")->second);
        // The attribute holds hundredths of a point while the box shows points: 12 in the box
        // stands for 1200 in the model.
        EXPECT_EQ(f.SizeCombo->currentText().toInt() * 100, test::OracleInt(oracle, "Podtytuł.size"));
        EXPECT_EQ(f.ItalicCheck->checkState(), Qt::Checked);
        EXPECT_EQ(f.BoldCheck->checkState(), Qt::Unchecked);
        EXPECT_EQ(f.FontColor->currentText(), QString::fromUtf8("Niebieski"));  // #0000ff
        // Every colour by its Polish name, none by its name in the style files.
        for (QComboBox* list : {f.FontColor, f.BKColor})
            for (int i = 0; i < list->count(); ++i)
                EXPECT_FALSE(list->itemText(i).startsWith(QLatin1String("cl"))) << list->itemText(i).toStdString();
        // No entry is chosen because the style sets no background colour of its own.
        EXPECT_EQ(f.BKColor->currentIndex(), -1);
        // The file's outline level arrives as the style's outline level.
        EXPECT_EQ(f.LevelSel->currentText().toStdString(), oracle.find("Podtytuł.outline_level")->second);
        EXPECT_TRUE(f.IsOutline->isChecked());
        EXPECT_TRUE(f.btnOk->isEnabled());
        EXPECT_FALSE(f.TemplateWP->isEnabled());
        test::Shot(f, "one_style_dialog");
        // A change on the sample, then Cancel.
        ChooseEntry(f.FontColor, QString::fromUtf8("Czerwony"));
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(ed_->SaveToString("RTF"), before);
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(OneStyleDialog, ValuesSetThroughTheControlsAreSavedIntoTheDocumentsStyle)
{
    dialog_.StyleName = kSubtitle;
    EXPECT_TRUE(Run([](TWPOneStyleDefinition& f) {
        QLineEdit* size = f.SizeCombo->lineEdit();
        size->setFocus();
        size->selectAll();
        // Typed with the decimal comma; 16,5 points have to arrive as 1650.
        QTest::keyClicks(size, QStringLiteral("16,5"));
        // This style starts with the box off, so one click turns it on.
        QTest::mouseClick(f.BoldCheck, Qt::LeftButton);
        // Italic goes from on to grey (not set) with one click of a three-state box.
        QTest::mouseClick(f.ItalicCheck, Qt::LeftButton);
        EXPECT_EQ(f.BoldCheck->checkState(), Qt::Checked);
        EXPECT_EQ(f.ItalicCheck->checkState(), Qt::PartiallyChecked);
        ChooseEntry(f.FontColor, QString::fromUtf8("Czerwony"));
        ChooseEntry(f.BKColor, QString::fromUtf8("Żółty"));
        ChooseEntry(f.LevelSel, QStringLiteral("3"));
        ChooseEntry(f.NextSel, QString::fromUtf8(kMinor));
        // The sample shows each change at once.
        int32_t value = 0;
        EXPECT_TRUE(f.Sample()->GetOwnAttr(WPAT::CharFontSize, value));
        EXPECT_EQ(value, 1650);
        test::Shot(f, "one_style_dialog_changed");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_TRUE(ed_->GetModified());
    // For the check script: LibreOffice reads what was saved.
    std::ofstream(test::TestOutputFolder() + "/one_style_dialog.rtf", std::ios::binary) << ed_->SaveToString("RTF");
    // The same checks run on the live document and on its reloaded copy. The copy is handed over
    // as a raw pointer by release and taken into ownership again on the next line.
    for (TWPRichText* ed : {ed_.get(), Reloaded().release()}) {
        // Stays null for the fixture's editor, which ed_ already owns; a second owner would delete
        // it twice. The null also tells the trace below which round is running.
        std::unique_ptr<TWPRichText> owned(ed == ed_.get() ? nullptr : ed);
        SCOPED_TRACE(owned ? "after RTF" : "in the model");
        TWPRTFStyleElement* s = Style(*ed, kSubtitle);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Attr(*ed, kSubtitle, WPAT::CharFontSize), 1650);
        EXPECT_EQ(s->TextStyle().GetCharStyleState(1), tsTRUE);
        // State 1 is what the bold box sets and state 2 what the italic box sets. Italic was left
        // grey, so anything but tsTRUE is accepted.
        EXPECT_EQ(s->TextStyle().GetCharStyleState(2) == tsTRUE, false);
        EXPECT_EQ(s->TextStyle().GetColorAttr(WPAT::CharColor), RGB(255, 0, 0));
        EXPECT_EQ(s->TextStyle().GetColorAttr(WPAT::CharBGColor), RGB(255, 255, 0));
        EXPECT_EQ(Attr(*ed, kSubtitle, WPAT::NumberLevel), 3);
        EXPECT_EQ(s->GetNextStyleName(), kMinor);
        std::string base;
        s->TextStyle().GetStyleName(base);
        // The base style was not touched in the form and must come through unchanged beside the
        // new next style.
        EXPECT_EQ(base, kHeading);
        // Saving under the old name has to update the style in place, not add another.
        EXPECT_EQ(NamesLike(*ed, kSubtitle), 1);
    }
}

TEST_F(OneStyleDialog, EscapeCancelsAndEnterSavesUnchangedWithoutAsking)
{
    TFakeCommonDialogs dialogs;  // no answers: any question fails the test
    const TDialogsOverride installed(dialogs);
    dialog_.StyleName = kBody;
    EXPECT_FALSE(Run([](TWPOneStyleDefinition& f) {
        ChooseEntry(f.FontColor, QString::fromUtf8("Czerwony"));
        QTest::keyClick(&f, Qt::Key_Escape);
    }));
    // Checked between the two runs, since the Enter run below raises the flag even without an
    // edit.
    EXPECT_FALSE(ed_->GetModified());
    // Taken before the second run, to show that confirming an untouched form neither alters the
    // size nor adds a style.
    const int32_t size = Attr(*ed_, kBody, WPAT::CharFontSize);
    const int32_t count = Sheet(*ed_).Count();
    // True here means that the form was confirmed, not that something in it changed.
    EXPECT_TRUE(Run([](TWPOneStyleDefinition& f) {
        f.NameEdit->setFocus();
        QTest::keyClick(f.NameEdit, Qt::Key_Return);
    }));
    EXPECT_TRUE(dialogs.Questions().empty());
    EXPECT_EQ(Attr(*ed_, kBody, WPAT::CharFontSize), size);
    EXPECT_EQ(Sheet(*ed_).Count(), count);
    // SavedName gives the name the style was written under, here the one it already had.
    EXPECT_EQ(dialog_.SavedName, kBody);
    // A run that wrote into the document leaves it modified.
    EXPECT_TRUE(ed_->GetModified());
}

TEST_F(OneStyleDialog, AcceleratorsReachTheirFields)
{
    dialog_.StyleName = kBody;
    Run([](TWPOneStyleDefinition& f) {
        struct Case {
            const char* label;
            QWidget* field;
        };
        for (const Case& c : {Case{"labName", f.NameEdit}, Case{"labSize", f.SizeCombo}, Case{"labFont", f.FontCombo},
                              Case{"labBasedOn", f.BasedOnSel}}) {
            auto* label = test::Control<QLabel>(f, c.label);
            ASSERT_NE(label, nullptr);
            // The key is read from the label's text as shown, so the test follows the translated
            // accelerators instead of fixing letters of its own.
            const Qt::Key key = test::AcceleratorKey(label->text());
            ASSERT_NE(key, Qt::Key_unknown) << c.label;
            QTest::keyClick(&f, key, Qt::AltModifier);
            // In an editable combo box the focus may sit in the inner line edit, so a field also
            // counts as reached when the focused widget lies inside it.
            EXPECT_TRUE(c.field->hasFocus() || c.field->isAncestorOf(QApplication::focusWidget())) << c.label;
        }
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
}

TEST_F(OneStyleDialog, RenamingOntoAnotherStyleAsksAndYesWritesIntoIt)
{
    TFakeCommonDialogs dialogs;
    // Answers are used up in the order they are queued: No for the first OK, Yes for the second.
    // The count of two questions below confirms that both were asked.
    dialogs.AnswerMessage(TMsgResult::No);
    dialogs.AnswerMessage(TMsgResult::Yes);
    const TDialogsOverride installed(dialogs);
    const int32_t count = Sheet(*ed_).Count();
    // Noted before the run, because the overwritten style should end up with the size of the style
    // that was being edited.
    const int32_t minorSize = Attr(*ed_, kMinor, WPAT::CharFontSize);
    dialog_.StyleName = kMinor;
    int shown = 0;
    EXPECT_TRUE(Run([&](TWPOneStyleDefinition& f) {
        ++shown;
        TypeName(f.NameEdit, kSubtitle);
        ChooseEntry(f.FontColor, QString::fromUtf8("Morski"));
        // "No" shows the form again; the second OK is answered "Yes".
        QTimer::singleShot(0, [&f, &shown] {
            EXPECT_TRUE(f.isVisible());
            ++shown;
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        // Clicked only after the timer is set, because this click brings up the question and its
        // "No". The timer then fires from the event loop and presses OK again.
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    // Once for the callback and once for the timer, so the form really stayed open after "No".
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(dialogs.Questions().size(), 2u);
    EXPECT_EQ(dialogs.Questions()[0].Caption, "Możliwość nadpisania");
    EXPECT_EQ(dialogs.Questions()[0].Text, "Styl \"Podtytuł\" już istnieje. Czy kontynuować ?");
    EXPECT_EQ(dialogs.Questions()[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(dialogs.Questions()[0].Icon, TMsgIcon::Question);
    // The existing style took the edited values; the edited one kept its name and its own.
    EXPECT_EQ(Sheet(*ed_).Count(), count);
    EXPECT_EQ(NamesLike(*ed_, kSubtitle), 1);
    EXPECT_EQ(NamesLike(*ed_, kMinor), 1);
    EXPECT_EQ(Style(*ed_, kSubtitle)->TextStyle().GetColorAttr(WPAT::CharColor), RGB(0, 128, 128));
    EXPECT_EQ(Attr(*ed_, kSubtitle, WPAT::CharFontSize), minorSize);
    EXPECT_EQ(Style(*ed_, kMinor)->TextStyle().GetColorAttr(WPAT::CharColor), RGB(0, 128, 0));
    EXPECT_EQ(dialog_.SavedName, kSubtitle);
    EXPECT_TRUE(ed_->GetModified());
}

TEST_F(OneStyleDialog, RenamingToAFreeNameRenamesAndKeepsTheParagraphs)
{
    dialog_.StyleName = kMinor;
    EXPECT_TRUE(Run([](TWPOneStyleDefinition& f) {
        TypeName(f.NameEdit, "Punkt");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    // A rename and not a copy: the old name has to be gone from the sheet.
    EXPECT_EQ(Style(*ed_, kMinor), nullptr);
    ASSERT_NE(Style(*ed_, "Punkt"), nullptr);
    // "Punkt trzeci" is the text of a paragraph that had the old style, not a style name. The
    // paragraph must now report the new name, or renaming would have cut it off from its style.
    TParagraph* par = test::FindPar(*ed_, "Punkt trzeci");
    ASSERT_NE(par, nullptr);
    std::string name;
    par->GetStyleName(name);
    EXPECT_EQ(name, "Punkt");
    auto copy = Reloaded();
    EXPECT_NE(Style(*copy, "Punkt"), nullptr);
}

TEST_F(OneStyleDialog, NewStyleModeWaitsForANameAndAddsTheStyle)
{
    // The cursor is placed before the form opens, as the paragraph it stands in is the one that
    // receives the new style.
    test::MoveTo(*ed_, "Ostatni akapit");
    EXPECT_TRUE(test::RunModal<TWPOneStyleDefinition>([&] { return dialog_.ExecuteNewStyle(); },
                                                      [](TWPOneStyleDefinition& f) {
        // Compared with the string table and then with the literal text: the first ties the field
        // to meNewStyleName, the second shows that the Polish table is the one in use.
        EXPECT_EQ(f.NameEdit->text(), QString::fromStdString(VCLString(meNewStyleName)));
        EXPECT_EQ(f.NameEdit->text(), QString::fromUtf8("<Nowy styl>"));
        // Neither the placeholder nor a name of blanks is enough, so OK stays disabled until a
        // real name is typed.
        EXPECT_FALSE(f.btnOk->isEnabled());
        TypeName(f.NameEdit, "   ");
        EXPECT_FALSE(f.btnOk->isEnabled());
        TypeName(f.NameEdit, "Cytat");
        EXPECT_TRUE(f.btnOk->isEnabled());
        // A new style sets nothing: each box is grey, and clicks go off, on, grey.
        EXPECT_EQ(f.ItalicCheck->checkState(), Qt::PartiallyChecked);
        QTest::mouseClick(f.ItalicCheck, Qt::LeftButton);
        EXPECT_EQ(f.ItalicCheck->checkState(), Qt::Unchecked);
        QTest::mouseClick(f.ItalicCheck, Qt::LeftButton);
        EXPECT_EQ(f.ItalicCheck->checkState(), Qt::Checked);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    ASSERT_NE(Style(*ed_, "Cytat"), nullptr);
    // The last click left the box on, so the new style has to carry italic itself.
    EXPECT_EQ(Style(*ed_, "Cytat")->TextStyle().GetCharStyleState(2), tsTRUE);
    // The new style is applied where the cursor stands.
    std::string name;
    test::FindPar(*ed_, "Ostatni akapit")->GetStyleName(name);
    EXPECT_EQ(name, "Cytat");
    EXPECT_TRUE(ed_->GetModified());
}

TEST_F(OneStyleDialog, TheSizeBoxRefusesLetters)
{
    dialog_.StyleName = kBody;
    Run([](TWPOneStyleDefinition& f) {
        QLineEdit* size = f.SizeCombo->lineEdit();
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("1a2"));
        // The "a" is dropped while the digits around it stay, so "1a2" becomes 12 and the sample
        // gets 1200.
        EXPECT_EQ(size->text(), QStringLiteral("12"));
        int32_t value = 0;
        EXPECT_TRUE(f.Sample()->GetOwnAttr(WPAT::CharFontSize, value));
        EXPECT_EQ(value, 1200);
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
}

TEST_F(OneStyleDialog, DocumentModeWithoutAnEditorThrows)
{
    // A new object is needed, since dialog_ was given its editor in SetUp.
    TWPOneStyleDlg alone;
    try {
        alone.Execute();
        // Reached only when Execute returns; catching by hand lets the test compare the message
        // too.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Please assign EditBox");
    }
}

TEST_F(OneStyleDialog, CollectionModeEditsAndNeverDoublesAName)
{
    TWPStyleCollection collection;
    collection.LoadFromFile(test::StylesData("styles.css"));
    TStringList names;
    collection.GetStyleNames(names);
    // The classes of the CSS file, as the collection names them.
    ASSERT_NE(collection.FindStyle(".Podtytuł"), nullptr) << names.GetText();
    ASSERT_NE(collection.FindStyle(".Śródtytuł"), nullptr);
    const int32_t count = collection.StyleCount();
    // Giving the dialog a collection takes the editor away from it, as the next line checks, so
    // from here on Run edits the collection.
    dialog_.SetStyleCollection(&collection);
    EXPECT_EQ(dialog_.EditBox(), nullptr);
    // The dot is part of the name in the collection, so it is needed here and in the name typed
    // below.
    dialog_.StyleName = ".Śródtytuł";
    TFakeCommonDialogs dialogs;
    dialogs.AnswerMessage(TMsgResult::Yes);
    const TDialogsOverride installed(dialogs);
    EXPECT_TRUE(Run([](TWPOneStyleDefinition& f) {
        EXPECT_FALSE(f.BasedOnSel->isEditable());
        EXPECT_EQ(f.SizeCombo->currentText(), QStringLiteral("12"));
        TypeName(f.NameEdit, ".Podtytuł");
        // Grey (the file says nothing), off, on.
        QTest::mouseClick(f.UnderCheck, Qt::LeftButton);
        QTest::mouseClick(f.UnderCheck, Qt::LeftButton);
        EXPECT_EQ(f.UnderCheck->checkState(), Qt::Checked);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    // The count is unchanged and both names can still be found, so "Yes" wrote into the existing
    // style and neither renamed the edited one nor added a second.
    EXPECT_EQ(collection.StyleCount(), count);
    TWPParStyle* written = collection.FindStyle(".Podtytuł");
    ASSERT_NE(written, nullptr);
    EXPECT_NE(collection.FindStyle(".Śródtytuł"), nullptr);
    bool underlined = false;
    // The style keeps its values as lines of text, so the loop looks for one that is exactly the
    // entry the underline box writes.
    for (int32_t i = 0; i < written->Values().Count(); ++i) underlined = underlined || written->Values()[i] == "CharStyleON=4";
    EXPECT_TRUE(underlined) << written->Values().GetText();
    // The values of the edited style, under the other name.
    EXPECT_EQ(written->GetValue("CharColor"), "clGreen");
}

TEST_F(OneStyleDialog, TheFormatMenuOpensTheParagraphDialogOnTheSample)
{
    dialog_.StyleName = kBody;
    EXPECT_TRUE(Run([](TWPOneStyleDefinition& f) {
        // Menu entries are children of the form and are found by their object name, which does not
        // depend on the translated text.
        QAction* paragraph = f.findChild<QAction*>(QStringLiteral("Alignment1"));
        ASSERT_NE(paragraph, nullptr);
        EXPECT_TRUE(paragraph->isEnabled());
        // The menu pops up under the button; the entry is clicked in it, and the paragraph
        // dialog it opens is filled in.
        bool opened = false;
        // Set before the button is clicked, because the open menu may hold control until it
        // closes; by then it would be too late to click an entry.
        QTimer::singleShot(50, [paragraph, &opened] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // Arranged before the entry is clicked for the same reason: the paragraph dialog runs
            // modally inside that click and has to be filled in and closed from there.
            test::WhenModal([&opened](QWidget& shown) {
                auto* form = dynamic_cast<TWPParagraphProp*>(&shown);
                ASSERT_NE(form, nullptr);
                opened = true;
                test::TypeInto(form->LeftIndent, QStringLiteral("2"));
                QTest::mouseClick(form->ButOK, Qt::LeftButton);
            });
            // A real click at the middle of the entry's rectangle, so the entry must be visible
            // and reachable in the menu, not merely present.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paragraph).center());
        });
        QTest::mouseClick(f.ModifyEntry, Qt::LeftButton);
        // If the click returns at once, this wait of 100 ms leaves room for the 50 ms timer and
        // the dialog. The flag is a local taken by reference, so the timer has to fire before the
        // callback ends.
        QTest::qWait(100);
        EXPECT_TRUE(opened);
        int32_t left = 0;
        EXPECT_TRUE(f.Sample()->GetOwnAttr(WPAT::IndentLeft, left));
        // Only the sign is checked, which keeps the test free of the unit the dialog converts
        // from.
        EXPECT_GT(left, 0);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_GT(Attr(*ed_, kBody, WPAT::IndentLeft), 0);
    auto copy = Reloaded();
    // The copy must match the model exactly, so the indent may not be lost or rounded in the RTF.
    EXPECT_EQ(Attr(*copy, kBody, WPAT::IndentLeft), Attr(*ed_, kBody, WPAT::IndentLeft));
}

TEST_F(OneStyleDialog, TheFormatEntriesOpenTheBordersAndBulletsDialogsOnTheSample)
{
    dialog_.StyleName = kBody;
    for (const char* entry : {"Shading1", "Numbers1"}) {
        SCOPED_TRACE(entry);
        // Created anew for each entry; if no dialog opens it stays empty and the comparison after
        // the run fails.
        QString shown;
        Run([&](TWPOneStyleDefinition& f) {
            QAction* action = f.findChild<QAction*>(QString::fromLatin1(entry));
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isEnabled());
            // Arranged before the trigger, since the dialog is modal and has to be escaped while
            // trigger is still running.
            test::WhenModal([&](QWidget& form) {
                shown = form.objectName();
                QTest::keyClick(&form, Qt::Key_Escape);
            });
            action->trigger();
            QTest::mouseClick(f.btnCancel, Qt::LeftButton);
        });
        // The entry is compared as a string_view because comparing two char pointers would compare
        // addresses, not letters.
        EXPECT_EQ(shown, QString::fromLatin1(std::string_view(entry) == "Shading1" ? "WPParagraphBord" : "WPBulletDialog"));
    }
}

TEST_F(OneStyleDialog, FormatEntriesWithoutADialogAreDisabledAndASetDialogIsOpened)
{
    // A dialog set for the shading entry is what the entry opens; the sample is its editor.
    const TWPStyleFormatOpener built = StyleFormatDialog(sfBorders);
    TWPCustomRtfEdit* opened = nullptr;
    // The opener is set through a free function and not on dialog_, so it stays in force after
    // this test unless the last line puts the earlier one back.
    SetStyleFormatDialog(sfBorders, [&](TWPCustomRtfEdit& sample, QWidget&) {
        opened = &sample;
        // Written straight to the sample's paragraph, in place of a dialog. The same value has to
        // turn up in the style after OK, which shows that the sample is what gets saved.
        sample.ActiveParagraph()->SetAttr(WPAT::BorderFlags, 15);
    });
    dialog_.StyleName = kBody;
    EXPECT_TRUE(Run([](TWPOneStyleDefinition& f) {
        QAction* shading = f.findChild<QAction*>(QStringLiteral("Shading1"));
        ASSERT_NE(shading, nullptr);
        shading->trigger();
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    // Without an opener the entry has nothing to open, and the next run must show it disabled.
    SetStyleFormatDialog(sfBorders, nullptr);
    // Only tested for null: the sample belonged to the run that has ended, so the pointer must not
    // be followed any more.
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(Attr(*ed_, kBody, WPAT::BorderFlags), 15);
    Run([](TWPOneStyleDefinition& f) {
        EXPECT_FALSE(f.findChild<QAction*>(QStringLiteral("Shading1"))->isEnabled());
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
    // Restores the dialog that was set at the start, so that tests running later find the shading
    // entry working.
    SetStyleFormatDialog(sfBorders, built);
}

TEST(OneStyleColours, ListTextsAndEntriesDrawTheirColour)
{
    EXPECT_EQ(ColourListText(RGB(255, 0, 0)), "clRed");
    // A colour without a name of its own is written as "$" and eight hex digits, and the next line
    // reads the same text back to the same value.
    EXPECT_EQ(ColourListText(0x00123456), "$00123456");
    EXPECT_EQ(ColourFromListText("$00123456"), 0x00123456u);
    EXPECT_EQ(ColourFromListText("clNavy"), RGB(0, 0, 128));
    // One wrong digit makes the whole text invalid; the "12" before the "G" is not taken as a
    // colour.
    EXPECT_EQ(ColourFromListText("$12G"), std::nullopt);
    // Names count only in the form the list uses, with "cl" in front as in clNavy.
    EXPECT_EQ(ColourFromListText("red"), std::nullopt);

    TRecordingCanvas plain;
    TWPOneStyleDefinition::PaintColourEntry(plain, TRect{0, 0, 40, 16}, "clRed", false, false);
    const std::string log = plain.LogText();
    // The colour patch leaves a margin of 2 on every side: 0,0,40,16 becomes 2,2,38,14.
    EXPECT_NE(log.find("FillRect 2,2,38,14"), std::string::npos) << log;
    EXPECT_EQ(log.find("LineTo"), std::string::npos) << log;
    TRecordingCanvas none;
    TWPOneStyleDefinition::PaintColourEntry(none, TRect{0, 0, 40, 16}, "clNone", true, true);
    // clNone has no colour to show, so no patch may be filled.
    EXPECT_EQ(none.LogText().find("FillRect"), std::string::npos) << none.LogText();
    // The background list's two lines at a third and two thirds of the height.
    EXPECT_NE(none.LogText().find("LineTo 38,6"), std::string::npos) << none.LogText();
    // The inner box runs from 2 to 14 and is 12 high, so the thirds fall at 2 + 4 = 6 and 2 + 8 =
    // 10, and the lines end at its right edge, 38.
    EXPECT_NE(none.LogText().find("LineTo 38,10"), std::string::npos) << none.LogText();
}

}  // namespace
}  // namespace ov
