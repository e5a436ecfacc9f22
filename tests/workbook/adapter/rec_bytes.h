// Helpers of the record model tests: record bodies and workbook streams written inline.
#pragma once

#include "platform/core/memory_stream.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/workbook.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ov::test {

// A record body built field by field, little-endian.
struct TBody {
    std::vector<uint8_t> Bytes;
    TBody& B(uint8_t v)
    {
        Bytes.push_back(v);
        return *this;
    }
    TBody& W(uint16_t v) { return B(static_cast<uint8_t>(v)).B(static_cast<uint8_t>(v >> 8)); }
    TBody& D(uint32_t v) { return W(static_cast<uint16_t>(v)).W(static_cast<uint16_t>(v >> 16)); }
    TBody& F(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return D(static_cast<uint32_t>(bits)).D(static_cast<uint32_t>(bits >> 32));
    }
    TBody& Zeros(size_t n)
    {
        Bytes.insert(Bytes.end(), n, 0);
        return *this;
    }
    TBody& Raw(const std::vector<uint8_t>& bytes)
    {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // 8-bit characters of an ASCII or Latin-1 text.
    TBody& Narrow(const std::u16string& text)
    {
        for (char16_t c : text) B(static_cast<uint8_t>(c));
        return *this;
    }
    TBody& Wide(const std::u16string& text)
    {
        for (char16_t c : text) W(static_cast<uint16_t>(c));
        return *this;
    }
    // A version-8 string with a 16-bit count, 16-bit characters when any is above 255.
    TBody& Str16(const std::u16string& text)
    {
        bool wide = false;
        for (char16_t c : text) wide = wide || c > 255;
        W(static_cast<uint16_t>(text.size())).B(wide ? 1 : 0);
        return wide ? Wide(text) : Narrow(text);
    }
    TBody& Str8(const std::u16string& text)
    {
        bool wide = false;
        for (char16_t c : text) wide = wide || c > 255;
        B(static_cast<uint8_t>(text.size())).B(wide ? 1 : 0);
        return wide ? Wide(text) : Narrow(text);
    }
    size_t Size() const { return Bytes.size(); }
};

// A record stream built record by record.
struct TStreamBytes {
    std::vector<uint8_t> Bytes;
    TStreamBytes& Add(uint16_t id, const std::vector<uint8_t>& body)
    {
        TBody header;
        header.W(id).W(static_cast<uint16_t>(body.size()));
        Bytes.insert(Bytes.end(), header.Bytes.begin(), header.Bytes.end());
        Bytes.insert(Bytes.end(), body.begin(), body.end());
        return *this;
    }
    TStreamBytes& Add(uint16_t id, const TBody& body) { return Add(id, body.Bytes); }
    TStreamBytes& Bof(uint16_t type) { return Add(0x0809, TBody().W(0x0600).W(type).Zeros(12)); }
    TStreamBytes& Eof() { return Add(0x000A, std::vector<uint8_t>()); }
    TStreamBytes& Sheet(const std::u16string& name, uint16_t options = 0)
    {
        return Add(0x0085, TBody().D(0).W(options).Str8(name));
    }
    // Globals with one worksheet entry per name and the given records before EOF.
    TStreamBytes& Globals(const std::vector<std::u16string>& sheets, const TStreamBytes& extra = TStreamBytes())
    {
        Bof(5);
        Bytes.insert(Bytes.end(), extra.Bytes.begin(), extra.Bytes.end());
        for (const auto& name : sheets) Sheet(name);
        return Eof();
    }
    TStreamBytes& Append(const TStreamBytes& other)
    {
        Bytes.insert(Bytes.end(), other.Bytes.begin(), other.Bytes.end());
        return *this;
    }
};

inline std::unique_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes)
{
    auto stream = std::make_unique<TMemoryStream>();
    if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

inline std::unique_ptr<xlsrec::TWorkbook> LoadBook(const TStreamBytes& bytes)
{
    auto stream = StreamOf(bytes.Bytes);
    auto book = std::make_unique<xlsrec::TWorkbook>();
    book->LoadFromStream(*stream);
    return book;
}

// The message number an action fails with, 0 when it does not fail, -1 for another exception.
template <class F> int32_t FailureCode(F&& action)
{
    try {
        action();
    } catch (const xlsrec::EXlsRecError& e) {
        return e.Code();
    } catch (...) {
        return -1;
    }
    return 0;
}

}  // namespace ov::test
