// Helpers of the sheet drawing tests: a sheet's drawing records built by hand, with their
// container lengths computed here rather than by the writer under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/workbook/reader/mso_bytes.h"
#include "tests/workbook/reader/record_bytes.h"

namespace ov::test {

// One top-level shape: its SpContainer's records up to and including the ClientData, the BIFF
// records after it (OBJ, a chart substream), and when it has a text the TXO records after its
// ClientTextbox.
struct TShapeBytes {
    std::vector<uint8_t> Records;  // Sp, OPT, anchor, ClientData ...
    std::vector<uint8_t> After;  // BIFF records: OBJ ...
    bool Text = false;
    std::vector<uint8_t> TextRecords;  // BIFF records: TXO and CONTINUE
};

inline std::vector<uint8_t> Sp(uint16_t type, uint32_t id, uint32_t flags)
{
    std::vector<uint8_t> p;
    PutDWord(p, id);
    PutDWord(p, flags);
    return Mso(2, type, 0xF00A, p);
}

inline std::vector<uint8_t> ClientAnchor(uint16_t c1, uint16_t dx1, uint16_t r1, uint16_t dy1, uint16_t c2,
                                         uint16_t dx2, uint16_t r2, uint16_t dy2)
{
    std::vector<uint8_t> p;
    for (uint16_t v : {uint16_t(2), c1, dx1, r1, dy1, c2, dx2, r2, dy2}) PutWord(p, v);
    return Mso(0, 0, 0xF010, p);
}

inline std::vector<uint8_t> ClientData()
{
    return Mso(0, 0, 0xF011, {});
}

// OPT from (id word, value) pairs without complex data.
inline std::vector<uint8_t> Opt(std::initializer_list<std::pair<uint16_t, uint32_t>> values)
{
    std::vector<uint8_t> p;
    for (auto [id, v] : values) PutWord(p, id), PutDWord(p, v);
    return Mso(3, uint16_t(values.size()), 0xF00B, p);
}

// An OBJ: common object data (ot, id), the sub-records given, then the end.
inline std::vector<uint8_t> ObjRecord(uint16_t ot, uint16_t id, const std::vector<uint8_t>& more = {})
{
    std::vector<uint8_t> p;
    PutWord(p, 0x15);
    PutWord(p, 18);
    PutWord(p, ot);
    PutWord(p, id);
    PutWord(p, 0x6011);
    p.resize(p.size() + 12, 0);
    Append(p, more);
    PutDWord(p, 0);
    std::vector<uint8_t> out;
    AddRecord(out, 0x005D, p);
    return out;
}

// A TXO with a text in 16-bit chunks of at most chunk characters and the given runs.
inline std::vector<uint8_t> TxoRecords(const std::u16string& text, size_t chunk = 4111, int runs = 2, bool wide = true)
{
    std::vector<uint8_t> txo(18, 0);
    txo[0] = 0x12, txo[1] = 0x02;
    txo[10] = uint8_t(text.size()), txo[11] = uint8_t(text.size() >> 8);
    txo[12] = uint8_t(runs * 8);
    std::vector<uint8_t> out;
    AddRecord(out, 0x01B6, txo);
    for (size_t at = 0; at < text.size(); at += chunk) {
        std::vector<uint8_t> c {uint8_t(wide ? 1 : 0)};
        for (size_t i = at; i < std::min(text.size(), at + chunk); ++i) {
            c.push_back(uint8_t(text[i]));
            if (wide) c.push_back(uint8_t(text[i] >> 8));
        }
        AddRecord(out, 0x003C, c);
    }
    if (runs > 0) {
        std::vector<uint8_t> r;
        for (int i = 0; i < runs; ++i) {
            PutWord(r, uint16_t(i == runs - 1 ? text.size() : 0));
            PutWord(r, uint16_t(5 + i));
            PutDWord(r, 0);
        }
        AddRecord(out, 0x003C, r);
    }
    return out;
}

// The whole drawing as BIFF records: the first MSODRAWING opens the DgContainer, holds the Dg,
// the patriarch and the first shape; every further shape starts a new MSODRAWING.
inline std::vector<uint8_t> SheetDrawing(const std::vector<TShapeBytes>& shapes, uint16_t drawingId = 1,
                                         const std::vector<uint8_t>& trailing = {})
{
    std::vector<uint8_t> patriarch = Mso(1, 0, 0xF009, std::vector<uint8_t>(16, 0));
    Append(patriarch, Sp(0, 1024, 5));
    std::vector<uint8_t> patriarchSp = Mso(15, 0, 0xF004, patriarch);
    uint32_t spgrLength = uint32_t(patriarchSp.size());
    for (const TShapeBytes& s : shapes) spgrLength += uint32_t(8 + s.Records.size() + (s.Text ? 8 : 0));
    std::vector<uint8_t> dgPayload;
    PutDWord(dgPayload, uint32_t(shapes.size() + 1));
    PutDWord(dgPayload, 1025 + uint32_t(shapes.size()));
    std::vector<uint8_t> head = Mso(0, drawingId, 0xF008, dgPayload);
    std::vector<uint8_t> spgrHeader;
    PutWord(spgrHeader, 0x000F);
    PutWord(spgrHeader, 0xF003);
    PutDWord(spgrHeader, spgrLength);
    Append(head, spgrHeader);
    Append(head, patriarchSp);
    std::vector<uint8_t> dg;
    PutWord(dg, 0x000F);
    PutWord(dg, 0xF002);
    PutDWord(dg, uint32_t(head.size() + spgrLength - patriarchSp.size() + trailing.size()));
    Append(dg, head);

    std::vector<uint8_t> out;
    std::vector<uint8_t> pending = dg;
    for (const TShapeBytes& s : shapes) {
        std::vector<uint8_t> header;
        PutWord(header, 0x000F);
        PutWord(header, 0xF004);
        PutDWord(header, uint32_t(s.Records.size() + (s.Text ? 8 : 0)));
        Append(pending, header);
        Append(pending, s.Records);
        AddRecord(out, 0x00EC, pending);
        pending.clear();
        Append(out, s.After);
        if (s.Text) {
            AddRecord(out, 0x00EC, Mso(0, 0, 0xF00D, {}));
            Append(out, s.TextRecords);
        }
    }
    if (!pending.empty()) AddRecord(out, 0x00EC, pending);
    if (!trailing.empty()) AddRecord(out, 0x00EC, trailing);
    return out;
}

// A plain record file around records: a BIFF4 BOF first, so that the stream opens it.
inline std::vector<uint8_t> RecordFile(const std::vector<uint8_t>& records)
{
    std::vector<uint8_t> file;
    AddRecord(file, 0x0409, {0, 0, 0x10, 0, 0, 0});
    Append(file, records);
    return file;
}

}  // namespace ov::test
