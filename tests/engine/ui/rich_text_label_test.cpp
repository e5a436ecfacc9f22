// Tests of the rich-text label: links lit under the mouse, clicks reporting them, the stretched
// page and the empty label.
#include "engine/ui/rich_text_label.h"

#include "engine/layout/engine_paint.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "tests/engine/ui/ui_test_support.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QEnterEvent>
#include <QTest>
#include <fstream>
#include <iterator>

namespace ov {
namespace {

using test::CountPixels;
using test::IsBlue;
using test::IsRed;

// Keeps a window's picture in OV_TEST_OUTPUT, so that a person can look at it.
void KeepShot(const QImage& shot, const char* name)
{
    // The macro has to expand to a string literal, since QStringLiteral takes nothing else. mkpath
    // succeeds when the folder already exists, and a failed save marks the test failed but lets it
    // go on.
    const QString folder = QStringLiteral(OV_TEST_OUTPUT);
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/" + name)) << name;
}

using test::ReadFile;

// A link in the middle of a line, so that the points left of it are plain text.
const std::string kMiddleLink =
    "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\\f0\\fs24 Przed tekstem "
    "{\\field{\\*\\fldinst{HYPERLINK \"https://talvo.pl/o programie\"}}{\\fldrslt{Talvo \\'b9\\'ea}}} po nim.\\par "
    "Druga linia\\par}";

class RichTextLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application before the first QWidget is built, so this call has to stay
        // ahead of the form.
        test::EnsureApplicationAndFormats();
        // On a form, as a label always is: a window keeps its cursor set.
        form = std::make_unique<QWidget>();
        form->resize(400, 120);
        label = new TWPRichTextLabel(form.get());
        label->setGeometry(10, 10, 360, 80);
        label->HyperLinkCursor = crHandPoint;
        // Each report becomes one "text|url" string, so a test can compare count, text and address
        // through links alone.
        label->HyperLinkEvent = [this](QWidget* sender, const std::string& text, const std::string& url, int32_t n) {
            EXPECT_EQ(sender, label);
            EXPECT_EQ(n, 0);
            links.push_back(text + "|" + url);
        };
        form->show();
        // A fatal failure in SetUp keeps the test body from running, so no test sends mouse events
        // to a window that was not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // A point inside the link's text: the middle of its second character; with afterLink the
    // middle of the third character after its closing marker.
    QPoint LinkPoint(bool afterLink = false)
    {
        // Walks the paragraphs character by character until it meets the object that opens a link,
        // then asks the layout for the rectangle of a character near it. The result follows the
        // current layout, so take the point again after a change of text, width or wrapping.
        TWPRTFEnginePaint& engine = label->Engine();
        for (TParagraph* par = engine.BodyText()->GetFirstPar(); par != nullptr; par = par->NextInTree()) {
            for (int32_t i = 0; i < par->CharCount(); ++i) {
                auto* link = dynamic_cast<TWPTextObj*>(par->ObjectAt(i));
                // The closing marker is passed over by the OpeningTag test; without it the offsets
                // below could be counted from the wrong end of the link.
                if (link == nullptr || link->ObjType != wpobjHyperlink || !(link->Mode & wpobjmode::OpeningTag))
                    continue;
                // The marker takes a position of its own: i is the marker, i + 1 the first
                // character, i + 2 the second.
                int32_t at = i + 2;
                if (afterLink) {
                    at = i;
                    while (at < par->CharCount() && par->ObjectAt(at) != link->GetClosingPartner()) ++at;
                    // In kMiddleLink the eight characters of the link stand at i + 1 to i + 8 and
                    // the closing marker at i + 9, so this gives i + 12, the "o" of " po nim.".
                    at += 3;
                }
                int32_t h = 0, w = 0, y = 0, x = 0;
                // The results come back as height, width, y, x, with y ahead of x.
                EXPECT_TRUE(engine.GetPositionRect(par, at, false, -1, -1, true, h, w, y, x));
                // For a width of 0 or 1 the half would be 0, so the point is kept at least one
                // pixel right of the character's left edge.
                return {x + std::max(1, w / 2), y + h / 2};
            }
        }
        ADD_FAILURE() << "no link in the text";
        return {};
    }
    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
    }

    std::unique_ptr<QWidget> form;
    TWPRichTextLabel* label = nullptr;
    std::vector<std::string> links;
};

