// The gutter beside a full editor, line numbers shown, in documents of 1,000 to 100,000
// paragraphs with the view in the middle: one paint of the gutter's screen, and a typed key with
// the editor's reformat and repaint and the gutter's repaint. Both should not grow with the
// document: a paint starts at the top visible paragraph and reads each paragraph's line offset.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/gutter.h"
#include "engine/editor/rich_text.h"
#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"

using namespace ov;

namespace {

// The document window's left part: the gutter (42 pixels, pictures and numbers) and the editor,
// the document laid out to its end and the view on the middle paragraph.
struct Window {
    explicit Window(int paragraphs)
    {
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        gutter = new TWPGutter(&window);
        gutter->setFixedWidth(42);
        gutter->PaintImages = GutterImageBit(wpgiHasClosedChildren) | GutterImageBit(wpgiHasOpenChildren);
        gutter->PaintImagesSecond = GutterImageBit(wgpiIndexParagraph) | GutterImageBit(wpgiCursor);
        gutter->ShowLineNumbers = true;
        editor = new TWPRichText(&window);
        layout->addWidget(gutter);
        layout->addWidget(editor);
        window.resize(1280, 900);
        editor->SetWPGutter(gutter);
        window.show();
        editor->LoadFromString(bench::WrappingParagraphsRtf(paragraphs), "RTF", true);
        TWPCustomRtfEdit::ProcessPostedNotifications();
        QApplication::processEvents();
        (void)editor->PageCount();
        // The start of the middle paragraph: with paragraphs of one length, the same place on
        // its page at every size, so the window shows the same text.
        TParagraph* middle = editor->Memo().ActiveText()->FirstPar();
        for (int i = 0; i < paragraphs / 2 && middle->Next(); ++i) middle = middle->Next();
        editor->RTFData()->Cursor().MoveToParagraph(middle, 0);
        editor->SetCPPosition(editor->CPPosition());
        editor->Memo().ShowCursor();
        Show();
    }
    void Show()
    {
        QApplication::processEvents();
        TWPCustomRtfEdit::ProcessPostedNotifications();
        editor->viewport()->repaint();
        gutter->repaint();
    }
    QWidget window;
    TWPGutter* gutter = nullptr;
    TWPRichText* editor = nullptr;
};

void BM_GutterPaintOfOneScreen(benchmark::State& state)
{
    bench::EnsureEditorApp();
    Window w(int(state.range(0)));
    for (auto _ : state) w.gutter->repaint();
    state.counters["items"] = double(w.gutter->Items().size());
    // The first numbered line of the screen: the view is in the middle of the document.
    for (const TWPGutterItem& item : w.gutter->Items())
        if (item.Paragraph) {
            state.counters["first_line"] = item.Paragraph->GetTextOffset() + 1;
            break;
        }
}
BENCHMARK(BM_GutterPaintOfOneScreen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Types a key and shows its result, as the window does between two keys.
void Press(Window& w, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w.editor, &press);
    w.editor->FlushPendingInput();
    w.Show();
}

// One measured keystroke, apart from the others so that a profiler can count its work alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredKeystroke*').
[[gnu::noinline]] void MeasuredKeystroke(Window& w, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    Press(w, key, modifiers, text);
}

// The processor time of this thread, which other programs on a busy machine do not add to.
double ThreadMilliseconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Whether the last layout run kept the pages after the ones it laid out again.
bool RunKeptLaterPages(Window& w)
{
    const TWPBlockPages& pages = PagesOf(*w.editor->Memo().ActiveText());
    return pages.RunKeptFrom < int32_t(pages.Pages.size());
}

// Moves the caret from the middle on to the first paragraph where a line break and the
// Backspace after it are absorbed by the pages near it: the later pages keep their lines and
// only their line numbers move. A line break where every later page would lose a line to the
// next lays the rest of the document out again, which no gutter can make flat.
void FindRoomForALine(Window& w)
{
    const int32_t middle = w.editor->CPPosition();
    for (int k = 0; k < 200; ++k) {
        w.editor->SetCPPosition(middle + k * 137);
        w.Show();
        Press(w, Qt::Key_Return, Qt::ShiftModifier, QString());
        const bool added = RunKeptLaterPages(w);
        Press(w, Qt::Key_Backspace, Qt::NoModifier, QString());
        if (added && RunKeptLaterPages(w)) return;
    }
}

// The second argument 0 hides the gutter: the same keystroke without it, for comparison. The
// third chooses the keystrokes: 0 a letter and then Backspace, which leave the line count as it
// was; 1 a line break (Shift+Enter) and then Backspace, which add a line and take it back, so
// that every paragraph after them moves. Each pair keeps the document as it was. The median of
// the keystrokes is reported beside the mean: on a busy machine a few slow ones weigh less.
void BM_KeystrokeWithLineNumbers(benchmark::State& state)
{
    bench::EnsureEditorApp();
    Window w(int(state.range(0)));
    if (state.range(1) == 0) w.gutter->hide();
    const bool lineBreak = state.range(2) == 1;
    if (lineBreak) FindRoomForALine(w);
    int i = 0;
    std::vector<double> times, cpu;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadMilliseconds();
        const bool first = i++ % 2 == 0;
        const Qt::Key key = !first ? Qt::Key_Backspace : lineBreak ? Qt::Key_Return : Qt::Key_A;
        MeasuredKeystroke(w, key, first && lineBreak ? Qt::ShiftModifier : Qt::NoModifier,
                          first && !lineBreak ? QStringLiteral("a") : QString());
        cpu.push_back(ThreadMilliseconds() - startCpu);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["median_cpu_ms"] = cpu.empty() ? 0 : cpu[cpu.size() / 2];
    state.counters["pages"] = w.editor->PageCount();
    state.counters["kept"] = RunKeptLaterPages(w);
}
BENCHMARK(BM_KeystrokeWithLineNumbers)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
