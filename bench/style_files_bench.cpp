// Paragraph-style files of 100 to 10,000 styles read (sectioned and CSS form) and written (both
// forms, the CSS one from an editor's style sheet), each time in a fresh process: the cost per
// style should stay flat across the sizes.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/forked_child.h"
#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/par_style_collection.h"
#include "engine/editor/rtf_edit.h"
#include "platform/core/memory_stream.h"

namespace ov {
namespace {

// Styles "Styl N" with eight attribute lines each, in chains of five (each based on the one
// before): the sectioned text, or the collection itself.
std::string MakeSectioned(int32_t count)
{
    std::string text = "[VOZADEZ-STYLES]\r\n";
    for (int32_t i = 0; i < count; ++i) {
        text += "[Styl " + std::to_string(i) + "]\r\n";
        if (i % 5 != 0) text += "StyleBaseOn=Styl " + std::to_string(i - 1) + "\r\n";
        text += "CharFont=Liberation Serif\r\nCharFontSize=" + std::to_string(900 + i % 20 * 100) +
            "\r\nCharStyleON=1\r\nIndentLeft=" + std::to_string(i % 7 * 180) +
            "\r\nIndentFirst=360\r\nSpaceBefore=120\r\nSpaceAfter=60\r\nAlignment=" + std::to_string(i % 4) + "\r\n";
    }
    return text;
}

std::string MakeCSS(int32_t count)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += "p.styl" + std::to_string(i) + " { font-family: 'Liberation Serif'; font-size: " +
            std::to_string(9 + i % 20) + "pt; font-weight: bold; margin-left: " + std::to_string(i % 7 * 0.125) +
            "in; text-indent: 0.25in; margin-top: 6pt; margin-bottom: 3pt; text-align: center }\r\n";
    return text;
}

bool Load(const std::string& text)
{
    TMemoryStream s;
    s.WriteBuffer(text.data(), int64_t(text.size()));
    s.SetPosition(0);
    TWPStyleCollection c;
    c.LoadFromStream(s);
    return c.StyleCount() > 0;
}

void ReadSectioned(benchmark::State& state)
{
    const std::string text = MakeSectioned(int32_t(state.range(0)));
    bench::TimeForkedChild(state, text.size(), [&] { return Load(text); });
    state.counters["styles"] = double(state.range(0));
}

void ReadCSS(benchmark::State& state)
{
    const std::string text = MakeCSS(int32_t(state.range(0)));
    bench::TimeForkedChild(state, text.size(), [&] { return Load(text); });
    state.counters["styles"] = double(state.range(0));
}

void WriteSectioned(benchmark::State& state)
{
    TWPStyleCollection c;
    TMemoryStream in;
    const std::string text = MakeSectioned(int32_t(state.range(0)));
    in.WriteBuffer(text.data(), int64_t(text.size()));
    in.SetPosition(0);
    c.LoadFromStream(in);
    c.SaveToStreamFormat = wpSaveINIFormat;
    bench::TimeForkedChild(state, text.size(), [&] {
        TMemoryStream out;
        c.SaveToStream(out);
        return out.GetSize() == int64_t(text.size());
    });
    state.counters["styles"] = double(state.range(0));
}

// The CSS form's declarations come from an editor's document: its sheet holds the styles.
void WriteCSS(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto editor = TWPCustomRtfEdit::CreateWindowless();
    TWPStyleCollection c;
    TMemoryStream in;
    const std::string text = MakeSectioned(int32_t(state.range(0)));
    in.WriteBuffer(text.data(), int64_t(text.size()));
    in.SetPosition(0);
    c.LoadFromStream(in);
    c.ApplyToEditor(*editor);
    c.ControlledMemos().Add().SetEditBox(editor.get());
    bench::TimeForkedChild(state, text.size(), [&] {
        TMemoryStream out;
        c.SaveToStream(out);
        return out.GetSize() > 0;
    });
    state.counters["styles"] = double(state.range(0));
}

BENCHMARK(ReadSectioned)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCSS)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WriteSectioned)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WriteCSS)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
