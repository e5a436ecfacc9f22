// A fresh process that opens one document file as the programs do (the file stream, the format
// found from the file's bytes and extension) and tells the benchmark that started it what the
// open cost, in the line MeasureOpen prints.
#include <cstdio>
#include <exception>
#include <memory>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "process_figures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        ov::WPEngineStartup();
        ov::WPTextFormatsStartup();
        ov::WPRTFReaderStartup(nullptr);
        // The window's empty document exists before the user opens a file into it.
        return ov::bench::MeasureOpen(std::make_unique<ov::TWPRTFDataCollection>(), argv[1],
                                      [](ov::TWPRTFDataCollection& doc, const char* path) {
                                          return doc.LoadFromFile(path, "AUTO");
                                      });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
}
