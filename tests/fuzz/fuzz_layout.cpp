// Fuzz target: a document made from the bytes (text, font sizes, spacing, indents, alignment,
// tabs, page breaks, keep rules, inline and floating objects, tables with header, footer,
// hidden and merged rows, a header numbering pages from a first page number) lays out
// without failing; after an edit a partial reformat gives the pages a full reformat gives;
// every page paints on the recording canvas without an exception on any line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/layout/page_dump.h"
#include "engine/layout/page_paint_state.h"
#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/fuzz/fuzz_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov;
    if (size > 4096) return 0;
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
    if (pages.Pages.empty()) return 0;
    TParagraph* middle = body->PeekFirstPar();
    if (!middle) return 0;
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
    if (partial != full) {
        std::fprintf(stderr, "partial:\n%s\nfull:\n%s\n", partial.c_str(), full.c_str());
        std::abort();
    }
    for (auto& laid : pages.Pages) {
        TRecordingCanvas out(600, 600, {laid->WidthPx, laid->HeightPx});
        engine.PaintPage(-1, 0, 0, laid->WidthPx, laid->HeightPx, out,
                         PaintMode(wppShowGridlines) | PaintMode(wppShowSymbolsOptional), 600, 600, -1, -1, 16,
                         laid.get());
        if (engine.LastPaintLineExceptions != 0) {
            std::fprintf(stderr, "%d lines failed to paint\n", engine.LastPaintLineExceptions);
            std::abort();
        }
    }
    return 0;
}
