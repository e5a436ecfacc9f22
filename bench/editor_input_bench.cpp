// The editor under the user's hands, in 100- to 10,000-page documents: a typed key with its
// reformat and repaint, a mouse move that extends a selection with its repaint, and copy and
// paste of 100 pages in each clipboard format (MB/s of that format's bytes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "platform/qt/clipboard_adapter.h"

using namespace ov;

namespace {

// A text of that many pages.
std::string Rtf(int pages)
{
    return bench::WrappingParagraphsRtf(pages * 25);
}

// A shown editor with the document, painted once, the cursor in the middle of it and the
// view on the cursor.
std::unique_ptr<TWPCustomRtfEdit> Editor(int pages)
{
    auto ed = std::make_unique<TWPCustomRtfEdit>();
    ed->resize(1280, 900);
    ed->show();
    ed->LoadFromString(Rtf(pages), "RTF", true);
    TWPCustomRtfEdit::ProcessPostedNotifications();
    QApplication::processEvents();
    ed->viewport()->repaint();
    // A long document is laid out in steps after its first screen; the keystrokes measured are
    // those of a user who types once it is all laid out.
    (void)ed->PageCount();
    ed->SetCPPosition(int32_t(int64_t(pages) * 25 * 150 / 2));
    ed->Memo().ShowCursor();
    TWPCustomRtfEdit::ProcessPostedNotifications();
    QApplication::processEvents();
    ed->viewport()->repaint();
    return ed;
}

// What follows every input event before the user sees it.
void Show(TWPCustomRtfEdit& ed)
{
    QApplication::processEvents();
    TWPCustomRtfEdit::ProcessPostedNotifications();
    ed.viewport()->repaint();
}

void BM_KeystrokeWithReformatAndRepaint(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto ed = Editor(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // A letter, then Backspace, so that the document stays the same size.
        const bool letter = i++ % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("a") : QString());
        QApplication::sendEvent(ed.get(), &press);
        ed->FlushPendingInput();
        Show(*ed);
    }
    state.counters["pages"] = ed->PageCount();
}
BENCHMARK(BM_KeystrokeWithReformatAndRepaint)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SelectingMouseMove(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto ed = Editor(int(state.range(0)));
    QWidget* vp = ed->viewport();
    const QPoint from(200, 200);
    QMouseEvent press(QEvent::MouseButtonPress, from, vp->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &press);
    int i = 0;
    for (auto _ : state) {
        // The mouse goes down the window and back, the selection with it.
        const QPoint to(300 + (i * 37) % 600, 250 + (i * 53) % 500);
        ++i;
        QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(vp, &move);
        Show(*ed);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, from, vp->mapToGlobal(from), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(vp, &release);
    state.counters["pages"] = ed->PageCount();
}
BENCHMARK(BM_SelectingMouseMove)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The clipboard options that leave one format: 0 native, 1 RTF, 2 HTML, 3 UTF-16 text, 4 8-bit text.
uint32_t OnlyFormat(int64_t format)
{
    const uint32_t none = OptionBit(wpcoDontCopyVOZADEZ) | OptionBit(wpcoDontCopyRTF) |
        OptionBit(wpcoDontCopyANSI) | OptionBit(wpcoDontCopyUNICODE);
    switch (format) {
    case 0: return none & ~OptionBit(wpcoDontCopyVOZADEZ);
    case 1: return none & ~OptionBit(wpcoDontCopyRTF);
    case 2: return none | OptionBit(wpcoAlsoCopyHTML);
    case 3: return none & ~OptionBit(wpcoDontCopyUNICODE);
    default: return none & ~OptionBit(wpcoDontCopyANSI);
    }
}

const char* kFormatNames[] = {"native", "RTF", "HTML", "UTF-16 text", "8-bit text"};

size_t ClipboardBytes()
{
    const QMimeData& data = ClipboardData();
    size_t bytes = 0;
    for (const QString& mime : data.formats())
        bytes += mime == QLatin1String(kTextMime) ? size_t(data.text().size()) * 2 : size_t(data.data(mime).size());
    return bytes;
}

void BM_Copy100Pages(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto ed = Editor(100);
    ed->ClipboardOptions = OnlyFormat(state.range(0));
    ed->SelectAll();
    for (auto _ : state) ed->Copy(false);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ClipboardBytes()));
    state.SetLabel(kFormatNames[state.range(0)]);
}
BENCHMARK(BM_Copy100Pages)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Paste100Pages(benchmark::State& state)
{
    bench::EnsureEditorApp();
    {
        auto source = Editor(100);
        source->ClipboardOptions = OnlyFormat(state.range(0));
        source->SelectAll();
        source->Copy(false);
    }
    const size_t bytes = ClipboardBytes();
    auto ed = std::make_unique<TWPCustomRtfEdit>();
    ed->resize(1280, 900);
    ed->show();
    for (auto _ : state) {
        state.PauseTiming();
        ed->Clear();
        state.ResumeTiming();
        ed->Paste();
        Show(*ed);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.SetLabel(std::string(kFormatNames[state.range(0)]) + ", " + std::to_string(ed->PageCount()) + " pages");
}
BENCHMARK(BM_Paste100Pages)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
