// The full editor's command path in documents of 1,000 to 100,000 paragraphs: the state refresh
// that ends every command (a command of Kind 0 does nothing else), on a collapsed cursor, should
// not grow with the document; the Bold command over a selection of the whole document grows with
// it, no faster than linearly (the command, its undo record, the refresh and the reformat).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_action.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/rich_text.h"
#include "engine/editor/tool_ctrl.h"

using namespace ov;

namespace {

// A tool bar that keeps what it is told, as a panel keeps its buttons' states.
class StateToolBar : public TWPCustomToolCtrl {
public:
    void SelectCommand(int32_t, int32_t group, int32_t index) override { down[{group, index}] = true; }
    void DeselectCommand(int32_t, int32_t group, int32_t index) override { down[{group, index}] = false; }
    void SetCommandEnabled(int32_t, int32_t group, int32_t index, bool on) override { enabled[{group, index}] = on; }
    void UpdateCombo(int32_t kind, const std::string& text, int32_t value) override
    {
        combos[size_t(kind) % combos.size()] = {text, value};
    }
    void PanelMessage(int32_t, int32_t) override { }
    std::map<std::pair<int32_t, int32_t>, bool> down, enabled;
    std::array<std::pair<std::string, int32_t>, 16> combos;
};

class Action : public TVOZadezBasicCustomAction {
public:
    Action(int32_t group, int32_t index)
    {
        Group = group;
        Index = index;
    }
    void SetEditor(TWPCustomRichText* editor) override { StoreEditor(editor); }
    void UpdateCaption() override { }
};

// The editor with a tool bar and the formatting actions of a document window linked.
struct LinkedEditor {
    std::unique_ptr<TWPRichText> editor;
    StateToolBar toolBar;
    TCustomActionList list;
    std::vector<std::unique_ptr<Action>> actions;
    TWPRichText* operator->() { return editor.get(); }
    ~LinkedEditor()
    {
        editor->SetWPToolBar(nullptr);
        editor->SetActionList(nullptr);
    }
};

// A paragraph's 55 characters and its end, as the cursor counts offsets.
constexpr int32_t kParagraphChars = 56;

// Paragraphs with a bold and an italic run each.
std::string Rtf(int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\fs22 ";
    for (int i = 0; i < paragraphs; ++i) {
        std::string number = std::to_string(i % 100000);
        number.insert(0, 6 - number.size(), '0');
        rtf += "Akapit " + number + " z tekstem, {\\b pogrubiony} i {\\i pochylony} koniec.\\par ";
    }
    return rtf + "}";
}

// A shown full editor with the document laid out and painted once, the cursor in the middle.
std::unique_ptr<LinkedEditor> Editor(int paragraphs)
{
    auto linked = std::make_unique<LinkedEditor>();
    linked->editor = std::make_unique<TWPRichText>();
    TWPRichText* ed = linked->editor.get();
    ed->resize(1280, 900);
    ed->show();
    ed->LoadFromString(Rtf(paragraphs), "RTF", true);
    TWPCustomRtfEdit::ProcessPostedNotifications();
    QApplication::processEvents();
    (void)ed->PageCount();
    ed->viewport()->repaint();
    ed->SetCPPosition(int32_t(int64_t(paragraphs) / 2 * kParagraphChars + 3));
    TWPCustomRtfEdit::ProcessPostedNotifications();
    QApplication::processEvents();
    ed->viewport()->repaint();
    ed->SetWPToolBar(&linked->toolBar);
    for (const auto& [group, index] : std::vector<std::pair<int32_t, int32_t>> {
             {256, 2}, {256, 3}, {256, 4}, {512, 1}, {512, 4}, {768, 1}, {768, 3}, {2304, 1}, {2048, 8}}) {
        linked->actions.push_back(std::make_unique<Action>(group, index));
        linked->list.Add(linked->actions.back().get());
    }
    ed->SetActionList(&linked->list);
    return linked;
}

void BM_RefreshAfterCommand(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto linked = Editor(int(state.range(0)));
    LinkedEditor& ed = *linked;
    for (auto _ : state) {
        uint8_t kind = 0;
        ed->ExecuteToolCommand(nullptr, kind, "", 256, 2, 0);
        benchmark::DoNotOptimize(kind);
    }
    // The refresh reached the tool bar: the font at the cursor is shown.
    if (ed.toolBar.combos[1].first.empty()) state.SkipWithError("the tool bar got no font name");
    state.counters["paragraphs"] = double(ed->CountParagraphs());
}
BENCHMARK(BM_RefreshAfterCommand)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Bold on and off in turn over the whole document through the Bold command (a press, then a
// release: the styles, its undo record and the refresh), then the reformat that a user waits
// for before the next key.
void BM_BoldOverSelection(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto linked = Editor(int(state.range(0)));
    LinkedEditor& ed = *linked;
    ed->SelectAll();
    bool press = true;
    for (auto _ : state) {
        uint8_t kind = press ? 6 : 7;
        press = !press;
        ed->ExecuteToolCommand(nullptr, kind, "", 256, 2, 0);
        TWPCustomRtfEdit::ProcessPostedNotifications();
    }
    // The last command pressed Bold (an odd count) or released it: the button shows it.
    if (ed->IsCommandDown(256, 2) != !press) state.SkipWithError("the Bold command did not reach the text");
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["paragraphs"] = double(ed->CountParagraphs());
}
BENCHMARK(BM_BoldOverSelection)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
