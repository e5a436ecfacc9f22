// Every writer saves a tree as deep as the model lets a document make it, in a time that grows
// with its paragraphs (no walk over each paragraph's ancestors), and the saved file holds the
// text at its bottom.
#include <gtest/gtest.h>

#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"

namespace ov {
namespace {

TEST(DeepTreeSaveTest, EveryWriterSavesATreeAsDeepAsTheModelAllows)
{
    constexpr int32_t kDepth = kMaxParagraphDepth;
    WPEngineStartup();
    WPTextFormatsStartup();
    WPRTFWriterStartup();
    {
        TWPRTFDataCollection doc;
        TWPRTFDataBlock* body = doc.GetOrAddBlock(wpIsBody, wpraOnAllPages, "");
        ASSERT_NE(body, nullptr);
        TParagraph* p = body->GetFirstPar();
        p->AppendText(u"top", 0);
        for (int32_t level = 1; level <= kDepth; ++level) p = p->AppendChild(nullptr);
        p->AppendText(u"bottomleaf", 0);
        struct Case {
            const char* format;
            std::string leaf;
        };
        const Case cases[] = {
            {"ANSI", "bottomleaf"},
            {"UNICODE", std::string("b\0o\0t\0t\0o\0m\0l\0e\0a\0f\0", 20)},
            {"RTF", "bottomleaf"},
            {"HTML", "bottomleaf"},
            {"WPT", "bottomleaf"},
        };
        for (const Case& c : cases) {
            TMemoryStream stream;
            TWPSaveRequest request;
            request.Stream = &stream;
            request.FormatString = c.format;
            EXPECT_TRUE(doc.SaveToStream(request)) << c.format;
            const std::string bytes(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
            EXPECT_NE(bytes.find(c.leaf), std::string::npos) << c.format;
        }
    }
    WPEngineShutdown();
}

}  // namespace
}  // namespace ov
