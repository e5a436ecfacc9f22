// Fuzz target: the HTML reader loads any bytes, with options chosen by the first byte, into a
// well-formed paragraph tree without failing; what it read, written by the HTML writer and
// read again, holds the same letters and digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/html_reader.h"
#include "engine/formats/html_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace {

ov::TWPRTFDataBlock* Read(ov::TWPRTFDataCollection& doc, const std::string& bytes, const std::string& options,
                          uint16_t loadOptions)
{
    ov::TWPHTMLReader reader(&doc, doc.Props());
    reader.SetOptions(options);
    reader.LoadOptions = loadOptions;
    ov::TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    return ov::RunReader(doc, stream, reader, false);
}

// Letters and digits of the text only: what survives any markup unchanged.
std::u16string Words(ov::TWPRTFDataBlock* block)
{
    std::u16string words;
    // Each top-level paragraph checks its whole subtree.
    for (ov::TParagraph* p = block ? block->PeekFirstPar() : nullptr; p != nullptr; p = p->Next()) p->Check();
    for (ov::TParagraph* p = block ? block->PeekFirstPar() : nullptr; p != nullptr; p = p->NextInTree()) {
        for (char16_t c : p->Text())
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) words.push_back(c);
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const char* const kOptions[] = {"HTML",
                                           "HTML-usebbcodes",
                                           "HTML-usecr",
                                           "HTML-ignorehtml",
                                           "HTML-nospanobjects",
                                           "HTML-usebbcodes-usecr",
                                           "HTML-localfiles",
                                           "HTML-onlybody"};
    const std::string options = kOptions[data[0] & 7];
    const uint16_t loadOptions = uint16_t((data[0] >> 3) * 32);
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    ov::TWPRTFDataCollection doc;
    ov::TWPRTFDataBlock* block = Read(doc, bytes, options, loadOptions);
    if (block == nullptr) std::abort();
    // What was read, written as HTML, reads back to the same letters and digits (HTML code
    // that a document carries on purpose is written as it stands, so it is left out).
    for (ov::TParagraph* p = block->PeekFirstPar(); p != nullptr; p = p->NextInTree())
        for (const auto& object : p->TextObjects()) {
            const auto* textObject = dynamic_cast<const ov::TWPTextObj*>(object.get());
            if (textObject != nullptr && textObject->ObjType == ov::wpobjTextObject) return 0;
        }
    ov::TWPHTMLWriter writer(&doc, doc.Props());
    ov::TMemoryStream written;
    if (!writer.WriteText(written, *block, nullptr, nullptr, 0, 0)) std::abort();
    const auto out = written.Bytes();
    ov::TWPRTFDataCollection again;
    if (Words(block) != Words(Read(again, std::string(out.begin(), out.end()), "HTML", 0))) std::abort();
    return 0;
}
