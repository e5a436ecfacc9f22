// Helpers of the editor's input tests: editors made from short texts, their text and canonical
// dump, keys, undo back to the start and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/unicode.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov::test::input {

inline std::u16string Text(TWPCustomRtfEdit& ed)
{
    std::u16string out;
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree()) {
        if (!out.empty()) out += u'|';
        out += p->Text();
    }
    return out;
}

inline std::string Utf8Text(TWPCustomRtfEdit& ed)
{
    return Utf16ToUtf8(Text(ed));
}

inline std::string Dump(TWPCustomRtfEdit& ed)
{
    return test::DumpDocument(*ed.RTFData());
}

// An editor showing the paragraphs (joined by "|"), undo on, the cursor at offset caret.
inline std::unique_ptr<TWPCustomRtfEdit> EditorWith(const std::string& text, int32_t caret = 0)
{
    auto ed = ShownEditor(700, 500);
    std::string rtf = "{\\rtf1\\ansi ";
    for (char ch : text) rtf += ch == '|' ? std::string("\\par ") : std::string(1, ch);
    rtf += "}";
    ed->LoadFromString(rtf, "RTF", true);
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo) | OptionBit(wpActivateUndoHotkey) |
        OptionBit(wpActivateRedo) | OptionBit(wpActivateRedoHotkey);
    ed->activateWindow();
    ed->setFocus();
    QApplication::processEvents();
    Settle();
    ed->SetCPPosition(caret);
    return ed;
}

inline void UndoAll(TWPCustomRtfEdit& ed)
{
    for (int i = 0; i < 50 && ed.CanUndo(); ++i) ed.Undo();
    Settle();
}

// One key pressed and released, as a person types it.
inline void Key(QWidget& w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(&w, key, mods);
}

inline void SaveShot(TWPCustomRtfEdit& ed, const std::string& name)
{
    Settle();
    ed.viewport()->repaint();
    const QImage shot = ed.viewport()->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::TestOutputFolder() + "/" + name)));
}

// The window point in the middle of the character at a text offset (the cursor goes there).
inline QPoint PointOf(TWPCustomRtfEdit& ed, int32_t offset)
{
    ed.SetCPPosition(offset);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ed.Memo().GetCaretRect(x, y, w, h);
    return QPoint(x + 1, y + h / 2);
}

// The pointer's shape after the mouse moves to a point of the view.
inline Qt::CursorShape PointerAt(TWPCustomRtfEdit& ed, QPoint at)
{
    QTest::mouseMove(ed.viewport(), at);
    QApplication::processEvents();
    return ed.viewport()->cursor().shape();
}

// The first picture of the body text, or null.
inline TWPTextObj* FirstPicture(TWPCustomRtfEdit& ed)
{
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        for (int32_t i = 0; i < p->CharCount(); ++i)
            if (auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i)); o && o->ObjType == wpobjImage) return o;
    return nullptr;
}

}  // namespace ov::test::input
