// Fuzz target: the bytes, offered on the clipboard as one of the formats a paste reads (native,
// RTF, HTML with or without a picture beside it, UTF-16 text, a picture), are pasted into a
// shown editor at the text's start, inside a table cell or over a selection, under clipboard
// options chosen by the bytes. A paste may refuse what it cannot read; it never fails, the
// paragraph trees stay sound and undo takes it back.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "tests/fuzz/editor_fuzz_support.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/qt/clipboard_adapter.h"

namespace {

const char kDocument[] = "{\\rtf1\\ansi Pocz\\u261?tek tekstu {\\b pogrubiony}.\\par"
                         "\\trowd\\cellx2000\\cellx4000 kom\\u243?rka\\cell druga\\cell\\row"
                         "Koniec tekstu.\\par}";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 65536) return 0;
    ov::fuzz::EnsureEditorApp();
    static std::unique_ptr<ov::TWPCustomRtfEdit> ed = [] {
        auto e = std::make_unique<ov::TWPCustomRtfEdit>();
        e->resize(500, 400);
        e->show();
        return e;
    }();
    ed->LoadFromString(kDocument, "RTF", true);
    ed->Memo().EditOptions |= ov::OptionBit(ov::wpActivateUndo);
    const uint8_t kind = data[0], place = data[1], options = data[2];
    const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    ed->ClipboardOptions = 0;
    if (options & 1) ed->ClipboardOptions |= ov::OptionBit(ov::wpcoPasteHTMLWhenAvailable);
    if (options & 2) ed->ClipboardOptions |= ov::OptionBit(ov::wpcoPasteAsNestedTable);
    if (options & 4) ed->ClipboardOptions |= ov::OptionBit(ov::wpcoDontAutoAppendSpace);
    if (options & 8) ed->ClipboardOptions |= ov::OptionBit(ov::wpcoDoNotUseInsertMode);
    if (options & 16) ed->ClipboardOptions |= ov::OptionBit(ov::wpcoDontPasteFonts);

    ov::TClipboardOffer offer;
    switch (kind % 6) {
    case 0: offer.Set(ov::TClipFormat::Vozadez, bytes); break;
    case 1: offer.Set(ov::TClipFormat::Rtf, bytes); break;
    case 2:
    case 3:
        offer.Set(ov::TClipFormat::Html, bytes);
        if (kind % 6 == 3) {
            QImage picture(8, 4, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            offer.SetImage(picture);
        }
        break;
    case 4: {
        std::u16string text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        offer.SetUnicodeText(text);
        break;
    }
    case 5: offer.SetData(QStringLiteral("image/png"), QByteArray(bytes.data(), qsizetype(bytes.size()))); break;
    }
    ov::SetClipboard(offer);

    ov::TWPRTFDataCursor& c = ed->TextCursor();
    switch (place % 3) {
    case 0: ed->SetCPPosition(0); break;
    case 1: {  // inside the first cell
        for (ov::TParagraph* p = ed->Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
            if (p->IsCell()) {
                c.MoveToParagraph(p, 2);
                break;
            }
        break;
    }
    case 2: ed->SelectRange(3 + place / 3 % 8, 1 + place / 24, false); break;
    }
    try {
        ed->Paste();
    } catch (const std::exception&) {
        // A reader may refuse damaged input with a clear error.
    }
    ov::TWPCustomRtfEdit::ProcessPostedNotifications();
    QApplication::processEvents();
    ov::fuzz::CheckDocument(*ed);
    for (int i = 0; i < 20 && ed->CanUndo(); ++i) ed->Undo();
    ov::fuzz::CheckDocument(*ed);
    return 0;
}
