// Shared by the document loading and saving tests: a private home, the editor's start-up, an
// editor holding a document, and its text read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/editor/rich_text.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/unicode.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"
#include "tests/lirna/lirna_test_support.h"

namespace ov::lirna::test {

inline std::string LirnaData(const std::string& name)
{
    return std::string(OV_TEST_DATA) + "/" + name;
}

// The canonical dump of a file read back by a fresh editor; "unreadable" when it cannot be loaded.
inline std::string DumpOfFile(const std::string& file)
{
    TWPRichText reader;
    if (!reader.LoadFromFile(file)) return "unreadable";
    return ov::test::DumpDocumentComplete(*reader.RTFData());
}

inline std::string ReadBytes(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::string& fileName, const std::string& bytes)
{
    std::ofstream(fileName, std::ios::binary) << bytes;
}

// The body's non-empty paragraphs in tree order, their text in UTF-8 without the characters
// that carry objects (links, fields), one a line.
inline std::string BodyText(TWPCustomRtfEdit& editor)
{
    std::string text;
    if (!editor.RTFData() || !editor.BodyText()) return text;
    for (TParagraph* par = editor.BodyText()->FirstPar(); par; par = par->NextInTree()) {
        std::u16string plain;
        par->GetPlainText(false, false, plain);
        if (!plain.empty()) text += Utf16ToUtf8(plain) + "\n";
    }
    return text;
}

// The first body paragraph whose text is the given one; nil when none is.
inline TParagraph* ParagraphWithText(TWPCustomRtfEdit& editor, const std::u16string& text)
{
    for (TParagraph* par = editor.BodyText()->FirstPar(); par; par = par->NextInTree())
        if (par->Text() == text) return par;
    return nullptr;
}

// The private home and the editor's start-up, before any member that needs them.
struct DocumentStartupFirst {
    DocumentStartupFirst()
    {
        PrivateHome();
        ov::test::EnsureEditorStartup();
    }
};

struct DocumentTestBase : ::testing::Test {
    DocumentStartupFirst startup;
    ov::test::TempFolder folder{"lirna_docs"};
    std::unique_ptr<TWPRichText> editor = std::make_unique<TWPRichText>();
};

}  // namespace ov::lirna::test
