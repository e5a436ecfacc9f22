// The borders and shading dialog over a real editor holding the dialogs fixture, with the
// shipped Polish texts: what it shows for the fixture's borders and shading, values set through
// the controls and confirmed (in the model and after an RTF round trip), Cancel, Escape, Enter,
// accelerators, the palette picker under the colour buttons, the sample on the recording canvas,
// Update with Undo, table cells, and the rules that keep what the user did not touch.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/editor/value_edit.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/ui/color_selector.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/paragraph_border_dlg.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"

namespace ov {
namespace {

// The border and shading attributes a paragraph holds itself, as "name=value" in ID order.
std::string OwnBorders(const TParagraph* par)
{
    static const std::pair<int32_t, const char*> ids[] = {
        {WPAT::PaddingLeft, "padL"},      {WPAT::PaddingRight, "padR"},    {WPAT::PaddingTop, "padT"},
        {WPAT::PaddingBottom, "padB"},    {WPAT::BGColor, "bg"},           {WPAT::FGColor, "fg"},
        {WPAT::ShadingValue, "shading"},  {WPAT::BorderTypeL, "typeL"},    {WPAT::BorderTypeT, "typeT"},
        {WPAT::BorderTypeR, "typeR"},     {WPAT::BorderTypeB, "typeB"},    {WPAT::BorderWidthL, "widthL"},
        {WPAT::BorderWidthT, "widthT"},   {WPAT::BorderWidthR, "widthR"},  {WPAT::BorderWidthB, "widthB"},
        {WPAT::BorderColorL, "colorL"},   {WPAT::BorderColorT, "colorT"},  {WPAT::BorderColorR, "colorR"},
        {WPAT::BorderColorB, "colorB"},   {WPAT::BorderType, "type"},      {WPAT::BorderWidth, "width"},
        {WPAT::BorderColor, "color"},     {WPAT::BorderFlags, "flags"},    {WPAT::PaddingAll, "padAll"},
    };
    std::string text;
    for (const auto& [id, name] : ids) {
        int32_t value = 0;
        if (par->GetOwnAttr(id, value)) text += std::string(text.empty() ? "" : " ") + name + "=" + std::to_string(value);
    }
    return text;
}

// What a reader of the document sees of the borders: per side (left, top, right, bottom) the
// kind, width and colour as RGB, the distances, and the shading colour.
std::string SeenBorders(TWPCustomRtfEdit& ed, TParagraph* par)
{
    TWPBorderRecord border;
    par->GetBorder(border, true, true);
    std::ostringstream out;
    const char* names[] = {"L", "T", "R", "B"};
    const uint16_t bits[] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i) {
        if (!(border.Sides & bits[i])) continue;
        out << names[i] << ":" << border.Types[i] << "/" << border.Widths[i] << "/" << std::hex
            << (border.Colors[i] ? ed.RTFData()->Props()->GetColor(border.Colors[i]) : 0) << std::dec << " ";
    }
    for (int32_t id : {WPAT::PaddingLeft, WPAT::PaddingTop, WPAT::PaddingRight, WPAT::PaddingBottom})
        out << par->GetAttrDef(id, par->GetAttrDef(WPAT::PaddingAll, 0)) << " ";
    const int32_t shade = par->GetAttrDef(WPAT::BGColor, 0);
    out << "shade:" << std::hex << (shade ? ed.RTFData()->Props()->GetColor(shade) : 0);
    return out.str();
}

// The picker under a colour button, as the mouse reaches it: the offscreen platform neither
// captures the mouse nor reports moves without a button, so the moves and the release go to
// the picker as the captured mouse would bring them. Without moves the release chooses the
// cell the picker starts on.
void PickWithMouse(QWidget& button, std::vector<QPoint> moves, QPoint release)
{
    bool picked = false;
    QTimer::singleShot(0, [&] {
        auto* picker = dynamic_cast<TWPTColorSelector*>(QApplication::activeModalWidget());
        EXPECT_NE(picker, nullptr) << "no picker under the button";
        if (!picker) return;
        picked = true;
        EXPECT_EQ(picker->pos(), button.mapToGlobal(QPoint(0, button.height())));
        for (QPoint at : moves) {
            QMouseEvent move(QEvent::MouseMove, at, picker->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(picker, &move);
        }
        QMouseEvent up(QEvent::MouseButtonRelease, release, picker->mapToGlobal(release), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picker, &up);
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(picked);
}

// The centre of a palette cell in the picker's client area.
QPoint Cell(int32_t index)
{
    return {1 + (index % 8) * 16 + 8, 1 + (index / 8) * 16 + 8};
}

void Pick(QWidget& button, int32_t index)
{
    PickWithMouse(button, {Cell(index)}, Cell(index));
}

// A click on the box itself, where a person clicks a check box.
void ClickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// Clicks the three-state box until it shows the state, as a person does (at most once round).
void ClickUntil(QCheckBox* box, Qt::CheckState state)
{
    for (int i = 0; i < 3 && box->checkState() != state; ++i) ClickBox(box);
    EXPECT_EQ(box->checkState(), state) << box->objectName().toStdString();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++Count;
        return false;
    }
};

class BorderDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UsePolishTexts();
        ed_ = test::UndoableRichText(700, 500);
        ASSERT_TRUE(ed_->LoadFromFile(test::DialogsData("dialogs.rtf")));
        test::Settle();
        ed_->SetModified(false);
        dialog_.SetEditBox(ed_.get());
        // The fixture's palette has red and the grey of the shading among its first 16 colours.
        red_ = PaletteIndex(0x0000FF);
        grey_ = PaletteIndex(0xC0C0C0);
        ASSERT_GT(red_, 0);
        ASSERT_LT(red_, 16);
        ASSERT_GT(grey_, 0);
    }

    int32_t PaletteIndex(uint32_t rgb)
    {
        TWPRTFProps* props = ed_->RTFData()->Props();
        for (int32_t i = 1; i < props->ColorCount(); ++i)
            if (props->GetColor(i) == rgb) return i;
        return -1;
    }

    TParagraph* Par(const char* start) { return test::FindPar(*ed_, start); }

    // Runs the dialog on the paragraph that starts so; act works on the shown form.
    bool Run(const std::string& start, std::function<void(TWPParagraphBord&)> act)
    {
        test::MoveTo(*ed_, start);
        return test::RunModal<TWPParagraphBord>([&] { return dialog_.Execute(); }, act);
    }

    std::unique_ptr<TWPRichText> Reloaded(const std::string& keepAs = "")
    {
        if (!keepAs.empty()) {
            EXPECT_TRUE(ed_->SaveToFile(test::TestOutputFolder() + "/" + keepAs));
        }
        auto copy = test::ShownRichText(500, 300);
        EXPECT_TRUE(copy->LoadFromString(ed_->SaveToString("RTF"), "RTF"));
        return copy;
    }

    std::unique_ptr<TWPRichText> ed_;
    TWPParagraphBorderDlg dialog_;
    int32_t red_ = -1, grey_ = -1;
};

TEST_F(BorderDialog, ShowsTheFixturesBordersAndShadingUnderThePolishCaption)
{
    const auto oracle = test::DialogsOracle();
    ASSERT_EQ(oracle.find("Podwójna.border")->second, "double all");
    ASSERT_EQ(oracle.find("Kropkowana.border")->second, "dotted bottom");
    ASSERT_EQ(oracle.find("Kolorowa.border")->second, "single left #ff0000");
    ASSERT_EQ(oracle.find("Ramka.border")->second, "single all");
    ASSERT_EQ(oracle.find("Ramka.shading")->second, "#c0c0c0");
    // Sides as top, left, right, bottom, then the box and the line kinds: 1 checked, 0
    // unchecked, -1 grey. The file's box (all four sides in one) is the paragraph's own box.
    struct Case {
        const char* par;
        int sides[4];
        int box, doubled, dotted;
        int32_t shading;  // the entry chosen: 0 none, -1 the fixture's grey
    };
    const Case cases[] = {
        {"Podwójna", {0, 0, 0, 0}, 1, 1, -1, 0},
        {"Kropkowana", {0, 0, 0, 1}, 0, -1, -1, 0},
        {"Kolorowa", {0, 1, 0, 0}, 0, -1, -1, 0},
        {"Ramka", {0, 0, 0, 0}, 1, -1, -1, -1},
    };
    auto state = [](int wanted) { return wanted == 1 ? Qt::Checked : wanted == 0 ? Qt::Unchecked : Qt::PartiallyChecked; };
    for (const Case& c : cases) {
        const std::string before = OwnBorders(Par(c.par));
        EXPECT_FALSE(Run(c.par, [&](TWPParagraphBord& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Obramowanie i cieniowanie"));
            EXPECT_EQ(f.btnCancel->text(), QStringLiteral("Anuluj"));
            EXPECT_EQ(f.btnTop->text(), QString::fromUtf8("&Górna"));
            QCheckBox* sides[] = {f.btnTop, f.btnLeft, f.btnRight, f.btnBottom};
            for (int i = 0; i < 4; ++i) EXPECT_EQ(sides[i]->checkState(), state(c.sides[i])) << c.par << " side " << i;
            EXPECT_EQ(f.Ndouble->checkState(), state(c.doubled)) << c.par;
            EXPECT_EQ(f.Dotted->checkState(), state(c.dotted)) << c.par;
            EXPECT_EQ(f.drBox->checkState(), state(c.box)) << c.par;
            EXPECT_TRUE(f.drBox->isVisible());
            // Side colours are not loaded: the buttons start unset.
            EXPECT_EQ(f.btnLColor->Tag(), -1);
            EXPECT_FALSE(f.btnUndo->isVisible());
            const int32_t shading = c.shading < 0 ? grey_ : c.shading;
            EXPECT_EQ(f.cbxShading->currentText().trimmed(), QString::number(shading)) << c.par;
            if (std::string(c.par) == "Ramka") test::Shot(f, "border_dialog");
            QTest::mouseClick(f.btnCancel, Qt::LeftButton);
        })) << c.par;
        EXPECT_EQ(OwnBorders(Par(c.par)), before) << c.par;
    }
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(BorderDialog, ValuesSetThroughTheControlsReachTheModelAndSurviveRtf)
{
    EXPECT_TRUE(Run("Wyjustowany", [this](TWPParagraphBord& f) {
        QTest::mouseClick(f.cbxAll, Qt::LeftButton);  // all four sides on
        ClickBox(f.Ndouble);  // grey -> checked
        ASSERT_EQ(f.Ndouble->checkState(), Qt::Checked);
        test::TypeInto(f.vePenWidth, QStringLiteral("2"));
        test::TypeInto(f.veSpace, QStringLiteral("4"));
        Pick(*f.WPToolButton1, red_);
        EXPECT_EQ(f.btnBColor->Tag(), red_);
        // The shading list from its first entry down to the grey.
        f.cbxShading->setFocus();
        QTest::keyClick(f.cbxShading, Qt::Key_Home);
        for (int32_t i = 0; i < grey_; ++i) QTest::keyClick(f.cbxShading, Qt::Key_Down);
        test::Shot(f, "border_dialog_set");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_TRUE(ed_->GetModified());
    const std::string g = std::to_string(grey_), r = std::to_string(red_);
    EXPECT_EQ(OwnBorders(Par("Wyjustowany")),
              "padL=80 padR=80 padT=80 padB=80 bg=" + g + " fg=" + g + " type=4 width=40 color=" + r + " flags=15");
    const std::string seen = "L:4/40/ff T:4/40/ff R:4/40/ff B:4/40/ff 80 80 80 80 shade:c0c0c0";
    EXPECT_EQ(SeenBorders(*ed_, Par("Wyjustowany")), seen);
    // The neighbour is as it was.
    EXPECT_EQ(OwnBorders(Par("Dokładnie")), "");
    // Kept for the check script, which has an independent program read it.
    auto copy = Reloaded("border_dialog.rtf");
    EXPECT_EQ(SeenBorders(*copy, test::FindPar(*copy, "Wyjustowany")), seen);
}

TEST_F(BorderDialog, CancelEscapeAndEnter)
{
    const std::string before = OwnBorders(Par("Kolorowa"));
    EXPECT_FALSE(Run("Kolorowa", [](TWPParagraphBord& f) {
        QTest::mouseClick(f.cbxAll, Qt::LeftButton);
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    EXPECT_FALSE(Run("Kolorowa", [](TWPParagraphBord& f) {
        QTest::mouseClick(f.cbxAll, Qt::LeftButton);
        test::TypeInto(f.vePenWidth, QStringLiteral("3"));
        QTest::keyClick(test::EditLine(f.vePenWidth), Qt::Key_Escape);
    }));
    EXPECT_EQ(OwnBorders(Par("Kolorowa")), before);
    EXPECT_FALSE(ed_->GetModified());

    // Enter in a field presses OK.
    EXPECT_TRUE(Run("Kolorowa", [](TWPParagraphBord& f) {
        ClickBox(f.btnBottom);  // unchecked -> grey
        ClickBox(f.btnBottom);  // grey -> checked
        f.veSpace->setFocus();
        QTest::keyClick(test::EditLine(f.veSpace), Qt::Key_Return);
    }));
    EXPECT_EQ(Par("Kolorowa")->GetAttrDef(WPAT::BorderFlags, 0), 1 | 8);
    EXPECT_TRUE(ed_->GetModified());
}

TEST_F(BorderDialog, AcceleratorsToggleTheSidesAndMoveToTheFields)
{
    EXPECT_TRUE(Run("Wyjustowany", [](TWPParagraphBord& f) {
        for (QCheckBox* box : {f.btnTop, f.btnLeft, f.Ndouble}) {
            const Qt::Key key = test::AcceleratorKey(box->text());
            ASSERT_NE(key, Qt::Key_unknown) << box->objectName().toStdString();
            QTest::keyClick(&f, key, Qt::AltModifier);
            QTest::qWait(200);  // a mnemonic clicks with a short animation
            EXPECT_EQ(box->checkState(), Qt::Checked) << box->objectName().toStdString();
        }
        for (const char* name : {"labWidth", "labSpace", "labShading"}) {
            auto* label = test::Control<QLabel>(f, name);
            const Qt::Key key = test::AcceleratorKey(label->text());
            ASSERT_NE(key, Qt::Key_unknown) << name;
            QTest::keyClick(&f, key, Qt::AltModifier);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == label->buddy() || label->buddy()->isAncestorOf(focus)) << name;
        }
        f.btnOk->setFocus();
        QTest::keyClick(f.btnOk, Qt::Key_Space);
    }));
    EXPECT_EQ(Par("Wyjustowany")->GetAttrDef(WPAT::BorderFlags, 0), 1 | 2);
    EXPECT_EQ(Par("Wyjustowany")->GetAttrDef(WPAT::BorderType, 0), 4);
}

TEST_F(BorderDialog, TheSampleFollowsEveryChange)
{
    Run("Wyjustowany", [this](TWPParagraphBord& f) {
        ASSERT_EQ(f.PaintBox1->size(), QSize(200, 136));
        PaintCounter paints(f.PaintBox1);
        auto figures = [&f] {
            TRecordingCanvas canvas;
            f.PaintBox1Paint(canvas);
            return canvas.LogText();
        };
        // Nothing chosen: a white box round the text, no side drawn. With the canvas's font
        // height 14, "Ag" is 14 high and "  Test  " 44 wide.
        std::string log = figures();
        EXPECT_NE(log.find("FillRect 0,0,200,136\n"), std::string::npos) << log;
        EXPECT_NE(log.find("Rectangle 78,61,122,75\nFont \"Arial\" 14 - charset 1 clBlack\n"), std::string::npos) << log;
        EXPECT_NE(log.find("TextOut 78,61 \"  Test  \"\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("LineTo"), std::string::npos) << log;

        // Each change asks for a new picture and the picture shows it.
        struct Step {
            std::function<void()> change;
            std::vector<std::string> shows;
        };
        const Step steps[] = {
            {[&] { ClickBox(f.btnTop); },
             {"MoveTo 78,61\nPen clBlack 0 psSolid\nLineTo 122,61\n"}},
            {[&] { test::TypeInto(f.veSpace, QStringLiteral("4")); },
             {"Rectangle 74,57,126,79\n", "TextOut 78,61", "MoveTo 74,57\nPen clBlack 0 psSolid\nLineTo 126,57\n"}},
            {[&] { test::TypeInto(f.vePenWidth, QStringLiteral("2")); }, {"MoveTo 74,57\nPen clBlack 2 psSolid\nLineTo 126,57\n"}},
            {[&] { ClickBox(f.Ndouble); },
             {"LineTo 126,57\nMoveTo 70,53\nLineTo 130,53\n"}},
            {[&] { Pick(*f.btnTColor, red_); }, {"MoveTo 74,57\nPen clRed 2 psSolid\nLineTo 126,57\n"}},
            {[&] { ClickBox(f.Dotted); },
             {"MoveTo 74,57\nPen clRed 1 psDot\nLineTo 126,57\n"}},
            {[&] { ClickBox(f.btnBottom); },
             {"MoveTo 74,79\nPen clBlack 1 psDot\nLineTo 126,79\n"}},
            {[&] {
                 f.cbxShading->setFocus();
                 QTest::keyClick(f.cbxShading, Qt::Key_Home);
                 for (int32_t i = 0; i < grey_; ++i) QTest::keyClick(f.cbxShading, Qt::Key_Down);
             },
             {"Brush clSilver bsSolid\nRectangle 74,57,126,79\n"}},
            // Half the intensity: each channel 255 - 63 * 50 / 100 (rounded), the text inverse.
            {[&] { test::TypeInto(f.cpxShadingValue, QStringLiteral("50")); },
             {"Pen $DFDFDF 1 psSolid\nBrush $DFDFDF bsSolid\nRectangle 74,57,126,79\nFont \"Arial\" 14 - charset 1 $202020\n"}},
        };
        for (const Step& step : steps) {
            QApplication::processEvents();
            const int before = paints.Count;
            step.change();
            QApplication::processEvents();
            EXPECT_GT(paints.Count, before) << step.shows.front();
            log = figures();
            for (const std::string& shown : step.shows) EXPECT_NE(log.find(shown), std::string::npos) << shown << "\n" << log;
        }
        test::Shot(f, "border_dialog_sample");
        QTest::keyClick(&f, Qt::Key_Escape);
    });
}

TEST_F(BorderDialog, DifferentSideWidthsShowNoWidthAndKeepTheirWidths)
{
    // Four sides; the left one differs from the three others, and a common width lies under them.
    TParagraph* par = Par("Wyjustowany");
    par->SetAttr(WPAT::BorderFlags, 15);
    par->SetAttr(WPAT::BorderWidth, 30);
    par->SetAttr(WPAT::BorderWidthL, 20);
    for (int32_t id : {WPAT::BorderWidthT, WPAT::BorderWidthR, WPAT::BorderWidthB}) par->SetAttr(id, 60);
    EXPECT_TRUE(Run("Wyjustowany", [](TWPParagraphBord& f) {
        EXPECT_TRUE(f.vePenWidth->Undefined());
        ClickBox(f.btnTop);  // checked -> unchecked
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(OwnBorders(par), "widthL=20 widthT=60 widthR=60 widthB=60 width=30 flags=13");
    // Equal widths, whether their own or the common one, show and are kept as they are.
    par->DeleteAttr(WPAT::BorderWidthL);
    par->SetAttr(WPAT::BorderWidth, 60);
    EXPECT_TRUE(Run("Wyjustowany", [](TWPParagraphBord& f) {
        EXPECT_EQ(f.vePenWidth->Value(), 60);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(OwnBorders(par), "width=60 flags=13");
}

TEST_F(BorderDialog, AWidthOrDistanceBetweenWholePointsShowsAndIsKept)
{
    // Half a point wide and 0.05 in (3.6 pt) from the text, as the file has them.
    TParagraph* par = Par("Ramka");
    EXPECT_TRUE(Run("Ramka", [](TWPParagraphBord& f) {
        const QChar separator = f.vePenWidth->DecimalSeparator();
        EXPECT_EQ(f.vePenWidth->text(), QStringLiteral("0") + separator + QStringLiteral("5 pt"));
        EXPECT_EQ(f.veSpace->text(), QStringLiteral("3") + separator + QStringLiteral("6 pt"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    TWPBorderRecord border;
    par->GetBorder(border, true, true);
    EXPECT_EQ(border.Widths[0], 10);
    EXPECT_EQ(par->GetAttrDef(WPAT::PaddingLeft, 0), 72);
    EXPECT_EQ(par->GetAttrDef(WPAT::PaddingBottom, 0), 72);
    EXPECT_TRUE(Run("Ramka", [](TWPParagraphBord& f) {
        test::TypeInto(f.vePenWidth, QStringLiteral("1"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderWidth, 0), 20);
    EXPECT_EQ(par->GetAttrDef(WPAT::PaddingTop, 0), 72);
}

TEST_F(BorderDialog, OnlyTopCheckedLeavesTheOtherSidesAlone)
{
    ASSERT_EQ(Par("Kolorowa")->GetAttrDef(WPAT::BorderFlags, 0), 1);
    EXPECT_TRUE(Run("Kolorowa", [](TWPParagraphBord& f) {
        // Left: checked -> unchecked -> grey; top: unchecked -> grey -> checked; right and
        // bottom: unchecked -> grey.
        for (QCheckBox* box : {f.btnLeft, f.btnLeft, f.btnTop, f.btnTop, f.btnRight, f.btnBottom}) ClickBox(box);
        EXPECT_EQ(f.btnLeft->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(f.btnTop->checkState(), Qt::Checked);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(Par("Kolorowa")->GetAttrDef(WPAT::BorderFlags, 0), 1 | 2);

    // With no borders at all every box starts grey; only the top is switched on.
    EXPECT_TRUE(Run("Wyjustowany", [](TWPParagraphBord& f) {
        for (QCheckBox* box : {f.btnTop, f.btnLeft, f.btnRight, f.btnBottom, f.drBox, f.Ndouble, f.Dotted})
            EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
        ClickBox(f.btnTop);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(OwnBorders(Par("Wyjustowany")), "flags=2");
}

TEST_F(BorderDialog, DottedLimitsTheWidthToOnePointAndDoubleExcludesIt)
{
    Par("Podwójna")->SetAttr(WPAT::BorderTypeL, 4);
    EXPECT_TRUE(Run("Podwójna", [](TWPParagraphBord& f) {
        test::TypeInto(f.vePenWidth, QStringLiteral("3"));
        ClickBox(f.Dotted);  // grey -> checked
        EXPECT_EQ(f.vePenWidth->Value(), 20);
        EXPECT_FALSE(f.vePenWidth->isEnabled());
        EXPECT_EQ(f.Ndouble->checkState(), Qt::PartiallyChecked);
        ClickBox(f.Ndouble);  // grey -> checked
        EXPECT_EQ(f.Dotted->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(f.vePenWidth->isEnabled());
        ClickBox(f.Dotted);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    TParagraph* par = Par("Podwójna");
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderType, 0), 5);
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderWidth, 0), 20);
    // The chosen kind holds for every side, also where a side had a kind of its own, in the
    // document and in the file.
    EXPECT_FALSE(par->HasOwnAttr(WPAT::BorderTypeL));
    auto copy = Reloaded();
    par = test::FindPar(*copy, "Podwójna");
    TWPBorderRecord border;
    par->GetBorder(border, true, true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(border.Types[i], 5) << i;
}

TEST_F(BorderDialog, EqualSideColoursBecomeOneColour)
{
    TParagraph* par = Par("Podwójna");
    par->SetAttr(WPAT::BorderColorL, red_);
    par->SetAttr(WPAT::BorderColorB, red_);
    // Different colours go to their sides.
    const int32_t common = par->GetAttrDef(WPAT::BorderColor, -1);
    const int32_t other = red_ + 1;
    EXPECT_TRUE(Run("Podwójna", [&](TWPParagraphBord& f) {
        Pick(*f.btnTColor, red_);
        Pick(*f.btnRColor, other);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderColorT, -1), red_);
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderColorR, -1), other);
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderColorL, -1), red_);
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderColorB, -1), red_);
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderColor, -1), common);
    // The same colour on all four, one button after another: one colour for the paragraph.
    EXPECT_TRUE(Run("Podwójna", [](TWPParagraphBord& f) {
        for (TWPBorderColorButton* button : {f.btnTColor, f.btnLColor, f.btnRColor, f.btnBColor}) Pick(*button, 3);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(par->GetAttrDef(WPAT::BorderColor, -1), 3);
    for (int32_t id : {WPAT::BorderColorL, WPAT::BorderColorT, WPAT::BorderColorR, WPAT::BorderColorB})
        EXPECT_FALSE(par->HasOwnAttr(id)) << id;
}

TEST_F(BorderDialog, ThePickerUnderAColourButton)
{
    Run("Wyjustowany", [](TWPParagraphBord& f) {
        // A click without moving takes the first cell.
        PickWithMouse(*f.btnTColor, {}, Cell(5));
        EXPECT_EQ(f.btnTColor->Tag(), 0);
        Pick(*f.btnTColor, 6);
        EXPECT_EQ(f.btnTColor->Tag(), 6);
        // The strip below the cells, and Escape, change nothing.
        PickWithMouse(*f.btnTColor, {{20, 33}}, {20, 33});
        EXPECT_EQ(f.btnTColor->Tag(), 6);
        bool escaped = false;
        QTimer::singleShot(0, [&escaped] {
            if (QWidget* picker = QApplication::activeModalWidget()) {
                escaped = dynamic_cast<TWPTColorSelector*>(picker) != nullptr;
                QTest::keyClick(picker, Qt::Key_Escape);
            }
        });
        QTest::mouseClick(f.btnTColor, Qt::LeftButton);
        EXPECT_TRUE(escaped);
        EXPECT_EQ(f.btnTColor->Tag(), 6);
        // Moving out and releasing takes the last cell under the mouse.
        PickWithMouse(*f.btnLColor, {Cell(9), {300, 10}}, {300, 10});
        EXPECT_EQ(f.btnLColor->Tag(), 9);
        // The button for all sides gives its colour to the four.
        Pick(*f.WPToolButton1, 2);
        for (TWPBorderColorButton* button : {f.btnTColor, f.btnLColor, f.btnRColor, f.btnBColor, f.WPToolButton1})
            EXPECT_EQ(button->Tag(), 2);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
}

TEST_F(BorderDialog, InATableCellTheBorderGoesToTheCellAndDrawBoxHides)
{
    TParagraph* cell = Par("B2")->Cell();
    ASSERT_NE(cell, nullptr);
    const std::string neighbour = OwnBorders(Par("B1")->Cell());
    // The form shows the cell it will change, not the paragraph inside it.
    cell->SetAttr(WPAT::BorderFlags, 4);
    const std::string before = OwnBorders(cell);
    EXPECT_TRUE(Run("B2", [](TWPParagraphBord& f) {
        EXPECT_FALSE(f.drBox->isVisible());
        EXPECT_EQ(f.btnRight->checkState(), Qt::Checked);
        EXPECT_EQ(f.btnLeft->checkState(), Qt::Unchecked);
        ClickUntil(f.btnTop, Qt::Checked);
        ClickUntil(f.btnBottom, Qt::Checked);
        ClickUntil(f.btnLeft, Qt::Unchecked);
        ClickUntil(f.btnRight, Qt::Unchecked);
        test::TypeInto(f.vePenWidth, QStringLiteral("2"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(cell->GetAttrDef(WPAT::BorderFlags, 0) & 15, 2 | 8);
    EXPECT_EQ(cell->GetAttrDef(WPAT::BorderWidth, 0), 40);
    EXPECT_EQ(OwnBorders(Par("B1")->Cell()), neighbour);
    auto copy = Reloaded();
    TParagraph* reread = test::FindPar(*copy, "B2")->Cell();
    ASSERT_NE(reread, nullptr);
    TWPBorderRecord border;
    reread->GetBorder(border, true, true);
    EXPECT_EQ(border.Sides & 15, 10);
    EXPECT_EQ(border.Widths[1], 40);
    // The cell's change undoes as one step (undo gives the paragraphs new objects).
    ASSERT_TRUE(ed_->Undo());
    EXPECT_EQ(OwnBorders(Par("B2")->Cell()), before);
}

TEST_F(BorderDialog, UpdateAppliesAsOneUndoStepAndCancelKeepsIt)
{
    const std::string before = OwnBorders(Par("Ramka"));
    EXPECT_FALSE(Run("Ramka", [&](TWPParagraphBord& f) {
        ClickBox(f.Ndouble);
        test::TypeInto(f.veSpace, QStringLiteral("6"));
        f.cbxShading->setFocus();
        QTest::keyClick(f.cbxShading, Qt::Key_Home);
        QTest::mouseClick(f.btnUpdate, Qt::LeftButton);
        EXPECT_EQ(Par("Ramka")->GetAttrDef(WPAT::BorderType, 0), 4);
        EXPECT_EQ(Par("Ramka")->GetAttrDef(WPAT::PaddingLeft, 0), 120);
        EXPECT_FALSE(Par("Ramka")->HasOwnAttr(WPAT::BGColor));
        ASSERT_TRUE(f.btnUndo->isVisible());
        test::Shot(f, "border_dialog_update");
        QTest::mouseClick(f.btnUndo, Qt::LeftButton);
        EXPECT_EQ(OwnBorders(Par("Ramka")), before);  // all of it, in one step
        EXPECT_FALSE(f.btnUndo->isVisible());
        QTest::mouseClick(f.btnUpdate, Qt::LeftButton);
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(Par("Ramka")->GetAttrDef(WPAT::BorderType, 0), 4);
    EXPECT_TRUE(ed_->GetModified());

    dialog_.AutoUpdate = true;
    EXPECT_FALSE(Run("Ramka", [](TWPParagraphBord& f) {
        EXPECT_FALSE(f.btnUpdate->isVisible());
        QTest::keyClick(&f, Qt::Key_Escape);
    }));
}

TEST_F(BorderDialog, ASelectionShowsWhatItsParagraphsShareAndKeepsTheRest)
{
    // Dotted at the bottom, red at the left, a grey box: they share no side, kind or shading.
    const std::string dotted = OwnBorders(Par("Kropkowana")), red = OwnBorders(Par("Kolorowa"));
    test::MoveTo(*ed_, "Kropkowana");
    QTest::keyClick(ed_.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(ed_.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(ed_.get(), Qt::Key_End, Qt::ShiftModifier);
    test::Settle();
    ASSERT_TRUE(ed_->HasSelection());
    EXPECT_TRUE(test::RunModal<TWPParagraphBord>([this] { return dialog_.Execute(); }, [](TWPParagraphBord& f) {
        for (QCheckBox* box : {f.btnTop, f.btnLeft, f.btnRight, f.btnBottom, f.drBox, f.Ndouble, f.Dotted})
            EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << box->objectName().toStdString();
        EXPECT_TRUE(f.vePenWidth->Undefined());
        EXPECT_EQ(f.cbxShading->currentIndex(), -1);
        ClickUntil(f.btnTop, Qt::Checked);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(Par("Kropkowana")->GetAttrDef(WPAT::BorderFlags, 0), 2 | 8);
    EXPECT_EQ(Par("Kolorowa")->GetAttrDef(WPAT::BorderFlags, 0), 1 | 2);
    EXPECT_EQ(Par("Ramka")->GetAttrDef(WPAT::BorderFlags, 0), 512 | 2);
    // Apart from the top side, each keeps its own.
    EXPECT_EQ(OwnBorders(Par("Kropkowana")), dotted.substr(0, dotted.rfind("flags=")) + "flags=10");
    EXPECT_EQ(OwnBorders(Par("Kolorowa")), red.substr(0, red.rfind("flags=")) + "flags=3");
    EXPECT_EQ(Par("Ramka")->GetAttrDef(WPAT::BGColor, 0), grey_);
}

TEST_F(BorderDialog, WithoutAnEditorNothingShows)
{
    TWPParagraphBorderDlg alone;
    ed_.reset();
    EXPECT_FALSE(alone.Execute());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace ov
