// Fuzz target: a shown editor with a rich document (bold and coloured text, a list, a table, a
// link, a field, a picture, a header) takes a sequence of keys, clicks, drags, wheel turns, drops
// and input-method commits chosen by the bytes. After each step the paragraph trees stay sound
// and the cursor stays inside its paragraph; undo of everything must not fail either.
#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "tests/fuzz/editor_fuzz_support.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "tests/support/fuzz_bytes.h"

namespace {

const char kDocument[] =
    "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
    "{\\header Nag\\u322?\\'b3\\u243?wek strony\\par}"
    "Zwyk\\u322?y {\\b pogrubiony} i {\\cf1 czerwony} tekst. "
    "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt link}} i pole "
    "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}.\\par"
    "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1}Pierwszy punkt\\par"
    "\\trowd\\cellx2000\\cellx4000\\cellx6000 a\\cell b\\cell c\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\cellx6000 d\\cell e\\cell f\\cell\\row"
    "Obraz {\\pict\\pngblip\\picw1\\pich1\\picwgoal300\\pichgoal300 "
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360f8cff00f0005000201e2d8d8a40000000049454e44ae426082} koniec.\\par}";

const Qt::Key kKeys[] = {Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Home,
                         Qt::Key_End,       Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete,
                         Qt::Key_Return,    Qt::Key_Tab,    Qt::Key_Space,  Qt::Key_Escape, Qt::Key_Insert,
                         Qt::Key_A,         Qt::Key_C,      Qt::Key_V,      Qt::Key_X,      Qt::Key_Z,
                         Qt::Key_Y,         Qt::Key_W,      Qt::Key_Period, Qt::Key_Slash,  Qt::Key_ParenRight};
const char16_t kTyped[] = u"aZ ąę.w/):\t\r";

Qt::KeyboardModifiers Modifiers(uint8_t bits)
{
    Qt::KeyboardModifiers m;
    if (bits & 1) m |= Qt::ShiftModifier;
    if (bits & 2) m |= Qt::ControlModifier;
    if (bits & 4) m |= Qt::AltModifier;
    return m;
}

void Send(QWidget* to, QEvent& e)
{
    QApplication::sendEvent(to, &e);
}

void Mouse(QWidget* vp, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, at, vp->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  mods);
    Send(vp, e);
}

void Step(ov::TWPCustomRtfEdit& ed, ov::fuzz::Bytes& in)
{
    QWidget* vp = ed.viewport();
    const uint8_t kind = in.Byte();
    const QPoint at(in.Int(640) - 20, in.Int(500) - 20);
    switch (kind % 8) {
    case 0:
    case 1: {  // a key press as the keyboard sends it
        const Qt::Key key = kKeys[in.Byte() % std::size(kKeys)];
        const Qt::KeyboardModifiers mods = Modifiers(in.Byte());
        QString text;
        if (key >= Qt::Key_Space && key <= Qt::Key_ParenRight && !(mods & Qt::ControlModifier))
            text = QChar(char16_t(key));
        else if (key >= Qt::Key_A && key <= Qt::Key_Z && !(mods & Qt::ControlModifier))
            text = QChar(char16_t(key + 32));
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        Send(&ed, press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        Send(&ed, release);
        break;
    }
    case 2: {  // typed text
        QString text;
        for (int n = 1 + in.Byte() % 4; n > 0; --n) text += QChar(kTyped[in.Byte() % (std::size(kTyped) - 1)]);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        Send(&ed, press);
        break;
    }
    case 3: {  // a click, sometimes a second one soon after
        const Qt::KeyboardModifiers mods = Modifiers(in.Byte() & 1);
        Mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        Mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
        if (in.Byte() & 1) {
            Mouse(vp, QEvent::MouseButtonPress, at + QPoint(1, 0), Qt::LeftButton, mods);
            Mouse(vp, QEvent::MouseButtonRelease, at + QPoint(1, 0), Qt::NoButton, mods);
        }
        break;
    }
    case 4: {  // a drag that selects, perhaps beyond the window's edge
        Mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
        for (int n = 1 + in.Byte() % 3; n > 0; --n)
            Mouse(vp, QEvent::MouseMove, QPoint(in.Int(700) - 30, in.Int(600) - 50), Qt::LeftButton, Qt::NoModifier);
        Mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
        break;
    }
    case 5: {  // the wheel
        const int delta = (in.Byte() & 1 ? 120 : -120) * (1 + in.Byte() % 3);
        QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Modifiers(in.Byte() & 2),
                      Qt::NoScrollPhase, false);
        Send(vp, e);
        break;
    }
    case 6: {  // a drop from outside any editor
        QMimeData data;
        if (in.Byte() & 1)
            data.setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\i upuszczony}\\par drugi}"));
        else
            data.setText(QStringLiteral("upuszczony tekst"));
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        Send(vp, enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        Send(vp, move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        Send(vp, drop);
        break;
    }
    case 7: {  // input-method text: a preedit, then a commit (or the preedit dropped)
        QInputMethodEvent preedit(QStringLiteral("żź"), {});
        Send(&ed, preedit);
        QInputMethodEvent commit;
        if (in.Byte() & 1) commit.setCommitString(QStringLiteral("ąę"));
        Send(&ed, commit);
        break;
    }
    }
    if (in.Byte() & 1) QApplication::processEvents();
    ov::TWPCustomRtfEdit::ProcessPostedNotifications();
    ed.FlushPendingInput();
    ov::fuzz::CheckDocument(ed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512) return 0;
    ov::fuzz::EnsureEditorApp();
    ov::fuzz::Bytes in(data, size);
    auto ed = std::make_unique<ov::TWPCustomRtfEdit>();
    ed->resize(600, 450);
    ed->show();
    ed->LoadFromString(kDocument, "RTF", true);
    ed->Memo().EditOptions |= ov::OptionBit(ov::wpActivateUndo) | ov::OptionBit(ov::wpActivateUndoHotkey) |
        ov::OptionBit(ov::wpActivateRedo) | ov::OptionBit(ov::wpActivateRedoHotkey) |
        ov::OptionBit(ov::wpAutoInsertRow) * (in.Byte() & 1);
    // A text drag runs the platform's drag loop, which waits for a person: drags select here.
    ed->ClipboardOptions |= ov::OptionBit(ov::wpcoNoInternalDragAndDrop);
    ed->AcceptFiles = true;
    if (in.Byte() % 8 == 0) ed->SetReadonly(true);
    QApplication::processEvents();
    while (in.More()) Step(*ed, in);
    for (int i = 0; i < 200 && ed->CanUndo(); ++i) ed->Undo();
    ov::fuzz::CheckDocument(*ed);
    return 0;
}
