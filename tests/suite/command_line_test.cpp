// Tests of command-line tokens, building a line from arguments, and running programs.
#include "suite/command_line.h"

#include "platform/sys/os_error.h"
#include "tests/support/thrown_message.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace ov {
namespace {

// Checks how a command line is split into tokens, how arguments are joined into a line that splits
// back into them, and how programs are run. GetNextParam hands out one token and returns the rest
// of the line, so callers loop on it until the token comes back empty. RunCommand is tried with
// real programs: one that cannot start, one that ends in time and one that outlasts the wait.
TEST(GetNextParamTest, SplitsTokensAsTheProgramsReadThem)
{
    // Quotes group blanks into a token and are dropped, even in mid-word: a"b c"d gives "ab cd".
    // Empty pairs are skipped, an unclosed quote runs to the end of the line, and a NUL ends it;
    // the explicit length 7 keeps the text after the NUL in the input.
    const struct {
        std::string line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"lirna dok.rtf", {"lirna", "dok.rtf"}},
        {"  \"\" \"/home/ala/Moje dokumenty/list.rtf\" dalej", {"/home/ala/Moje dokumenty/list.rtf", "dalej"}},
        {"\"/usr/bin/lirna\" \"/tmp/zażółć gęślą.rtf\"", {"/usr/bin/lirna", "/tmp/zażółć gęślą.rtf"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\t\r\n x \"unclosed run", {"x", "unclosed run"}},
        {"\"\"\"\"", {}},
        {"", {}},
        {std::string("one\0two", 7), {"one"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tokens;
        std::string_view rest = c.line;
        for (std::string token;;) {
            rest = GetNextParam(rest, token);
            // Empty quotes never yield a token, so an empty one can only mean the end of the line.
            if (token.empty()) break;
            tokens.push_back(token);
        }
        EXPECT_EQ(tokens, c.tokens) << c.line;
    }
}

TEST(GetNextParamTest, ReturnsTheRestStartingAtTheBlankAfterTheToken)
{
    const std::string line = "   \"\" \"C:/Moje pliki/a.rtf\" dalej";
    std::string token;
    const std::string_view rest = GetNextParam(line, token);
    EXPECT_EQ(token, "C:/Moje pliki/a.rtf");
    EXPECT_EQ(rest, " dalej");
}

TEST(GetNextParamTest, ALongTokenIsCutAndTheRestStaysInTheLine)
{
    const std::string line = std::string(kMaxParamLength + 10, 'x') + " y";
    std::string token;
    std::string_view rest = GetNextParam(line, token);
    EXPECT_EQ(token.size(), kMaxParamLength);
    EXPECT_EQ(rest, std::string(10, 'x') + " y");
    // Nothing is lost by the cut: the 10 characters over the limit come back as the next token.
    rest = GetNextParam(rest, token);
    EXPECT_EQ(token, std::string(10, 'x'));
}

TEST(BuildCommandLineTest, SplitsBackIntoTheSameArguments)
{
    const std::vector<std::string> args = {"/usr/bin/lirna", "/tmp/Moje dokumenty/zażółć.rtf", "a\tb", "x"};
    const std::string line = BuildCommandLine(args);
    std::vector<std::string> back;
    std::string_view rest = line;
    for (std::string token; rest = GetNextParam(rest, token), !token.empty();) back.push_back(token);
    EXPECT_EQ(back, args);
    // Splitting drops quotes, so an argument that holds one could not come back unchanged and is
    // refused.
    EXPECT_THROW(BuildCommandLine({"lirna", "a\"b"}), Exception);
}

TEST(RunCommandTest, ReportsAProgramThatCannotStartInPolish)
{
    EXPECT_EQ(test::ThrownMessage<EOSError>([] {
                  // The message joins the arguments with plain blanks, so "a b.pdf" stands in it
                  // without quotes.
                  RunCommand({"/brak/pdftotext", "-enc", "UTF-8", "a b.pdf"}, 1000);
              }),
              "Nie można wykonać polecenia \"/brak/pdftotext -enc UTF-8 a b.pdf\". " + SysErrorMessage(ENOENT));
}

TEST(RunCommandTest, WaitsForTheProgramOrLeavesItRunning)
{
    const TProcessResult done = RunCommand({"/bin/sh", "-c", "exit 7"}, 10000);
    EXPECT_TRUE(done.Finished);
    EXPECT_EQ(done.ExitCode, 7);
    const TProcessResult running = RunCommand({"sleep", "30"}, 20);
    EXPECT_FALSE(running.Finished);
    // The sleeping program was left running and would otherwise outlive the test.
    kill(running.Pid, SIGKILL);
}

}  // namespace
}  // namespace ov
