// The frame every formatting dialog runs in: the Execute steps with and without an editor, the
// modified flag after OK and after cancelling, Escape from inside a field, and the display unit
// that one form's fields share and that the next form takes up.
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "engine/editor/custom_attr_dlg.h"
#include "engine/editor/value_edit.h"
#include "engine/ui/dialog_execute.h"
#include "engine/ui/dialog_form.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"

namespace ov {
namespace {

// A form with two lengths and the usual buttons.
class ProbeForm : public TWPDialogForm {
public:
    // Both fields start at the same value, 1440, so a test that switches the unit can tell a
    // changed display from a changed measure. The object names are what test::Control looks the
    // widgets up by.
    explicit ProbeForm(TWPCustomAttrDlg* dialog) : TWPDialogForm(dialog, "WPProbeForm")
    {
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"LeftEdit", "RightEdit"}) {
            auto* field = new TWPValueEdit(this);
            field->setObjectName(QString::fromLatin1(name));
            field->SetValue(1440);
            layout->addWidget(field);
            AddMeasureField(field);
        }
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("OKBtn"));
        // Return sent to the form itself, not to a button, ends in a click on the default button;
        // the Enter test depends on this.
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("CancelBtn"));
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
};

// A minimal dialog around ProbeForm: made counts the forms built, and changeDocument plays the
// part of a form that has already altered the document before it closes.
class ProbeDlg : public TWPCustomAttrDlg {
public:
    bool Execute() override
    {
        TWPDialogSteps steps;
        steps.MakeForm = [this](TWPCustomRtfEdit*) {
            // Counted before the form is built, so made == 0 proves that Execute gave up without
            // asking for a form at all.
            ++made;
            auto form = std::make_unique<ProbeForm>(this);
            // Copied when the form is made, so a test must set changeDocument before it calls
            // Execute.
            form->DocumentChanged = changeDocument;
            return std::unique_ptr<TWPDialogForm>(std::move(form));
        };
        return ExecuteAttrDialog(*this, steps);
    }
    int made = 0;
    bool changeDocument = false;
};

TEST(DialogFrame, WithoutAnyEditorNothingIsShown)
{
    test::EnsureEditorStartup();
    // No SetEditBox call follows, so the test only means something if no current editor is left
    // over either.
    ASSERT_EQ(TWPCustomRtfEdit::CurrentEditor(), nullptr);
    ProbeDlg dialog;
    bool shown = false;
    dialog.OnShowDialog = [&](QWidget*) { shown = true; };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.made, 0);
    EXPECT_FALSE(shown);
}

TEST(DialogFrame, OnlyOkKeepsTheEditorMarkedModified)
{
    auto editor = test::ShownEditor(400, 300);
    struct Case {
        bool before;
        const char* button;  // nil: Escape in the first field
        bool changeDocument;
        bool result;
        bool after;
    };
    // Each row reads: modified before, button, form changed the document, Execute's result,
    // modified after. In the last row Escape makes Execute return false, yet the flag goes from
    // false to true because the form reports a changed document. In the third, Cancel leaves an
    // already set flag alone.
    const Case cases[] = {
        {false, "OKBtn", false, true, true},     {false, "CancelBtn", false, false, false},
        {true, "CancelBtn", false, false, true}, {false, nullptr, false, false, false},
        {false, nullptr, true, false, true},
    };
    for (const Case& c : cases) {
        editor->SetModified(c.before);
        ProbeDlg dialog;
        dialog.SetEditBox(editor.get());
        dialog.changeDocument = c.changeDocument;
        QString caption;
        // Queued before Execute, which does not return until the form closes; the timer fires
        // inside the form's own event loop.
        test::WhenModal([&](QWidget& form) {
            if (c.button) {
                QTest::mouseClick(test::Control<QPushButton>(form, c.button), Qt::LeftButton);
                return;
            }
            // Escape reaches the form even from inside a field that has the focus.
            QLineEdit* line = test::EditLine(test::Control<TWPValueEdit>(form, "LeftEdit"));
            line->setFocus();
            QTest::keyClick(line, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.Execute(), c.result) << c.button;
        EXPECT_EQ(editor->GetModified(), c.after) << c.button << " " << c.before;
    }
}

TEST(DialogFrame, EnterPressesTheDefaultButton)
{
    auto editor = test::ShownEditor(400, 300);
    editor->SetModified(false);
    ProbeDlg dialog;
    dialog.SetEditBox(editor.get());
    test::WhenModal([](QWidget& form) { QTest::keyClick(&form, Qt::Key_Return); });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(editor->GetModified());
}

TEST(DialogFrame, AReadOnlyEditorGetsNoForm)
{
    auto editor = test::ShownEditor(400, 300);
    // Set before Execute; made staying 0 below shows the refusal comes before any form is built.
    editor->SetReadonly(true);
    ProbeDlg dialog;
    dialog.SetEditBox(editor.get());
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.made, 0);
}

// The unit menu a right click on a field's text opens, and its entry of that caption.
void ChooseUnit(TWPValueEdit* field, const QString& caption)
{
    QLineEdit* line = test::EditLine(field);
    const QPoint at(10, 5);
    QTest::mousePress(line, Qt::RightButton, {}, at);
    // The simulated mouse press does not bring a context menu event with it, so one is built by
    // hand and sent to the line, with the same point in local and global coordinates.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, line->mapToGlobal(at));
    QApplication::sendEvent(line, &request);
    QTest::mouseRelease(line, Qt::RightButton, {}, at);
    QMenu* menu = field->UnitMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    // Reached only when no entry has the caption, since a match returns from the loop.
    ADD_FAILURE() << caption.toStdString();
}

TEST(DialogFrame, AUnitChosenInOneFieldIsTheUnitOfEveryFieldAndOfTheNextForm)
{
    auto editor = test::ShownEditor(400, 300);
    // The unit is global to the test program, so the test fixes its starting point here and puts
    // centimetres back at the end.
    SetGlobalValueUnit(euCm);
    ProbeDlg dialog;
    dialog.SetEditBox(editor.get());
    test::WhenModal([](QWidget& form) {
        auto* left = test::Control<TWPValueEdit>(form, "LeftEdit");
        auto* right = test::Control<TWPValueEdit>(form, "RightEdit");
        EXPECT_EQ(left->UnitType(), euCm);
        EXPECT_EQ(right->UnitType(), euCm);
        ChooseUnit(left, QStringLiteral("Inch"));
        EXPECT_EQ(right->UnitType(), euInch);
        // Only the display unit moves to the other field; its stored value is still 1440.
        EXPECT_EQ(right->Value(), 1440);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Execute());
    // The form was left with Escape, yet the unit stays: cancelling does not take back a unit
    // choice.
    EXPECT_EQ(GlobalValueUnit(), euInch);

    // The same dialog object runs again but builds a new form, whose fields must start in inches
    // without anyone choosing them.
    test::WhenModal([](QWidget& form) {
        EXPECT_EQ(test::Control<TWPValueEdit>(form, "LeftEdit")->UnitType(), euInch);
        EXPECT_EQ(test::Control<TWPValueEdit>(form, "RightEdit")->UnitType(), euInch);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Execute());
    SetGlobalValueUnit(euCm);
}

TEST(DialogFrame, FormsTakeTheirTextsFromTheDialogGroup)
{
    // The form is never shown; the path joins the dialog group with the name ProbeForm gives its
    // base class.
    ProbeDlg dialog;
    ProbeForm form(&dialog);
    EXPECT_EQ(form.GetLocalizePath(), "WPTDlg/WPProbeForm");
}

}  // namespace
}  // namespace ov
