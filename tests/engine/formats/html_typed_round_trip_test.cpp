// HTML pages read, one letter typed where a person clicks, saved and read again: the page drawn
// after the letter is the page drawn before it outside the edited paragraph, and the reopened
// save is drawn with the same paragraphs in the same fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/formats/environment.h"
#include "engine/formats/html_reader.h"
#include "engine/formats/html_writer.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_cursor.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/engine/layout/layout_test_support.h"

namespace ov {
namespace {

// One piece of text as the page draws it: its font line of the recording canvas, its window
// point and its characters.
struct Drawn {
    std::string font;
    int32_t x = 0;
    int32_t y = 0;
    std::string text;
    bool operator==(const Drawn&) const = default;
};

std::string Describe(const std::vector<Drawn>& drawn)
{
    std::string out;
    for (const Drawn& d : drawn)
        out += d.font + " @" + std::to_string(d.x) + "," + std::to_string(d.y) + " " + d.text + "\n";
    return out;
}

// A document on a 96-dpi window as the editor shows it (full layout), measured at 600 dpi on the
// recording canvas, with the partial reformat that answers typing.
struct ShownPage {
    ShownPage()
    {
        d.engine->ScreenResolution = 96;
        d.engine->LayoutMode = wplayFullLayout;
        d.engine->VisibleWidth = kWidth;
        d.engine->VisibleHeight = kHeight;
        d.engine->OnNotify = [](TWPRTFEnginePaint& e, TWPNotifyCode& code, const TWPNotifyParam&) {
            if (code == wpnTextTyped) e.ReformatTypedPages();
            if (code == wpnBuildPageTable) e.BuildPageTable();
            if (code == wpnArrangePages) e.ArrangePages();
        };
    }
    void Load(const std::string& bytes, const std::string& format)
    {
        ASSERT_TRUE(test::LoadBytes(*d.doc, bytes, format));
        d.body = d.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        ASSERT_NE(d.body, nullptr);
        d.Layout();
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        d.doc->Cursor().SetActiveBlock(d.body);
    }
    // Every text the window shows, in the order drawn.
    std::vector<Drawn> Paint()
    {
        d.engine->FinishLayout();
        TRecordingCanvas window(96, 96, TSize {kWidth, kHeight});
        d.engine->PaintPages(window, kWidth, kHeight, 2);
        std::vector<Drawn> out;
        std::string font;
        for (const std::string& line : window.Log()) {
            if (line.rfind("Font ", 0) == 0) font = line;
            const bool ext = line.rfind("ExtTextOut ", 0) == 0;
            if (!ext && line.rfind("TextOut ", 0) != 0) continue;
            Drawn piece;
            piece.font = font;
            const size_t at = line.find(' ') + 1;
            const size_t comma = line.find(',', at);
            piece.x = std::stoi(line.substr(at, comma - at));
            piece.y = std::stoi(line.substr(comma + 1));
            const size_t open = line.find('"');
            piece.text = line.substr(open + 1, line.rfind('"') - open - 1);
            // Blanks alone (between words, at line ends) say nothing of the font seen.
            if (piece.text.find_first_not_of(' ') != std::string::npos) out.push_back(piece);
        }
        return out;
    }
    // The paragraph whose text is the given one.
    TParagraph* Find(const std::u16string& text)
    {
        for (TParagraph* p = d.body->PeekFirstPar(); p != nullptr; p = p->NextInTree())
            if (p->Text() == text) return p;
        return nullptr;
    }
    // A click at the window point of a character, as the mouse places the caret.
    void ClickAt(TParagraph* par, int32_t pos)
    {
        d.doc->Cursor().MoveToParagraph(par, pos, false, true);
        int32_t x = 0, y = 0, w = 0, h = 0;
        d.engine->GetCaretRect(x, y, w, h);
        d.doc->Cursor().MoveToParagraph(d.body->PeekFirstPar(), 0, false, true);
        int32_t px = x + 1, py = y + h / 2;
        const int32_t page = d.engine->ScreenToPage(px, py, true);
        ASSERT_GE(page, 0);
        ASSERT_TRUE(d.engine->SetCursorByMouse(page, px, false, py));
        ASSERT_EQ(d.doc->Cursor().CaretPar(), par);
        ASSERT_EQ(d.doc->Cursor().CaretPos(), pos);
    }
    // The rows of a paragraph's lines on its page (the layout's pixels, in which the page is
    // drawn): from its first line's top to its last line's bottom.
    std::pair<int32_t, int32_t> Rows(TParagraph* par)
    {
        std::pair<int32_t, int32_t> rows {INT32_MAX, INT32_MIN};
        for (int32_t i = 0; d.PageOfLine(par, i) >= 0; ++i) {
            const TWPVirtPageLine line = d.LineOf(par, i);
            rows.first = std::min(rows.first, line.Y);
            rows.second = std::max(rows.second, line.Y + line.Height);
        }
        return rows;
    }
    std::string SaveHtml()
    {
        TWPHTMLWriter writer(d.doc, d.doc->Props());
        TMemoryStream stream;
        EXPECT_TRUE(writer.WriteText(stream, *d.body, nullptr, nullptr, 0, 0));
        const auto bytes = stream.Bytes();
        return std::string(bytes.begin(), bytes.end());
    }

