// The gutter beside a full editor, line numbers shown, in documents of 1,000 to 100,000
// paragraphs with the view in the middle: one paint of the gutter's screen, and a typed key with
// the editor's reformat and repaint and the gutter's repaint. Both should not grow with the
// document: a paint starts at the top visible paragraph and reads each paragraph's line offset.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/gutter.h"
#include "engine/editor/rich_text.h"
#include "engine/model/paragraph.h"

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
        editor->SetCPPosition(int32_t(int64_t(paragraphs) * 150 / 2));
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

// The second argument 0 hides the gutter: the same keystroke without it, for comparison.
void BM_KeystrokeWithLineNumbers(benchmark::State& state)
{
    bench::EnsureEditorApp();
    Window w(int(state.range(0)));
    if (state.range(1) == 0) w.gutter->hide();
    int i = 0;
    for (auto _ : state) {
        // A letter, then Backspace, so that the document stays the same size.
        const bool letter = i++ % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("a") : QString());
        QApplication::sendEvent(w.editor, &press);
        w.editor->FlushPendingInput();
        w.Show();
    }
    state.counters["pages"] = w.editor->PageCount();
}
BENCHMARK(BM_KeystrokeWithLineNumbers)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
