// The documents and edits the layout's fuzz targets make of their bytes, kept apart so that the
// layout tests run the inputs those targets found through the same steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
#include "tests/support/fuzz_bytes.h"

namespace ov::fuzz {

// The pages a partial layout gave after an edit and those a full layout gives then, as page
// dumps, and the typed text of the edit where there was one.
struct PartialAndFull {
    std::string Partial, Full, Typed;
};

// A document made from the bytes (text, font sizes, spacing, indents, alignment, tabs, page
// breaks, keep rules, inline and floating objects, tables with header, footer, hidden and merged
// rows and a floating picture in a cell, a header numbering pages from a first page number), laid
// out fully, then edited and laid out around the edit, then fully again. With equal layouts,
// paint is given the engine and the pages. Both dumps are empty when the document has no pages.
inline PartialAndFull EditedDocumentLayouts(const uint8_t* data, size_t size,
                                            const std::function<void(TWPRTFEnginePaint&, TWPBlockPages&)>& paint = {})
{
    using namespace ov;
    fuzz::Bytes in(data, size);
    TRecordingCanvas canvas(600, 600);
    TWPMeasureEnvironment env(&canvas, 600, 96);
    TWPRTFEnginePaint engine;
    TWPRTFDataCollection* doc = engine.RTFData();
    doc->Props()->SetEnvironment(&env);
    doc->Props()->UpdateResolution(false);
    doc->Layout.FormatOptions = uint32_t(in.Byte()) << 8 | uint32_t(in.Byte()) << 16;
    TWPRTFDataBlock* body = engine.BodyText();
    if (in.Byte() & 1) {
        TWPRTFDataBlock* header = doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
        header->GetFirstPar()->AppendText(u"Nagłówek", 0);
        InsertNewTextObj(*header->GetFirstPar(), 0, wpobjTextObject, false, false, 0)->SetName("PAGE");
    }
    doc->Header().SetPageHeight(2000 + in.Int(20000));
    doc->Layout.FirstPageNumber = in.Byte() % 4;
    while (in.More()) {
        TParagraph* p = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
        const uint8_t kind = in.Byte();
        if ((kind & 0xC0) == 0xC0 && (kind & 1)) {
            // A table: rows of cells with text, header and footer rows, widths and heights.
            p->SetParagraphType(wpptTable);
            const uint8_t shape = in.Byte();
            if (shape & 1) p->SetAttr(WPAT::ParKeep, 1);
            if (shape & 2) p->SetAttr(WPAT::BoxWidth_PC, in.Int(20000));
            const int rows = 1 + in.Byte() % 12, cols = 1 + in.Byte() % 5;
            for (int r = 0; r < rows; ++r) {
                auto* row = new TParagraph(body, doc->Props());
                row->SetParagraphType(wpptRow);
                p->AppendChild(row);
                const uint8_t rk = in.Byte();
                if (rk & 1) row->IncludeState(wpps::Header);
                if (rk & 2) row->IncludeState(wpps::Footer);
                if (rk & 4) row->SetAttr(WPAT::BoxMaxHeight, in.Int(20000));
                if (rk & 8) row->SetAttr(WPAT::BoxMinHeight, in.Int(20000));
                if (rk & 16) row->IncludeState(19);
                if (rk & 32) row->IncludeState(wpps::PageBreak);
                if (rk & 64) row->IncludeState(wpps::Hidden);
                if (rk & 128) row->SetAttr(WPAT::ParKeep, 1);
                for (int c = 0; c < cols; ++c) {
                    auto* cell = new TParagraph(body, doc->Props());
                    cell->IncludeState(wpps::IsCell);
                    row->AppendChild(cell);
                    const uint8_t ck = in.Byte();
                    std::u16string t;
                    for (int n = ck % 24; n > 0; --n) t += char16_t(u'a' + in.Byte() % 27);
                    cell->AppendText(t, 0);
                    if (ck & 32) cell->SetAttr(WPAT::COLWIDTH, in.Int(8000));
                    if (ck & 64) cell->SetAttr(WPAT::VertAlignment, in.Byte() % 4);
                    if (ck & 128) cell->SetAttr(WPAT::BorderFlags, 15);
                    if ((ck & 0x18) == 0x18 && r > 0) cell->IncludeState(wpps::MergedAbove);
                    cell->IncludeState(wpps::NeedsReformat);
                }
            }
            if (shape & 4) {
                // A picture that text flows round, in one of the cells, its place anywhere.
                TParagraph* row = p->FirstChild();
                for (int r = in.Byte() % rows; r > 0 && row->Next(); --r) row = row->Next();
                TParagraph* cell = row->FirstChild();
                for (int c = in.Byte() % cols; c > 0 && cell->Next(); --c) cell = cell->Next();
                TWPTextObj* obj = InsertNewTextObj(*cell, std::min<int32_t>(in.Byte(), cell->CharCount()), wpobjImage,
                                                   false, false, 0);
                obj->SetWidth(in.Int(12000));
                obj->SetHeight(in.Int(12000));
                obj->Mode |= wpobjmode::RelativeToPar;
                obj->SetWrap(in.Byte() % 7);
                obj->SetRelX(in.Int(14000) - 1000);
                obj->SetRelY(in.Int(4000) - 1000);
            }
            continue;
        }
        TWPCharAttrRecord r;
        r.Set(WPAT::CharFontSize, uint16_t(in.Int(66000)));
        if (kind & 1) r.Set(WPAT::CharSpacing, uint16_t(in.Int(65536)));
        const uint32_t word = uint32_t(doc->Props()->AttrCache().AddRecord(r));
        std::u16string text;
        for (int n = in.Byte() % 64; n > 0; --n) {
            const uint8_t c = in.Byte();
            text += c < 16 ? u"\t \n-+aąW"[c % 8] : char16_t(c);
        }
        p->AppendText(text, word);
        if (kind & 2) p->SetAttr(WPAT::IndentLeft, in.Int(20000) - 5000);
        if (kind & 4) p->SetAttr(WPAT::IndentFirst, in.Int(4000) - 2000);
        if (kind & 8) p->SetAttr(WPAT::Alignment, in.Byte() % 4);
        if (kind & 16) p->SetAttr(WPAT::SpaceBetween, in.Int(4000) - 2000);
        if (kind & 32) p->AddTab(in.Int(12000), TTabKind(in.Byte() % 4), 0, 0);
        if (kind & 64) p->IncludeState(wpps::PageBreak);
        if (kind & 128) {
            p->SetAttr(in.Byte() & 1 ? WPAT::ParKeep : WPAT::ParKeepN, 1);
            TWPTextObj* obj =
                InsertNewTextObj(*p, std::min<int32_t>(in.Byte(), p->CharCount()), wpobjImage, false, false, 0);
            obj->SetWidth(in.Int(20000));
            obj->SetHeight(in.Int(20000));
            // Inline pictures placed by the paragraph's vertical alignment, below a space before.
            p->SetAttr(WPAT::VertAlignment, in.Byte() % 4);
            p->SetAttr(WPAT::SpaceBefore, in.Int(2000));
            if (in.Byte() & 1) {
                obj->Mode |= wpobjmode::RelativeToPar;
                obj->SetWrap(in.Byte() % 7);
                obj->SetRelX(in.Int(12000));
                obj->SetRelY(in.Int(12000));
            }
        }
        if ((kind & 0x30) == 0x30) {
            // A field: a calculated text (long ones beyond the painter's run buffer), a page
            // number, a dash symbol, a cell, and a styled span around part of the text.
            const uint8_t fk = in.Byte();
            TWPTextObj* field =
                InsertNewTextObj(*p, std::min<int32_t>(in.Byte(), p->CharCount()), wpobjTextObject, false, false, 0);
            const char* names[] = {"CALC", "PAGE", "SYMBOL", "PAINT_CALC"};
            field->SetName(names[fk % 4]);
            if (fk % 4 == 2)
                field->SetSource(fk & 4 ? "SYMBOL 2013" : "SYMBOL 2014");
            else
                field->SetParams(std::string(size_t(in.Byte()), char('0' + fk % 10)));
            if (fk & 8) field->Mode |= wpobjmode::PaintAsCell;
            if (fk & 16) {
                const int32_t a = std::min<int32_t>(in.Byte(), p->CharCount());
                const int32_t b = std::min<int32_t>(a + in.Byte(), p->CharCount()) + 1;
                for (TWPTextObj* o : {InsertNewTextObj(*p, a, wpobjSPANStyle, true, false, 0),
                                      InsertNewTextObj(*p, b, wpobjSPANStyle, true, true, 0)}) {
                    o->SetNumber(1 + fk % 3);
                    o->SetObjClass("s");
                }
            }
        }
    }
    engine.SetActiveText(body);
    engine.ReformatAll(true, false);
    TWPBlockPages& pages = PagesOf(*body);
    if (pages.Pages.empty()) return {};
    TParagraph* middle = body->PeekFirstPar();
    if (!middle) return {};
    for (int i = int(size % 7); i > 0 && middle->NextInTree(); --i) middle = middle->NextInTree();
    middle->InsertText(0, u"xy z", 0);
    const int32_t page = middle->GetPageIndexOfLine(0);
    body->Reformat(std::max(0, page - 1), page + 3);
    std::string partial = DumpBlockPages(*body);
    if (std::getenv("OV_FUZZ_CHARS"))
        for (TParagraph* q = body->PeekFirstPar(); q; q = q->NextInTree()) {
            partial += "attrs keep " + std::to_string(q->GetAttrDef(WPAT::ParKeep, 0)) + " keepn " +
                std::to_string(q->GetAttrDef(WPAT::ParKeepN, 0)) + " break " +
                std::to_string(q->HasOwnState(wpps::PageBreak)) + " options " +
                std::to_string(doc->Layout.FormatOptions) + "\n";
            partial += "chars";
            for (int32_t i = 0; i < q->CharCount(); ++i)
                partial += " " + std::to_string(int(q->Text()[size_t(i)])) + ":" +
                    std::to_string(q->CharLayout()[size_t(i)].Width) + "x" +
                    std::to_string(q->CharLayout()[size_t(i)].Height);
            partial += "\n";
        }
    engine.ReformatAll(false, false);
    std::string full = DumpBlockPages(*body);
    if (std::getenv("OV_FUZZ_CHARS"))
        for (TParagraph* q = body->PeekFirstPar(); q; q = q->NextInTree()) {
            full += "chars";
            for (int32_t i = 0; i < q->CharCount(); ++i)
                full += " " + std::to_string(int(q->Text()[size_t(i)])) + ":" +
                    std::to_string(q->CharLayout()[size_t(i)].Width) + "x" +
                    std::to_string(q->CharLayout()[size_t(i)].Height);
            full += "\n";
        }
    if (paint && partial == full) paint(engine, pages);
    return {partial, full, {}};
}

// A document made from the bytes (paragraphs, a table, a header and footer, fields, report
// bands), then a sequence of key movements, typed bytes (every control character included, also
// with the caret on a row), clicks, selections, hot-style ranges, window paints and undo, each
// followed by the editor's partial reformat. Returns the first typed text after which the partial
// layout differed from a full one (nothing when none did); a caret outside its paragraph aborts.
// inSteps: the body is laid out in steps, as a long one is: its text paragraphs are many times
// longer (pages each), a partial run may leave the rest for the steps, and steps of a few pages
// come between the actions; the partial layout is finished before it is compared.
inline PartialAndFull TypedSequenceLayouts(const uint8_t* data, size_t size, bool inSteps = false)
{
    using namespace ov;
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
        if (inSteps)
            for (int n = in.Byte() % 64; n > 0; --n) text += text.substr(0, 80);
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
    if (inSteps) {
        engine.StepLayoutFromChars = 1;
        engine.ReformatAllFirstPages(true, false, engine.VisibleHeight);
    } else {
        engine.ReformatAll(true, false);
    }
    engine.BuildPageTable();
    engine.ArrangePages();
    TWPRTFDataCursor& cursor = doc->Cursor();
    cursor.SetActiveBlock(body);
    cursor.MoveToParagraph(body->GetFirstPar(), 0, false, true);
    while (in.More()) {
        const uint8_t op = in.Byte();
        if (inSteps && (op & 0x80)) engine.ContinueLayout(1 + in.Byte() % 4);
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
                engine.FinishLayout();
                const std::string partial = DumpBlockPages(*body);
                engine.ReformatAll(false, false);
                const std::string full = DumpBlockPages(*body);
                if (partial != full) return {partial, full, typed};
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
    return {};
}

}  // namespace ov::fuzz