    static constexpr int32_t kWidth = 900;
    static constexpr int32_t kHeight = 1200;
    test::LayoutDoc d;
};

// The pieces outside the rows, and the fonts of those inside.
void Split(const std::vector<Drawn>& drawn, std::pair<int32_t, int32_t> rows, std::vector<Drawn>& outside,
           std::vector<std::string>& insideFonts)
{
    for (const Drawn& piece : drawn) {
        if (piece.y >= rows.first && piece.y <= rows.second) {
            if (insideFonts.empty() || insideFonts.back() != piece.font) insideFonts.push_back(piece.font);
        } else {
            outside.push_back(piece);
        }
    }
}

// The fonts of the drawn pieces, without their places: what a reopened page must show again.
std::string FontsAndTexts(const std::vector<Drawn>& drawn)
{
    std::string out;
    for (const Drawn& d : drawn) out += d.font + " " + d.text + "\n";
    return out;
}

class HTMLTypedRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextFormats(env_);
        RegisterRTFReader(env_);
        env_.RegisterReader({&HTMLReaderClass()});
        env_.RegisterWriter({&HTMLWriterClass()});
        SetFormatFilters(&filters_);
    }
    void TearDown() override { SetFormatFilters(nullptr); }

    TVOZadezBasicEnviroment env_;
    TWPFormatFilters filters_ {&env_};
};

TEST_F(HTMLTypedRoundTripTest, APageKeepsItsBlocksAndFontsThroughALetterTypedAndASave)
{
    struct Row {
        const char* name;
        std::string source;
        const char* format;
        std::u16string clicked;  // the paragraph clicked at its end
        const char* bodyFont;    // the face the first paragraph's text is drawn in
    };
    const std::string head = "<html><head><style>body{font-family:'Times New Roman';font-size:12pt}</style></head><body>";
    const Row rows[] = {
        {"code block", "<h1>Nagłówek pierwszy</h1><p>Akapit z kodem w linii i tekstem.</p><pre><code>blok kodu</code></pre>",
         "HTML", u"blok kodu", "Arial"},
        {"code block between paragraphs",
         "<p>Przed blokiem.</p><pre><code>int x = 1;</code></pre><p>Po bloku kodu.</p>", "HTML", u"int x = 1;",
         "Arial"},
        {"code block in a div", "<div><p>W bloku.</p><pre><code>kod w div</code></pre></div><p>Dalej.</p>", "HTML",
         u"kod w div", "Arial"},
        {"blockquote in its font",
         "<p>Zwykły tekst.</p><blockquote><font face=\"Courier New\">cytat</font></blockquote><p>Koniec.</p>", "HTML",
         u"cytat", "Arial"},
        {"list item in its font",
         "<p>Lista:</p><ul><li>pierwszy</li><li><font face=\"Courier New\">drugi</font></li></ul><p>Po liście.</p>",
         "HTML", u"drugi", "Arial"},
        {"preformatted text", "<p>Tekst przed.</p><pre>wiersz kodu</pre><p>Tekst po.</p>", "HTML", u"wiersz kodu",
         "Arial"},
        {"the page's font", head + "<p>Zwykły akapit.</p><p>Drugi akapit.</p></body></html>", "HTML",
         u"Drugi akapit.", "Times New Roman"},
        {"the page's font beside a code block",
         head + "<p>Zwykły akapit.</p><pre><code>blok kodu</code></pre></body></html>", "HTML", u"blok kodu",
         "Times New Roman"},
        {"the page's font and colour",
         "<style>body{font-family:Georgia,serif;font-size:11pt;color:#800000}</style><p>Czerwony tekst.</p>"
         "<pre><code>blok kodu</code></pre>",
         "HTML", u"blok kodu", "Georgia"},
        {"Lirna's own page of a Times document",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fmodern Courier "
         "New;}}\\fs24 Zwyk\\'b3y akapit.\\par\\f1 kod\\par}",
         "RTF", u"kod", "Times New Roman"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string source = row.source;
        if (std::string(row.format) != "HTML") {
            ShownPage page;
            page.Load(row.source, row.format);
            // A document of another format saved as a page first: that page is the one opened.
            ASSERT_FALSE(HasFatalFailure());
            source = page.SaveHtml();
        }
        ShownPage read;
        read.Load(source, "HTML");
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<Drawn> before = read.Paint();
        ASSERT_FALSE(before.empty());
        EXPECT_NE(before.front().font.find("\"" + std::string(row.bodyFont) + "\""), std::string::npos)
            << Describe(before);

        TParagraph* clicked = read.Find(row.clicked);
        ASSERT_NE(clicked, nullptr) << test::DumpBlock(*read.d.body, *read.d.doc->Props());
        const auto rowsBefore = read.Rows(clicked);
        read.ClickAt(clicked, clicked->CharCount());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(read.d.engine->InputString(u"X", true));
        EXPECT_EQ(clicked->Text(), row.clicked + u"X");
        const std::vector<Drawn> after = read.Paint();
        const auto rowsAfter = read.Rows(clicked);
        EXPECT_EQ(rowsAfter, rowsBefore);

        // Outside the edited paragraph nothing changed; inside it the same fonts.
        std::vector<Drawn> outsideBefore, outsideAfter;
        std::vector<std::string> fontsBefore, fontsAfter;
        Split(before, rowsBefore, outsideBefore, fontsBefore);
        Split(after, rowsAfter, outsideAfter, fontsAfter);
        EXPECT_EQ(Describe(outsideAfter), Describe(outsideBefore));
        EXPECT_EQ(fontsAfter, fontsBefore);

        // Saved and read again: the same blocks, drawn in the same fonts.
        const std::string saved = read.SaveHtml();
        ShownPage again;
        again.Load(saved, "HTML");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(test::DumpBlock(*again.d.body, *again.d.doc->Props()),
                  test::DumpBlock(*read.d.body, *read.d.doc->Props()))
            << saved;
        EXPECT_EQ(FontsAndTexts(again.Paint()), FontsAndTexts(after)) << saved;
        // One rule says the page's font.
        EXPECT_EQ(saved.find("body{"), saved.rfind("body{")) << saved;
    }
}

}  // namespace
}  // namespace ov
