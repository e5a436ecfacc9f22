// Fuzz target: any bytes read as RTF, the document written as RTF and read again: the second
// reading succeeds with the same characters, and the output is balanced.
// Seeds: tests/data/rtf.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/writer_output.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"

namespace {

ov::TWPRTFDataBlock* Read(ov::TWPRTFDataCollection& doc, const void* data, size_t size)
{
    ov::TWPRTFReader reader(&doc, doc.Props());
    reader.SetOptions("RTF");
    reader.SetFontInstalledTest([](const std::string&) { return true; });
    ov::TMemoryStream stream;
    if (size > 0) stream.WriteBuffer(data, int64_t(size));
    stream.SetPosition(0);
    return ov::RunReader(doc, stream, reader, false);
}

// The characters as the writer writes them, paragraph by paragraph (tables, rows and cells
// included): character fields as their characters, other objects left out.
std::u16string Texts(const ov::TWPRTFDataBlock& block)
{
    std::u16string all;
    for (ov::TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
        std::u16string out;
        for (int32_t i = 0; i < p->CharCount(); ++i) {
            if (p->HasObjectAt(i)) {
                const auto* field = dynamic_cast<const ov::TWPTextObj*>(p->ObjectAt(i));
                if (field != nullptr && field->ObjType == ov::wpobjTextObject && field->Name() == "UNICODEC") {
                    const int32_t code = field->CParam;
                    out += code == 2013 ? u'\u2013' : code == 2014 ? u'\u2014' : char16_t(code);
                }
                continue;
            }
            char16_t c = p->Text()[size_t(i)];
            // Codes 0x80-0x9F stand for the Windows-1252 characters of the bytes read; the
            // writer writes those characters.
            if (c >= 0x80 && c <= 0x9F) c = ov::Windows1252ToUnicode(uint8_t(c));
            // The reader keeps dashes as character fields whichever way they were written.
            if (c != 0) out += c;
        }
        // A paragraph without characters is left out: a field group the input left open is
        // closed at the end, and its closing object may start a paragraph of its own.
        if (out.empty()) continue;
        if (!all.empty()) all += u'\u2029';
        all += out;
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ov::TWPRTFDataCollection first;
    ov::TWPRTFDataBlock* block = nullptr;
    try {
        block = Read(first, data, size);
    } catch (const ov::Exception&) {
        return 0;  // the reader's own business
    }
    if (block == nullptr) return 0;
    ov::TWPRTFWriter writer(&first, first.Props());
    writer.SetOptions("RTF");
    writer.SaveOptions = 48;
    ov::TMemoryStream out;
    if (!writer.WriteText(out, *block, nullptr, nullptr, 0, 0)) std::abort();
    const auto bytes = out.Bytes();
    const std::string rtf(bytes.begin(), bytes.end());
    int32_t depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}' && --depth < 0) {
            std::abort();
        }
    }
    if (depth != 0) std::abort();
    ov::TWPRTFDataCollection second;
    ov::TWPRTFDataBlock* again = Read(second, rtf.data(), rtf.size());
    if (again == nullptr) std::abort();
    if (Texts(*again) != Texts(*block)) std::abort();
    return 0;
}
