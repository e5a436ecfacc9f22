// The command tests' fixture as the editor reads it: what the script that made it asked
// LibreOffice for (styled runs, fonts, alignments, lists, a table, a protected run, a link).
#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "engine/model/text_block.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

TEST(CommandsFixture, ReadsAsTheScriptAskedFor)
{
    auto ed = test::ShownEditor(640, 480);
    ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/commands.rtf"));
    test::Settle();
    const std::string dump = test::DumpBlock(*ed->Memo().BodyText(), *ed->RTFData()->Props());
    // Each piece in document order; the empty paragraph between the bullets has no list.
    const char* const pieces[] = {
        "{B color=#000000}Pogrubiony",
        "{I color=#000000}kursywa",
        "{U color=#000000}podkreślony",
        "{font=Liberation Sans size=11pt color=#000000}Bezszeryfowy",
        "{size=14pt color=#000000}Szeryfowy",
        "{color=#FF0000 bg=#FFFF00}Czerwony na żółtym",
        "div:{color=#000000}Do lewej",
        "div 29=1:{color=#000000}Do środka",
        "div 29=2:{color=#000000}Do prawej",
        "div 29=3:{color=#000000}Wyjustowany",
        "div 50=#D9D9D9:{color=#000000}Cieniowany akapit",
        "31=125 32=1:{color=#000000}Punkt pierwszy",
        "31=125 32=1:{color=#000000}Punkt drugi\ndiv:\n",
        "31=125 32=1:{color=#000000}Punkt trzeci",
        "div:{color=#000000}Przerwa",
        "31=125 32=1:{color=#000000}Punkt czwarty",
        "31=134 32=1:{color=#000000}Numer jeden",
        "31=134 32=1:{color=#000000}Numer trzy",
        "table",
        "176=4724:\n      div:{color=#000000}A1",
        "69=30 72=#000000 73=#000000 74=#000000 75=#000000 90=15 176=1890:\n      div:{color=#000000}B2",
        "C3",
        "Chroniony tekst tutaj",
        "Odnośnik do <Hyperlink HYPERLINK|https://example.org/>{U color=#000080}strony",
    };
    size_t at = 0;
    for (const char* piece : pieces) {
        const size_t found = dump.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\n" << dump;
        at = found;
    }
    size_t rows = 0;
    for (size_t p = dump.find("  tr:"); p != std::string::npos; p = dump.find("  tr:", p + 1)) ++rows;
    EXPECT_EQ(rows, 3u);
}

// The fixture has empty paragraphs and empty cells. Once it is shown and laid out, an idle
// editor paints nothing more: no paint may find lines it takes for invalid and ask for a
// reformat, whose repaint would ask again.
TEST(CommandsFixture, AnIdleEditorStopsPainting)
{
    auto ed = test::ShownEditor(640, 480);
    ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/commands.rtf"));
    // Without the focus the caret does not blink, and a blink's small paint is all there is.
    ed->clearFocus();
    test::Settle();
    int paints = 0;
    ed->OnPaint = [&](TWPCustomRtfEdit&) { ++paints; };
    ed->viewport()->repaint();
    ASSERT_EQ(paints, 1);
    // The one paint's consequences, then half a second without input.
    QTest::qWait(100);
    test::Settle();
    paints = 0;
    QTest::qWait(500);
    TWPCustomRtfEdit::ProcessPostedNotifications();
    EXPECT_EQ(paints, 0);
    EXPECT_FALSE(ed->IsNotificationPending(1));
    // What the idle window shows: the fixture's first page, empty paragraphs and cells included.
    ed->grab().save(QString::fromStdString(test::TestOutputFolder() + "/idle_commands_fixture.png"));
}

}  // namespace
}  // namespace ov
