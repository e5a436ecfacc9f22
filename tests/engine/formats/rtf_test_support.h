// RtfTest: a document with the RTF reader registered, loading RTF text and showing what it
// read through the canonical dump.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/engine/formats/document_dump.h"
#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov::test {

// The bytes as lower-case hexadecimal digits, 64 to a line, as picture data in RTF.
inline std::string Hex(std::string_view bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += kDigits[uint8_t(bytes[i]) >> 4];
        out += kDigits[uint8_t(bytes[i]) & 15];
        if (i % 32 == 31) out += "\r\n";
    }
    return out;
}

// Loads the bytes into the document through its format filters.
inline bool LoadBytes(TWPRTFDataCollection& doc, const std::string& bytes, const std::string& format)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    return doc.LoadFromStream(request);
}

class RtfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextFormats(env_);
        RegisterRTFReader(env_);
        SetFormatFilters(&filters_);
        doc_.BeforeLoadEvent = [this](TStream&, TWPCustomTextReader& reader, bool, bool&) {
            if (auto* rtf = dynamic_cast<TWPRTFReader*>(&reader)) rtf->SetFontInstalledTest(fontInstalled_);
        };
    }
    void TearDown() override { SetFormatFilters(nullptr); }

    void SetFontInstalled(std::function<bool(const std::string&)> test) { fontInstalled_ = std::move(test); }
    bool Load(const std::string& bytes, const std::string& format = "AUTO") { return LoadBytes(doc_, bytes, format); }
    TWPRTFDataBlock* Body() { return doc_.FindBlock(wpIsBody, wpraOnAllPages, "", 0); }
    TWPRTFProps& Props() { return *doc_.Props(); }
    // The body's paragraphs that hold text (not tables, rows or cells) as UTF-8 text.
    std::vector<std::string> BodyLines()
    {
        std::vector<std::string> lines;
        if (TWPRTFDataBlock* body = Body())
            for (TParagraph* p = body->PeekFirstPar(); p != nullptr; p = p->NextInTree())
                if (!p->HasChildren() && p->ParagraphType() != wpptTable && p->ParagraphType() != wpptRow)
                    lines.push_back(Utf16ToUtf8(ParagraphText(*p)));
        return lines;
    }
    // The first line of each paragraph's dump: type, style and attributes.
    std::vector<std::string> ParagraphLines()
    {
        std::vector<std::string> lines;
        if (TWPRTFDataBlock* body = Body())
            for (TParagraph* p = body->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
                const std::string dump = DumpParagraphByName(*p);
                lines.push_back(dump.substr(0, dump.find('\n')));
            }
        return lines;
    }
    // The runs of the body, one line each: the text in quotes and its character attributes.
    std::vector<std::string> Runs()
    {
        std::vector<std::string> lines;
        if (TWPRTFDataBlock* body = Body())
            for (TParagraph* p = body->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
                std::istringstream dump(DumpParagraphByName(*p));
                std::string line;
                std::getline(dump, line);
                while (std::getline(dump, line)) lines.push_back(line.substr(2));
            }
        return lines;
    }
    std::string FirstCharAttrs()
    {
        TParagraph* p = Body() != nullptr ? Body()->PeekFirstPar() : nullptr;
        if (p == nullptr || p->CharCount() == 0) return "<no text>";
        return DumpCharAttrs(Props(), p->CharAttrAt(0));
    }

    TVOZadezBasicEnviroment env_;
    TWPFormatFilters filters_ {&env_};
    TWPRTFDataCollection doc_;
    std::function<bool(const std::string&)> fontInstalled_;
};

}  // namespace ov::test
