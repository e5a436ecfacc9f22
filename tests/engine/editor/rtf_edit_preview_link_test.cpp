// An editor linked to the preview that shows its pages: page moves by key and mouse releases
// start the preview's page-hint timer, which on running out hides the hint and repaints; the
// link is cleared on both sides when either editor goes. A second editor stands in for the
// preview (a preview is an editor).
#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>

#include <memory>
#include <string>

#include "tests/engine/editor/editor_input_support.h"

namespace ov {
namespace {

using namespace test::input;
using test::Settle;

// Counts the paint passes of a widget.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++count;
        return QObject::eventFilter(watched, event);
    }
};

std::unique_ptr<TWPCustomRtfEdit> LongEditor()
{
    std::string text;
    for (int i = 0; i < 120; ++i) text += (i ? "|line " : "line ") + std::to_string(i);
    return EditorWith(text);
}

TEST(RtfEditPreviewLink, PageKeysAndReleasesStartTheLinkedPreviewsPageHintTimer)
{
    auto ed = LongEditor();
    auto preview = test::ShownEditor(300, 300);
    ed->SetLinkedPreview(preview.get());
    EXPECT_EQ(ed->LinkedPreview(), preview.get());
    EXPECT_EQ(preview->PreviewSource(), ed.get());
    EXPECT_EQ(preview->PageHintTimerInterval(), 800);
    const std::string before = Dump(*ed);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool starts;
    } cases[] = {
        {Qt::Key_PageDown, {}, true},
        {Qt::Key_PageUp, {}, true},
        {Qt::Key_End, {}, true},
        {Qt::Key_Home, {}, true},
        {Qt::Key_End, Qt::ControlModifier, true},
        {Qt::Key_Home, Qt::ShiftModifier, true},
        {Qt::Key_Down, {}, false},
        {Qt::Key_Right, {}, false},
    };
    for (const Case& c : cases) {
        preview->TimerExpired(TWPCustomRtfEdit::kPageHintTimerId);
        ASSERT_FALSE(preview->PageHintTimerActive());
        Key(*ed, c.key, c.mods);
        EXPECT_EQ(preview->PageHintTimerActive(), c.starts) << c.key << " " << int(c.mods);
        // The editor's own hint timer is not what these keys start.
        EXPECT_FALSE(ed->PageHintTimerActive()) << c.key;
    }
    // A click: its release starts it too.
    preview->TimerExpired(TWPCustomRtfEdit::kPageHintTimerId);
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, PointOf(*ed, 3));
    EXPECT_TRUE(preview->PageHintTimerActive());
    // Running out, it hides the hint and paints the preview again.
    PaintCounter paints;
    preview->viewport()->installEventFilter(&paints);
    preview->ShowPageHint = true;
    Settle();
    const int painted = paints.count;
    QTRY_VERIFY_WITH_TIMEOUT(!preview->PageHintTimerActive(), 3000);
    EXPECT_FALSE(preview->ShowPageHint);
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > painted, 2000);
    // Keys moved only the cursor.
    EXPECT_EQ(Dump(*ed), before);
    // Unlinked, the preview hears nothing more.
    ed->SetLinkedPreview(nullptr);
    EXPECT_EQ(preview->PreviewSource(), nullptr);
    Key(*ed, Qt::Key_PageDown);
    EXPECT_FALSE(preview->PageHintTimerActive());
}

TEST(RtfEditPreviewLink, TheLinkIsClearedOnBothSidesAndAPreviewShowsOneEditor)
{
    auto first = EditorWith("first");
    auto second = EditorWith("second");
    auto preview = test::ShownEditor(300, 300);
    // An editor is not its own preview.
    first->SetLinkedPreview(first.get());
    EXPECT_EQ(first->LinkedPreview(), nullptr);
    EXPECT_EQ(first->PreviewSource(), nullptr);
    // Linked to a second editor, the preview leaves the first.
    first->SetLinkedPreview(preview.get());
    second->SetLinkedPreview(preview.get());
    EXPECT_EQ(first->LinkedPreview(), nullptr);
    EXPECT_EQ(second->LinkedPreview(), preview.get());
    EXPECT_EQ(preview->PreviewSource(), second.get());
    Key(*first, Qt::Key_End);
    EXPECT_FALSE(preview->PageHintTimerActive());
    Key(*second, Qt::Key_End);
    EXPECT_TRUE(preview->PageHintTimerActive());
    // The preview destroyed: the editor forgets it and its keys reach nothing.
    preview.reset();
    EXPECT_EQ(second->LinkedPreview(), nullptr);
    Key(*second, Qt::Key_Home);
    // The editor destroyed: its preview shows nothing any more.
    auto other = test::ShownEditor(300, 300);
    second->SetLinkedPreview(other.get());
    second.reset();
    EXPECT_EQ(other->PreviewSource(), nullptr);
    other->StartPreviewPageHintTimer();
    EXPECT_FALSE(other->PageHintTimerActive());
}

}  // namespace
}  // namespace ov
