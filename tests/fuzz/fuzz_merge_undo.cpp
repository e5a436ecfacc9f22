// Fuzz target: a shown full editor holding a letter of merge fields (two in one line with text
// beside them, one in a paragraph of its own, one in the header), filled by the mail-merge data
// provider from records whose values differ in length, takes keys (undo and redo among them),
// typed text, clicks, changes of record and the field names shown or not, chosen by the bytes;
// then everything is undone, the record changed, everything redone and undone again. After each
// step the paragraph trees stay sound and the cursor stays inside its paragraph; with everything
// undone, every field shows what the record chosen gives it.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "engine/editor/mm_data_provider.h"
#include "engine/editor/rich_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_table.h"
#include "platform/core/unicode.h"
#include "tests/fuzz/editor_fuzz_support.h"
#include "tests/support/fuzz_bytes.h"

namespace {

const char kLetter[] =
    "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}"
    "{\\header Dotyczy: {\\field{\\*\\fldinst MERGEFIELD Nazwisko}{\\fldrslt ?}}\\par}"
    "Szanowny Panie {\\field{\\*\\fldinst MERGEFIELD Imi\\u281?}{\\fldrslt ?}} "
    "{\\field{\\*\\fldinst MERGEFIELD Nazwisko}{\\fldrslt ?}}, dzi\\u281?kujemy.\\par"
    "{\\field{\\*\\fldinst MERGEFIELD Miasto}{\\fldrslt ?}}\\par"
    "Koniec listu.\\par}";

const char kRecords[] =
    "Imię,Nazwisko,Miasto\r\n"
    "Jan,Kowalski-Wiśniewski,Łódź\r\n"
    "Grzegorz,Nowak,Szczebrzeszyn\r\n"
    "Ą,,Ełk\r\n";

const Qt::Key kKeys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Home,
                         Qt::Key_End,    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Space,
                         Qt::Key_Z,      Qt::Key_Y,     Qt::Key_A,      Qt::Key_Period};
const char16_t kTyped[] = u"aZ ąę.,";

void Key(ov::TWPCustomRtfEdit& ed, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QString text;
    if (!(mods & Qt::ControlModifier)) {
        if (key == Qt::Key_Space || key == Qt::Key_Period) text = QChar(char16_t(key));
        if (key >= Qt::Key_A && key <= Qt::Key_Z) text = QChar(char16_t(key + 32));
    }
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&ed, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(&ed, &release);
}

void Step(ov::TWPRichText& ed, ov::TMemoryTable& records, ov::TWPMMDataProvider& provider, ov::fuzz::Bytes& in)
{
    const uint8_t kind = in.Byte();
    switch (kind % 6) {
    case 0:
    case 1: {  // a key, with Shift or Ctrl (Ctrl+Z and Ctrl+Y undo and redo)
        const Qt::Key key = kKeys[in.Byte() % std::size(kKeys)];
        const uint8_t bits = in.Byte();
        Qt::KeyboardModifiers mods;
        if (bits & 1) mods |= Qt::ShiftModifier;
        if (bits & 2) mods |= Qt::ControlModifier;
        Key(ed, key, mods);
        break;
    }
    case 2: {  // typed text
        QString text;
        for (int n = 1 + in.Byte() % 4; n > 0; --n) text += QChar(kTyped[in.Byte() % (std::size(kTyped) - 1)]);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&ed, &press);
        break;
    }
    case 3: {  // a click
        QWidget* vp = ed.viewport();
        const QPoint at(in.Int(600), in.Int(400));
        QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(vp, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(vp, &release);
        break;
    }
    case 4:  // another record
        records.SetRecNo(1 + in.Byte() % records.RecordCount());
        break;
    case 5:  // the field names shown, or the values again
        provider.SetShowFieldNames(!provider.ShowFieldNames());
        break;
    }
    if (in.Byte() & 1) QApplication::processEvents();
    ov::TWPCustomRtfEdit::ProcessPostedNotifications();
    ed.FlushPendingInput();
    ov::fuzz::CheckDocument(ed);
}

void UndoAll(ov::TWPRichText& ed)
{
    for (int i = 0; i < 1000 && ed.CanUndo(); ++i) {
        ed.Undo();
        ov::fuzz::CheckDocument(ed);
    }
}

// With every step of the user's undone, each field shows what the provider gives it now.
void CheckFields(ov::TWPRichText& ed, ov::TMemoryTable& records, const ov::TWPMMDataProvider& provider)
{
    ov::TWPCustomRtfEdit::ProcessPostedNotifications();
    ed.RTFData()->ForEachParagraph([&](ov::TParagraph& par) {
        for (int32_t i = 0; i < par.CharCount(); ++i) {
            auto* o = dynamic_cast<ov::TWPTextObj*>(par.ObjectAt(i));
            if (!o || o->ObjType != ov::wpobjMergeField || !(o->Mode & ov::wpobjmode::OpeningTag)) continue;
            const ov::TField* field = records.FindField(o->Name());
            if (!field) continue;
            const std::string shown = provider.ShowFieldNames() ? field->DisplayLabel() : field->AsString();
            if (ov::Utf16ToUtf8(o->GetEmbeddedText()) != shown) std::abort();
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512) return 0;
    ov::fuzz::EnsureEditorApp();
    ov::fuzz::Bytes in(data, size);
    auto ed = std::make_unique<ov::TWPRichText>();
    ed->resize(600, 450);
    ed->show();
    ed->LoadFromString(kLetter, "RTF", true);
    ed->Memo().EditOptions |= ov::OptionBit(ov::wpActivateUndo) | ov::OptionBit(ov::wpActivateUndoHotkey) |
        ov::OptionBit(ov::wpActivateRedo) | ov::OptionBit(ov::wpActivateRedoHotkey);
    ov::TMemoryTable records;
    records.LoadFromCSV(kRecords);
    ov::TDataSource source;
    source.SetDataSet(&records);
    auto provider = std::make_unique<ov::TWPMMDataProvider>();
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    QApplication::processEvents();
    while (in.More()) Step(*ed, records, *provider, in);
    UndoAll(*ed);
    CheckFields(*ed, records, *provider);
    records.SetRecNo(1 + size % records.RecordCount());
    for (int i = 0; i < 1000 && ed->RTFData()->CanRedo(); ++i) {
        ed->Redo();
        ov::fuzz::CheckDocument(*ed);
    }
    records.SetRecNo(1 + (size + 1) % records.RecordCount());
    UndoAll(*ed);
    CheckFields(*ed, records, *provider);
    provider.reset();
    return 0;
}
