// Tests of the page setup, the print preview and the translator of the grid's dialogs, driven
// through the main window's commands by mouse and keys, with screenshots.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <tuple>

#include "grid/widget/grid_dialogs.h"
#include "grid/widget/grid_printer.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "platform/qt/printer_service.h"
#include "platform/qt/qt_convert.h"
#include "rubrikant/main_form.h"
#include "rubrikant/ocx_translator.h"
#include "rubrikant/page_setup.h"
#include "rubrikant/print_preview.h"
#include "rubrikant/start_up.h"
#include "rubrikant/workbook_window.h"
#include "suite/paths.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/rubrikant/dialog_test_support.h"
#include "tests/support/file_size_limit.h"

namespace ov::rubrikant {
namespace {

using grid::EGridDialog;

void KeepShot(QWidget& window, const QString& name) { ov::test::KeepShot(&window, name); }

// The text as a control shows it, without its accelerator mark.
QString Shown(QString text)
{
    // Just the first ampersand goes: "Za&mknij" becomes "Zamknij", and a text without one comes
    // back as it was. The width check of the grid's dialogs needs this, because the mark takes no
    // room on screen and would make a control seem too narrow.
    if (const qsizetype amp = text.indexOf(u'&'); amp >= 0) text.remove(amp, 1);
    return text;
}

// Every text a dialog shows: its title, then its controls' texts in order.
std::vector<QString> Texts(QWidget& window)
{
    // The title stands first even when it is empty, so front() can name the dialog. The order
    // after it follows the child lists, so two instances of the same dialog give lists that can be
    // compared index by index, one English and one translated.
    std::vector<QString> texts {window.windowTitle()};
    // A std::function and not auto, because the lambda calls itself for the controls inside a
    // group box. Labels, buttons, button boxes, combo boxes and group boxes are read; a widget of
    // another kind adds nothing and its children are not visited.
    std::function<void(QWidget*)> add = [&](QWidget* c) {
        if (auto* label = qobject_cast<QLabel*>(c)) {
            if (!label->text().isEmpty()) texts.push_back(label->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            // Labels and buttons without a text are skipped. A translation that emptied or filled
            // one of them would therefore change the length of the list, which the comparison of
            // the grid's dialogs checks first.
            if (!b->text().isEmpty()) texts.push_back(b->text());
        } else if (auto* box = qobject_cast<QDialogButtonBox*>(c)) {
            for (QAbstractButton* b : box->buttons()) texts.push_back(b->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i));
        } else if (auto* group = qobject_cast<QGroupBox*>(c)) {
            texts.push_back(group->title());
            for (QObject* inner : group->children())
                if (auto* w = qobject_cast<QWidget*>(inner)) add(w);
        }
    };
    // Starts from the direct children and leaves out those that are windows of their own, since
    // they are not part of what this dialog shows.
    for (QObject* child : window.children())
        if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && !w->isWindow()) add(w);
    return texts;
}

// Runs step on the first modal dialog of type T once it is shown, from the event loop that
// shows it. Without one in five seconds the modal window there is closed and the test fails.
template <typename T> std::shared_ptr<bool> WhenShown(std::function<void(T&)> step)
{
    // The flag is shared because WhenShown returns long before the step runs: the caller reads it
    // after its command, while the timer's lambda still holds its own copy. It is set before the
    // step is called, so a step that leaves early through an ASSERT still counts as run and
    // reports its own failure.
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(timer, &QTimer::timeout, [timer, step, ran, start] {
        // The cast fails for a modal window of another type, and for none at all, and the watch
        // simply looks again at the next tick. A test can thus wait for the preview while the
        // grid's set-up dialog opens and closes before it.
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            // The timer stops before the step, which may click a button that opens a nested event
            // loop. Left running, it would find the same dialog again and start the step a second
            // time inside the first.
            timer->stop();
            // A direct delete would destroy the lambda that is running, together with the step it
            // is about to call. deleteLater waits until control is back in the event loop.
            timer->deleteLater();
            *ran = true;
            step(*dialog);
            return;
        }
        // Closing the modal window lets the blocked command return, so the test goes on instead of
        // hanging. The flag stays false, and it is the caller's check of it that turns the timeout
        // into a failure.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
            timer->stop();
            timer->deleteLater();
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        }
    });
    // The timer fires only while an event loop runs. The watch has to be set before the command
    // that opens the dialog, because that command does not return until the dialog is closed.
    timer->start(20);
    return ran;
}

