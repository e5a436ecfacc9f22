// Benchmarks of the drawing layer: reading a picture store of 1,000 pictures (40 MB) with the
// MD4 identity of each, and reading a sheet's drawing of 1,000 to 10,000 notes with their NOTE
// records (the cost per note must stay flat: a NOTE finds its shape without a search).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/core/memory_stream.h"
#include "workbook/reader/escher_drawing.h"

namespace {

using namespace ov::xls;

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void Header(std::vector<uint8_t>& out, uint16_t verInst, uint16_t type, uint32_t length)
{
    Put16(out, verInst);
    Put16(out, type);
    Put32(out, length);
}

// A DggContainer whose store holds count JPEG pictures of size bytes each.
std::vector<uint8_t> PictureStore(int32_t count, uint32_t size)
{
    std::vector<uint8_t> store;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t blipLength = 16 + 1 + size;
        Header(store, 0x0052, 0xF007, 36 + 8 + blipLength);
        store.push_back(5), store.push_back(5);
        store.resize(store.size() + 16, 0);
        Put16(store, 0xFF);
        Put32(store, 8 + blipLength);
        Put32(store, 1);
        Put32(store, 0);
        Put32(store, 0);
        Header(store, 0x46A0, 0xF01D, blipLength);
        store.resize(store.size() + 16, 0);
        store.push_back(0xFF);
        for (uint32_t k = 0; k < size; ++k) store.push_back(uint8_t(k * 7 + uint32_t(i)));
    }
    std::vector<uint8_t> group;
    Header(group, 0x000F, 0xF000, uint32_t(store.size() + 8));
    Header(group, uint16_t(0x000F | (count << 4)), 0xF001, uint32_t(store.size()));
    group.insert(group.end(), store.begin(), store.end());
    return group;
}

void BM_PictureStoreRead(benchmark::State& state)
{
    static const std::vector<uint8_t> group = PictureStore(1000, 40 * 1024);
    for (auto _ : state) {
        TMSOPictures store;
        TMsoBufferSource source(group);
        store.ReadFromSource(source);
        benchmark::DoNotOptimize(store.GetItem(999).Identity());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(group.size()));
}
BENCHMARK(BM_PictureStoreRead)->Unit(benchmark::kMillisecond);

// A sheet's drawing of count notes as the writer puts it out: MSODRAWING, OBJ, TXO and
// CONTINUE records per note, then the NOTE records.
std::vector<uint8_t> NotesDrawing(int32_t count)
{
    TMSOPictures group;
    TXFonts fonts;
    TEscherDrawing drawing(&group, &fonts);
    for (int32_t i = 0; i < count; ++i) {
        TShapeClientAnchor& shape = drawing.NewNote();
        auto& note = dynamic_cast<TShapeOutsideMsoNote&>(*shape.Attached);
        note.Text = u"Notatka do komórki";
        note.Author = u"Orvella";
        note.Col = i % 256;
        note.Row = i;
    }
    ov::TMemoryStream memory;
    TXLSStream stream;
    stream.OpenWrite(memory);
    drawing.Write(stream);
    std::vector<uint8_t> file = {0x09, 0x04, 6, 0, 0, 0, 0x10, 0, 0, 0};
    file.insert(file.end(), memory.Bytes().begin(), memory.Bytes().end());
    return file;
}

void BM_NotesRead(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    const std::vector<uint8_t> file = NotesDrawing(count);
    for (auto _ : state) {
        TXLSStream stream;
        stream.OpenReadBytes(file);
        TXLSRecordHeader h;
        stream.ReadHeader(h);
        stream.Seek(h.Length, ov::soCurrent);
        stream.ReadHeader(h);
        TMSOPictures group;
        TXFonts fonts;
        TEscherDrawing drawing(&group, &fonts);
        drawing.Read(stream, h.Length);
        TXLSRecord record;
        int32_t matched = 0;
        while (stream.ReadRecord(record, false))
            if (record.RecId == BIFF_NOTE) matched += drawing.ReadNote(record.Data);
        if (matched != count) state.SkipWithError("a note found no shape");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_NotesRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
