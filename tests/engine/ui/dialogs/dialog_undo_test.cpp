// Each formatting dialog's change to a real editor as one undo step: text is typed, the dialog
// changes the document, one undo takes the change back and keeps the typing, one redo brings it
// back, and the document is marked changed throughout. A change that records no step leaves no
// older step to be undone in its place.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/editor/value_edit.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "engine/model/undo_stack.h"
#include "engine/ui/bullet_dialog.h"
#include "engine/ui/dialog_undo.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/page_prop_dlg.h"
#include "engine/ui/paragraph_border_dlg.h"
#include "engine/ui/paragraph_prop_dlg.h"
#include "engine/ui/style_dlg.h"
#include "engine/ui/tab_dialog.h"
#include "engine/ui/table_dlg.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "tests/engine/editor/print_test_support.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"

namespace ov {
namespace {

// Plain Latin letters, so the same constant serves as key strokes and as UTF-8 text to search for.
constexpr const char* kTyped = " Dopisane";

// Acts on the form of class Form that a click inside another form opens; act closes it.
template <class Form>
void ActOnInnerForm(const std::function<void(Form&)>& act, int triesLeft = 200)
{
    // Looks every 10 ms, at most 201 times with the default, so about two seconds. Until the inner
    // form opens, the active modal window is the outer one; the cast to Form fails on it and the
    // search goes on instead of acting on the wrong form.
    QTimer::singleShot(10, [act, triesLeft] {
        if (auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget()); form && form->isVisible()) {
            QApplication::setActiveWindow(form);
            form->activateWindow();
            act(*form);
            // A failed assertion leaves act early with the form still open; without this the click
            // that opened it would never return.
            if (form->isVisible()) form->reject();
            return;
        }
        if (triesLeft > 0) ActOnInnerForm<Form>(act, triesLeft - 1);
        else ADD_FAILURE() << "the inner form was not shown";
    });
}

// Types over the whole size in the combo's edit line. Key strokes are used instead of setting the
// text, so the form gets the same edit signals as from a user.
void TypeStyleSize(TWPOneStyleDefinition& f, const char* size)
{
    QLineEdit* line = f.SizeCombo->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, QString::fromLatin1(size));
}

// Finds the paragraph anew by its first words on each call, so no pointer is held across an undo
// or redo. "missing" means no such paragraph, while "none" means the paragraph has no value of its
// own.
std::string ParAttr(TWPCustomRichText& ed, const char* start, int32_t id)
{
    TParagraph* par = test::FindPar(ed, start);
    return par ? test::OwnAttr(par, id) : "missing";
}

// Reads the size set in the style itself. A style that is not found also gives "none", so a wrong
// name would read the same before and after and fail the check that the dialog changed something.
std::string StyleSize(TWPCustomRtfEdit& ed, const char* name)
{
    TWPRTFStyleElement* style = ed.RTFData()->Props()->ParStyles().FindStyleByName(name);
    int32_t size = 0;
    return style && style->TextStyle().GetOwnAttr(WPAT::CharFontSize, size) ? std::to_string(size) : "none";
}

