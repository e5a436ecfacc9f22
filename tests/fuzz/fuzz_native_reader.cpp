// Fuzz target: the native reader loads any bytes, with options chosen by the first byte, into
// sound paragraph trees without failing; from the second write of what it read on, writing and
// reading give the same file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"

namespace {

bool Load(ov::TWPRTFDataCollection& doc, const std::string& bytes, const std::string& format)
{
    ov::TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    ov::TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    return doc.LoadFromStream(request);
}

std::string Save(ov::TWPRTFDataCollection& doc)
{
    ov::TMemoryStream stream;
    ov::TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = "WPT";
    if (!doc.SaveToStream(request)) std::abort();
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

void CheckTrees(ov::TWPRTFDataCollection& doc)
{
    for (ov::TWPRTFDataBlock* block : doc.Blocks())
        for (ov::TParagraph* p = block->PeekFirstPar(); p != nullptr; p = p->Next()) p->Check();
}

// Pair tags and automatic object names are given anew by every load.
std::string Stable(const std::string& file)
{
    static const std::regex kNumbers("Tag=[0-9]+");
    return std::regex_replace(file, kNumbers, "Tag=#");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        ov::WPEngineStartup();
        ov::WPTextFormatsStartup();
        return true;
    }();
    (void)started;
    if (size == 0) return 0;
    static const char* const kOptions[] = {"WPT",
                                           "WPT-onlybody",
                                           "WPT-noimages",
                                           "WPT-ignorefonts-ignorefontsize",
                                           "WPT-nostyles",
                                           "WPT-basetext",
                                           "WPT-novariables-nopageinfo",
                                           "WPT-abbreviated"};
    const std::string format = kOptions[data[0] & 7];
    const std::string bytes =
        "<!VOZadez_Format V=518/>" + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    ov::TWPRTFDataCollection doc;
    try {
        Load(doc, bytes, format);
    } catch (const ov::Exception&) {
        return 0;  // a clear error is an allowed answer
    }
    CheckTrees(doc);
    // What was read is written and read again. The first read takes the options of the first
    // byte (fonts, styles or page information left out), and the reading normalizes what the
    // file gave (a pair it leaves open is closed at the end of its text): from the second write
    // on, writing and reading give the same file.
    const std::string first = Save(doc);
    ov::TWPRTFDataCollection again;
    if (!Load(again, first, "WPT")) std::abort();
    CheckTrees(again);
    const std::string second = Save(again);
    ov::TWPRTFDataCollection third;
    if (!Load(third, second, "WPT")) std::abort();
    const std::string last = Save(third);
    if (Stable(second) != Stable(last)) {
        std::fprintf(stderr, "second:\n%s\nthird:\n%s\n", second.c_str(), last.c_str());
        std::abort();
    }
    return 0;
}
