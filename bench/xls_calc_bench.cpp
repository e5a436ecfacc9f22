// Benchmarks of the formula engine's writing and calculating: the encoder's cost per formula text,
// and 10,000 to 100,000 formula cells with dependencies calculated in row order and from the end
// of a chain.
#include "workbook/reader/formula_calculator.h"
#include "workbook/reader/xls_workbook.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ov::xls;
using Bytes = std::vector<uint8_t>;

// Times both ends of the formula engine: turning texts into tokens, and calculating cells that
// hold tokens. The encoding benchmarks pass texts to a workbook's formula handler, while the
// calculating ones skip texts and put token bytes, with 16-bit fields low byte first, straight
// into sheet cells. Each calculating iteration builds a fresh workbook and frees it with the clock
// stopped, so none starts from results that an earlier one left behind. Rows and columns inside
// the tokens count from zero.
void Word(Bytes& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Ref(Bytes& out, uint16_t row, uint16_t col)
{
    out.push_back(0x44);
    Word(out, row);
    Word(out, col);
}

// Texts of the usual shapes, varied by i.
std::u16string Text(uint32_t i)
{
    const std::string row = std::to_string(i % 60000 + 1);
    std::string text;
    switch (i % 5) {
    case 0:
        text = "A" + row + "*B" + row + "+C" + row;
        break;
    case 1:
        // The area spans 100 rows: i = 1 gives SUM(A2:A101). The last row it can name is below
        // 60,100, inside the 65,536 rows of an xls sheet.
        text = "SUM(A" + row + ":A" + std::to_string(i % 60000 + 100) + ")";
        break;
    case 2:
        text = "IF(A" + row + ">0,ROUND(A" + row + "*1.23,2),\"brak\")";
        break;
    case 3:
        text = "Dane!$B$" + row + "/(1+D" + row + ")";
        break;
    default:
        text = "AVERAGE(C1:C" + row + ")-MAX(1,2,E" + row + ")";
        break;
    }
    // Copying char by char into UTF-16 is right only while the texts above stay plain ASCII.
    return std::u16string(text.begin(), text.end());
}

// Cycles through 1,000 texts, 200 of each shape, made before the loop so that building them is not
// timed.
void BM_EncodeFormula(benchmark::State& state)
{
    TXLSWorkbook book;
    // The fourth shape refers to Dane!, so a sheet of that name has to exist in the book.
    book.GetSheet(0).SetName(u"Dane");
    // The texts use a decimal point and commas between arguments, as in ROUND(A3*1.23,2).
    book.FormulaHandler().SetFormatSettings(ov::TFormatSettings::English());
    std::vector<std::u16string> texts;
    for (uint32_t i = 0; i < 1000; ++i) texts.push_back(Text(i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(book.FormulaHandler().EncodeFormula(texts[i], 0, 1024));
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeFormula);

// Encoding one formula of n terms "1+1+...+1", once in the process: the cost should grow with
// n, not with its square.
void BM_EncodeChainOnce(benchmark::State& state)
{
    TXLSWorkbook book;
    book.FormulaHandler().SetFormatSettings(ov::TFormatSettings::English());
    std::u16string text = u"1";
    // The text already holds one term, so n - 1 are added: 2,500 terms make 4,999 characters.
    for (int64_t i = 1; i < state.range(0); ++i) text += u"+1";
    for (auto _ : state) benchmark::DoNotOptimize(book.FormulaHandler().EncodeFormula(text, 0, 1 << 20));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodeChainOnce)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// n cells in columns of 50,000: column A holds numbers; column B row r: a mix of A(r) + B(r-1),
// SUM(A(r-9):A(r)), IF(B(r-1)>100,B(r-1)/2,B(r-1)+A(r)). Each formula reaches the one above.
std::unique_ptr<TXLSWorkbook> Sheet(int32_t n)
{
    auto book = std::make_unique<TXLSWorkbook>();
    TSheet& sheet = book->GetSheet(0);
    const int32_t height = 50000;
    for (int32_t i = 0; i < n; ++i) {
        // Each 50,000 formulas take a pair of columns, numbers on the left: i = 50,000 lands in
        // row 0 of column 2, with its formula in column 3.
        const uint16_t row = uint16_t(i % height), col = uint16_t(2 * (i / height));
        // The sheet's calls take the column before the row; the reference tokens carry the row
        // first.
        sheet.AddFloat(col, row, double(i % 7), 15);
        Bytes t;
        const bool first = i == 0;
        // Steps back across a column break: for i = 50,000 the predecessor is row 49,999 of column
        // 1, so the chain goes on. For i = 0 there is no predecessor and the values are unusable,
        // hence the test of first below.
        const uint16_t prevRow = uint16_t((i - 1) % height), prevCol = uint16_t(2 * ((i - 1) / height) + 1);
        switch (i % 3) {
        case 0:
            Ref(t, row, col);
            if (!first) {
                Ref(t, prevRow, prevCol);
                t.push_back(0x03);
            }
            break;
        case 1:
            t.push_back(0x25);
            // Row 10 sums rows 1 to 10 and row 4 sums rows 0 to 4. Without the clamp, row 4 would
            // wrap round to 65,531.
            Word(t, uint16_t(row >= 9 ? row - 9 : 0));
            Word(t, row);
            Word(t, col);
            Word(t, col);
            Ref(t, prevRow, prevCol);
            // The call takes two operands, the area and the cell above, so this shape hangs on its
            // predecessor as well.
            t.insert(t.end(), {0x42, 2, 4, 0});
            break;
        default:
            // This shape names its predecessor three times. Halving above 100 keeps the running
            // value below 200 however long the chain is, since the numbers added are only 0 to 6
            // each.
            Ref(t, prevRow, prevCol);
            t.insert(t.end(), {0x1E, 100, 0, 0x0D});
            Ref(t, prevRow, prevCol);
            t.insert(t.end(), {0x1E, 2, 0, 0x06});
            Ref(t, prevRow, prevCol);
            Ref(t, row, col);
            t.push_back(0x03);
            t.insert(t.end(), {0x42, 3, 1, 0});
            break;
        }
        sheet.AddNumberFormula(col + 1, row, 0, TFormulaBytes {t, uint16_t(t.size())}, 15);
    }
    return book;
}

// Asks for every formula from the first to the last, so a cell's predecessor has had its turn
// before the cell itself.
void BM_CalculateRowOrder(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0)), height = 50000;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = Sheet(n);
        state.ResumeTiming();
        TSheet& sheet = book->GetSheet(0);
        for (int32_t i = 0; i < n; ++i) sheet.CalculateCell(2 * (i / height) + 1, i % height);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CalculateRowOrder)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Asks for the last formula only. It rests on the n - 1 before it, so the items are still counted
// as n.
void BM_CalculateChainFromEnd(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0)), height = 50000;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = Sheet(n);
        state.ResumeTiming();
        book->GetSheet(0).CalculateCell(2 * ((n - 1) / height) + 1, (n - 1) % height);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CalculateChainFromEnd)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// One SUM over an area of n chained formula cells (column B: each the cell below + 1, in
