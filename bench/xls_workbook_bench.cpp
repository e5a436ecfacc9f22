// Benchmark: reading a 20 MB workbook of the usual shape record by record, its shared strings through the table.
#include "workbook/reader/rk_number.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/xls_workbook.h"

#include "platform/core/file_stream.h"
#include "platform/core/unicode.h"

#include "bench/compound_writer.h"
#include "bench/sst_writer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace ov::xls;
using ov::bench::TRecordWriter;

// Words such as "faktura" or "gotówka" have no character above 255, while "płatność" or "Łódź" do,
// so the phrases built from this list give the table both one-byte and two-byte strings.
const char16_t* const kWords[] = {
    u"faktura",       u"zamówienie", u"dostawa",     u"płatność",    u"klient",        u"umowa",         u"rachunek",
    u"przelew",       u"gotówka",    u"rabat",       u"towar",       u"usługa",        u"magazyn",       u"sprzedaż",
    u"zakup",         u"koszt",      u"przychód",    u"podatek",     u"termin",        u"zaliczka",      u"korekta",
    u"reklamacja",    u"zwrot",      u"wysyłka",     u"kurier",      u"paczka",        u"paleta",        u"kontener",
    u"hurtownia",     u"sklep",      u"biuro",       u"oddział",     u"centrala",      u"dział",         u"kierownik",
    u"księgowość",    u"kadry",      u"pensja",      u"premia",      u"urlop",         u"delegacja",     u"szkolenie",
    u"projekt",       u"zadanie",    u"spotkanie",   u"raport",      u"budżet",        u"plan",          u"prognoza",
    u"wynik",         u"zysk",       u"strata",      u"bilans",      u"aktywa",        u"pasywa",        u"kapitał",
    u"inwestycja",    u"kredyt",     u"pożyczka",    u"odsetki",     u"rata",          u"leasing",       u"samochód",
    u"ciężarówka",    u"paliwo",     u"naprawa",     u"przegląd",    u"ubezpieczenie", u"polisa",        u"szkoda",
    u"odszkodowanie", u"gwarancja",  u"serwis",      u"części",      u"materiały",     u"surowce",       u"produkcja",
    u"linia",         u"zmiana",     u"pracownik",   u"brygada",     u"jakość",        u"kontrola",      u"norma",
    u"certyfikat",    u"audyt",      u"nowy",        u"stary",       u"pilny",         u"zwykły",        u"ważny",
    u"drobny",        u"duży",       u"mały",        u"żółty",       u"zielony",       u"czerwony",      u"niebieski",
    u"szary",         u"biały",      u"czarny",      u"długi",       u"krótki",        u"ciężki",        u"lekki",
    u"tani",          u"drogi",      u"zagraniczny", u"krajowy",     u"miesięczny",    u"roczny",        u"kwartalny",
    u"dzienny",       u"zaległy",    u"opłacony",    u"wstrzymany",  u"zamknięty",     u"otwarty",       u"Warszawa",
    u"Kraków",        u"Łódź",       u"Wrocław",     u"Poznań",      u"Gdańsk",        u"Szczecin",      u"Bydgoszcz",
    u"Lublin",        u"Białystok",  u"Katowice",    u"Gdynia",      u"Częstochowa",   u"Radom",         u"Toruń",
    u"Kielce",        u"Rzeszów",    u"Gliwice",     u"Zabrze",      u"Olsztyn",       u"Bielsko-Biała", u"Anna",
    u"Katarzyna",     u"Małgorzata", u"Agnieszka",   u"Krzysztof",   u"Andrzej",       u"Piotr",         u"Tomasz",
    u"Paweł",         u"Michał",     u"Łukasz",      u"Grzegorz",    u"Wiśniewska",    u"Kowalski",      u"Nowak",
    u"Wójcik",        u"Kowalczyk",  u"Kamiński",    u"Lewandowska", u"Zieliński",     u"Szymański",     u"Woźniak",
    u"Dąbrowski",     u"Kozłowska",  u"Jankowski",   u"Mazur",       u"Krawczyk",      u"Piotrowski",
};
constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Cell texts of mixed lengths: single words, short phrases, numbered documents and
// addresses, and now and then a long sentence.
std::u16string Phrase(std::mt19937& random)
{
    // One draw picks the shape and later draws fill it: 25 in 100 are a word and a number, 20 an
    // invoice, 15 an address, and the other 40 run to several words.
    std::u16string text;
    auto word = [&] { text += kWords[random() % kWordCount]; };
    auto number = [&](uint32_t limit) {
        std::string digits = std::to_string(random() % limit);
        // The digits are ASCII, so each char widens to the char16_t of the same value and no
        // conversion is needed.
        text.append(digits.begin(), digits.end());
    };
    auto put = [&](const char16_t* s) { text += s; };
    uint32_t shape = random() % 100;
    if (shape < 25) {
        word();
        put(u" ");
        number(10000);
    } else if (shape < 45) {
        put(u"Faktura nr ");
        number(10000);
        put(u"/");
        number(12);
        put(u"/2024 ");
        word();
    } else if (shape < 60) {
        put(u"ul. ");
        word();
        put(u" ");
        number(200);
        put(u", ");
        number(100);
        put(u"-");
        number(1000);
        put(u" ");
        word();
    } else {
        word();
        // Shapes 60 to 89 get 2 to 5 words and 90 to 99 get 8 to 32. The first word is already
        // written, which is why the loop below starts at 1.
        size_t words = shape < 90 ? 2 + random() % 4 : 8 + random() % 25;
        for (size_t i = 1; i < words; ++i) {
            put(u" ");
            word();
        }
        put(u" ");
        number(100000);
    }
    return text;
}