// EXPECT and not ASSERT, since a googletest ASSERT cannot leave a function that returns a value. A
// missing control is reported with its name and null is returned.
template <typename W> W* Find(QWidget& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Sends a real mouse click, so a check box is toggled, not set: the result depends on its state
// before. The point is 8 pixels from the left at half height, or the middle of a button narrower
// than 16. The ASSERT leaves this function alone, not the step that called it.
void Click(QWidget& dialog, const char* name)
{
    auto* button = Find<QAbstractButton>(dialog, name);
    ASSERT_NE(button, nullptr);
    // Check and radio boxes take clicks on their box and text only, which start at the left.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

// Sets a number box as a person would: all its text replaced by what is typed.
void TypeNumber(QAbstractSpinBox* box, const QString& text)
{
    // The keys pass through the box's own validation one by one, so the value can differ from the
    // text: with a maximum of 11, typing "18" leaves 1, as the margin test expects. The closing
    // Tab leaves the box as a person would, which ends the editing.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Counts the dialogs that close accepted and cancelled.
class TDialogResults : public QObject {
public:
    // A filter on the application sees the events of the dialogs that commands open and destroy by
    // themselves, to which a test has no pointer. Make the counter before the command whose
    // dialogs it should count.
    TDialogResults() { qApp->installEventFilter(this); }
    ~TDialogResults() override { qApp->removeEventFilter(this); }
    int Accepted = 0;
    int Rejected = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A dialog is counted when it is hidden, so its result has to be set by then. A result
        // other than Accepted counts as cancelled, and a dialog hidden twice counts twice. Dialogs
        // embedded in another window are left out.
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto* dialog = dynamic_cast<QDialog*>(watched);
            if (dialog != nullptr && dialog->isWindow()) ++(dialog->result() == QDialog::Accepted ? Accepted : Rejected);
        }
        // The event is passed on, so that counting does not change how the dialogs behave.
        return QObject::eventFilter(watched, event);
    }
};

// Adds an optional translator to the dialog fixture. TearDown destroys the main window while
// translator_ still exists, because members go after TearDown; the windows thus close before the
// translator does.
class PrintDialogsTest : public dialog_test::DialogWindowTest {
protected:
    // These tests answer the dialogs they open themselves; scripted answers may stay unused.
    void TearDown() override
    {
        // A modified workbook asks a question before it closes, and no answer is waiting for it
        // here. Clearing the marks first lets the main window go without a dialog.
        if (form_)
            for (TMDIChild* child : form_->Children()) child->SetModifiedMark(false);
        form_.reset();
    }
    // Called by the tests that need it and not by the fixture, because some tests check what
    // happens without a translator or with a small dictionary of their own.
    void UseShippedDictionary() { translator_.emplace(TOcxDict::LoadFile(GetSettingsPath(0, "OcxDict.dat"))); }

    // Optional, so that a test chooses when translation starts. emplace destroys the former
    // translator before it makes the next one, so a dictionary can be exchanged in the middle of a
    // test without two translators at work.
    std::optional<TOcxTranslator> translator_;
};

// ---- Page setup ----

TEST_F(PrintDialogsTest, PageSetupShowsCentimetresAndKeepsInchesWhenConfirmedUnchanged)
{
    // These inches do not survive rounding to the two decimals shown: 0.75 in is 1.905 cm and
    // appears as 1.91, which converted back would be 0.752 in. The checks after OK therefore hold
    // only if a margin the user left alone is not written back from its box.
    Book().SetPrintLeftMargin(0.75);
    Book().SetPrintTopMargin(1.0);
    Book().SetPrintRightMargin(0.7);
    Book().SetPrintBottomMargin(0.3);
    Book().SetPrintScale(80, false, 1, 1);
    Book().SetPrintHeader(u"&CNagłówek");
    Book().SetPrintGridLines(true);
    auto ran = WhenShown<TFPageSetup>([](TFPageSetup& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Ustawienia strony");
        EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(d, "SEMargin_Left")->value(), 1.91);
        EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(d, "SEMargin_Top")->value(), 2.54);
        EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(d, "SEMargin_Right")->value(), 1.78);
        EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(d, "SEMargin_Bottom")->value(), 0.76);
        EXPECT_EQ(Find<QSpinBox>(d, "SEFit_Scale")->value(), 80);
        EXPECT_TRUE(Find<QRadioButton>(d, "RBFit_Scale")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(d, "RBOrientation_Portrait")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(d, "RBTopToBottom")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(d, "CBGridLines")->isChecked());
        EXPECT_EQ(Find<QPlainTextEdit>(d, "MHeader")->toPlainText().toStdString(), "&CNagłówek");
        Find<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
        KeepShot(d, "rubrikant_page_setup_margins.png");
        Click(d, "BOK");
    });
    // Returns after the dialog has closed, so what follows sees the workbook as OK left it.
    form_->Action("printPageSetup")->trigger();
    ASSERT_TRUE(*ran);
    EXPECT_DOUBLE_EQ(Book().GetPrintLeftMargin(), 0.75);
    EXPECT_DOUBLE_EQ(Book().GetPrintTopMargin(), 1.0);
    EXPECT_DOUBLE_EQ(Book().GetPrintRightMargin(), 0.7);
    EXPECT_DOUBLE_EQ(Book().GetPrintBottomMargin(), 0.3);
    EXPECT_EQ(Book().GetPrintHeader(), u"&CNagłówek");
    EXPECT_TRUE(Book().GetPrintGridLines());
}

TEST_F(PrintDialogsTest, PageSetupWritesWhatWasChosen)
{
    // No value is loaded by the test beforehand, so the choices below differ from a new workbook's
    // settings and each check after OK shows a value that was written. The pages are turned to the
    // front before their controls are clicked or typed into.
    auto ran = WhenShown<TFPageSetup>([](TFPageSetup& d) {
        Click(d, "RBOrientation_Landscape");
        Click(d, "RBFit_ToPage");
        TypeNumber(Find<QSpinBox>(d, "SEFit_ToHPage"), "2");
        TypeNumber(Find<QSpinBox>(d, "SEFit_ToVPage"), "3");
        Find<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
        // The separator is taken from the locale, as the box reads numbers in it: "3,5" where a
        // comma is used and "3.5" where a point is.
        TypeNumber(Find<QDoubleSpinBox>(d, "SEMargin_Left"), QString("3") + QLocale().decimalPoint() + "5");
        Click(d, "CBCenter_H");
        Find<QTabWidget>(d, "PageControl")->setCurrentIndex(2);
        Find<QPlainTextEdit>(d, "MFooter")->setPlainText("Strona &P");
        Find<QTabWidget>(d, "PageControl")->setCurrentIndex(3);
        for (const char* name : {"CBNoColor", "CBColHeading", "CBRowHeading", "RBLeftToRight"}) Click(d, name);
        KeepShot(d, "rubrikant_page_setup_sheet.png");
        Click(d, "BOK");
    });
    form_->Action("printPageSetup")->trigger();
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(Book().GetPrintLandscape());
    int16_t scale = 0;
    bool fit = false;
    int32_t wide = 0, tall = 0;
    Book().GetPrintScale(scale, fit, wide, tall);
    EXPECT_TRUE(fit);
    EXPECT_EQ(wide, 2);
    EXPECT_EQ(tall, 3);
    // A margin that was changed is converted from the box: 3.5 cm is about 1.378 in. The tolerance
    // is for the division, not for rounding to the two decimals.
    EXPECT_NEAR(Book().GetPrintLeftMargin(), 3.5 / 2.54, 1e-9);
    EXPECT_TRUE(Book().GetPrintHCenter());
    EXPECT_FALSE(Book().GetPrintVCenter());
    EXPECT_EQ(Book().GetPrintFooter(), u"Strona &P");
    EXPECT_TRUE(Book().GetPrintNoColor());
    EXPECT_TRUE(Book().GetPrintColHeading());
    EXPECT_TRUE(Book().GetPrintRowHeading());
    EXPECT_TRUE(Book().GetPrintLeftToRight());
    // A change of the page is one step of the history.
    EXPECT_TRUE(child_->History().CanUndo());
}