// columns of 50,000): every cell of the area is calculated on demand from that one formula.
void BM_CalculateAreaOverChain(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0)), height = 50000;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<TXLSWorkbook>();
        TSheet& sheet = book->GetSheet(0);
        for (int32_t i = 0; i < n; ++i) {
            const uint16_t row = uint16_t(i % height), col = uint16_t(i / height);
            Bytes t;
            if (i + 1 < n) {
                // Cell i points at cell i + 1, also over a column break: row 49,999 of column 0
                // points at row 0 of column 1.
                Ref(t, uint16_t((i + 1) % height), uint16_t((i + 1) / height));
                for (uint8_t b : {0x1E, 1, 0, 0x03}) t.push_back(b);
            } else {
                // The last cell is the plain constant 1 and ends the chain, so cell i is worth n -
                // i and the first cell n.
                for (uint8_t b : {0x1E, 1, 0}) t.push_back(b);
            }
            sheet.AddNumberFormula(col, row, 0, TFormulaBytes {t, uint16_t(t.size())}, 15);
        }
        Bytes sum {0x25};
        Word(sum, 0);
        // For n = 10,000 the area is rows 0 to 9,999 of column 0; for 100,000 it is rows 0 to
        // 49,999 of columns 0 and 1.
        Word(sum, uint16_t(std::min(n, height) - 1));
        Word(sum, 0);
        Word(sum, uint16_t((n - 1) / height));
        for (uint8_t b : {0x19, 0x10, 0, 0}) sum.push_back(b);
        state.ResumeTiming();
        // The sum is handed over as bare tokens and is not added to the sheet, so it lies outside
        // its own area.
        benchmark::DoNotOptimize(book->FormulaHandler().Calculate(sum, sum.size(), 10, 0, 0));
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CalculateAreaOverChain)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(30000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