TEST_F(RichTextLabelTest, ALinkLightsUpUnderTheMouseAndGoesOutWhenItLeaves)
{
    label->SetRTFText(ReadFile(OV_TEST_DATA "/rtf/corpus/link.rtf"));
    int entered = 0, left = 0;
    label->OnMouseEnter = [&] { ++entered; };
    label->OnMouseLeave = [&] { ++left; };
    const QImage still = label->grab().toImage();
    KeepShot(still, "label_link.png");
    EXPECT_GT(CountPixels(still, IsBlue), 20);
    EXPECT_EQ(CountPixels(still, IsRed), 0);

    const QPoint onLink = LinkPoint();
    const QPointF at(onLink);
    QEnterEvent enter(at, at, QPointF(label->mapToGlobal(onLink)));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(entered, 1);
    QTest::mouseMove(label, onLink);
    ASSERT_NE(label->LinkAt(onLink), nullptr) << onLink.x() << "," << onLink.y();
    ASSERT_NE(label->HotLink(), nullptr);
    // cursor() falls back to the parent's shape when a widget has none of its own, so the
    // attribute is what tells whether the label itself set one.
    EXPECT_TRUE(label->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    const QImage hot = label->grab().toImage();
    KeepShot(hot, "label_link_hot.png");
    EXPECT_GT(CountPixels(hot, IsRed), 20);
    EXPECT_LE(CountPixels(hot, IsBlue), 2);

    // Off the text, beside the line's end: the link goes out, the cursor is the default again.
    QTest::mouseMove(label, QPoint(label->width() - 5, onLink.y()));
    EXPECT_EQ(label->HotLink(), nullptr);
    EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor));
    QTest::mouseMove(label, onLink);
    // The link must be lit again before Leave(), or the checks after it would pass without
    // anything having gone out.
    ASSERT_NE(label->HotLink(), nullptr);
    Leave();
    // Moving off the text but staying inside the label did not count as leaving; the single count
    // comes from Leave().
    EXPECT_EQ(left, 1);
    EXPECT_EQ(label->HotLink(), nullptr);
    EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor));
    const QImage after = label->grab().toImage();
    EXPECT_GT(CountPixels(after, IsBlue), 20);
    EXPECT_EQ(CountPixels(after, IsRed), 0);
}

TEST_F(RichTextLabelTest, ClicksReportTheLinkWithItsTextAndAddress)
{
    label->SetRTFText(kMiddleLink);
    const QPoint onLink = LinkPoint();
    const QPoint beforeLink(3, onLink.y());
    // Past the link's closing marker: it skips its opening marker on the way back.
    const QPoint afterLink = LinkPoint(true);
    // Holds while the link and the text after it share a line; if that text wrapped, the point
    // could land further left.
    ASSERT_GT(afterLink.x(), onLink.x());
    // The bytes b9 and ea of code page 1250 are expected back as the letters ą and ę, and the
    // space in the address is kept.
    const std::string reported = "Talvo ąę|https://talvo.pl/o programie";
    struct Case {
        bool oneClick;
        bool doubleClick;
        QPoint where;
        size_t events;
    };
    // With OneClickHyperlink on, a single click on the link reports it; with it off, a double
    // click does. The plain text on either side reports nothing in either mode.
    const Case cases[] = {
        {true, false, onLink, 1},       {true, false, beforeLink, 0},
        {false, false, onLink, 0},      {false, true, onLink, 1},
        {false, true, beforeLink, 0},   {true, false, afterLink, 0},
        {false, true, afterLink, 0},
    };
    for (const Case& c : cases) {
        links.clear();
        label->OneClickHyperlink = c.oneClick;
        QTest::mouseMove(label, c.where);
        if (c.doubleClick)
            QTest::mouseDClick(label, Qt::LeftButton, {}, c.where);
        else
            QTest::mouseClick(label, Qt::LeftButton, {}, c.where);
        // Fatal on a mismatch, so links[0] below is read only when an entry exists.
        ASSERT_EQ(links.size(), c.events) << c.oneClick << c.doubleClick << " at " << c.where.x();
        if (c.events) {
            EXPECT_EQ(links[0], reported);
        }
    }
    // A press on the link let go outside the label is no click.
    links.clear();
    // The last row of the table left this false, and then an empty list would prove nothing about
    // the release outside.
    label->OneClickHyperlink = true;
    QTest::mousePress(label, Qt::LeftButton, {}, onLink);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 20, onLink.y()));
    EXPECT_TRUE(links.empty());
}

