// Tests of the about box and splash screen: sizes and texts, the credits' scrolling, closing by
// any key or the close label, and a clicked credit link going to the desktop.
#include "suite/about_box.h"

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/ui/rich_text_label.h"
#include "platform/gfx/installed_fonts.h"
#include "platform/qt/desktop_opener.h"
#include "platform/sys/special_folders.h"
#include "tests/suite/test_support.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace ov {
namespace {

// Drives the about box in its two forms, the modal box and the splash, by sending key and mouse
// events to its widgets and reading back texts, sizes and offsets. The tests that show a box reach
// it through ShownAboutBox(), which is shared state, so they end by checking that it is null
// again. The engine has to be started before a box is built, as the credits are laid out by the
// rich text engine. Scrolling is tested apart from showing, on a box whose ticks are called by
// hand.
void StartProgram()
{
    test::App();
    // The initializer of a local static runs once per process, so later tests that call this skip
    // the engine startup.
    static const bool started = [] {
        WPEngineStartup(96);
        WPTextFormatsStartup();
        WPRTFReaderStartup([](const std::string& font) { return IsFontInstalled(font); });
        return true;
    }();
    (void)started;
}

void KeepShot(QWidget& window, const char* name)
{
    const QString folder = QStringLiteral(OV_TEST_OUTPUT);
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + "/" + name)) << name;
}

// Qt does not carry out a deleteLater() in a plain processEvents() call made outside the event
// loop, so the DeferredDelete events are sent by name first.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Scrolls the credits so that their link is in view and answers a point on it.
QPoint ShowCreditLink(TWPRichTextLabel& credits)
{
    TWPRTFEnginePaint& engine = credits.Engine();
    for (TParagraph* par = engine.BodyText()->GetFirstPar(); par != nullptr; par = par->NextInTree()) {
        for (int32_t i = 0; i < par->CharCount(); ++i) {
            auto* link = dynamic_cast<TWPTextObj*>(par->ObjectAt(i));
            // A link has an opening and a closing object in the text; the opening one is taken, so
            // that the position after it lies within the link's text.
            if (link == nullptr || link->ObjType != wpobjHyperlink || !(link->Mode & wpobjmode::OpeningTag)) continue;
            int32_t h = 0, w = 0, y = 0, x = 0;
            EXPECT_TRUE(engine.GetPositionRect(par, i + 2, false, -1, -1, true, h, w, y, x));
            // The y just measured is relative to the view, so adding it to the scroll position
            // leaves the link 4 pixels below the top: scrolled to 32 with y at 300, the new
            // position is 328.
            credits.SetScrollTop(credits.ScrollTop() + y - 4);
            // Scrolling moved the link, so it is measured again; the first y would point to the
            // wrong place.
            EXPECT_TRUE(engine.GetPositionRect(par, i + 2, false, -1, -1, true, h, w, y, x));
            // The middle of the rectangle, but at least one pixel in from its left edge when the
            // width is 0 or 1.
            return {x + std::max(1, w / 2), y + h / 2};
        }
    }
    // ADD_FAILURE does not stop the test, so the caller goes on with a null point.
    ADD_FAILURE() << "the credits hold no link";
    return {};
}

