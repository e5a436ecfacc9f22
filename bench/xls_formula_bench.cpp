// Benchmark: the texts of 10,000 to 100,000 formulas of the usual shapes, as the import asks for
// them cell by cell (references, areas, sums, functions, 3-D references, strings, numbers).
#include "workbook/reader/formula_handler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

using namespace ov::xls;
using Bytes = std::vector<uint8_t>;

// Times the way back from formula tokens to text. Token arrays of five shapes are built by hand,
// with 16-bit fields low byte first, and laid end to end in one buffer. A formula handler, given
// two sheet names and the tables that link 3-D references to them, then decodes each array at the
// cell it was made for. Building and set-up come before the timed loop.
void Word(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Ref(Bytes& out, uint8_t id, uint16_t row, uint16_t colField)
{
    out.push_back(id);
    Word(out, row);
    Word(out, colField);
}

// One formula of a workbook's typical mix, varied by i.
Bytes Formula(uint32_t i)
{
    Bytes t;
    const uint16_t row = static_cast<uint16_t>(i % 60000);
    // The two top bits make row and column relative, as in A1; a column field without them, as in
    // the VLOOKUP area, reads as $D$1. The highest column used is 201, so adding 1 or 2 never
    // reaches those bits.
    const uint16_t col = static_cast<uint16_t>(0xC000 | (i % 200));
    switch (i % 5) {
    case 0:  // =A1*B1+C1
        Ref(t, 0x44, row, col);
        Ref(t, 0x44, row, col + 1);
        t.push_back(0x05);
        Ref(t, 0x44, row, col + 2);
        t.push_back(0x03);
        break;
    case 1:  // =SUM(A1:A100)
        t.push_back(0x25);
        Word(t, row);
        Word(t, static_cast<uint16_t>(row + 99));
        Word(t, col);
        Word(t, col);
        t.insert(t.end(), {0x19, 0x10, 0, 0});
        break;
    case 2:  // =IF(A1>0,ROUND(A1*1.23,2),"brak")
    {
        Ref(t, 0x44, row, col);
        t.insert(t.end(), {0x1E, 0, 0, 0x0D});
        Ref(t, 0x44, row, col);
        t.push_back(0x1F);
        double factor = 1.23;
        uint8_t bytes[8];
        // Copies the number in the machine's own byte order, which has to be little-endian to suit
        // the token.
        std::memcpy(bytes, &factor, 8);
        t.insert(t.end(), bytes, bytes + 8);
        t.insert(t.end(), {0x05, 0x1E, 2, 0, 0x41, 27, 0});
        // The 4 is the text's length and must match the letters that follow.
        t.insert(t.end(), {0x17, 4, 0, 'b', 'r', 'a', 'k'});
        t.insert(t.end(), {0x42, 3, 1, 0});
        break;
    }
    case 3:  // ='Q1 Sprzedaż'!$B$2+Dane!C3
        t.push_back(0x3A);
        // This is a place in the extern-sheet table set up in the benchmark, not a sheet number:
        // entry 0 leads to sheet 1, Q1 Sprzedaż.
        Word(t, 0);
        Word(t, 1);
        Word(t, 1);
        t.push_back(0x3A);
        Word(t, 1);
        Word(t, row);
        Word(t, col);
        t.push_back(0x03);
        break;
    default:  // =VLOOKUP(A1,$D$1:$E$500,2,FALSE)
        Ref(t, 0x44, row, col);
        t.push_back(0x25);
        Word(t, 0);
        Word(t, 499);
        Word(t, 3);
        Word(t, 4);
        t.insert(t.end(), {0x1E, 2, 0, 0x1D, 0, 0x42, 4, 102, 0});
        break;
    }
    return t;
}

void BM_FormulaText(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    // The token arrays one after another, as a sheet's cell storage keeps them.
    Bytes store;
    std::vector<size_t> starts;
    starts.reserve(count + 1);
    for (uint32_t i = 0; i < count; ++i) {
        starts.push_back(store.size());
        Bytes formula = Formula(i);
        store.insert(store.end(), formula.begin(), formula.end());
    }
    // One extra start marks the end of the buffer, so the last formula's length is also starts[i +
    // 1] - starts[i]. The first starts are 0, 17 and 30.
    starts.push_back(store.size());

    TFormulaHandler handler;
    const std::u16string sheets[] = {u"Dane", u"Q1 Sprzedaż"};
    handler.OnSheetInfo = [&](int32_t, int32_t index, std::u16string& text, int32_t, int32_t) {
        // The mask keeps the index within the two names.
        text = sheets[index & 1];
    };
    handler.ExternalNames().ReadSupBook(Bytes {2, 0, 1, 4});
    // Two entries follow the count: the first covers sheet 1, the second sheet 0.
    handler.ExternalNames().ReadExternSheet(Bytes {2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0});

    size_t characters = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < count; ++i) {
            const std::span<const uint8_t> tokens(store.data() + starts[i], starts[i + 1] - starts[i]);
            // Column and row repeat the ones Formula(i) used.
            std::u16string text = handler.DecodeFormulaAt(tokens, tokens.size(), 0, i % 200, i % 60000);
            characters += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
    // The rate is inverted, so the value is seconds per formula: 1,000,000 formulas in 0.2 s give
    // 2e-7.
    state.counters["ns_per_formula"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(characters);
}
BENCHMARK(BM_FormulaText)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
