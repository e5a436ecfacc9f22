// Tests of the single-instance guard with real first and second instances of a helper program.
#include "suite/one_instance.h"

#include "platform/sys/lock_file.h"
#include "suite/command_line.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>

namespace ov {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Generous limits: they only bound a broken run, no result depends on them.
constexpr int kWaitMs = 20000;

class OneInstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        static int serial = 0;
        title_ = "ovtest" + std::to_string(getpid()) + "n" + std::to_string(++serial);
        fs::create_directories(runtime_.Path());
        fs::permissions(runtime_.Path(), fs::perms::owner_all);
        fs::create_directories(documents_);
    }

    void TearDown() override
    {
        for (auto& process : processes_) {
            kill(static_cast<pid_t>(process->processId()), SIGCONT);
            process->kill();
            process->waitForFinished(kWaitMs);
        }
    }

    // Starts the helper as an instance of this test's program.
    QProcess& Start(const std::vector<std::string>& params, int timeoutMs, bool takesLines = true,
                    const std::string& title = {}, bool busy = false)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.Path().string()));
        if (!takesLines) environment.insert("OV_HELPER_NO_PARAMLINE", "1");
        if (busy) environment.insert("OV_HELPER_BUSY", "1");
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(documents_));
        QStringList arguments = {QString::fromStdString(title.empty() ? title_ : title), QString::number(timeoutMs)};
        for (const std::string& param : params) arguments << QString::fromStdString(param);
        process->start(OV_ONE_INSTANCE_HELPER, arguments);
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        processes_.push_back(std::move(process));
        return *processes_.back();
    }

    // The next line the process writes (without its line feed); empty when it ends first.
    static std::string NextLine(QProcess& process)
    {
        QDeadlineTimer deadline(kWaitMs);
        while (!process.canReadLine()) {
            if (deadline.hasExpired() || !process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return {};
        }
        return process.readLine().trimmed().toStdString();
    }

    QProcess& StartFirst()
    {
        QProcess& first = Start({}, 1000);
        EXPECT_EQ(NextLine(first), "FIRST");
        return first;
    }

    static int Finish(QProcess& second)
    {
        EXPECT_TRUE(second.waitForFinished(kWaitMs));
        return second.exitCode();
    }

    // The tokens of a handed-over command line.
    static std::vector<std::string> Tokens(const std::string& line)
    {
        std::vector<std::string> tokens;
        std::string_view rest = line;
        for (std::string token; rest = GetNextParam(rest, token), !token.empty();) tokens.push_back(token);
        return tokens;
    }

    TempFolder runtime_ {"runtime"};
    TempFolder work_ {"work"};
    std::string documents_ = work_ / "Moje dokumenty";
    std::string title_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(OneInstanceTest, SecondStartHandsTheAbsoluteFileNameToTheFirstAndEnds)
{
    QProcess& first = StartFirst();
    QProcess& second = Start({"list do Łucji.rtf"}, kWaitMs);
    EXPECT_EQ(Finish(second), 0);
    EXPECT_EQ(NextLine(first), "ACTIVATED");
    const std::string line = NextLine(first);
    ASSERT_EQ(line.rfind("LINE:", 0), 0u) << line;
    const std::vector<std::string> tokens = Tokens(line.substr(5));
    ASSERT_EQ(tokens.size(), 2u) << line;
    EXPECT_EQ(fs::path(tokens[0]).filename(), "one_instance_helper");
    EXPECT_EQ(tokens[1], documents_ + "/list do Łucji.rtf");
}

// A first instance whose thread is busy (loading a file) still takes a later start's file at
// once: the second start ends while the first takes no events, and the file reaches the first
// instance when it takes events again. The first stays busy until the test lets it go, however
// long the second takes on a loaded machine.
TEST_F(OneInstanceTest, ABusyFirstInstanceTakesTheFileAtOnceAndOpensItLater)
{
    QProcess& first = Start({}, 1000, true, {}, true);
    EXPECT_EQ(NextLine(first), "FIRST");
    QProcess& second = Start({"duży.xls"}, kWaitMs);
    // A hand-over that waited for the first's events would end only at its limit, refused.
    EXPECT_EQ(Finish(second), 0);
    first.write("\n");
    EXPECT_EQ(NextLine(first), "IDLE");
    EXPECT_EQ(NextLine(first), "ACTIVATED");
    const std::string line = NextLine(first);
    ASSERT_EQ(line.rfind("LINE:", 0), 0u) << line;
    EXPECT_EQ(Tokens(line.substr(5)).back(), documents_ + "/duży.xls");
}

TEST_F(OneInstanceTest, SecondStartWithoutParametersOnlyWakesTheFirst)
{
    QProcess& first = StartFirst();
    QProcess& second = Start({}, kWaitMs);
    EXPECT_EQ(Finish(second), 0);
    EXPECT_EQ(NextLine(first), "ACTIVATED");
    // A further start with a file shows that no command line came in between.
    QProcess& third = Start({"/tmp/a.rtf"}, kWaitMs);
    EXPECT_EQ(Finish(third), 0);
    EXPECT_EQ(NextLine(first), "ACTIVATED");
    EXPECT_EQ(Tokens(NextLine(first).substr(5)).back(), "/tmp/a.rtf");
}

TEST_F(OneInstanceTest, AStoppedFirstInstanceDoesNotSwallowTheFile)
{
    QProcess& first = StartFirst();
    ASSERT_EQ(kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);
    QProcess& second = Start({"raport.rtf"}, 300);
    EXPECT_EQ(NextLine(second), "OPEN:" + documents_ + "/raport.rtf");
    EXPECT_EQ(Finish(second), 3);

    // Woken again, the first instance drops the line whose sender gave up on it: the next
    // line it takes is the next start's.
    ASSERT_EQ(kill(static_cast<pid_t>(first.processId()), SIGCONT), 0);
    QProcess& third = Start({"nowy.rtf"}, kWaitMs);
    EXPECT_EQ(Finish(third), 0);
    std::string line;
    while ((line = NextLine(first)) == "ACTIVATED") { }
    EXPECT_EQ(Tokens(line.substr(5)).back(), documents_ + "/nowy.rtf");
}

TEST_F(OneInstanceTest, ALockHeldByAProcessThatDoesNotServeLeavesTheSecondToOpenItself)
{
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", runtime_.Path().c_str());
    TLockFile stale(runtime_ / ("Talvo Unique Mutex Name" + title_ + "-" + std::to_string(getuid())));
    ASSERT_TRUE(stale.TryAcquire());
    QProcess& second = Start({"../stary.rtf"}, 300);
    EXPECT_EQ(NextLine(second), "OPEN:" + (work_ / "stary.rtf"));
    EXPECT_EQ(Finish(second), 3);
}

TEST_F(OneInstanceTest, AFirstInstanceThatTakesNoLinesRefusesTheFileButStillWakes)
{
    QProcess& first = Start({}, 1000, false);
    EXPECT_EQ(NextLine(first), "FIRST");
    QProcess& second = Start({"a.rtf"}, kWaitMs);
    EXPECT_EQ(NextLine(second), "OPEN:" + documents_ + "/a.rtf");
    EXPECT_EQ(Finish(second), 3);
    QProcess& third = Start({}, kWaitMs);
    EXPECT_EQ(Finish(third), 0);
}

TEST_F(OneInstanceTest, ProgramsOfOtherTitlesDoNotSeeEachOther)
{
    StartFirst();
    QProcess& other = Start({"a.rtf"}, kWaitMs, true, title_ + "x");
    EXPECT_EQ(NextLine(other), "FIRST");
}

TEST_F(OneInstanceTest, AnEndedFirstInstanceLeavesNothingThatBlocksTheNext)
{
    QProcess& first = StartFirst();
    first.kill();  // no clean-up: its socket file stays behind
    first.waitForFinished(kWaitMs);
    QProcess& next = Start({"a.rtf"}, kWaitMs);
    EXPECT_EQ(NextLine(next), "FIRST");
    QProcess& second = Start({"b.rtf"}, kWaitMs);
    EXPECT_EQ(Finish(second), 0);
    EXPECT_EQ(NextLine(next), "ACTIVATED");
}

TEST_F(OneInstanceTest, MalformedMessagesAreDroppedAndServingGoesOn)
{
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", runtime_.Path().c_str());
    TOneInstance instance(title_);
    std::vector<std::string> lines;
    instance.OnActivate = nullptr;
    instance.OnParamLine = [&](const std::string& line) { lines.push_back(line); };
    ASSERT_EQ(instance.Start({"program"}), irFirst);
    const QString server =
        QString::fromStdString(runtime_ / ("Talvo Unique Message Name" + title_ + "-" + std::to_string(getuid())));

    // Each is answered by closing the connection without a reply.
    const std::string badTag = std::string("\x04\x04\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00x", 13);
    const std::string tooLong = EncodeCmdLineMessage(1, "x").substr(0, 8) + std::string("\xff\xff\xff\x7f", 4);
    for (const std::string& message : {badTag, tooLong}) {
        QLocalSocket client;
        client.connectToServer(server);
        client.write(message.data(), static_cast<qint64>(message.size()));
        QDeadlineTimer deadline(kWaitMs);
        while (client.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(client.state(), QLocalSocket::UnconnectedState);
        EXPECT_EQ(client.bytesAvailable(), 0);
    }
    EXPECT_TRUE(lines.empty());

    QProcess& second = Start({"/tmp/dobry.rtf"}, kWaitMs);
    QDeadlineTimer deadline(kWaitMs);
    // The line comes through the event queue: wait for it as well as for the process.
    while ((second.state() != QProcess::NotRunning || lines.empty()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Tokens(lines[0]).back(), "/tmp/dobry.rtf");
    EXPECT_EQ(instance.ReceivedCmdLine(), lines[0]);
}

}  // namespace
}  // namespace ov
