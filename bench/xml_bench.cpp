// The XML reader as the localization store meets it: a 10 MB localization-shaped text read once
// in a fresh process (the first benchmark, one iteration, cold), then again and again; and a path
// lookup among 1k, 10k and 100k siblings, which should cost the same at each size; end tags that
// close nothing under many open elements.
// Goals: reading at 100 MB/s or more; a lookup, and a stray end tag, independent of the number
// of siblings or open elements.
#include <benchmark/benchmark.h>

#include "engine/ui/xml_tree.h"

#include <string>

using namespace ov;

namespace {

// Groups of items as the localization text has them: attributes C, H and sometimes CS, Polish
// bytes of code page 1250, an entity now and then, comments, line breaks and indents.
std::string LocalizationText(std::size_t bytes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                       "<!-- Teksty programu -->\r\n<loc>\r\n <PL>\r\n";
    int group = 0;
    while (text.size() < bytes) {
        text += "  <Group" + std::to_string(group) + ">\r\n";
        for (int item = 0; item < 100; ++item) {
            const std::string n = std::to_string(item);
            text += "   <wpaItem" + n + " C=\"Pogrubienie \xB3\xB9\x9C\xE6 " + n + "\" H=\"W\xB3\xB9" "cz lub wy\xB3\xB9" "cz &quot;" + n +
                    "&quot; &amp; zapisz\"" + (item % 3 == 0 ? " CS=\"1\"" : "") + "/>\r\n";
            if (item % 10 == 0)
                text += "   <meReady" + n + ">Gotowy &lt;domy\x9Clna&gt; \xBF\xF3\xB3" "w</meReady" + n + ">\r\n";
        }
        text += "  </Group" + std::to_string(group) + ">\r\n";
        ++group;
    }
    return text + " </PL>\r\n</loc>\r\n";
}

const std::string& TenMegabytes()
{
    static const std::string text = LocalizationText(10 * 1024 * 1024);
    return text;
}

void ReadOnce(benchmark::State& state)
{
    const std::string& text = TenMegabytes();
    for (auto _ : state) {
        TWPCustomXMLTree tree;
        tree.LoadFromString(text);
        benchmark::DoNotOptimize(tree.Root()->Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadOnce)->Name("Xml/ReadTenMegabytes/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOnce)->Name("Xml/ReadTenMegabytes/warm")->Unit(benchmark::kMillisecond);

void Write(benchmark::State& state)
{
    TWPCustomXMLTree tree;
    tree.LoadFromString(TenMegabytes());
    std::size_t written = 0;
    for (auto _ : state) {
        written = tree.SaveToString().size();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
}
BENCHMARK(Write)->Name("Xml/WriteTenMegabytes")->Unit(benchmark::kMillisecond);

// A lookup of the last sibling under loc/PL/Group among `siblings` elements.
void PathLookup(benchmark::State& state)
{
    const int siblings = static_cast<int>(state.range(0));
    TWPCustomXMLTree tree;
    TWPXMLOneLevel* group = tree.FindOrCreatePath(nullptr, "loc/PL/Group", "");
    for (int i = 0; i < siblings; ++i)
        group->Add("wpaItem" + std::to_string(i));
    const std::string path = "LOC/pl/group/wpaItem" + std::to_string(siblings - 1);
    benchmark::DoNotOptimize(tree.FindPath(nullptr, path)); // the first lookup makes the index
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.FindPath(nullptr, path));
}
BENCHMARK(PathLookup)->Name("Xml/PathLookup")->Arg(1000)->Arg(10000)->Arg(100000);

// A damaged text: `count` elements opened and never closed, then as many end tags of a name that
// is not open. Each stray end tag should cost the same at any depth (the time per tag, items/s,
// the same at each size).
void StrayEndTags(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<a>";
    for (int i = 0; i < count; ++i)
        text += "</b>";
    for (auto _ : state) {
        TWPCustomXMLTree tree;
        tree.LoadFromString(text);
        benchmark::DoNotOptimize(tree.Root());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(StrayEndTags)->Name("Xml/StrayEndTags")->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
