// The size and style boxes of Lirna's format tool bar over a document window, driven as a
// person does: sizes with a fraction shown as they are, Enter on an unchanged size box, and
// the style box's entries that open the one-style dialog.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "engine/model/vcl_strings.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/tool_panel.h"
#include "tests/lirna/lirna_window_fixture.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;

class LirnaFormatBoxes : public LirnaChromeTest {
protected:
    void SetUp() override
    {
        // The program's own locale: sizes are written with a decimal comma.
        SpeakPolish();
        LirnaChromeTest::SetUp();
        sizes_ = form_->FormatPanel()->findChild<TWPComboBox*>("CBSize");
        styles_ = form_->FormatPanel()->findChild<TWPComboBox*>("CBStyle");
        ASSERT_TRUE(sizes_ && styles_);
    }

    // A new window holding the document, the focus in its text.
    TWPRichText& Open(const std::string& rtf)
    {
        // The main window is the active one again, as after any dialog it showed.
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        TWPMDIChild* child = NewDocument();
        EXPECT_NE(child, nullptr);
        TWPRichText& editor = child->WPRichText1();
        EXPECT_TRUE(editor.LoadFromString(rtf, "RTF", true));
        editor.SetModified(false);
        editor.setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&editor] { return editor.hasFocus(); }));
        return editor;
    }

    // What a key or click left for later runs before the person's next step, as between two
    // real key presses.
    static void LetEventsThrough() { QCoreApplication::processEvents(); }

    // Chooses the entry as a person does: a click opens the box's list, Enter takes the
    // highlighted row.
    static void Choose(TWPComboBox& box, const std::string& entry)
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        QAbstractItemView& view = *box.view();
        ASSERT_TRUE(QTest::qWaitFor([&view] { return view.isVisible(); }));
        const int row = box.findText(QString::fromStdString(entry));
        ASSERT_GE(row, 0) << entry;
        view.setCurrentIndex(view.model()->index(row, 0));
        QTest::keyClick(&view, Qt::Key_Return);
    }

    TWPComboBox* sizes_ = nullptr;
    TWPComboBox* styles_ = nullptr;
};

TEST_F(LirnaFormatBoxes, TheSizeBoxShowsTheSizeAsItIsAndEnterThereChangesNothing)
{
    struct Case {
        const char* typed;
        const char* shown;
        const char* written;  // the size in the RTF, half points
    } cases[] = {
        {"10,5", "10,5", "\\fs21 "},
        {"7.5", "7,5", "\\fs15 "},
        {"12", "12", "\\fs24 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TWPRichText& editor = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\pard\\plain\\fs20 "
                                   "Tekst do zmiany\\par}");
        // All the text, the size typed into the box and Enter.
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(sizes_->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return sizes_->lineEdit()->hasFocus(); }));
        sizes_->lineEdit()->selectAll();
        QTest::keyClicks(sizes_->lineEdit(), QString::fromUtf8(c.typed));
        QTest::keyClick(sizes_->lineEdit(), Qt::Key_Return);
        LetEventsThrough();
        ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.hasFocus(); }));
        const std::string sized = editor.SaveToString("RTF");
        ASSERT_NE(sized.find(c.written), std::string::npos) << sized;

        // The caret moves off and back onto the whole text: the box shows its size as it is.
        QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.SelText() == u"Tekst do zmiany"; }));
        EXPECT_EQ(sizes_->currentText().trimmed().toStdString(), c.shown);

        // A click into the box and Enter: nothing changes, the document stays as saved.
        editor.SetModified(false);
        QTest::mouseClick(sizes_->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return sizes_->lineEdit()->hasFocus(); }));
        QTest::keyClick(sizes_->lineEdit(), Qt::Key_Return);
        LetEventsThrough();
        ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.hasFocus(); }));
        EXPECT_EQ(editor.SaveToString("RTF"), sized);
        EXPECT_FALSE(editor.GetModified());
        EXPECT_EQ(sizes_->currentText().trimmed().toStdString(), c.shown);
        ov::test::KeepShot(form_.get(), QStringLiteral("lirna-size-box-%1.png").arg(&c - cases));
        editor.SetModified(false);
        form_->MDIArea()->closeActiveSubWindow();
    }
}

TEST_F(LirnaFormatBoxes, TheStyleBoxEntriesOpenTheStyleDialogAndTheBoxShowsTheParagraphsStyleAfter)
{
    struct Case {
        TWPVCLString entry;
        std::string nameShown;  // in the dialog's name field
        QString typedName;  // typed over it and confirmed; empty: Escape
        std::string styleAfter;  // in the box afterwards
    } cases[] = {
        {meEditCurrStyle, "Cytat", {}, "Cytat"},
        {meCreateNewStyle, VCLString(meNewStyleName), {}, "Cytat"},
        {meCreateNewStyle, VCLString(meNewStyleName), QString::fromUtf8("Mój styl"), "Mój styl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VCLString(c.entry) + " " + c.typedName.toStdString());
        TWPRichText& editor = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
                                   "{\\stylesheet{\\s1\\i\\fs24 Cytat;}}\\pard\\s1\\i\\fs24 Cytowany tekst\\par}");
        QTest::keyClick(&editor, Qt::Key_End);
        ASSERT_TRUE(QTest::qWaitFor([this] { return styles_->currentText() == QStringLiteral("Cytat"); }));
        const std::string before = editor.SaveToString("RTF");
        ASSERT_FALSE(editor.GetModified());

        bool opened = false;
        std::string nameShown;
        ov::test::WhenModal([&](QWidget* modal) {
            auto* form = dynamic_cast<TWPOneStyleDefinition*>(modal);
            if (form == nullptr) {
                ADD_FAILURE() << "another window opened: " << modal->windowTitle().toStdString();
                modal->close();
                return;
            }
            opened = true;
            nameShown = form->NameEdit->text().toStdString();
            ov::test::KeepShot(form, QStringLiteral("lirna-style-box-dialog.png"));
            if (c.typedName.isEmpty()) {
                QTest::keyClick(form, Qt::Key_Escape);
                return;
            }
            form->NameEdit->selectAll();
            ov::test::TypeText(form->NameEdit, c.typedName);
            QTest::mouseClick(form->btnOk, Qt::LeftButton);
        }, 3000);
        Choose(*styles_, VCLString(c.entry));
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(nameShown, c.nameShown);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return styles_->currentText().toStdString() == c.styleAfter; }))
            << styles_->currentText().toStdString();
        EXPECT_EQ(editor.CurrentStyleName(), c.styleAfter);
        // Escape changed nothing: neither the text nor its mark of a change.
        if (c.typedName.isEmpty()) {
            EXPECT_EQ(editor.SaveToString("RTF"), before);
            EXPECT_FALSE(editor.GetModified());
        }
        ov::test::KeepShot(form_.get(), QStringLiteral("lirna-style-box-after.png"));
        editor.SetModified(false);
        form_->MDIArea()->closeActiveSubWindow();
    }
}

}  // namespace
}  // namespace ov::lirna
