// ov_e2e_dump FILE: prints the canonical dump of a file one of the programs wrote, read back by
// the project's own readers: a workbook (.xls) by the workbook reader, one keyed line a cell or
// setting (and "calculation: manual" for a workbook saved in manual calculation); any other file as a document by the editor, in the format its content or extension
// names. Ends with 1 and a message when the file cannot be read.
#include <QApplication>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rich_text.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "tests/engine/model/document_dump.h"
#include "tests/rubrikant/workbook_dump.h"
#include "workbook/reader/xls_workbook.h"

namespace {

int DumpWorkbookFile(const std::string& path)
{
    ov::xls::TXLSWorkbook reader;
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    for (const auto& [key, line] : ov::test::DumpWorkbook(reader)) std::printf("%s: %s\n", key.c_str(), line.c_str());
    // The mode a workbook saved in manual calculation opens in.
    if (reader.OptionsDialog().CalcMode == ov::xls::cmManual) std::printf("calculation: manual\n");
    return 0;
}

int DumpDocumentFile(const std::string& path)
{
    ov::WPEditorStartup();
    ov::TWPRichText reader;
    if (!reader.LoadFromFile(path)) {
        std::fprintf(stderr, "ov_e2e_dump: %s cannot be read as a document\n", path.c_str());
        return 1;
    }
    std::fputs(ov::test::DumpDocumentComplete(*reader.RTFData()).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ov_e2e_dump FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    try {
        return extension == ".xls" ? DumpWorkbookFile(path) : DumpDocumentFile(path);
    } catch (const ov::Exception& e) {
        std::fprintf(stderr, "ov_e2e_dump: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
}