// SSTBytes is measured on the record stream, while Bytes is the finished compound file around that
// stream.
struct TWorkbookFile {
    std::vector<uint8_t> Bytes;
    size_t SSTBytes = 0;
    size_t Strings = 0;
};

// Every value takes two bytes here, so a 32-bit field such as an SST index has to be appended
// separately with Put and a width of 4.
std::vector<uint8_t> Data(std::initializer_list<uint32_t> words)
{  // 16-bit fields
    std::vector<uint8_t> data;
    for (uint32_t w : words) TRecordWriter::Put(data, w, 2);
    return data;
}

void GlobalsHead(TRecordWriter& writer)
{
    writer.Record(BIFF_BOF, Data({0x0600, 0x0005, 0x2775, 0x07CD, 0xC0C1, 0, 0x0306, 0}));
    writer.Record(BIFF_CODEPAGE, Data({1200}));
    writer.Record(BIFF_WINDOW1, Data({0, 0, 0x4000, 0x2000, 0x38, 0, 0, 1, 600}));
    for (int i = 0; i < 5; ++i) {  // FONT
        // Seven 16-bit fields are followed by the name: its length 5, a zero byte, then the five
        // letters one byte each.
        std::vector<uint8_t> font = Data({200, 0, 0x7FFF, 400, 0, 0, 0});
        font.insert(font.end(), {5, 0, 'A', 'r', 'i', 'a', 'l'});
        writer.Record(BIFF_FONT, font);
    }
    // The records are numbered by their order, 0 to 20. Cells written later refer to 15 and 16, so
    // at least 17 must be written.
    for (int i = 0; i < 21; ++i) {  // XF: font 0, number format i
        std::vector<uint8_t> xf(20, 0);
        xf[2] = uint8_t(i);
        writer.Record(BIFF_XF, xf);
    }
    writer.Record(BIFF_STYLE, Data({0x8000, 0x00FF}));
}

