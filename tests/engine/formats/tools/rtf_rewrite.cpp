// rtf_rewrite: reads an RTF file with our reader and writes it with our writer, for the check
// script that has another program read both (tests/data/rtf/check-writer.sh).
// Usage: rtf_rewrite <source.rtf> <target.rtf>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rtf_rewrite <source.rtf> <target.rtf>\n");
        return 2;
    }
    // The engine's start-up registers the picture classes.
    ov::WPEngineStartup();
    try {
        std::ifstream in(argv[1], std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) throw ov::Exception(std::string("cannot read ") + argv[1]);
        ov::TWPRTFDataCollection doc;
        ov::TWPRTFReader reader(&doc, doc.Props());
        reader.SetOptions("RTF");
        ov::TMemoryStream stream;
        stream.WriteBuffer(source.data(), int64_t(source.size()));
        stream.SetPosition(0);
        ov::TWPRTFDataBlock* block = ov::RunReader(doc, stream, reader, false);
        if (block == nullptr) throw ov::Exception(std::string("no text in ") + argv[1]);
        ov::TWPRTFWriter writer(&doc, doc.Props());
        writer.SetOptions("RTF");
        writer.SaveOptions = 16;  // every named style; pictures as hexadecimal text
        ov::TMemoryStream out;
        if (!writer.WriteText(out, *block, nullptr, nullptr, 0, 0)) throw ov::Exception("the writer failed");
        const auto bytes = out.Bytes();
        std::ofstream target(argv[2], std::ios::binary);
        target.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!target) throw ov::Exception(std::string("cannot write ") + argv[2]);
    } catch (const ov::Exception& e) {
        std::fprintf(stderr, "rtf_rewrite: %s\n", e.what());
        ov::WPEngineShutdown();
        return 1;
    }
    ov::WPEngineShutdown();
    return 0;
}
