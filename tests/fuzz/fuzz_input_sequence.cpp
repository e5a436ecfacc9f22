// Fuzz target: a document made from the bytes (paragraphs, a table, a header and footer,
// fields, report bands), then a sequence of key movements, typed bytes (every control
// character included, also with the caret on a row), clicks, selections, hot-style ranges,
// window paints and undo, each followed by the editor's partial reformat. Nothing may
// fail, the caret stays inside its paragraph and typing's partial reformat equals a full one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/layout/page_dump.h"
#include "engine/model/attr_cache.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/fuzz/fuzz_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov;
    if (size > 2048) return 0;
    fuzz::Bytes in(data, size);
    TRecordingCanvas canvas(600, 600);
    TWPMeasureEnvironment env(&canvas, 600, 96);
    TWPRTFEnginePaint engine;
    TWPRTFDataCollection* doc = engine.RTFData();
    doc->Props()->SetEnvironment(&env);
    doc->Props()->UpdateResolution(false);
    TWPRTFDataBlock* body = engine.BodyText();
    const uint8_t shape = in.Byte();
    if (shape & 1) {
        TWPRTFDataBlock* header = doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
        header->GetFirstPar()->AppendText(u"Nagłówek", 0);
        TWPRTFDataBlock* footer = doc->AddBlock(wpIsFooter, wpraOnAllPages, "");
        footer->GetFirstPar()->AppendText(u"Stopka", 0);
        footer->Readonly = shape & 2;
    }
    doc->Header().SetPageHeight(3000 + in.Int(12000));
    const int pars = 1 + in.Byte() % 12;
    for (int i = 0; i < pars; ++i) {
        TParagraph* p = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
        const uint8_t kind = in.Byte();
        if ((kind & 0xE0) == 0xC0) {
            // A report group with a band and a paragraph in it.
            p->SetParagraphType(wpptGroup);
            auto* band = new TParagraph(body, doc->Props());
            band->SetParagraphType(uint8_t(wpptHeader + in.Byte() % 3));
            p->AppendChild(band);
            p->AppendChild(new TParagraph(body, doc->Props()))->AppendText(u"pasmo", 0);
            p->IncludeState(wpps::NeedsReformat);
            continue;
        }
        if ((kind & 0xE0) == 0xE0) {
            p->SetParagraphType(wpptTable);
            const int rows = 1 + in.Byte() % 4, cols = 1 + in.Byte() % 3;
            for (int r = 0; r < rows; ++r) {
                auto* row = new TParagraph(body, doc->Props());
                row->SetParagraphType(wpptRow);
                p->AppendChild(row);
                if (in.Byte() & 1) row->IncludeState(wpps::Header);
                for (int c = 0; c < cols; ++c) {
                    auto* cell = new TParagraph(body, doc->Props());
                    cell->IncludeState(wpps::IsCell);
                    row->AppendChild(cell);
                    std::u16string t;
                    for (int n = in.Byte() % 12; n > 0; --n) t += char16_t(u'a' + in.Byte() % 27);
                    cell->AppendText(t, 0);
                    cell->IncludeState(wpps::NeedsReformat);
                }
            }
            continue;
        }
        std::u16string text;
        for (int n = in.Byte() % 80; n > 0; --n) {
            const uint8_t c = in.Byte();
            text += c < 16 ? u"\t \n-.,aąW"[c % 9] : char16_t(c);
        }
        p->AppendText(text, 0);
        if (kind & 1) p->IncludeState(wpps::PageBreak);
        if (kind & 2) p->SetAttr(WPAT::NumberStyle, 1 + in.Byte() % 3);
        if (kind & 4) p->SetAttr(WPAT::Alignment, in.Byte() % 4);
        if ((kind & 8) && p->CharCount() >= 2) {
            const int32_t a = in.Byte() % p->CharCount();
            InsertNewTextObj(*p, p->CharCount(), kind & 16 ? wpobjHyperlink : wpobjMergeField, true, true, 0);
            InsertNewTextObj(*p, a, kind & 16 ? wpobjHyperlink : wpobjMergeField, true, false, 0);
        }
        p->IncludeState(wpps::NeedsReformat);
    }
    engine.ScreenResolution = 96;
    engine.LayoutMode = shape & 4 ? wplayNormal : wplayFullLayout;
    engine.Zooming = shape & 8 ? 50 : 100;
    engine.VisibleWidth = 800;
    engine.VisibleHeight = 600;
    engine.EditOptionsEx = uint32_t(in.Byte() & 3) << 19;
    const uint8_t options = in.Byte();
    if (options & 1) engine.EditOptions |= 1u << wpBreakTableOnReturnInRow;
    if (options & 2)
        engine.ProtectedProp = ProtectBit(wpprotect::ppProtected) | ProtectBit(wpprotect::ppNoEditAfterProtection) |
            ((options & 4) ? ProtectBit(wpprotect::ppInsertBetweenProtectedPar) : 0);
    if (options & 8) doc->OnAskParagraph = [](TParagraph&, uint8_t type) { return type % 2 == 0; };
    if (options & 16) {
        engine.SpellCheckStrategie = wpspCheckInPaint;
        engine.OnSpellCheckWord = [](TWPRTFEnginePaint&, std::u16string& word, int32_t, TParagraph*,
                                     uint8_t(&hyphens)[16], uint8_t& flags) {
            flags = uint8_t(word.size() % 3 == 0 ? 2 | 8 : 4);
            hyphens[0] = 2, hyphens[1] = 0;
            if (flags & 8) word += u"x";
        };
    }
    engine.OnNotify = [&](TWPRTFEnginePaint& e, TWPNotifyCode& code, const TWPNotifyParam&) {
        if (code == wpnTextTyped) e.ActiveText()->Reformat(doc->ReformatStartPage, doc->ReformatStopPage);
    };
    engine.SetActiveText(body);
    engine.ReformatAll(true, false);
    engine.BuildPageTable();
    engine.ArrangePages();
    TWPRTFDataCursor& cursor = doc->Cursor();
    cursor.SetActiveBlock(body);
    cursor.MoveToParagraph(body->GetFirstPar(), 0, false, true);
    while (in.More()) {
        const uint8_t op = in.Byte();
        switch (op % 8) {
        case 0:
        case 1:
            engine.MoveCursor(in.Byte() % 17, in.Byte() & 1);
            break;
        case 2:
        case 3: {
            std::string typed;
            for (int n = 1 + in.Byte() % 6; n > 0; --n) {
                const uint8_t c = in.Byte();
                typed += char(c < 40 ? "\b\x7f\r\n\f\t\x01 "[c % 8] : c);
            }
            doc->StartNewUndoStep();
            engine.InputString(typed, true, op & 8 ? 1250 : 1252);
            // The editor's partial reformat lays the pages out as a full one would.
            if (engine.ActiveText() == body) {
                const std::string partial = DumpBlockPages(*body);
                engine.ReformatAll(false, false);
                const std::string full = DumpBlockPages(*body);
                if (partial != full) {
                    std::fprintf(stderr, "after %s\npartial:\n%s\nfull:\n%s\n", typed.c_str(), partial.c_str(),
                                 full.c_str());
                    std::abort();
                }
            }
            break;
        }
        case 4: {
            int32_t x = in.Int(900), y = in.Int(900);
            const int32_t page = engine.ScreenToPage(x, y, true);
            if (page >= 0) engine.SetCursorByMouse(page, x, in.Byte() & 1, y, in.Byte() & 1);
            break;
        }
        case 5: {
            cursor.SetSelecting(true);
            engine.MoveCursor(in.Byte() % 12, true);
            cursor.SetSelecting(false);
            break;
        }
        case 6: {
            int32_t x = 0, y = 0, w = 0, h = 0;
            engine.GetCaretRect(x, y, w, h);
            engine.ShowCursor();
            const uint8_t what = in.Byte();
            cursor.InsertMode = !(what & 7) ? !cursor.InsertMode : cursor.InsertMode;
            if (what & 8) engine.SetHotStyleRange(what & 16 ? cursor.CaretPar() : nullptr, nullptr, 0, 0, 0);
            if (what & 32) {
                TRecordingCanvas window(96, 96, {800, 600});
                engine.PaintPages(window, 800, 600, 2);
            }
            if ((what & 64) && cursor.CaretPar()) {
                // The caret on the row of its cell, as with the cursor allowed in rows.
                if (TParagraph* row = cursor.CaretPar()->Row()) cursor.PlaceCaret(row, 0);
            }
            break;
        }
        default:
            if (doc->CanUndo() && (in.Byte() & 1)) {
                doc->Undo();
                engine.ReformatAll(false, false);
            }
            break;
        }
        cursor.KeepCaretInText();
        engine.BuildPageTable();
        engine.ArrangePages();
        if (TParagraph* p = cursor.CaretPar()) {
            if (cursor.CaretPos() < 0 || cursor.CaretPos() > p->CharCount()) {
                std::fprintf(stderr, "caret %d outside 0..%d\n", cursor.CaretPos(), p->CharCount());
                std::abort();
            }
        }
    }
    engine.ReformatAll(false, false);
    return 0;
}
