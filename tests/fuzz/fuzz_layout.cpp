// Fuzz target: a document made from the bytes (text, font sizes, spacing, indents, alignment,
// tabs, page breaks, keep rules, inline and floating objects, tables with header, footer,
// hidden and merged rows, a header numbering pages from a first page number) lays out
// without failing; after an edit a partial reformat gives the pages a full reformat gives;
// every page paints on the recording canvas without an exception on any line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/page_paint_state.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/engine/layout/layout_sequences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov;
    if (size > 4096) return 0;
    const fuzz::PartialAndFull laid = fuzz::EditedDocumentLayouts(data, size, [](TWPRTFEnginePaint& engine,
                                                                                 TWPBlockPages& pages) {
        for (auto& page : pages.Pages) {
            TRecordingCanvas out(600, 600, {page->WidthPx, page->HeightPx});
            engine.PaintPage(-1, 0, 0, page->WidthPx, page->HeightPx, out,
                             PaintMode(wppShowGridlines) | PaintMode(wppShowSymbolsOptional), 600, 600, -1, -1, 16,
                             page.get());
            if (engine.LastPaintLineExceptions != 0) {
                std::fprintf(stderr, "%d lines failed to paint\n", engine.LastPaintLineExceptions);
                std::abort();
            }
        }
    });
    if (laid.Partial != laid.Full) {
        std::fprintf(stderr, "partial:\n%s\nfull:\n%s\n", laid.Partial.c_str(), laid.Full.c_str());
        std::abort();
    }
    return 0;
}