// A margin or a header the grid would refuse is named on OK, with its limit, and the dialog
// stays open with everything typed; put right, OK writes it all.
TEST_F(PrintDialogsTest, PageSetupNamesWhatTheGridRefusesAndKeepsWhatWasTyped)
{
    // Wrong makes one value the grid refuses, Right puts the same value within its limit, and Told
    // is the whole text of the message expected between the two.
    struct TCase {
        const char* Name;
        std::function<void(TFPageSetup&)> Wrong, Right;
        const char* Told;
    };
    // The limits are tried from both sides: 255 characters pass and 256 are refused. The margin's
    // limit of 25.40 cm is 10 inches, so 26 cm is too much. The workbook is kept between the
    // cases, so the margin and the header that were put right are still there for the checks after
    // the loop.
    const TCase cases[] = {
        {"a top margin of 26 cm",
         [](TFPageSetup& d) {
             Find<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
             TypeNumber(Find<QDoubleSpinBox>(d, "SEMargin_Top"), "26");
         },
         [](TFPageSetup& d) { TypeNumber(Find<QDoubleSpinBox>(d, "SEMargin_Top"), "3"); },
         "Górny margines (26,00 cm) może mieć najwyżej 25,40 cm."},
        {"a header of 300 characters",
         [](TFPageSetup& d) {
             Find<QTabWidget>(d, "PageControl")->setCurrentIndex(2);
             Find<QPlainTextEdit>(d, "MHeader")->setPlainText(QString(300, u'x'));
         },
         [](TFPageSetup& d) { Find<QPlainTextEdit>(d, "MHeader")->setPlainText(QString(255, u'x')); },
         "Nagłówek może mieć najwyżej 255 znaków (ma 300)."},
        {"a footer of 256 characters",
         [](TFPageSetup& d) {
             Find<QTabWidget>(d, "PageControl")->setCurrentIndex(2);
             Find<QPlainTextEdit>(d, "MFooter")->setPlainText(QString(256, u'y'));
         },
         [](TFPageSetup& d) { Find<QPlainTextEdit>(d, "MFooter")->setPlainText("Strona &P"); },
         "Stopka może mieć najwyżej 255 znaków (ma 256)."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Counting from here shows that one OK asked exactly one question, whatever the earlier
        // cases left in the list.
        const size_t asked = dialogs_.Questions().size();
        // Queued before the dialog opens, because the message is asked inside the click on BOK,
        // which does not return until it is answered.
        dialogs_.Answer(TDialogAnswer {});  // OK on the message
        auto ran = WhenShown<TFPageSetup>([&c, asked, this](TFPageSetup& d) {
            Find<QTabWidget>(d, "PageControl")->setCurrentIndex(3);
            // The grid lines and the footer are changed besides the wrong value, to show that a
            // refusal loses neither of them. Both lie on other pages than the margin of the first
            // case.
            Click(d, "CBGridLines");
            Find<QTabWidget>(d, "PageControl")->setCurrentIndex(2);
            Find<QPlainTextEdit>(d, "MFooter")->setPlainText("Nowa stopka");
            c.Wrong(d);
            Click(d, "BOK");
            ASSERT_EQ(dialogs_.Questions().size(), asked + 1);
            const TDialogQuestion told = dialogs_.Questions().back();
            EXPECT_EQ(told.Kind, "MessageBox");
            EXPECT_EQ(told.Text, c.Told);
            EXPECT_EQ(told.Icon, TMsgIcon::Warning);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(Find<QCheckBox>(d, "CBGridLines")->isChecked());
            KeepShot(d, "rubrikant_page_setup_refused.png");
            c.Right(d);
            Click(d, "BOK");
            EXPECT_FALSE(d.isVisible());
        });
        form_->Action("printPageSetup")->trigger();
        ASSERT_TRUE(*ran);
        EXPECT_TRUE(Book().GetPrintGridLines());
        // The footer case replaces "Nowa stopka" by its own texts, so the check is for the other
        // cases.
        if (std::string(c.Name).find("footer") == std::string::npos) { EXPECT_EQ(Book().GetPrintFooter(), u"Nowa stopka"); }
        // The click in the step toggles the box. It has to start unticked in the next case, or the
        // click would turn the grid lines off.
        Book().SetPrintGridLines(false);
    }
    EXPECT_NEAR(Book().GetPrintTopMargin(), 3 / 2.54, 1e-9);
    EXPECT_EQ(Book().GetPrintHeader(), std::u16string(255, u'x'));
    EXPECT_EQ(Book().GetPrintFooter(), u"Strona &P");
}

TEST_F(PrintDialogsTest, PageSetupDefaultsAndMarginLimitsInBothOrientations)
{
    TFPageSetup d(form_.get());
    // Used without a command: Load fills the controls from the workbook and show does not block,
    // so the test works on the dialog directly and needs no watch. BOK is not clicked, and the
    // checks are about the boxes alone.
    d.Load(Book());
    d.show();
    auto* left = Find<QDoubleSpinBox>(d, "SEMargin_Left");
    auto* right = Find<QDoubleSpinBox>(d, "SEMargin_Right");
    auto* top = Find<QDoubleSpinBox>(d, "SEMargin_Top");
    auto* bottom = Find<QDoubleSpinBox>(d, "SEMargin_Bottom");
    Find<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
    Click(d, "BMarginsDef");
    EXPECT_DOUBLE_EQ(left->value(), 2.5);
    EXPECT_DOUBLE_EQ(top->value(), 2.0);
    EXPECT_DOUBLE_EQ(right->value(), 2.5);
    EXPECT_DOUBLE_EQ(bottom->value(), 2.0);

    struct TCase {
        const char* Orientation;
        double Width, Height;
    };
    for (const TCase& c : {TCase {"RBOrientation_Portrait", 21.0, 29.7}, TCase {"RBOrientation_Landscape", 29.7, 21.0}}) {
        SCOPED_TRACE(c.Orientation);
        Click(d, c.Orientation);
        EXPECT_DOUBLE_EQ(d.PageWidthCm(), c.Width);
        EXPECT_DOUBLE_EQ(d.PageHeightCm(), c.Height);
        TypeNumber(right, "10");
        // A side margin may take what the opposite one leaves of the page. With 10 cm on the
        // right, the left one can reach 11 cm on a portrait page 21 cm wide and 19.7 cm on a
        // landscape page 29.7 cm wide.
        EXPECT_NEAR(left->maximum(), c.Width - 10, 1e-9);
        TypeNumber(left, "18");  // the box refuses the second digit when 18 is past the page
        // Upright, the limit is 11, so "1" is taken, "8" is refused and the value stays 1. Across,
        // the limit is 19.7 and 18 is taken whole.
        EXPECT_DOUBLE_EQ(left->value(), c.Width - 10 >= 18 ? 18.0 : 1.0);
        // setValue does not refuse a number that is too large as typing does; it brings it down to
        // the maximum, so 99 gives the limit itself.
        left->setValue(99);
        EXPECT_NEAR(left->value(), c.Width - 10, 1e-9);
        EXPECT_NEAR(right->maximum(), c.Width - left->value(), 1e-9);
        TypeNumber(bottom, "5");
        top->setValue(99);
        // The height works the same way: with 5 cm at the bottom, the top margin reaches 24.7 cm
        // upright and 16 cm across.
        EXPECT_NEAR(top->value(), c.Height - 5, 1e-9);
        EXPECT_NEAR(bottom->maximum(), c.Height - top->value(), 1e-9);
        // Brings the margins back to 2.5 and 2 cm, so that the next orientation does not start
        // from values pushed to this one's limits.
        Click(d, "BMarginsDef");
    }
    // Landscape's wider limits become portrait's again.
    Click(d, "RBOrientation_Landscape");
    TypeNumber(right, "1");
    TypeNumber(left, "25");
    EXPECT_DOUBLE_EQ(left->value(), 25.0);  // beyond portrait's width, within landscape's
    Click(d, "RBOrientation_Portrait");
    // Turning the page lowers the limit to 21 - 1 = 20 cm, and the 25 cm already in the box has to
    // follow it down, though nobody touched that box.
    EXPECT_NEAR(left->value(), 20.0, 1e-9);
    KeepShot(d, "rubrikant_page_setup_limits.png");
}

// ---- Print preview ----

TEST(PrintPreviewPaperTest, PaperNumbersOwnSizesAndOrientation)
{
    // Fields holds the flags that say which members count, and sizes are in tenths of a
    // millimetre, so 2100 by 2970 is 210 by 297 mm.
    struct TCase {
        uint32_t Fields;
        int16_t Paper, Width, Length, Orientation;
        bool SheetLandscape;
        int32_t ExpectedWidth, ExpectedLength;
    };
    // A width and a length of its own win over the paper number: number 9 with 1000 by 1500 gives
    // 1000 by 1500. Without them the number decides, and 0 and 41 give A4's size. Orientation 2,
    // or a sheet that prints across, exchanges the two sides, so 2100 by 2970 becomes 2970 by
    // 2100.
    const TCase cases[] = {
        {DM_PAPERSIZE, 9, 0, 0, 0, false, 2100, 2970},
        {DM_PAPERSIZE | DM_ORIENTATION, 9, 0, 0, 2, false, 2970, 2100},
        {DM_PAPERSIZE, 9, 0, 0, 0, true, 2970, 2100},  // the sheet prints across
        {DM_PAPERSIZE, 0, 0, 0, 0, false, 2100, 2970},
        {DM_PAPERSIZE, 41, 0, 0, 0, false, 2100, 2970},
        {DM_PAPERSIZE, 1, 0, 0, 0, false, 2125, 2750},
        {DM_PAPERSIZE, 35, 0, 0, 0, false, 1760, 1250},
        {DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 9, 1000, 1500, 0, false, 1000, 1500},
        {DM_PAPERWIDTH, 9, 1000, 1500, 0, false, 1000, 1500},  // the fields as they are
        {DM_ORIENTATION, 0, 0, 0, 1, false, 2100, 2970},  // no size at all: A4
    };
    for (const TCase& c : cases) {
        TPrinterSettings s;
        // The members are filled whatever the flags say. That is how the case with DM_PAPERWIDTH
        // alone can expect the length of 1500 as well.
        s.Fields = c.Fields;
        s.PaperSize = c.Paper;
        s.PaperWidth = c.Width;
        s.PaperLength = c.Length;
        s.Orientation = c.Orientation;
        int32_t w = 0, l = 0;
        TFPrintPreview::PaperSize(s, c.SheetLandscape, w, l);
        EXPECT_EQ(w, c.ExpectedWidth) << c.Paper;
        EXPECT_EQ(l, c.ExpectedLength) << c.Paper;
    }
}

// Settings of the PDF printer with number and orientation both marked as valid. The tests below
// keep orientation 1 even for a landscape sheet, which still gives a page across: the sheet's own
// setting is enough.
TPrinterSettings Paper(int16_t number, int16_t orientation = 1)
{
    TPrinterSettings s;
    s.DeviceName = TPrinterService::kPdfPrinter;
    s.Fields = DM_PAPERSIZE | DM_ORIENTATION;
    s.PaperSize = number;
    s.Orientation = orientation;
    return s;
}

// The preview's page is the paper the grid prints on, with the sheet's margins as they print,
// whatever the printer cannot reach: the printed page is the whole paper.
TEST_F(PrintDialogsTest, PreviewPageIsThePaperAndMarginsThatPrint)
{
    Book().SetCellText(1, 1, u"Łódź");
    // A margin of 0 lies wholly inside the edge the printer cannot reach. That MarginLeft() is
    // still 0 below shows that the edge is neither added to the margin nor used as its least
    // value.
    Book().SetPrintLeftMargin(0.0);
    Book().SetPrintTopMargin(1.0);
    Book().SetPrintRightMargin(0.5);
    Book().SetPrintBottomMargin(2.0);
    printer_.SetUnprintableEdge(360);  // a quarter of an inch
    // Rounded to a whole number, because the margins are compared exactly: 1 inch has to be ppi
    // pixels and 2 inches twice that.
    const double ppi = std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        Book().SetPrintLandscape(landscape);
        TFPrintPreview preview(Book(), printer_, Paper(9), form_.get());
        const int32_t w = landscape ? 2970 : 2100, l = landscape ? 2100 : 2970;
        EXPECT_EQ(preview.PaperWidth(), w);
        EXPECT_EQ(preview.findChild<QLabel*>("STPaper")->text(), QString("Plik PDF %1 X %2").arg(w / 10).arg(l / 10));
        // 254 tenths of a millimetre make an inch, so at 96 pixels per inch a width of 2100 is
        // about 793.7 pixels. The tolerance of 1 covers the rounding to whole pixels.
        EXPECT_NEAR(preview.PageW(), w / 254.0 * ppi, 1);
        EXPECT_NEAR(preview.PageH(), l / 254.0 * ppi, 1);
        EXPECT_EQ(preview.MarginLeft(), 0);
        EXPECT_EQ(preview.MarginTop(), ppi);
        EXPECT_EQ(preview.MarginRight(), std::lround(ppi / 2));
        EXPECT_EQ(preview.MarginBottom(), 2 * ppi);
    }
}

