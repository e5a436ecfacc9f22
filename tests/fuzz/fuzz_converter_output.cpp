// Fuzz target: what a text-converter plug-in hands over goes through the converter bridge (the
// plug-in loaded with dlopen, its pieces through the transfer buffer) and, when the bridge takes
// it for RTF, through the RTF reader into a document, as an import does. Input whose first byte
// is even is a toy document that the toy plug-in turns into RTF; odd, the rest is handed over by
// the plug-in as it stands, as a faulty plug-in might. Never a crash, hang or leak.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "suite/word_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ov::TVOZadezBasicEnviroment env;
    static ov::TWPFormatFilters filters(&env);
    static const std::string path = "/tmp/ov_fuzz_converter_" + std::to_string(::getpid()) + ".toy";
    static bool ready = false;
    if (!ready) {
        // The toy document of the last run is removed when the fuzzer ends.
        std::atexit([] { ::unlink(path.c_str()); });
        ov::RegisterTextFormats(env);
        ov::RegisterRTFReader(env);
        ov::SetFormatFilters(&filters);
        ready = true;
    }
    if (size == 0) return 0;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << (data[0] % 2 == 0 ? "TOY1\n" : "TOYR\n");
        file.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    ov::TWPWordConverter converter;
    converter.Converters.Add(" TOY=" OV_TOY_CONVERTER_A);
    ov::TMemoryStream rtf;
    int32_t result = 0;
    try {
        result = ov::RunTextConverter(converter, path, rtf, 0, false);
    } catch (const ov::Exception& e) {
        if (e.what()[0] == '\0') std::abort();  // a failure must say what went wrong
        return 0;
    }
    if (result != 0 || rtf.GetSize() == 0) return 0;
    // The bridge loads only what starts as RTF, and reads it as RTF.
    const std::string_view head(reinterpret_cast<const char*>(rtf.Memory()),
                                size_t(std::min<int64_t>(rtf.GetSize(), 16)));
    if (!ov::RTFReaderClass().CanRead(head)) return 0;
    rtf.SetPosition(0);
    ov::TWPRTFDataCollection doc;
    ov::TWPLoadRequest request;
    request.Stream = &rtf;
    request.FormatString = "RTF";
    try {
        doc.LoadFromStream(request);
    } catch (const ov::Exception& e) {
        if (e.what()[0] == '\0') std::abort();
    }
    return 0;
}