TEST(AboutBoxTest, OnlyTheRunningProgramHasAVersion)
{
    struct Case {
        std::string file;
        std::string version;
    };
    // An existing file that is not the running program gets the same "0.0" as a missing file or an
    // empty path.
    const Case cases[] = {
        {ExecutablePath(), OV_PROJECT_VERSION},
        {"/bin/sh", "0.0"},
        {"/nonexistent/program", "0.0"},
        {"", "0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetFileVersionString(c.file), c.version) << c.file;
}

TEST(AboutBoxTest, TheAboutBoxShowsTheVersionAndALinkGoesToTheDesktop)
{
    StartProgram();
    TFakeDesktopOpener opener;
    SetDesktopOpener(&opener);
    bool seen = false;
    // ShowAboutBox(true) does not return until the box is closed, so the checks are queued
    // beforehand and run inside its event loop.
    QTimer::singleShot(0, [&] {
        TAboutBox* box = ShownAboutBox();
        if (box == nullptr) {
            ADD_FAILURE() << "no box shown";
            return;
        }
        seen = true;
        EXPECT_TRUE(box->isModal());
        EXPECT_EQ(box->size(), QSize(277, 197));
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(box->VersionLabel().text().toStdString(), std::string("Wersja produktu: ") + OV_PROJECT_VERSION);
        EXPECT_FALSE(box->StartingLabel().isVisible());
        EXPECT_EQ(box->CreditsOffset(), 32);
        EXPECT_TRUE(box->Credits().isVisible());
        KeepShot(*box, "about_box.png");
        const QPoint link = ShowCreditLink(box->Credits());
        QTest::mouseMove(&box->Credits(), link);
        QTest::mouseClick(&box->Credits(), Qt::LeftButton, {}, link);
        KeepShot(*box, "about_box_link.png");
        // Closes the box and so lets ShowAboutBox return; without it the test would hang.
        QTest::keyClick(box, Qt::Key_Space);
    });
    ShowAboutBox(true);
    // The opener is a local object, so it is unregistered before it goes out of scope.
    SetDesktopOpener(nullptr);
    // Proves that the queued checks ran; otherwise the test could pass without having looked at a
    // box.
    EXPECT_TRUE(seen);
    EXPECT_EQ(ShownAboutBox(), nullptr);
    EXPECT_EQ(opener.Opened, (std::vector<std::string> {"url:https://talvo.pl/orvella"}));
}

TEST(AboutBoxTest, TheSplashStaysUntilClosedAndAnyKeyClosesIt)
{
    StartProgram();
    ShowAboutBox(false);
    TAboutBox* splash = ShownAboutBox();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->isModal());
    EXPECT_EQ(splash->size(), QSize(277, 134));
    EXPECT_TRUE(splash->StartingLabel().isVisible());
    EXPECT_EQ(splash->StartingLabel().text(), QStringLiteral("Trwa uruchamianie programu..."));
    EXPECT_EQ(splash->VersionLabel().text().toStdString(), std::string("Wersja produktu: ") + OV_PROJECT_VERSION);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    KeepShot(*splash, "splash.png");
    CloseSplash();
    EXPECT_EQ(ShownAboutBox(), nullptr);

    // Any key, or a click on the close label, closes it as well.
    struct Case {
        const char* how;
        std::function<void(TAboutBox&)> close;
    };
    // Shift stands for keys that type nothing: a modifier pressed alone closes the splash too.
    const Case cases[] = {
        {"a letter", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_A); }},
        {"Escape", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"F1", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_F1); }},
        {"Shift", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Shift); }},
        {"the close label", [](TAboutBox& box) { QTest::mouseClick(&box.CloseLabel(), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        ShowAboutBox(false);
        ASSERT_NE(ShownAboutBox(), nullptr) << c.how;
        c.close(*ShownAboutBox());
        // The closed box goes away by a deferred delete, which must be carried out before
        // ShownAboutBox() is read.
        FlushDeletes();
        EXPECT_EQ(ShownAboutBox(), nullptr) << c.how;
    }
}

TEST(AboutBoxTest, TheCreditsPauseAtTheirStartAfterEveryWrap)
{
    StartProgram();
    // The box is never shown and no event loop runs here, so the offset moves by the explicit
    // Tick() calls alone.
    TAboutBox box(false);
    EXPECT_EQ(box.CreditsOffset(), 32);
    EXPECT_TRUE(box.ScrollTimer().isActive());
    EXPECT_EQ(box.ScrollTimer().interval(), 8000);
    // Ticks from the start, and where each run of them leaves the offset and the interval.
    struct Step {
        int ticks;
        int32_t offset;
        int interval;
    };
    // Each step goes on from where the last one ended: 32 + 1 = 33, 33 + 617 = 650, then 0 instead
    // of 651. After the wrap 31 ticks lead to 31 and one more to 32, where the interval goes back
    // from 90 to 8000.
    const Step steps[] = {
        {1, 33, 90},     // the pause is over
        {617, 650, 90},  // the last offset
        {1, 0, 90},      // wrapped
        {31, 31, 90},    {1, 32, 8000},  // the first lines in view again: a pause
        {1, 33, 90},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.ticks; ++i) box.Tick();
        EXPECT_EQ(box.CreditsOffset(), s.offset);
        EXPECT_EQ(box.ScrollTimer().interval(), s.interval) << "at " << s.offset;
        EXPECT_EQ(box.Credits().ScrollTop(), s.offset);
    }
}

}  // namespace
}  // namespace ov