// A cell's text names its place: "w12k3" is row 12, column 3.
std::u16string PlaceText(int32_t row, int32_t col)
{
    return Utf8ToUtf16("w" + std::to_string(row) + "k" + std::to_string(col));
}

// The rows and columns of the cells a printed page shows, from their texts.
grid::TPrintPage PrintedCells(const TRecordingCanvas& page)
{
    // The limits start the wrong way round, so the first cell found sets all four. A page without
    // cell texts returns these start values, which match no real range and so fail the comparison.
    grid::TPrintPage cells {INT32_MAX, INT32_MAX, 0, 0};
    // Row and column headings, the header and the footer do not have the form "w12k3" and are
    // passed over. The raw string needs its "re" delimiter because the pattern itself contains a
    // bracket followed by a quote, which would end a plain one.
    const std::regex place(R"re(ExtTextOut .* "w(\d+)k(\d+)" \[)re");
    for (const std::string& entry : page.Log()) {
        std::smatch m;
        if (!std::regex_search(entry, m, place)) continue;
        const int32_t row = std::stoi(m[1]), col = std::stoi(m[2]);
        cells.Row1 = std::min(cells.Row1, row), cells.Row2 = std::max(cells.Row2, row);
        cells.Col1 = std::min(cells.Col1, col), cells.Col2 = std::max(cells.Col2, col);
    }
    return cells;
}