// Counts the table paragraphs of the body in tree order; each comparison adds 1 or 0.
int32_t TableCount(TWPCustomRtfEdit& ed)
{
    int32_t tables = 0;
    for (TParagraph* p = ed.BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        tables += p->ParagraphType() == wpptTable;
    return tables;
}

// One row of the undo test. The format text is taken before the dialog, after it, after the undo
// and after the redo, so it has to name everything the dialog changes: a part left out would not
// be checked.
struct UndoCase {
    const char* name;
    const char* fixture;  // in tests/data/ui
    const char* typeAt;  // the paragraph at whose end the text is typed
    // Opens the dialog on the editor, changes the document through it and confirms.
    std::function<bool(TWPRichText& ed)> run;
    // The format the dialog changes, as text.
    std::function<std::string(TWPRichText& ed)> format;
};

class DialogUndo : public ::testing::Test {
protected:
    // Gives each case a new editor with its own document, so no undo step passes from one case to
    // the next.
    std::unique_ptr<TWPRichText> Open(const UndoCase& c)
    {
        auto ed = test::UndoableRichText(700, 500);
        EXPECT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/ui/" + c.fixture));
        test::Settle();
        return ed;
    }

    // Types at the end of the paragraph as the keyboard does.
    static void TypeAtEnd(TWPRichText& ed, const char* start)
    {
        // The assertion below leaves only this helper, not the test that called it, so callers
        // check for themselves that the text arrived.
        TParagraph* par = test::FindPar(ed, start);
        ASSERT_NE(par, nullptr) << start;
        test::MoveTo(ed, start, par->CharCount());
        QTest::keyClicks(&ed, QString::fromLatin1(kTyped));
        test::Settle();
    }

    // Looks for the typed text anywhere in the paragraph and answers false if the paragraph itself
    // is gone.
    static bool HasTyped(TWPRichText& ed, const char* start)
    {
        TParagraph* par = test::FindPar(ed, start);
        return par && Utf16ToUtf8(par->Text()).find(kTyped) != std::string::npos;
    }

    // Members are destroyed in reverse order, so each override ends before the fake it points to,
    // and the Polish texts go last. An editor held by a test body is gone before any of them.
    test::PolishTexts polish_;
    TFakePrinterService printer_;
    test::PrinterOverride printerOverride_ {&printer_};
    TFakeCommonDialogs dialogs_;
    TDialogsOverride dialogsOverride_ {dialogs_};
};

TEST_F(DialogUndo, EachDialogsChangeIsOneStepThatKeepsTheTypingBeforeIt)
{
    const UndoCase cases[] = {
        {"paragraph", "dialogs/dialogs.rtf", "Wyjustowany",
         [](TWPRichText& ed) {
             // Selecting everything makes the change span several paragraphs; the format text
             // reads two of them, so a single undo has to restore both.
             ed.SelectAll();
             TWPParagraphPropDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPParagraphProp>([&] { return dialog.Execute(); }, [](TWPParagraphProp& f) {
                 test::TypeInto(f.SpacingAfter, QStringLiteral("2"));
                 QTest::mouseClick(f.ButOK, Qt::LeftButton);
             });
         },
         [](TWPRichText& ed) {
             return ParAttr(ed, "Wyjustowany", WPAT::SpaceAfter) + " " + ParAttr(ed, "Ramka", WPAT::SpaceAfter);
         }},
        {"page setup", "dialogs/dialogs.rtf", "Wyjustowany",
         [](TWPRichText& ed) {
             TWPPagePropDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPPageProp>([&] { return dialog.Execute(); }, [](TWPPageProp& f) {
                 // Two margins are changed under one OK and both appear in the format text, so an
                 // undo that restored only one would fail.
                 test::TypeInto(f.ML, QStringLiteral("3"));
                 test::TypeInto(f.MT, QStringLiteral("4"));
                 QTest::mouseClick(f.btnOK, Qt::LeftButton);
             });
         },
         [](TWPRichText& ed) {
             return std::to_string(ed.Header().LeftMargin()) + " " + std::to_string(ed.Header().TopMargin());
         }},
        {"tab stops", "dialogs/dialogs.rtf", "Wyjustowany",
         [](TWPRichText& ed) {
             TWPTabDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPTabDialog>([&] { return dialog.Execute(); }, [](TWPTabDialog& f) {
                 // The row changes two kinds of data: a tab stop in the paragraph and the default
                 // tab distance in the document's header data. One step has to cover both.
                 f.veInsertTab->SetUnitType(euTwips);
                 f.veInsertTab->SetValue(6000);
                 QTest::mouseClick(f.btnInsert, Qt::LeftButton);
                 test::TypeInto(f.veTabDefault, QStringLiteral("2"));
                 QTest::mouseClick(f.btnOk, Qt::LeftButton);
             });
         },
         [](TWPRichText& ed) {
             TParagraph* par = test::FindPar(ed, "Wyjustowany");
             // A paragraph that is not found gives -1, which cannot be confused with a paragraph
             // without tab stops.
             return std::to_string(par ? par->TabCount() : -1) + " " + std::to_string(ed.Header().DefaultTabstop());
         }},
        {"bullets and numbering", "dialogs/dialogs.rtf", "Wyjustowany",
         [](TWPRichText& ed) {
             TWPBulletDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPBulletDialog>([&] { return dialog.Execute(); }, [](TWPBulletDialog& f) {
                 // Index 1 is the second number tile. OK applies it, and the row then compares the
                 // paragraph's own NumberStyle.
                 QTest::mouseClick(f.TilesOf(f.Numbers).at(1), Qt::LeftButton);
                 QTest::mouseClick(f.btnOk, Qt::LeftButton);
             });
         },
         [](TWPRichText& ed) { return ParAttr(ed, "Wyjustowany", WPAT::NumberStyle); }},
        {"borders", "dialogs/dialogs.rtf", "Wyjustowany",
         [](TWPRichText& ed) {
             TWPParagraphBorderDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPParagraphBord>([&] { return dialog.Execute(); }, [](TWPParagraphBord& f) {
                 QTest::mouseClick(f.cbxAll, Qt::LeftButton);
                 QTest::mouseClick(f.btnOk, Qt::LeftButton);
             });
         },
         [](TWPRichText& ed) { return ParAttr(ed, "Wyjustowany", WPAT::BorderFlags); }},
        {"table", "dialogs/dialogs.rtf", "Wyjustowany",
         [](TWPRichText& ed) {
             TWPTableDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPTableDialog>([&] { return dialog.Execute(); }, [](TWPTableDialog& f) {
                 // The width only gives the form something to insert with; the row compares the
                 // number of tables, so the undo has to remove the whole table and the redo has to
                 // bring it back.
                 test::TypeInto(f.seWidth, QStringLiteral("50"));
                 QTest::mouseClick(f.btnOk, Qt::LeftButton);
             });
         },
         [](TWPRichText& ed) { return std::to_string(TableCount(ed)); }},
        {"paragraph style", "styles/styles.rtf", "Drugi akapit",
         [](TWPRichText& ed) {
             TWPOneStyleDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPOneStyleDefinition>([&] { return dialog.Execute(); },
                                                          [](TWPOneStyleDefinition& f) {
                                                              // No style is picked in the form. The caret is still
                                                              // where TypeAtEnd left it, in "Drugi akapit", and
                                                              // the row expects the size of kBody to change.
                                                              TypeStyleSize(f, "13");
                                                              QTest::mouseClick(f.btnOk, Qt::LeftButton);
                                                          });
         },
         [](TWPRichText& ed) { return StyleSize(ed, test::kBody); }},
        {"style sheet", "styles/styles.rtf", "Drugi akapit",
         [](TWPRichText& ed) {
             TWPStyleDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPStyleDefinition>([&] { return dialog.Execute(); }, [](TWPStyleDefinition& f) {
                 // A failure here leaves only this lambda; RunModal then rejects the form, so
                 // Execute still returns.
                 ASSERT_TRUE(f.SelectStyle(test::kSubtitle));
                 // Must be queued before the click on btnChangeStyle, because that click does not
                 // return until the inner form has closed.
                 ActOnInnerForm<TWPOneStyleDefinition>([](TWPOneStyleDefinition& one) {
                     TypeStyleSize(one, "21");
                     QTest::mouseClick(one.btnOk, Qt::LeftButton);
                 });
                 QTest::mouseClick(f.btnChangeStyle, Qt::LeftButton);
                 // The inner form is closed by now. Its OK and this one together have to make a
                 // single undo step.
                 QTest::mouseClick(f.btnOk, Qt::LeftButton);
             });
         },
         [](TWPRichText& ed) { return StyleSize(ed, test::kSubtitle); }},
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TWPRichText> ed = Open(c);
        TypeAtEnd(*ed, c.typeAt);
        // Without this check a failed typing step would make the later "typing is kept" checks say
        // nothing about the dialog.
        ASSERT_TRUE(HasTyped(*ed, c.typeAt));
        const std::string before = c.format(*ed);
        // Typing has marked the document already; clearing the flag makes the check after the
        // dialog show what the dialog did.
        ed->SetModified(false);

        EXPECT_TRUE(c.run(*ed));
        test::Settle();
        const std::string after = c.format(*ed);
        // The dialog must really have changed the format, otherwise comparing with before after
        // the undo would prove nothing.
        EXPECT_NE(after, before);
        EXPECT_TRUE(ed->GetModified());

        // Cleared again so that the undo itself has to set the flag: going back to the earlier
        // format still counts as a change. The same is done before the redo.
        ed->SetModified(false);
        // Exactly one undo. If the dialog had recorded two steps, the format would not be back to
        // before; if it had recorded none, the typing would go instead.
        ASSERT_TRUE(ed->Undo());
        test::Settle();
        EXPECT_EQ(c.format(*ed), before);
        EXPECT_TRUE(HasTyped(*ed, c.typeAt)) << "the undo took back the typing";
        EXPECT_TRUE(ed->GetModified());

        ed->SetModified(false);
        ASSERT_TRUE(ed->Redo());
        test::Settle();
        // The redo must give the same text as right after the dialog, with every part of the
        // change back together.
        EXPECT_EQ(c.format(*ed), after);
        EXPECT_TRUE(HasTyped(*ed, c.typeAt));
        EXPECT_TRUE(ed->GetModified());
    }
}

// OK in a dialog without a change records no step: the first undo takes back the typing
// before it, as it would had the dialog not been opened.
TEST_F(DialogUndo, OkWithoutAChangeRecordsNoStep)
{
    // Needs no format function: the step count and the typed text tell whether the dialog left a
    // trace.
    struct TUnchangedCase {
        const char* name;
        const char* fixture;
        std::function<bool(TWPRichText& ed)> run;
    };
    const TUnchangedCase cases[] = {
        {"paragraph", "dialogs/dialogs.rtf",
         [](TWPRichText& ed) {
             TWPParagraphPropDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPParagraphProp>([&] { return dialog.Execute(); },
                                                     [](TWPParagraphProp& f) { QTest::mouseClick(f.ButOK, Qt::LeftButton); });
         }},
        {"page setup", "dialogs/dialogs.rtf",
         [](TWPRichText& ed) {
             TWPPagePropDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPPageProp>([&] { return dialog.Execute(); },
                                                [](TWPPageProp& f) { QTest::mouseClick(f.btnOK, Qt::LeftButton); });
         }},
        {"tab stops", "dialogs/dialogs.rtf",
         [](TWPRichText& ed) {
             TWPTabDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPTabDialog>([&] { return dialog.Execute(); },
                                                 [](TWPTabDialog& f) { QTest::mouseClick(f.btnOk, Qt::LeftButton); });
         }},
        {"borders", "dialogs/dialogs.rtf",
         [](TWPRichText& ed) {
             TWPParagraphBorderDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPParagraphBord>(
                 [&] { return dialog.Execute(); },
                 [](TWPParagraphBord& f) { QTest::mouseClick(f.btnOk, Qt::LeftButton); });
         }},
        {"paragraph style", "styles/styles.rtf",
         [](TWPRichText& ed) {
             TWPOneStyleDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPOneStyleDefinition>(
                 [&] { return dialog.Execute(); },
                 [](TWPOneStyleDefinition& f) { QTest::mouseClick(f.btnOk, Qt::LeftButton); });
         }},
        {"style sheet", "styles/styles.rtf",
         [](TWPRichText& ed) {
             TWPStyleDlg dialog;
             dialog.SetEditBox(&ed);
             return test::RunModal<TWPStyleDefinition>([&] { return dialog.Execute(); },
                                                       [](TWPStyleDefinition& f) { QTest::mouseClick(f.btnOk, Qt::LeftButton); });
         }},
    };
    for (const TUnchangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = test::UndoableRichText(700, 500);
        ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/ui/" + c.fixture));
        test::Settle();
        TParagraph* first = ed->BodyText()->PeekFirstPar();
        ASSERT_NE(first, nullptr);
        ed->TextCursor().MoveToParagraph(first, first->CharCount());
        // A copy of the text before typing, to compare with once the paragraph has changed.
        const std::u16string text(first->Text());
        QTest::keyClicks(ed.get(), QString::fromLatin1(kTyped));
        test::Settle();
        ASSERT_EQ(first->Text(), text + Utf8ToUtf16(kTyped));
        // Taken after the typing, so however many steps the keys made, the dialog must add none.
        const int32_t steps = ed->RTFData()->GetUndoStack().StepCount();

        // What Execute returns is not compared; only the history matters here.
        c.run(*ed);
        test::Settle();
        EXPECT_EQ(ed->RTFData()->GetUndoStack().StepCount(), steps);
        ASSERT_TRUE(ed->Undo());
        test::Settle();
        // The paragraph is fetched again after the undo. The search is for the whole word, so the
        // check also passes if the undo takes back only part of the typing.
        EXPECT_EQ(Utf16ToUtf8(ed->BodyText()->PeekFirstPar()->Text()).find("Dopisane"), std::string::npos)
            << "the first undo took back nothing the user sees";
    }
}

// In the header the same: the paragraph dialog's spacing goes, the header's typing stays.
TEST_F(DialogUndo, InTheHeaderTheUndoTakesBackTheSpacingNotTheTyping)
{
    auto ed = test::UndoableRichText(700, 500);
    ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/lirna/letter.rtf"));
    test::Settle();
    // Moves the work into the header; the check on the active block makes sure the keys below do
    // not land in the body.
    ed->SetWorkOnText(wpIsHeader);
    TWPRTFDataBlock* header = ed->TextCursor().GetActiveBlock();
    ASSERT_TRUE(header && header->Kind() == wpIsHeader);
    TParagraph* par = header->PeekFirstPar();
    ASSERT_NE(par, nullptr);
    const std::u16string text(par->Text());
    ed->TextCursor().MoveToParagraph(par, par->CharCount());
    QTest::keyClicks(ed.get(), QString::fromLatin1(kTyped));
    test::Settle();
    ASSERT_EQ(par->Text(), text + Utf8ToUtf16(kTyped));
    // This may be "none". The undo then has to remove the paragraph's own value again, and a
    // leftover 0 would not match.
    const std::string before = test::OwnAttr(par, WPAT::SpaceAfter);

    TWPParagraphPropDlg dialog;
    dialog.SetEditBox(ed.get());
    EXPECT_TRUE(test::RunModal<TWPParagraphProp>([&] { return dialog.Execute(); }, [](TWPParagraphProp& f) {
        test::TypeInto(f.SpacingAfter, QStringLiteral("2"));
        QTest::mouseClick(f.ButOK, Qt::LeftButton);
    }));
    // The first paragraph is fetched from the header block again after the dialog, and once more
    // after the undo, so the test does not rely on the old paragraph object surviving either.
    par = header->PeekFirstPar();
    EXPECT_NE(test::OwnAttr(par, WPAT::SpaceAfter), before);

    ASSERT_TRUE(ed->Undo());
    par = header->PeekFirstPar();
    EXPECT_EQ(test::OwnAttr(par, WPAT::SpaceAfter), before);
    // Compares the whole text, so both a lost letter and an extra one would show.
    EXPECT_EQ(par->Text(), text + Utf8ToUtf16(kTyped)) << "the undo took back the header's typing";
}

// A dialog's change that records no step: the typing before it is no longer undone in its
// place, while a dialog that changes nothing leaves the history as it was.
TEST_F(DialogUndo, AChangeThatRecordsNoStepLeavesNoOlderStepToUndoInItsPlace)
{
    // Only the fixture and the paragraph are used, by Open and TypeAtEnd. The two functions are
    // empty and must not be called.
    const UndoCase c {"", "dialogs/dialogs.rtf", "Wyjustowany", nullptr, nullptr};
    std::unique_ptr<TWPRichText> ed = Open(c);
    TypeAtEnd(*ed, c.typeAt);
    ASSERT_TRUE(ed->CanUndo());

    // A fence is made before the dialog's change and told afterwards, through Closed, whether the
    // document changed. Here nothing did, so the typing can still be undone.
    TWPDialogUndoFence unchanged(ed.get());
    unchanged.Closed(false);
    EXPECT_TRUE(ed->CanUndo());

    TWPDialogUndoFence recorded(ed.get());
    {
        // The inner block ends the TWPDialogChange before Closed is called, so the step is
        // complete when the fence looks at the history.
        TWPDialogChange change(*ed);
        ed->SetParAttr(WPAT::SpaceAfter, 500);
    }
    recorded.Closed(true);
    EXPECT_TRUE(ed->CanUndo());

    TWPDialogUndoFence unrecorded(ed.get());
    // Set straight on the paragraph, outside any TWPDialogChange, so no step is recorded.
    // Closed(true) must then leave nothing to undo, although the typing and the spacing step were
    // there a moment ago.
    test::FindPar(*ed, "Ramka")->SetAttr(WPAT::SpaceBefore, 300);
    unrecorded.Closed(true);
    EXPECT_FALSE(ed->CanUndo());
    EXPECT_FALSE(ed->Undo());
    // Dropping the history must not touch the document: the typed text and the spacing of 500 set
    // above are both still there.
    EXPECT_TRUE(HasTyped(*ed, c.typeAt));
    EXPECT_EQ(ParAttr(*ed, "Wyjustowany", WPAT::SpaceAfter), "500");
}

}  // namespace
}  // namespace ov