// Writes the workbook: globals with an SST of about sstBytes, then one sheet of rows of
// cells until the stream is about totalBytes. Cells name each SST string once, and a few
// hundred texts (categories, cities) again and again.
TWorkbookFile MakeWorkbook(size_t totalBytes, size_t sstBytes)
{
    // The seed is fixed, the standard defines the generator's sequence exactly and only remainders
    // of it are used, so the same sizes give the same workbook on every run.
    std::mt19937 random(2024);
    std::vector<std::u16string> texts;
    std::unordered_set<std::u16string> seen;
    size_t size = 8;
    while (size < sstBytes) {
        std::u16string text = Phrase(random);
        // A repeated phrase is dropped before it is counted, so the table holds each text once and
        // the size grows only with texts that are kept.
        if (!seen.insert(text).second) continue;
        bool wide = false;
        for (char16_t c : text) wide |= c > 255;
        // A string costs 3 bytes of header plus its characters, and one character above 255 makes
        // the whole string two bytes wide: "gotówka 7" counts 3 + 9 = 12, "Łódź 7" counts 3 + 6 *
        // 2 = 15. Formatting runs are not counted, so this is an estimate.
        size += 3 + text.size() * (wide ? 2 : 1);
        texts.push_back(std::move(text));
    }
    // The repeated texts are the first 300 of the table. The SST has to hold at least that many,
    // or random() % common would name entries past its end.
    const size_t common = 300;  // the texts cells repeat
    TRecordWriter writer;
    GlobalsHead(writer);
    std::vector<uint8_t> sheet = Data({0, 0, 0, 0, 0});  // BOUNDSHEET: offset patched never read
    sheet.insert(sheet.end(), {6, 0, 'A', 'r', 'k', 'u', 's', 'z'});
    writer.Record(BIFF_BOUNDSHEET, sheet);
    writer.BeginSST(uint32_t(texts.size() * 3), uint32_t(texts.size()));
    size_t before = writer.Size();
    for (size_t i = 0; i < texts.size(); ++i) {
        // This picks strings 5, 102, 199 and so on. The length test keeps the three run positions
        // in rising order: a text of 13 characters gets runs at 0, 3 and 9.
        if (i % 97 == 5 && texts[i].size() > 12)  // rich text: a few formatted strings
            writer.String(texts[i], {{0, 1}, {3, 2}, {uint16_t(texts[i].size() - 4), 3}});
        else
            writer.String(texts[i]);
    }
    writer.EndSST();
    TWorkbookFile file;
    file.SSTBytes = writer.Size() - before;
    file.Strings = texts.size();
    writer.Record(BIFF_EXTSST, std::vector<uint8_t>(2 + 8 * ((texts.size() + 7) / 8), 0));
    writer.Record(BIFF_EOF, {});

    writer.Record(BIFF_BOF, Data({0x0600, 0x0010, 0x2775, 0x07CD, 0xC0C1, 0, 0x0306, 0}));
    writer.Record(BIFF_DIMENSIONS, std::vector<uint8_t>(14, 0));
    writer.Record(BIFF_WINDOW2, Data({0x06B6, 0, 0, 0x40, 0, 0, 0, 0, 0}));
    // Columns 0 and 6 both draw from this counter, so a row uses up two new strings: 1,000 strings
    // are all named after 500 rows.
    size_t next = 0;  // SST strings not yet in a cell
    for (uint32_t row = 0; writer.Size() < totalBytes; ++row) {
        // Rows go in blocks of 32: the ROW records of the whole block come first, then its cells,
        // then one DBCELL after the last row. The size limit can end the loop inside a block.
        if (row % 32 == 0)
            for (uint32_t r = row; r < row + 32; ++r)
                writer.Record(BIFF_ROW, Data({r & 0xFFFF, 0, 8, 300, 0, 0, 0x0100, 0x0F}));
        // Row, column and format take the first six bytes and the 32-bit index starts at offset 6,
        // where ReadWorkbook looks for it.
        auto label = [&](uint16_t col, uint32_t index) {
            std::vector<uint8_t> cell = Data({row & 0xFFFF, col, 15});
            TRecordWriter::Put(cell, index, 4);
            writer.Record(BIFF_LABELSST, cell);
        };
        // Once every string has been named, this column picks from the whole table, while column 6
        // goes back to the 300 common texts.
        label(0, uint32_t(next < texts.size() ? next++ : random() % texts.size()));
        label(1, uint32_t(random() % common));
        std::vector<uint8_t> number = Data({row & 0xFFFF, 2, 16});
        // Values run from 0 to 9999.99 in hundredths: a draw of 123456 gives 1234.56. The eight
        // bytes are copied in the machine's own order, and ReadWorkbook copies them back the same
        // way.
        double value = (random() % 1000000) / 100.0;
        uint8_t raw[8];
        std::memcpy(raw, &value, 8);
        number.insert(number.end(), raw, raw + 8);
        writer.Record(BIFF_NUMBER, number);
        for (uint16_t col = 3; col < 6; ++col) {
            std::vector<uint8_t> rk = Data({row & 0xFFFF, col, 15});
            // The low two bits of an RK value are flags, and 2 alone means a plain integer: 25 is
            // stored as 25 * 4 + 2 = 102. The largest draw, 99999, gives 399998, so the field
            // needs its four bytes.
            TRecordWriter::Put(rk, ((random() % 100000) << 2) | 2, 4);  // integer RK
            writer.Record(BIFF_RK, rk);
        }
        label(6, uint32_t(next < texts.size() ? next++ : random() % common));
        if (row % 32 == 31) writer.Record(BIFF_DBCELL, std::vector<uint8_t>(4 + 2 * 32, 0));
    }
    writer.Record(BIFF_EOF, {});
    file.Bytes = ov::bench::Compound(writer.Take());
    return file;
}