// The preview shows the pages the printer gets: as many, with the same cells on each, and the
// header and footer in the margins, for a sheet of 151 rows of 14 columns across the paper with
// headings, a print area, page breaks, fitting to pages and both page orders.
TEST_F(PrintDialogsTest, PreviewShowsThePagesThatPrint)
{
    // Each cell of the range gets a text. With gaps, the smallest and largest row and column found
    // on a printed page could fall short of the range the page really covers.
    for (int32_t r = 1; r <= 151; ++r)
        for (int32_t c = 1; c <= 14; ++c) Book().SetCellText(r, c, PlaceText(r, c));
    Book().SetPrintLandscape(true);
    Book().SetPrintHeader(u"&CStrona &P z &N");
    Book().SetPrintFooter(u"&L&A");
    Book().SetPrintColHeading(true);
    Book().SetPrintRowHeading(true);
    struct TCase {
        const char* Name;
        std::function<void(grid::TGridWorkbook&)> Set;
    };
    // Each case changes the workbook that the earlier ones used, and the end of the loop undoes
    // it. The row heights of the last case are not undone, so a new case belongs before it.
    const TCase cases[] = {
        {"the whole sheet", [](grid::TGridWorkbook&) {}},
        {"left to right", [](grid::TGridWorkbook& b) { b.SetPrintLeftToRight(true); }},
        {"a print area",
         [](grid::TGridWorkbook& b) {
             b.SetActiveCell(3, 2);
             b.SetSelEndRow(80);
             b.SetSelEndCol(9);
             b.SetPrintAreaFromSelection();
         }},
        {"page breaks",
         [](grid::TGridWorkbook& b) {
             b.SetActiveCell(20, 5);
             b.AddPageBreak();
         }},
        {"fit to 1 x 1", [](grid::TGridWorkbook& b) { b.SetPrintScale(100, true, 1, 1); }},
        {"fit to 1 x 3", [](grid::TGridWorkbook& b) { b.SetPrintScale(100, true, 1, 3); }},
        // Rows of 8,192 twips need less than the smallest scale: more pages than the fit asks.
        {"fit to 1 x 1 below 10 %",
         [](grid::TGridWorkbook& b) {
             // 151 rows of 8192 twips are 1,236,992 twips, and still 123,699 at a tenth of the
             // size. A landscape A4 page is about 11,906 twips high, so one page cannot hold them.
             for (int32_t r = 1; r <= 151; ++r) b.SetRowHeight(r, 8192);
             b.SetPrintScale(100, true, 1, 1);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Set(Book());
        Book().PrintWorkbook(false);
        // A reference to the fake printer's own list, not a copy: another print before the end of
        // this case would change what the preview is compared with.
        const auto& printed = printer_.Pages();
        TFPrintPreview preview(Book(), printer_, Paper(9), form_.get());
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        // Checked before the loop, which uses one index for the preview's pages and the printed
        // ones.
        ASSERT_EQ(size_t(preview.PageCount()), printed.size());
        if (std::string_view(c.Name) == "fit to 1 x 1 below 10 %") {
            EXPECT_GT(printed.size(), 1u);
            EXPECT_DOUBLE_EQ(preview.Pages().Scale, 0.1);
        }
        auto* next = preview.findChild<QPushButton*>("BNext");
        for (size_t n = 0; n < printed.size(); ++n) {
            EXPECT_EQ(preview.findChild<QLabel*>("STPageNo")->text(), QString("Strona: %1").arg(n + 1));
            const grid::TPrintPage shown = preview.Pages().Pages[n], cells = PrintedCells(*printed[n]);
            EXPECT_EQ(std::tie(shown.Row1, shown.Col1, shown.Row2, shown.Col2),
                      std::tie(cells.Row1, cells.Col1, cells.Row2, cells.Col2))
                << "page " << n + 1;
            // The header and the footer, in the top and bottom margins between the side ones.
            const QImage& image = preview.Image();
            const grid::TPagination& p = preview.Pages();
            // There are 1440 twips to an inch, so at 96 pixels per inch 720 twips are 48 pixels.
            // ImagePpi() is used and not the screen's value, because the image is drawn at the
            // resolution of the current zoom.
            auto at = [&preview](int32_t twips) { return int32_t(std::lround(twips * preview.ImagePpi() / 1440.0)); };
            // Two pixels inwards on both sides keep the margin lines out of the boxes searched for
            // ink. Otherwise a line alone could pass for a header or a footer.
            const int32_t left = at(p.Left) + 2, right = at(p.PaperWidth - p.Right) - 2;
            EXPECT_FALSE(test::InkBox(image, {left, 1, right, at(p.Top) - 1}).IsEmpty()) << "page " << n + 1;
            EXPECT_FALSE(
                test::InkBox(image, {left, at(p.PaperHeight - p.Bottom) + 1, right, image.height() - 1}).IsEmpty())
                << "page " << n + 1;
            // The button is enabled while a page follows and disabled on the last one, which is
            // why the click below is left out there.
            EXPECT_EQ(next->isEnabled(), n + 1 < printed.size());
            // The distance from the start of the array numbers the pictures from 0. It works
            // because c is a reference into cases; a copy would have another address.
            if (n == 0) KeepShot(preview, QString("rubrikant_preview_%1.png").arg(&c - cases));
            if (n + 1 < printed.size()) QTest::mouseClick(next, Qt::LeftButton);
        }
        preview.reject();
        // Back to the whole sheet, top to bottom, at 100 %, without breaks.
        Book().SetPrintLeftToRight(false);
        Book().SetPrintScale(100, false, 1, 1);
        // The break was added at row 20, column 5, so that cell has to be the active one when it
        // is removed.
        Book().SetActiveCell(20, 5);
        Book().RemovePageBreak();
        Book().SetActiveCell(1, 1);
        Book().SetPrintAreaFromSelection();
    }
}

TEST_F(PrintDialogsTest, PreviewOfOnePageDisablesBothButtonsAndZooms)
{
    Book().SetCellText(1, 1, u"Zażółć gęślą jaźń");
    Book().SetCellNumber(3, 2, 12.5);
    TFPrintPreview preview(Book(), printer_, Paper(9), form_.get());
    preview.resize(1000, 800);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_FALSE(preview.findChild<QPushButton*>("BNext")->isEnabled());
    EXPECT_FALSE(preview.findChild<QPushButton*>("BPrev")->isEnabled());
    EXPECT_EQ(preview.findChild<QLabel*>("STPageNo")->text(), "Strona: 1");
    auto* zoom = preview.findChild<QComboBox*>("CBScale");
    EXPECT_EQ(zoom->currentText(), QString::fromUtf8(kZoomFitHeight));
    auto* box = preview.findChild<QScrollArea*>("SBPage");
    // The size the viewport has without scroll bars. It is taken once, before the zoom changes, so
    // bars that come and go do not disturb the expected sizes.
    const QSize room = box->maximumViewportSize();
    struct TCase {
        int Index;
        double Zoom;
    };
    // The -1 is a placeholder: the zoom that fits the height depends on the screen and is worked
    // out in the loop.
    for (const TCase& c : {TCase {0, 1.0}, TCase {1, 0.75}, TCase {2, 0.5}, TCase {3, -1}}) {
        zoom->setCurrentIndex(c.Index);
        double expected = c.Zoom;
        // The page may be as high as the screen's free height below the top of the scroll area,
        // less 40 pixels. With 1000 pixels of screen, the area at 50 and a page of 1123, that is
        // 910 / 1123, about 0.81.
        if (c.Index == 3)
            expected = double(preview.screen()->availableGeometry().height() - box->mapTo(&preview, QPoint()).y() - 40) /
                preview.PageH();
        EXPECT_NEAR(preview.Zoom(), expected, 1e-9) << c.Index;
        double w = preview.PageW() * expected, h = preview.PageH() * expected;
        // A vertical scroll bar appears only when the page is higher than the room, and then it
        // takes its own width from the view.
        const int viewW = room.width() - (h > room.height() ? box->verticalScrollBar()->sizeHint().width() : 0);
        // A page that is too wide is shrunk in proportion. With a view of 700 pixels, 794 by 1123
        // becomes 700 by 990. The height has to be worked out first, as it needs the width before
        // it is replaced.
        if (w > viewW) h = h * viewW / w, w = viewW;
        // The page fits across: no horizontal scroll bar.
        QCoreApplication::processEvents();
        EXPECT_LE(box->widget()->width(), box->viewport()->width()) << c.Index;
        // In whole pixels per inch: at most a pixel per inch of paper less.
        const grid::TPagination& p = preview.Pages();
        EXPECT_LE(preview.Image().width(), std::lround(w)) << c.Index;
        // A4 is about 8.27 inches wide and 11.69 high, so rounding the resolution down can cost up
        // to that many pixels. With one more for rounding, the tolerances are about 9.3 and 12.7.
        EXPECT_NEAR(preview.Image().width(), w, p.PaperWidth / 1440.0 + 1) << c.Index;
        EXPECT_NEAR(preview.Image().height(), h, p.PaperHeight / 1440.0 + 1) << c.Index;
        // Cells drawn inside the margins, the margin lines grey across the image.
        const QImage& image = preview.Image();
        const int32_t x = int32_t(std::lround(p.Left * preview.ImagePpi() / 1440.0));
        // The left margin line has to lie at exactly this column, in this grey. A wrong conversion
        // from twips would miss it by a pixel or more.
        EXPECT_EQ(image.pixel(x, image.height() / 2 + 3), qRgb(192, 192, 192)) << c.Index;
        const TRect ink = test::InkBox(image, {x + 1, 0, image.width(), image.height()});
        EXPECT_FALSE(ink.IsEmpty()) << c.Index;
    }
    zoom->setCurrentIndex(0);
    KeepShot(preview, "rubrikant_preview_one_page_100.png");
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(PrintDialogsTest, PrintingFromThePreviewPrintsTheSheetAndCloses)
{
    // 120 rows at the default height do not fit on one A4 page, so the check below also shows that
    // printing goes past the page in view.
    for (int32_t row = 1; row <= 120; ++row) Book().SetCellNumber(row, 1, row);
    TFPrintPreview preview(Book(), printer_, Paper(9), form_.get());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // The print dialog is asked inside the click on BPrint, so its answer has to be waiting
    // already.
    dialogs_.Answer(TDialogAnswer {});
    Click(preview, "BPrint");
    ASSERT_FALSE(dialogs_.Questions().empty());
    EXPECT_EQ(dialogs_.Questions().back().Kind, "Print");
    EXPECT_EQ(printer_.Log().back(), "EndDoc");
    EXPECT_GE(printer_.Pages().size(), 2u);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Accepted);
}

// A print to a PDF file that cannot be written is told in Polish over the preview, which stays
// open: no job is left open, nothing is left beside the old file, which stays whole, and the
// next try, to a folder that takes it, prints and closes the preview.
TEST_F(PrintDialogsTest, AFailedPrintFromThePreviewIsToldAndThePreviewStays)
{
    for (int32_t row = 1; row <= 120; ++row) Book().SetCellNumber(row, 1, row);
    ov::test::TempFolder folder("preview_print");
    // A plain file with the name the first case uses as a folder. Nothing can be created below it,
    // so that print cannot even open its output.
    ov::test::WriteWholeFile(folder / "plik", "nie folder");
    struct Case {
        const char* name;
        std::string file;
        rlim_t room;  // bytes a file may take; 0 for no limit
    };
    // The second case can open its output and fails later, when the file would grow past 4096
    // bytes. The two cases cover a print that cannot start and one that breaks off halfway.
    const Case cases[] = {
        {"a folder that is a file", folder / "plik/wydruk.pdf", 0},
        {"a full disk", folder / "wydruk.pdf", 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t asked = dialogs_.Questions().size();
        // Written anew in each case, because the one before ended by replacing this file with a
        // real PDF.
        ov::test::WriteWholeFile(folder / "wydruk.pdf", "stary wydruk");
        // The real printer service and not the fixture's fake one, since the test is about what
        // happens to files on disk.
        TQtPrinterService pdf;
        ASSERT_TRUE(pdf.SetPrinter(TPrinterService::kPdfPrinter));
        pdf.SetOutputFile(c.file);
        grid::TGridPrinter target(Book(), pdf, form_.get());
        // The workbook is given the address of a local object. It has to be taken back with
        // nullptr at the end of the case, before target is destroyed.
        Book().SetPrintTarget(&target);
        TFPrintPreview preview(Book(), pdf, Paper(9), form_.get());
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        dialogs_.Answer(TDialogAnswer {});  // the print dialog
        dialogs_.Answer(TDialogAnswer {});  // OK on the message
        {
            // The limit lives in a block of its own and ends right after the click. The second
            // print, which has to succeed, would run into it otherwise. It is optional because the
            // first case sets no limit.
            std::optional<test::TFileSizeLimit> limit;
            if (c.room > 0) limit.emplace(c.room);
            Click(preview, "BPrint");
        }
        // Exactly two questions: the print dialog, then the message. One failed print must not be
        // reported twice.
        ASSERT_EQ(dialogs_.Questions().size(), asked + 2);
        EXPECT_EQ(dialogs_.Questions()[asked].Kind, "Print");
        const TDialogQuestion told = dialogs_.Questions()[asked + 1];
        EXPECT_EQ(told.Kind, "MessageBox");
        EXPECT_EQ(told.Icon, TMsgIcon::Error);
        EXPECT_EQ(told.Caption, kAppTitle);
        EXPECT_NE(told.Text.find("pliku PDF"), std::string::npos) << told.Text;
        EXPECT_TRUE(preview.isVisible());
        EXPECT_FALSE(pdf.Printing());
        EXPECT_EQ(ov::test::ReadWholeFile(folder / "wydruk.pdf"), "stary wydruk");
        // A partly written file left behind would show up here as a third name. The list is sorted
        // because a directory is read in no particular order.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string> {"plik", "wydruk.pdf"}));

        // Printed again where there is room: the preview has done its work.
        pdf.SetOutputFile(folder / "wydruk.pdf");
        dialogs_.Answer(TDialogAnswer {});
        Click(preview, "BPrint");
        EXPECT_FALSE(preview.isVisible());
        EXPECT_EQ(preview.result(), QDialog::Accepted);
        // rfind from position 0 can match only at the very start, so 0 means the file begins with
        // the PDF mark and the old text is gone.
        EXPECT_EQ(ov::test::ReadWholeFile(folder / "wydruk.pdf").rfind("%PDF", 0), 0u);
        Book().SetPrintTarget(nullptr);
    }
}

TEST_F(PrintDialogsTest, PreviewWithoutPrinterSettingsConfirmsTheGridsSetUpByItself)
{
    UseShippedDictionary();
    TDialogResults results;
    Book().SetCellText(2, 2, u"Podgląd");
    // The starting point of the test: without printer settings the command has to get them first,
    // through the grid's own set-up dialog.
    ASSERT_FALSE(Book().GetPrintDevMode());
    auto ran = WhenShown<TFPrintPreview>([](TFPrintPreview& preview) {
        EXPECT_EQ(preview.windowTitle().toStdString(), "Podgląd wydruku");
        EXPECT_EQ(preview.findChild<QLabel*>("STPageNo")->text(), "Strona: 1");
        KeepShot(preview, "rubrikant_preview_command.png");
        QTest::keyClick(&preview, Qt::Key_Escape);
    });
    form_->Action("printPreview")->trigger();
    ASSERT_TRUE(*ran);
    // The watch waits for the preview and passes over the set-up, so no step here answers that
    // dialog. It was accepted by the translator, whose AutoConfirm is off again afterwards.
    EXPECT_EQ(results.Accepted, 1);  // the grid's set-up
    EXPECT_EQ(results.Rejected, 1);  // the preview, closed by Escape
    EXPECT_FALSE(translator_->AutoConfirm);
    ASSERT_TRUE(Book().GetPrintDevMode());
    EXPECT_EQ(Book().GetPrintDevMode()->DeviceName, TPrinterService::kPdfPrinter);
    EXPECT_TRUE(Book().GetRepaint());
    // With settings now, the next preview opens at once.
    ran = WhenShown<TFPrintPreview>([](TFPrintPreview& preview) { QTest::keyClick(&preview, Qt::Key_Escape); });
    form_->Action("printPreview")->trigger();
    EXPECT_TRUE(*ran);
    // Still 1: the second preview did not go through the set-up again.
    EXPECT_EQ(results.Accepted, 1);
}

TEST_F(PrintDialogsTest, PreviewWithoutTranslatorOrConfirmationShowsNothing)
{
    // translator_ stays empty in this test, so nothing confirms the set-up by itself and the
    // dialog waits for an answer.
    TDialogResults results;
    // The set-up appears to the user, who cancels it: no settings, no preview.
    auto ran = WhenShown<grid::TGridDialog>([](grid::TGridDialog& d) { d.reject(); });
    form_->Action("printPreview")->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_FALSE(Book().GetPrintDevMode());
    EXPECT_EQ(results.Accepted, 0);
    // One dialog closed in total, the set-up. A preview opened after it would have been counted
    // too.
    EXPECT_EQ(results.Rejected, 1);
}

// ---- Translator ----

// A button text Qt itself puts into Polish (the programs load its translation at start-up).
bool QtTranslatedButton(const QString& text)
{
    // A source text that comes back unchanged does not count, so without Qt's translation loaded
    // this returns false and the text has to be in the dictionary. The ampersands are removed on
    // both sides, because the two texts may mark different letters or none.
    for (const char* source : {"OK", "Cancel", "Close", "Apply", "Help", "&Yes", "&No", "Save", "Reset"}) {
        const QString polish = QCoreApplication::translate("QPlatformTheme", source);
        if (polish != QLatin1String(source) && QString(polish).remove(u'&') == QString(text).remove(u'&')) return true;
    }
    return false;
}

TEST_F(PrintDialogsTest, EachOfTheGridsDialogsShowsOnlyPolishTexts)
{
    UseShippedDictionary();
    const TOcxDict& dict = translator_->Dict();
    // The dialogs for an object's name and options refuse to open without a selected object, so
    // one is made and selected before the loop reaches them.
    const int32_t object = Book().CreateObject(grid::goButton, 2, 2, 4, 4);
    Book().SelectObject(object);
    // Each of the grid's dialogs as the user opens it: through its command.
    const std::pair<EGridDialog, const char*> all[] = {
        {EGridDialog::Recalc, "dataCalculationDlg"},  {EGridDialog::Palette, "paletteedit"},
        {EGridDialog::ColWidth, "formatColDlg"},      {EGridDialog::DefineName, "NameDefineDlg"},
        {EGridDialog::PrintSetup, "printPrinterSetup"}, {EGridDialog::Border, "formatBorderDlg"},
        {EGridDialog::Font, "formatFont"},            {EGridDialog::NumberFormat, "formatCellNumberDlg"},
        {EGridDialog::Pattern, "formatPatternDlg"},   {EGridDialog::ObjectName, "aobjName"},
        {EGridDialog::ObjectOptions, "aobjProp"},     {EGridDialog::RowHeight, "formatRowDlg"}};
    for (const auto& [kind, command] : all) {
        // The texts as the grid makes them, before anyone translates them.
        std::vector<QString> english;
        {
            // Made but not shown: the translator changes a window when it appears, so these texts
            // are still the English ones. The dialog is destroyed before the command opens its
            // own.
            std::unique_ptr<grid::TGridDialog> fresh = grid::MakeGridDialog(kind, Book(), nullptr);
            english = Texts(*fresh);
        }
        std::string missing;
        for (const QString& text : english) {
            bool sheetName = false;  // the workbook's own names are not the dialog's texts
            for (int32_t s = 1; s <= Book().GetNumSheets(); ++s) sheetName = sheetName || text == ToQString(Book().GetSheetName(s));
            // Translate gives an empty text when the dictionary has no line for it. The texts
            // without a translation are collected, so one failure names them all at once.
            if (!sheetName && !QtTranslatedButton(text) && dict.Translate(text.toStdString()).empty())
                missing += " \"" + text.toStdString() + "\"";
        }
        EXPECT_TRUE(missing.empty()) << english.front().toStdString() << " has no translation for" << missing;

        // The capture kind = kind makes an ordinary copy, because capturing a structured binding
        // directly is not accepted by every compiler.
        auto ran = WhenShown<grid::TGridDialog>([&, kind = kind](grid::TGridDialog& d) {
            const std::vector<QString> shown = Texts(d);
            // The loop below pairs the two lists by index, so a difference in length has to stop
            // the step before it.
            ASSERT_EQ(shown.size(), english.size());
            for (size_t i = 0; i < shown.size(); ++i) {
                QString expected = QString::fromStdString(dict.Translate(english[i].toStdString()));
                // An exclamation mark at the end of a dictionary line is an instruction not to
                // widen the control. It is not part of the text shown and has to go before the
                // comparison.
                if (expected.endsWith(u'!')) expected.chop(1);
                // Texts without a line in the dictionary, such as sheet names and the buttons Qt
                // translates, have nothing to be compared with here.
                if (!expected.isEmpty()) {
                    EXPECT_EQ(shown[i], expected) << english[i].toStdString();
                }
            }
            // Every control shows its whole text.
            for (QWidget* w : d.findChildren<QWidget*>()) {
                QString text;
                if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
                if (auto* button = qobject_cast<QPushButton*>(w)) text = button->text();
                // Controls that are not visible are skipped, since their width need not have been
                // set by the layout yet.
                if (text.isEmpty() || !w->isVisible()) continue;
                EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(Shown(text))) << text.toStdString();
            }
            KeepShot(d, QString("rubrikant_grid_dialog_%1.png").arg(int(kind)));
            d.reject();
        });
        form_->Action(command)->trigger();
        EXPECT_TRUE(*ran) << command;
    }
}

TEST_F(PrintDialogsTest, AutoConfirmAcceptsExactlyOneDialog)
{
    UseShippedDictionary();
    TDialogResults results;
    // A known value to start from. The second dialog below has its box clicked and is then
    // cancelled, and the setting must still be true afterwards.
    Book().SetAutoRecalc(true);
    translator_->AutoConfirm = true;
    // Nobody answers: the dialog must be accepted by itself.
    auto safety = WhenShown<grid::TGridDialog>([](grid::TGridDialog&) {});
    Book().ShowDialog(EGridDialog::Recalc);
    EXPECT_EQ(results.Accepted, 1);
    // The flag is used up by the dialog it confirmed. If it stayed on, the next dialog would close
    // before its user could answer.
    EXPECT_FALSE(translator_->AutoConfirm);
    QTest::qWait(100);  // the watch above has nothing left to do
    // The next one waits for its user, translated.
    auto ran = WhenShown<grid::TGridDialog>([](grid::TGridDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Przeliczanie");
        Find<QCheckBox>(d, "autoRecalc")->click();
        d.reject();
    });
    Book().ShowDialog(EGridDialog::Recalc);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(results.Accepted, 1);
    EXPECT_EQ(results.Rejected, 1);
    EXPECT_TRUE(Book().GetAutoRecalc());
}

// A dialog as another program's window would be: controls placed by hand, no layout.
struct TTestWindow {
    // The dialog is a member and the parent of the controls below, so it deletes them and the
    // pointers are good as long as this object is.
    QDialog Dialog;
    QLabel* Grow;
    QLabel* Keep;
    QPushButton* Button;
    QCheckBox* Box;
    explicit TTestWindow(const char* title)
    {
        Dialog.setWindowTitle(title);
        Dialog.resize(400, 200);
        Grow = new QLabel("Grow", &Dialog);
        Keep = new QLabel("Keep", &Dialog);
        Button = new QPushButton("&Close", &Dialog);
        Box = new QCheckBox("Other", &Dialog);
        // The labels get the width of their English text and 4 pixels more. A longer Polish text
        // cannot fit, so the test can tell a label that was widened from one that was not.
        const QFontMetrics m = Grow->fontMetrics();
        Grow->setGeometry(10, 10, m.horizontalAdvance("Grow") + 4, 20);
        Keep->setGeometry(10, 40, m.horizontalAdvance("Keep") + 4, 20);
        Button->setGeometry(10, 70, 60, 24);
        Box->setGeometry(10, 100, 80, 20);
    }
};

TEST_F(PrintDialogsTest, TranslatedWindowTextsAmpersandsAndWidths)
{
    // The dictionary starts with the window titles to watch, then an empty line, then the lines of
    // the form English=Polish. The title is given in English, as the window is recognised before
    // it is translated. "Close" has no ampersand here and still has to match the button's
    // "&Close".
    translator_.emplace(TOcxDict("Okienko\n\nOkienko=Okno testowe\nGrow=Bardzo długi tekst etykiety\n"
                                 "Keep=Również długi tekst, ale bez poszerzania!\nClose=Za&mknij\n"));
    TTestWindow window("Okienko");
    const int keepWidth = window.Keep->width();
    window.Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.Dialog));
    EXPECT_EQ(window.Dialog.windowTitle().toStdString(), "Okno testowe");
    EXPECT_EQ(window.Grow->text().toStdString(), "Bardzo długi tekst etykiety");
    EXPECT_GE(window.Grow->width(), window.Grow->fontMetrics().horizontalAdvance(window.Grow->text()));
    EXPECT_EQ(window.Keep->text().toStdString(), "Również długi tekst, ale bez poszerzania");
    // The mark at the end of its line keeps this label at its old width, though the new text is
    // longer.
    EXPECT_EQ(window.Keep->width(), keepWidth);
    EXPECT_EQ(window.Button->text().toStdString(), "Za&mknij");
    EXPECT_EQ(window.Box->text().toStdString(), "Other");  // no line: unchanged
    EXPECT_EQ(translator_->LastDialog(), &window.Dialog);
    KeepShot(window.Dialog, "rubrikant_translated_window.png");

    // A window of neither the grid nor the titles is left alone.
    TTestWindow other("Inne okno");
    other.Dialog.show();
    // Its label "Grow" has a line in the dictionary, so the text can stay English only because the
    // window's title is not among those watched.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other.Dialog));
    EXPECT_EQ(other.Grow->text().toStdString(), "Grow");

    // An empty dictionary changes nothing, even on a window of the grid.
    translator_.emplace(TOcxDict(""));
    auto ran = WhenShown<grid::TGridDialog>([](grid::TGridDialog& d) {
        // The former dictionary is gone with its translator, so the grid's dialog shows its own
        // English title.
        EXPECT_EQ(d.windowTitle().toStdString(), "Recalculation");
        d.reject();
    });
    Book().ShowDialog(EGridDialog::Recalc);
    EXPECT_TRUE(*ran);
}

