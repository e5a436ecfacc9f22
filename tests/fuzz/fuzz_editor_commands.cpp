// Fuzz target: a shown full editor with the commands document (styled runs, fonts, alignments,
// shading, lists, a table with borders, a protected run, a link) takes a sequence of tool
// commands of any group, index and kind, combo-box choices, selections and cursor moves chosen
// by the bytes. Dialogs answer from the bytes and open no window. After each step the paragraph
// trees stay sound and the cursor stays inside its paragraph; undo of everything must not fail.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rich_text.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/vcl_strings.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "tests/fuzz/editor_fuzz_support.h"
#include "tests/support/fuzz_bytes.h"

namespace {

// The commands fixture in short: what its commands work on, written by hand.
const char kDocument[] =
    "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red217\\green217\\blue217;}"
    "{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}"
    "{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}}"
    "{\\list\\listid2{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}"
    "\\f0\\fs24 {\\b Pogrubiony} {\\i kursywa} {\\ul podkre\\u347?lony} zwyk\\u322?y\\par"
    "{\\f1\\fs22 Bezszeryfowy} {\\fs28 Szeryfowy}\\par"
    "{\\cf1\\highlight2 Czerwony}\\par"
    "\\pard\\qc Do \\u347?rodka\\par\\pard\\qr Do prawej\\par\\pard\\qj Wyjustowany\\par"
    "\\pard\\cbpat3 Cieniowany\\par\\pard"
    "\\ls1 Punkt pierwszy\\par\\pard\\par\\pard\\ls1 Punkt trzeci\\par\\pard Przerwa\\par"
    "\\pard\\ls2 Numer jeden\\par\\pard\\ls2 Numer dwa\\par\\pard"
    "\\trowd\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\cellx2000\\clmgf\\cellx4000\\clmrg\\cellx6000 A1\\cell\\cell\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\cellx6000 A2\\cell B2\\cell C2\\cell\\row"
    "\\pard {\\protect Chroniony} tekst\\par"
    "Odno\\u347?nik {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt strony}}\\par}";

const int32_t kGroups[] = {256, 512, 768, 1024, 1280, 1536, 1792, 2048, 2304, 2560, 2816, 0, 4096, -256};
const uint8_t kKinds[] = {0, 6, 7, 6, 7, 6, 3, 255};
const uint8_t kComboKinds[] = {1, 2, 3, 4, 5, 10, 11, 12, 0, 7};

std::string StyleName(ov::fuzz::Bytes& in)
{
    switch (in.Byte() % 7) {
    case 0: return "";
    case 1: return ov::VCLString(ov::meUndefinedStyle);
    case 2: return ov::VCLString(ov::meEditCurrStyle);
    case 3: return ov::VCLString(ov::meCreateNewStyle);
    case 4: return "Heading";
    case 5: return "  ";
    default: return "Nowy styl";
    }
}

// The cursor to a text offset, a selection of a range, the whole text or a table cell.
void Move(ov::TWPRichText& ed, ov::fuzz::Bytes& in)
{
    const int32_t offset = in.Int(700);
    switch (in.Byte() % 4) {
    case 0: ed.SetCPPosition(offset); break;
    case 1: ed.SelectRange(offset, in.Int(300), false); break;
    case 2: ed.SelectAll(); break;
    default: ed.SelectCell(nullptr, in.Byte() & 1); break;
    }
    if (ed.Memo().HasData()) ed.TextCursor().RefreshWritingAttr();
}

void Step(ov::TWPRichText& ed, ov::fuzz::Bytes& in, uint8_t& answers)
{
    const uint8_t what = in.Byte();
    try {
        switch (what % 5) {
        case 0:
            Move(ed, in);
            break;
        case 1:
        case 2: {  // a tool command, mostly of the groups that exist
            const int32_t group =
                in.Byte() & 0x80 ? int32_t(in.Byte()) << 8 : kGroups[in.Byte() % std::size(kGroups)];
            int32_t index = in.Byte() % 36;
            // The table-size picker is a modal window that waits for a person.
            if (group == 2048 && index == 1) index = 2;
            uint8_t kind = kKinds[in.Byte() % std::size(kKinds)];
            const std::string text = in.Byte() & 1 ? "PAGE" : "pole";
            answers = in.Byte();
            ed.ExecuteToolCommand(nullptr, kind, text, group, index, in.Byte());
            break;
        }
        case 3: {  // a combo-box choice
            uint8_t kind = kComboKinds[in.Byte() % std::size(kComboKinds)];
            std::string text = kind == 1 ? (in.Byte() & 1 ? "Liberation Sans" : "  ") : StyleName(in);
            const int32_t value = int32_t(int8_t(in.Byte())) * (in.Byte() & 1 ? 1 : 300);
            answers = in.Byte();
            ed.ExecuteComboCommand(nullptr, kind, text, value);
            break;
        }
        default:  // the editor made read-only or writable again, undo and redo
            switch (in.Byte() % 4) {
            case 0: ed.SetReadonly(!ed.IsWritable()); break;
            case 1: ed.Undo(); break;
            case 2: ed.Redo(); break;
            default: ed.SetZooming(1 + in.Int(1200)); break;
            }
            break;
        }
    } catch (const std::runtime_error&) {
        // A dialog that failed on purpose: the command passes its failure on.
    }
    if (in.Byte() & 1) QApplication::processEvents();
    ov::TWPCustomRtfEdit::ProcessPostedNotifications();
    ov::fuzz::CheckDocument(ed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512) return 0;
    ov::fuzz::EnsureEditorApp();
    // Every question the editor asks itself (save, file, link address, printing) is cancelled: a
    // modal window would wait for a person.
    ov::TFakeCommonDialogs cancel;
    ov::TDialogAnswer no;
    no.Accepted = false;
    cancel.AnswerTheRest(no);
    const ov::TDialogsOverride useCancel(cancel);
    // The print command prints at once: onto pages in memory, never on a printer of the system.
    static ov::TFakePrinterService printer;
    static ov::TPrinterService* const installed = ov::EditorEnvironment()->SetPrinterService(&printer);
    (void)installed;
    ov::fuzz::Bytes in(data, size);
    auto ed = std::make_unique<ov::TWPRichText>();
    ed->resize(600, 450);
    ed->show();
    ed->LoadFromString(kDocument, "RTF", true);
    ed->Memo().EditOptions |= ov::OptionBit(ov::wpActivateUndo) | ov::OptionBit(ov::wpActivateRedo);
    uint8_t answers = 0;
    // A dialog is answered from the bytes: handled, left to the editor (whose own questions
    // are cancelled), or a failure; none opens a modal window.
    ed->OnOpenDialog = [&answers](ov::TWPCustomRtfEdit&, int32_t, bool& result) {
        const uint8_t answer = answers % 3;
        answers /= 3;
        if (answer == 2) throw std::runtime_error("dialog failed");
        result = answer == 1;
    };
    QApplication::processEvents();
    while (in.More()) Step(*ed, in, answers);
    for (int i = 0; i < 200 && ed->CanUndo(); ++i) ed->Undo();
    ov::fuzz::CheckDocument(*ed);
    return 0;
}
