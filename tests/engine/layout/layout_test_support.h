// A document shown by a real paint engine that measures on the recording canvas at 600 dpi.
// Recording canvas figures for 11 pt at 600 dpi (font height -92): tmHeight 110, ascent 88,
// external leading 9, so a line is 119 pixels with its baseline 88 below its top; advances
// 28 (narrow: space ! ' , . : ; I i j l |), 55 (most letters and digits), 83 (M W m w).
// The default page is 12240 x 15840 twips with margins 1880 / 1440: 5100 x 6600 pixels,
// margins 783 (left, right) and 600 (top, bottom), a text area of 3534 x 5400 pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/layout/page_dump.h"
#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/gfx/recording_canvas.h"

namespace ov::test {

// The editor control as the engine sees it: it records what it is told.
class FakeHost : public TWPCustomRTFControl {
public:
    explicit FakeHost(TWPRTFDataCollection* doc = nullptr) : doc_(doc) { }
    TWPRTFDataCollection* GetRTFData() override { return doc_; }
    TWPRTFEngineBasis* GetMemo() override { return nullptr; }
    void NotifyLinked(int32_t code) override { linked.push_back(code); }
    std::vector<int32_t> linked;

private:
    TWPRTFDataCollection* doc_;
};

class LayoutDoc {
public:
    explicit LayoutDoc(int32_t resolution = 600) : canvas(resolution, resolution), env(&canvas, resolution, 96)
    {
        engine = std::make_unique<TWPRTFEnginePaint>();
        doc = engine->RTFData();
        doc->Props()->SetEnvironment(&env);
        doc->Props()->UpdateResolution(false);
        doc->OnProgress = [this](int32_t code, const std::string& text) {
            if (code >= 11) messages.push_back(std::to_string(code) + " " + text);
        };
        body = engine->BodyText();
    }
    ~LayoutDoc() { engine.reset(); }

    // An attribute word with a font size (points x 100) and style bits.
    uint32_t Word(int32_t size = 0, uint32_t styleOn = 0, int32_t spacing = 0)
    {
        TWPCharAttrRecord r;
        if (size) r.Set(WPAT::CharFontSize, uint16_t(size));
        if (styleOn) {
            r.Set(WPAT::CharStyleMask, uint16_t(styleOn));
            r.Set(WPAT::CharStyleON, uint16_t(styleOn));
        }
        if (spacing) r.Set(WPAT::CharSpacing, uint16_t(spacing));
        return r.Mask ? uint32_t(doc->Props()->AttrCache().AddRecord(r)) : 0;
    }
    TParagraph* Par(std::u16string_view text, uint32_t word = 0, TWPRTFDataBlock* block = nullptr)
    {
        TWPRTFDataBlock* b = block ? block : body;
        TParagraph* p = b->PeekFirstPar() ? b->AppendPar(true) : b->GetFirstPar();
        p->AppendText(text, word);
        p->IncludeState(wpps::NeedsReformat);
        return p;
    }
    void Layout()
    {
        engine->SetActiveText(body);
        engine->ReformatAll(true, false);
    }
    TWPBlockPages& Pages() { return PagesOf(*body); }
    TWPVirtPage& Page(int32_t i) { return *Pages().Pages.at(size_t(i)); }
    int32_t PageCount() { return int32_t(Pages().Pages.size()); }
    // The page record of a paragraph's line.
    TWPVirtPageLine LineOf(TParagraph* par, int32_t line)
    {
        for (auto& page : Pages().Pages) {
            const int32_t i = page->FindLineOfParagraph(par, line);
            if (i >= 0) return page->Lines[size_t(i)];
        }
        return TWPVirtPageLine();
    }
    int32_t PageOfLine(TParagraph* par, int32_t line)
    {
        for (size_t k = 0; k < Pages().Pages.size(); ++k)
            if (Pages().Pages[k]->FindLineOfParagraph(par, line) >= 0) return int32_t(k);
        return -1;
    }

    TRecordingCanvas canvas;
    TWPMeasureEnvironment env;
    std::unique_ptr<TWPRTFEnginePaint> engine;
    TWPRTFDataCollection* doc = nullptr;
    TWPRTFDataBlock* body = nullptr;
    std::vector<std::string> messages;
};

// A text of n words of the given letter, each followed by a space.
// The lines of the canvas's log that start with the prefix (a drawing call's name).
inline std::vector<std::string> LogLinesStartingWith(const TRecordingCanvas& c, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& s : c.Log())
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

inline std::u16string Words(int n, std::u16string_view word)
{
    std::u16string s;
    for (int i = 0; i < n; ++i) {
        s += word;
        s += u' ';
    }
    return s;
}

// The desk at 96 dpi in full layout, 900 x 1200 pixels, with the document's row indicator option
// on, painted into a recording canvas.
inline std::unique_ptr<TRecordingCanvas> PaintDeskWithRowIndicator(LayoutDoc& d)
{
    d.doc->Layout.FormatOptions |= 1u << wpTableRowIndicator;
    d.engine->ScreenResolution = 96;
    d.engine->VisibleWidth = 900, d.engine->VisibleHeight = 1200;
    d.engine->LayoutMode = wplayFullLayout;
    d.engine->BuildPageTable();
    auto window = std::make_unique<TRecordingCanvas>(96, 96, TSize {900, 1200});
    d.engine->PaintPages(*window, 900, 1200, 2);
    return window;
}

// A table appended to the body: rows x cols cells holding the texts in order ("c" after them).
struct Table {
    TParagraph* table = nullptr;
    std::vector<TParagraph*> rows;
    std::vector<std::vector<TParagraph*>> cells;
};

inline Table MakeTable(LayoutDoc& d, int rows, int cols, const std::vector<std::u16string>& texts = {})
{
    Table t;
    t.table = d.Par(u"");
    t.table->SetParagraphType(wpptTable);
    size_t k = 0;
    for (int r = 0; r < rows; ++r) {
        auto* row = new TParagraph(d.body, d.doc->Props());
        row->SetParagraphType(wpptRow);
        t.table->AppendChild(row);
        t.rows.push_back(row);
        t.cells.emplace_back();
        for (int c = 0; c < cols; ++c) {
            auto* cell = new TParagraph(d.body, d.doc->Props());
            cell->IncludeState(wpps::IsCell);
            row->AppendChild(cell);
            cell->AppendText(k < texts.size() ? texts[k] : std::u16string(u"c"), 0);
            cell->IncludeState(wpps::NeedsReformat);
            ++k;
            t.cells.back().push_back(cell);
        }
    }
    return t;
}

}  // namespace ov::test