TEST_F(PrintDialogsTest, HideTableActsOnTheFirstTitledWindowOnly)
{
    // Two titles and no translations, so that what changes in the windows below comes from the
    // hiding alone.
    translator_.emplace(TOcxDict("Obserwowane\nDrugie\n\n"));
    struct TCase {
        const char* Title;
        int32_t Kind;
        bool TabStop;
        std::array<bool, 7> Hidden;
    };
    // The seven flags stand for the numbers 1048 to 1054. Kind 1001 hides 1049, 1050, 1053 and
    // 1054 and leaves 1048, 1051 and 1052; kind 1002 hides all seven. Empty braces mean seven
    // times false: nothing is hidden.
    const TCase cases[] = {
        {"Obserwowane", 1001, true, {false, true, true, false, false, true, true}},
        {"Obserwowane", 1002, true, {true, true, true, true, true, true, true}},
        {"Obserwowane", 1001, false, {}},  // no tab stop: no kind
        {"Drugie", 1001, true, {}},  // only the first title is watched
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Title) + " " + std::to_string(c.Kind) + (c.TabStop ? " tab" : ""));
        QDialog dialog;
        dialog.setWindowTitle(c.Title);
        auto* kind = new QLineEdit(&dialog);
        kind->setProperty(kOcxIdProperty, c.Kind);
        // The focus policy plays the part of the tab stop: StrongFocus takes the Tab key, NoFocus
        // does not.
        kind->setFocusPolicy(c.TabStop ? Qt::StrongFocus : Qt::NoFocus);
        std::vector<QLabel*> controls;
        for (int32_t id = 1048; id <= 1054; ++id) {
            auto* label = new QLabel(QString::number(id), &dialog);
            label->setProperty(kOcxIdProperty, id);
            label->move(0, (id - 1047) * 20);
            controls.push_back(label);
        }
        // The hiding happens when the window appears, so the controls and their numbers have to be
        // in place before this.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // isHidden tells whether a control itself was hidden. isVisible would also be false for a
        // control whose window is not on screen.
        for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->isHidden(), c.Hidden[i]) << 1048 + i;
    }
    // The grid's dialogs carry no numbers: nothing of theirs is hidden.
    UseShippedDictionary();
    auto ran = WhenShown<grid::TGridDialog>([](grid::TGridDialog& d) {
        for (QWidget* w : d.findChildren<QWidget*>()) {
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        }
        d.reject();
    });
    Book().ShowDialog(EGridDialog::Recalc);
    EXPECT_TRUE(*ran);
}

}  // namespace
}  // namespace ov::rubrikant