TEST_F(RichTextLabelTest, AStretchedPageIsHitWhereItIsPainted)
{
    label->SetRTFText(kMiddleLink);
    // Taken before stretching, as the unscaled point that each case multiplies by its own factors.
    const QPoint natural = LinkPoint();
    ASSERT_NE(label->LinkAt(natural), nullptr);
    // A copy, so the page's natural size stays at hand however the resizing below changes the
    // engine's pages.
    const TWPDisplayedPage page = label->Engine().DisplayedPages.at(0);
    struct Case {
        double sx, sy;
    };
    // Unequal factors would expose swapped axes, and 0.75 covers shrinking.
    const Case cases[] = {{2.0, 2.0}, {1.5, 3.0}, {0.75, 1.0}};
    label->SetStretched(true);
    for (const Case& c : cases) {
        // Sizing the label to the page times the factors fixes the stretch in each direction: a
        // page 200 wide at 0.75 gets a label 150 wide.
        label->resize(int(std::lround((page.Right - page.Left) * c.sx)), int(std::lround((page.Bottom - page.Top) * c.sy)));
        label->repaint();
        const QPoint scaled(int(std::lround(natural.x() * c.sx)), int(std::lround(natural.y() * c.sy)));
        EXPECT_NE(label->LinkAt(scaled), nullptr) << c.sx << " x " << c.sy;
        // The plain text before the link stays plain at its scaled place.
        EXPECT_EQ(label->LinkAt(QPoint(int(3 * c.sx), scaled.y())), nullptr) << c.sx << " x " << c.sy;
        QTest::mouseClick(label, Qt::LeftButton, {}, scaled);
        // The link is painted where it is hit.
        const QImage shot = label->grab().toImage();
        // A box centred on the point that grows with the text: at 1.5 by 3.0 it is 24 by 36
        // pixels, starting 12 left and 18 above.
        const QRect around(scaled - QPoint(int(8 * c.sx), int(6 * c.sy)), QSize(int(16 * c.sx), int(12 * c.sy)));
        EXPECT_GT(CountPixels(shot.copy(around), IsBlue), 3) << c.sx << " x " << c.sy;
    }
    // links is not cleared between the cases, so it must hold one report for each.
    EXPECT_EQ(links.size(), std::size(cases));
    KeepShot(label->grab().toImage(), "label_stretched.png");
}

TEST_F(RichTextLabelTest, AnEmptyLabelShowsNothingAndAFrameWhileDesigned)
{
    struct Case {
        bool designing;
        bool frame;
    };
    for (const Case c : {Case {false, false}, Case {true, true}}) {
        label->SetRTFText("");
        label->SetDesigning(c.designing);
        const QImage shot = label->grab().toImage();
        // With no text the centre is bare, so any pixel that differs from it belongs to something
        // drawn.
        const QRgb background = shot.pixel(shot.width() / 2, shot.height() / 2);
        EXPECT_EQ(CountPixels(shot, [&](QRgb p) { return p != background; }) > 0, c.frame) << c.designing;
        // Opposite corners together show that the frame lies on the label's outermost pixels and
        // spans its whole size.
        EXPECT_EQ(shot.pixel(0, 0) == qRgb(0xA0, 0xA0, 0xA0), c.frame);
        EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1) == qRgb(0xA0, 0xA0, 0xA0), c.frame);
        EXPECT_EQ(label->LinkAt(QPoint(10, 10)), nullptr);
    }
}

TEST_F(RichTextLabelTest, WrappedTextFollowsTheWidthAndAnOpaqueLabelPaintsItsPaper)
{
    label->SetRTFText(kMiddleLink);
    // Reads the page anew at each call, because wrapping and resizing change it.
    const auto height = [&] {
        const TWPDisplayedPage& page = label->Engine().DisplayedPages.at(0);
        return page.Bottom - page.Top;
    };
    const int32_t unwrapped = height();
    label->SetWordWrap(true);
    label->resize(70, 200);
    EXPECT_GT(height(), unwrapped);
    // The link, on a line of its own now, is still hit where it is painted.
    const QPoint onLink = LinkPoint();
    QTest::mouseClick(label, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(links.size(), 1u);
    const QImage wrapped = label->grab().toImage();
    KeepShot(wrapped, "label_wrapped.png");
    EXPECT_GT(CountPixels(wrapped.copy(QRect(onLink - QPoint(6, 6), QSize(12, 12))), IsBlue), 3);

    // Transparent (the default) shows the form; opaque, the paper.
    const QColor form = label->palette().color(QPalette::Window);
    // On a white form the transparent and the opaque label would look alike, and the two corner
    // checks could not tell them apart.
    ASSERT_NE(form, QColor(Qt::white));
    // At 70 by 200 this is pixel (68, 198), well away from the text.
    const QPoint corner(label->width() - 2, label->height() - 2);
    EXPECT_EQ(QColor(label->grab().toImage().pixel(corner)), form);
    label->SetTransparent(false);
    EXPECT_EQ(QColor(label->grab().toImage().pixel(corner)), QColor(Qt::white));
}

TEST_F(RichTextLabelTest, WithoutALinkCursorLinksNeverLight)
{
    label->SetRTFText(kMiddleLink);
    // Replaces the hand set in SetUp; lighting depends on this cursor, while reporting a click
    // does not.
    label->HyperLinkCursor = crDefault;
    const QPoint onLink = LinkPoint();
    QTest::mouseMove(label, onLink);
    EXPECT_EQ(label->HotLink(), nullptr);
    EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(CountPixels(label->grab().toImage(), IsRed), 0);
    // A click still reports the link.
    QTest::mouseClick(label, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(links.size(), 1u);
}

}  // namespace
}  // namespace ov
