// Fuzz target: text typed or put into a value edit, in every unit and under both decimal
// separators, read as a value, stepped, and shown again. Reading never hangs, never leaves 32
// bits, and a shown value reads back as itself where the unit keeps every twip.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/editor/value_edit.h"
#include "engine/editor/value_edit_text.h"
#include "tests/fuzz/editor_fuzz_support.h"

namespace {

class QuietValueEdit : public ov::TWPValueEdit {
protected:
    void Beep() override { }
};

// Keys besides characters: the bytes 1 to 8 stand for them.
void TypeByte(QWidget* edit, uint8_t byte)
{
    static const Qt::Key kKeys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_Backspace, Qt::Key_Delete,
                                    Qt::Key_Home, Qt::Key_End,  Qt::Key_Left,      Qt::Key_Escape};
    if (byte >= 1 && byte <= 8) {
        const Qt::Key key = kKeys[byte - 1];
        const QString text = key == Qt::Key_Backspace ? QStringLiteral("\b")
                             : key == Qt::Key_Escape  ? QStringLiteral("\x1b")
                                                      : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        return;
    }
    const QString text = QString(QChar(char16_t(byte)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

void CheckShownValue(QuietValueEdit& edit, int32_t value)
{
    // Twips, percent and plain numbers show every value exactly.
    const ov::TWPEditUnit unit = edit.UnitType();
    if (unit != ov::euTwips && unit != ov::euPercent && unit != ov::euStandard) return;
    if (edit.OnFormatValue) return;
    edit.SetValue(value);
    if (edit.Value() != ov::ValidateEditValue(value, unit, edit.AllowNegative)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096) return 0;
    ov::fuzz::EnsureEditorApp();
    static std::unique_ptr<QuietValueEdit> edit = [] {
        auto e = std::make_unique<QuietValueEdit>();
        e->show();
        return e;
    }();
    const uint8_t unit = data[0] % 7, flags = data[1], precision = data[2];
    edit->setLocale(flags & 8 ? QLocale(QLocale::Polish, QLocale::Poland) : QLocale::c());
    edit->SetUnitType(ov::TWPEditUnit(unit));
    edit->AllowNegative = flags & 1;
    edit->AllowUndefined = flags & 2;
    edit->PlainTwips = flags & 4;
    edit->Precision = precision % 24 - 2;
    edit->setReadOnly(flags & 16);
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3));

    // The text as a paste would leave it.
    edit->findChild<QLineEdit*>()->setText(text);
    const int32_t value = edit->Value();
    (void)edit->IntValue();
    CheckShownValue(*edit, value);
    for (int u = 0; u < 7; ++u) {
        edit->SetUnitType(ov::TWPEditUnit((unit + u) % 7));
        (void)edit->Value();
        edit->UpClick();
        edit->DownClick();
    }
    edit->SetUnitType(ov::TWPEditUnit(unit));

    // The same bytes typed key by key into an empty edit.
    edit->findChild<QLineEdit*>()->clear();
    for (size_t i = 3; i < size; ++i) TypeByte(edit.get(), data[i]);
    CheckShownValue(*edit, edit->Value());
    if (edit->text().size() > qsizetype(size) + 64) std::abort();
    return 0;
}