const TWorkbookFile& Workbook()
{
    // The workbook is made on the first call and kept for the process, so calling the benchmark
    // function again does not build it again.
    static const TWorkbookFile file = MakeWorkbook(20 * 1024 * 1024, 9 * 1024 * 1024);
    return file;
}

struct TReadTotals {
    int64_t Labels = 0;
    double Sum = 0;
};

// Reads every record as the workbook reader would: the SST into the table, every other
// record's data into a buffer; string cells take a reference to their entry, numbers
// are decoded.
TReadTotals ReadWorkbook(TXLSStream& stream, TSST2& sst)
{
    TReadTotals totals;
    // A record's length is a 16-bit field, so this buffer holds the longest one possible and is
    // reused for each record without allocating.
    std::array<uint8_t, 65535> data;
    TXLSRecordHeader header;
    sst.BeginRead();
    while (stream.ReadHeader(header) == 4) {
        if (header.RecId == BIFF_SST) {
            // ReadSST takes its data from the stream itself. Falling through to the general read
            // would swallow the bytes of the records that follow.
            sst.ReadSST(stream, header.Length);
            continue;
        }
        if (stream.Read(data.data(), header.Length) != header.Length) throw EXLSError("record data expected");
        // Fields are stored low byte first. An index in the bytes 70 11 01 00 (hexadecimal) gives
        // word(6) = 0x1170 and word(8) = 1, together 0x11170 = 70000.
        auto word = [&](size_t at) { return uint32_t(data[at] | (data[at + 1] << 8)); };
        switch (header.RecId) {
        case BIFF_LABELSST:
            sst.Entry(word(6) | (word(8) << 16))->RefCount++;
            ++totals.Labels;
            break;
        case BIFF_NUMBER: {
            double value;
            // The number starts at offset 6, which need not be aligned for a double, so it is
            // copied out rather than read through a cast pointer.
            std::memcpy(&value, data.data() + 6, 8);
            totals.Sum += value;
            break;
        }
        case BIFF_RK:
            totals.Sum += DecodeRK(word(6) | (word(8) << 16));
            break;
        default:
            break;
        }
    }
    sst.EndRead();
    // Dropping the index happens inside the timed call, so its cost is part of the figure, unlike
    // the freeing of the table itself.
    sst.DropIndex();
    return totals;
}

void BM_ReadWorkbook(benchmark::State& state)
{
    const TWorkbookFile& file = Workbook();
    for (auto _ : state) {
        state.PauseTiming();
        // The stream is given the bytes by move, so each iteration needs a fresh copy, made while
        // the clock is stopped.
        std::vector<uint8_t> bytes = file.Bytes;
        state.ResumeTiming();
        TXLSStream stream;
        stream.OpenReadBytes(std::move(bytes));
        TXFonts fonts;
        // The table is held by pointer so that it can be freed with the clock stopped. It is given
        // the address of fonts, which is declared first and so outlives it.
        auto sst = std::make_unique<TSST2>(&fonts);
        benchmark::DoNotOptimize(ReadWorkbook(stream, *sst));
        state.PauseTiming();  // freeing the table is not part of reading it
        sst.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.Bytes.size()));
    state.counters["sst_MB"] = double(file.SSTBytes) / (1024 * 1024);
    state.counters["strings"] = double(file.Strings);
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond);

// A workbook of about that many megabytes in a file on disk: four fifths shared strings, the
// rest about 13,600 cells a megabyte (300,000 at 22 MB), all in rows below 65,536.
struct TWorkbookOnDisk {
    std::string Path;
    size_t Bytes = 0;
};

