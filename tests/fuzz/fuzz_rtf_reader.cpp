// Fuzz target: any bytes go through the format filters as RTF (and by content choice) into a
// document; the reader ends in a document or a clear error, never a crash, hang or leak.
// Seeds: tests/data/rtf.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ov::TVOZadezBasicEnviroment env;
    static ov::TWPFormatFilters filters(&env);
    static bool ready = false;
    if (!ready) {
        ov::RegisterTextFormats(env);
        ov::RegisterRTFReader(env);
        ov::SetFormatFilters(&filters);
        ready = true;
    }
    ov::TMemoryStream stream;
    if (size > 0) stream.WriteBuffer(data, int64_t(size));
    stream.SetPosition(0);
    ov::TWPRTFDataCollection doc;
    ov::TWPLoadRequest request;
    request.Stream = &stream;
    // Bytes that start like RTF are chosen by content; all others are read as RTF by name.
    request.FormatString = size >= 5 && data[0] == '{' ? "AUTO" : "RTF";
    try {
        doc.LoadFromStream(request);
    } catch (const ov::Exception& e) {
        if (e.what()[0] == '\0') std::abort();  // a failure must say what went wrong
    }
    return 0;
}
