// Composed input-method text: shown at the caret with the rest of the line pushed right on the
// screen, in the formats and with the cursor the input method gives, and never in the document
// until it is committed.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QTextCharFormat>

#include "tests/engine/editor/editor_input_support.h"

namespace ov {
namespace {

using namespace test::input;
using test::Settle;

QImage Shown(TWPCustomRtfEdit& ed)
{
    Settle();
    ed.viewport()->repaint();
    return ed.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(RtfEditInputMethod, ThePreeditPushesTheLineAsideAndOnlyTheCommitGoesIn)
{
    auto ed = EditorWith("xyz wide line", 1);
    ed->SetCaretDisabled(true);  // no blinking between the pictures compared
    const std::string before = Dump(*ed);
    const QImage plain = Shown(*ed);
    const QRect caret = ed->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QTextCharFormat highlighted;
    highlighted.setBackground(QColor(180, 200, 255));
    QList<QInputMethodEvent::Attribute> attributes {
        {QInputMethodEvent::TextFormat, 0, 2, highlighted},
        {QInputMethodEvent::Cursor, 1, 1, QVariant()},
    };
    QInputMethodEvent preedit(QStringLiteral(u"ąę?"), attributes);
    QApplication::sendEvent(ed.get(), &preedit);
    const QImage composing = Shown(*ed);
    SaveShot(*ed, "editor_preedit_pushed.png");
    EXPECT_EQ(Dump(*ed), before);
    EXPECT_EQ(ed->PreeditCursor(), 1);
    const QRect r = ed->PreeditRect();
    ASSERT_GT(r.width(), 8);
    EXPECT_EQ(r.left(), caret.left());
    // The rest of the line stands r.width() further right, pixel for pixel.
    int differing = 0, compared = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x < r.left() + 80 && x + r.width() < composing.width(); ++x, ++compared)
            differing += plain.pixel(x, y) != composing.pixel(x + r.width(), y);
    EXPECT_GT(compared, 0);
    EXPECT_EQ(differing, 0);
    // The composed text is drawn where the line was.
    int changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) changed += plain.pixel(x, y) != composing.pixel(x, y);
    EXPECT_GT(changed, 10);
    // The input method's cursor stands after the first composed character.
    const QRect inside = ed->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GT(inside.left(), caret.left());
    EXPECT_LT(inside.left(), r.right());
    // The commit goes in alone, and the line is drawn as the document has it.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral(u"ąę"));
    QApplication::sendEvent(ed.get(), &commit);
    Settle();
    EXPECT_EQ(Text(*ed), u"xąęyz wide line");
    EXPECT_TRUE(ed->PreeditRect().isEmpty());
    UndoAll(*ed);
    EXPECT_EQ(Dump(*ed), before);
    EXPECT_EQ(Shown(*ed), plain);
}

TEST(RtfEditInputMethod, ThePreeditIsDrawnInTheFontTheTextWillHave)
{
    // The composed text takes as much room as the committed text takes in the line.
    for (const char* attributes : {"\\f0\\fs22 ", "\\f1\\fs48\\b ", "\\f1\\fs16\\i "}) {
        auto ed = test::ShownEditor(700, 400);
        const std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}") +
            attributes + "xyz wide line}";
        ASSERT_TRUE(ed->LoadFromString(rtf, "RTF", true));
        ed->activateWindow();
        ed->setFocus();
        Settle();
        ed->SetCPPosition(1);
        Settle();
        const QRect caret = ed->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QInputMethodEvent preedit(QStringLiteral(u"ąęść"), {});
        QApplication::sendEvent(ed.get(), &preedit);
        Settle();
        const QRect composed = ed->PreeditRect();
        if (std::string(attributes).find("fs48") != std::string::npos)
            SaveShot(*ed, "editor_preedit_large_font.png");
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral(u"ąęść"));
        QApplication::sendEvent(ed.get(), &commit);
        Settle();
        const QRect after = ed->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_EQ(Text(*ed), u"xąęśćyz wide line");
        EXPECT_NEAR(composed.width(), after.left() - caret.left(), 2) << attributes;
    }
}

TEST(RtfEditInputMethod, TheCaretHidesWhileTextIsComposed)
{
    // A caret that does not blink: a blink between the wait for it and the picture (the
    // picture's own event processing may take longer than a blink on a busy machine) took it
    // away from the pictures that must show it.
    struct SteadyCaret {
        const int FlashTime = QApplication::cursorFlashTime();
        SteadyCaret() { QApplication::setCursorFlashTime(0); }
        ~SteadyCaret() { QApplication::setCursorFlashTime(FlashTime); }
    } steadyCaret;
    auto ed = EditorWith("xyz wide line", 1);
    ed->SetCaretDisabled(true);
    const QImage without = Shown(*ed);
    ed->SetCaretDisabled(false);
    const auto blinking = [&] {
        EXPECT_TRUE(ed->CaretBlinkOn());
        return Shown(*ed);
    };
    const QImage with = blinking();
    ASSERT_TRUE(ed->Caret().Shown);
    const QRect caret = ed->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    ASSERT_NE(with, without) << "the caret is drawn when nothing is composed";
    QInputMethodEvent preedit(QStringLiteral(u"ąę"), {{QInputMethodEvent::Cursor, 0, 1, QVariant()}});
    QApplication::sendEvent(ed.get(), &preedit);
    const QImage composing = blinking();
    SaveShot(*ed, "editor_preedit_no_caret.png");
    const QRect r = ed->PreeditRect();
    ASSERT_GT(r.width(), 4);
    // Right of the composed text the line stands as it was without a caret, the caret's
    // columns included (the composition's own cursor stands at its start).
    int differing = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        for (int x = caret.left(); x < caret.left() + 12; ++x)
            differing += without.pixel(x, y) != composing.pixel(x + r.width(), y);
    EXPECT_EQ(differing, 0);
    QInputMethodEvent done;
    done.setCommitString(QStringLiteral(u"ąę"));
    QApplication::sendEvent(ed.get(), &done);
    EXPECT_NE(blinking(), without) << "the caret shows again after the commit";
}

}  // namespace
}  // namespace ov