// Each size is generated once and then found in the map. The returned reference stays valid when
// other sizes are added, because a map does not move its elements.
const TWorkbookOnDisk& WorkbookOnDisk(int64_t megabytes)
{
    static std::map<int64_t, TWorkbookOnDisk> files;
    auto found = files.find(megabytes);
    if (found != files.end()) return found->second;
    // Multiplying before dividing keeps the fraction: for 5 MB, 5242880 * 4 / 5 = 4194304 bytes of
    // strings.
    TWorkbookFile file = MakeWorkbook(size_t(megabytes) * 1024 * 1024, size_t(megabytes) * 1024 * 1024 * 4 / 5);
    TWorkbookOnDisk disk;
    disk.Path =
        (std::filesystem::temp_directory_path() / ("ov_bench_book_" + std::to_string(megabytes) + ".xls")).string();
    ov::TFileStream out(disk.Path, ov::TFileMode::fmCreate);
    out.WriteBuffer(file.Bytes.data(), int64_t(file.Bytes.size()));
    disk.Bytes = file.Bytes.size();
    // The assignment yields the map's own element, so the reference returned does not point at the
    // local copy.
    return files[megabytes] = disk;
}

// The import's road: the workbook component reads the file on disk, then every cell's value
// is taken. Per-cell time should not grow with the file.
void BM_WorkbookReadAndValues(benchmark::State& state)
{
    const TWorkbookOnDisk& disk = WorkbookOnDisk(state.range(0));
    int64_t cells = 0;
    for (auto _ : state) {
        auto book = std::make_unique<TXLSWorkbook>();
        book->Filename = ov::Utf8ToUtf16(disk.Path);
        book->Read();
        // The count starts again in each iteration and so ends as the cells of one reading, which
        // the rate below multiplies by the iterations.
        cells = 0;
        double sum = 0;
        for (int32_t i = 0; i < book->Sheets().Count(); ++i) {
            TSheet& sheet = book->GetSheet(i);
            sheet.Cells().ForEach([&](TCell& cell) {
                // The value is fetched through the sheet by column and row, not from the cell in
                // hand, so the lookup is part of the measured cost.
                TFormulaValue value = sheet.GetCellValue(cell.Col(), cell.Row());
                sum += value.Float + double(value.String.size());
                ++cells;
            });
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();  // freeing the model is not part of reading it
        book.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(disk.Bytes));
    state.counters["cells"] = double(cells);
    // The inverted rate is time divided by cells, in seconds: two iterations of 0.15 s over
    // 300,000 cells each give 0.3 / 600,000, or 500 nanoseconds a cell.
    state.counters["ns_per_cell"] = benchmark::Counter(double(cells) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorkbookReadAndValues)->Arg(5)->Arg(10)->Arg(20)->Arg(22)->Unit(benchmark::kMillisecond);

// The whole import as a user meets it: one fresh process reads the 22 MB workbook (300,000
// cells) once and takes every cell's value. The file is made by the first run (which then
// reads it too) and kept for the next, so that a run times the reading alone; run the program
// with --benchmark_filter=ReadOnce twice and take the second figure.
void BM_WorkbookReadOnce(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "ov_bench_cold_22.xls").string();
    // An existing file is used as it is. After a change to MakeWorkbook or Phrase it has to be
    // deleted, or the old contents go on being timed.
    if (!std::filesystem::exists(path)) {
        TWorkbookFile file = MakeWorkbook(size_t(22) * 1024 * 1024, size_t(22) * 1024 * 1024 * 4 / 5);
        // The data goes to a .part name and is renamed afterwards, because the test above takes a
        // file of the final name as complete.
        ov::TFileStream out(path + ".part", ov::TFileMode::fmCreate);
        out.WriteBuffer(file.Bytes.data(), int64_t(file.Bytes.size()));
        std::filesystem::rename(path + ".part", path);
    }
    // Unlike in the benchmark above, the count is not reset in the loop, so it is right only with
    // the single iteration set at registration.
    int64_t cells = 0;
    for (auto _ : state) {
        auto book = std::make_unique<TXLSWorkbook>();
        book->Filename = ov::Utf8ToUtf16(path);
        book->Read();
        double sum = 0;
        for (int32_t i = 0; i < book->Sheets().Count(); ++i) {
            TSheet& sheet = book->GetSheet(i);
            sheet.Cells().ForEach([&](TCell& cell) {
                TFormulaValue value = sheet.GetCellValue(cell.Col(), cell.Row());
                sum += value.Float + double(value.String.size());
                ++cells;
            });
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = double(cells);
    // The size is asked of the disk because a run that finds the file ready never holds its bytes.
    state.counters["MB"] = double(std::filesystem::file_size(path)) / (1024 * 1024);
}
BENCHMARK(BM_WorkbookReadOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
