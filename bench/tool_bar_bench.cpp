// The formatting tool bar following the caret: a tool panel with the six boxes of the word
// processor's tool bar (style samples, printer fonts, size, text, background and paragraph
// colour) and two buttons, driven by a real editor. One caret move between two paragraphs that
// differ in font, size, style, colour and alignment updates every box. Fonts: N, styles: N / 2
// (goal: under 1 ms at 1,000 fonts and 500 styles, and flat from 100 to 10,000).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/rich_text.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/font_name_lists.h"
#include "engine/ui/tool_button.h"
#include "engine/ui/tool_panel.h"

using namespace ov;

namespace {

// A document with the given number of paragraph styles and two differently formatted
// paragraphs using two of them.
std::string Document(int styles)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}{\\stylesheet{\\s0 Normal;}";
    for (int i = 1; i <= styles; ++i)
        rtf += "{\\s" + std::to_string(i) + "\\f" + std::to_string(i % 2) + "\\fs" + std::to_string(16 + 2 * (i % 8)) +
               " Styl " + std::to_string(i) + ";}";
    rtf += "}\\pard\\s1\\f1\\fs21\\b\\cf1 Pierwszy akapit\\par\\pard\\s2\\qc\\f0\\fs28\\i\\cf2 Drugi akapit\\par}";
    return rtf;
}

void CaretMoveUpdatesBoxes(benchmark::State& state)
{
    bench::EnsureEditorApp();
    const int fonts = int(state.range(0));
    std::vector<TInstalledFontFamily> families;
    for (int i = 0; i < fonts - 2; ++i) families.push_back({"Czcionka " + std::to_string(i), i % 3 != 0});
    families.push_back({"Liberation Sans", true});
    families.push_back({"Liberation Serif", true});
    TWPFontNameLists::Global().Assign(families);

    TWPRichText editor;
    editor.resize(640, 400);
    editor.show();
    editor.LoadFromString(Document(fonts / 2), "RTF");
    TWPToolPanel panel;
    panel.resize(900, 34);
    int x = 0;
    for (TWPComboBoxStyle style : {cbsStyleNamesEx, cbsPrinterFonts, cbsFontSize, cbsColor, cbsBKColor, cbsParColor}) {
        auto* box = new TWPComboBox(&panel, style);
        box->setGeometry(x, 4, 120, 26);
        x += 124;
    }
    for (int number : {2, 3}) {
        auto* button = new TWPToolButton(&panel);
        button->SetStyleGroup(256);
        button->SetStyleNumber(number);
        button->SetStyleName(number == 2 ? "WPI_BOLD" : "WPI_ITALIC");
    }
    panel.show();
    editor.SetWPToolBar(&panel);
    QApplication::processEvents();

    TParagraph* first = editor.BodyText()->PeekFirstPar();
    TParagraph* second = first ? first->NextInTree() : nullptr;
    if (!second) {
        state.SkipWithError("the document has not two paragraphs");
        return;
    }
    bool atFirst = true;
    for (auto _ : state) {
        atFirst = !atFirst;
        editor.TextCursor().MoveToParagraph(atFirst ? first : second, 3);
        editor.TextCursor().RefreshWritingAttr();
        editor.UpdateCharacterState();
    }
    state.counters["fonts"] = fonts;
    state.counters["styles"] = fonts / 2;
}

}  // namespace

BENCHMARK(CaretMoveUpdatesBoxes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
