// The window services on a real X server (Xvfb, the xcb platform): other programs see our
// clipboard types and Polish text, we read what they offer, and Polish keys typed on a Polish
// layout reach a window as their characters. Run by CTest under xvfb-run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QTest>

#include <vector>

#include "platform/core/unicode.h"
#include "platform/qt/clipboard_adapter.h"
#include "platform/qt/key_translation.h"

namespace ov {
namespace {

using namespace std::string_literals;

const std::u16string kSentence = u"Zażółć gęślą jaźń, ŻÓŁW!";

// Runs a program to its end while our event loop keeps answering the X server (the program
// may be asking us for the clipboard). Returns its standard output; fails the test on error.
QByteArray RunProgram(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(5000)) {
        ADD_FAILURE() << program.toStdString() << " did not start (scripts/deps installs it)";
        return {};
    }
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    QByteArray out;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] { out += process.readAllStandardOutput(); });
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
        process.kill();
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << " did not finish";
    }
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return out;
}

// Makes us the clipboard's owner with plain text only. X ignores an owner change stamped earlier
// than the last one, and our event time may lag behind another program's until its selection
// clear reaches us, so the offer is repeated until it holds.
void TakeClipboardWithoutHtml()
{
    TClipboardOffer ours;
    ours.SetUnicodeText(u"koniec");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            SetClipboard(ours);
            QTest::qWait(50);
            return !ClipboardData().hasFormat("text/html");
        },
        5000));
}

class XcbServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_platform_qt_xcb";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }
};

TEST_F(XcbServicesTest, OtherProgramsSeeOurTypesAndPolishText)
{
    TClipboardOffer offer;
    offer.Set(TClipFormat::Vozadez, "VOZ1"s + "\0\0\0\0"s);
    offer.Set(TClipFormat::Rtf, "{\\rtf1 Za\\'bf\\'f3\\'b3\\'e6}"s + "\0\0\0\0"s);
    offer.Set(TClipFormat::Html, "<p>Zażółć</p>");
    offer.SetUnicodeText(kSentence);
    offer.SetData(kGridCellsMime, "1:1");
    SetClipboard(offer);
    const QByteArray targets = RunProgram("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"});
    for (const char* type : {"application/x-orvella-vozadez", "text/rtf", "text/html", "text/plain",
                             "application/x-orvella-grid-cells", "UTF8_STRING"})
        EXPECT_TRUE(targets.split('\n').contains(type)) << type << " missing in\n" << targets.toStdString();
    EXPECT_EQ(RunProgram("xclip", {"-o", "-selection", "clipboard", "-t", "text/plain"}).toStdString(),
              Utf16ToUtf8(kSentence));
    EXPECT_EQ(RunProgram("xclip", {"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}).toStdString(),
              Utf16ToUtf8(kSentence));
    // Unpadded: exactly the bytes the writers made.
    EXPECT_EQ(RunProgram("xclip", {"-o", "-selection", "clipboard", "-t", "application/x-orvella-vozadez"}), "VOZ1");
    EXPECT_EQ(RunProgram("xclip", {"-o", "-selection", "clipboard", "-t", "text/rtf"}),
              QByteArray("{\\rtf1 Za\\'bf\\'f3\\'b3\\'e6}"));
    EXPECT_EQ(RunProgram("xclip", {"-o", "-selection", "clipboard", "-t", "text/html"}).toStdString(), "<p>Zażółć</p>");
}

TEST_F(XcbServicesTest, AnHtmlOfferOfAnotherProgramReadsBack)
{
    struct Case {
        const char* Name;
        QByteArray Offered;
    };
    QByteArray utf16("\xFF\xFE", 2);
    for (char16_t c : std::u16string(u"<p>Gęś</p>")) utf16 += char(c & 0xFF), utf16 += char(c >> 8);
    const Case cases[] = {{"utf-8", QByteArray("<p>Gęś</p>")}, {"utf-16", utf16}};
    for (const Case& c : cases) {
        // Start from a clipboard of ours without HTML, so the HTML we then see can only be xclip's.
        TakeClipboardWithoutHtml();
        // xclip keeps serving the selection in the background until someone else takes it; its
        // background half may take the selection a little after the foreground half has ended.
        RunProgram("xclip", {"-i", "-selection", "clipboard", "-t", "text/html"}, c.Offered);
        ASSERT_TRUE(QTest::qWaitFor([] { return ClipboardData().hasFormat("text/html"); }, 5000)) << c.Name;
        const TClipboardContent content(&ClipboardData());
        EXPECT_EQ(content.Get(TClipFormat::Html), "<p>Gęś</p>") << c.Name;
        // Taking the clipboard back ends that xclip.
        TakeClipboardWithoutHtml();
    }
}

// A window that keeps what every key typed into it translates to.
class TTypingWindow : public QLabel {
public:
    std::vector<TKeyPress> Presses;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        Presses.push_back(TranslateKey(*event));
        std::u16string typed;
        for (const TKeyPress& p : Presses) typed += p.Chars;
        setText(QString::fromStdU16String(typed));
    }
};

TEST_F(XcbServicesTest, PolishLettersTypedOnAPolishLayoutArriveAsCharacters)
{
    RunProgram("setxkbmap", {"pl"});
    TTypingWindow window;
    window.setWindowTitle("Pisanie");
    window.setFocusPolicy(Qt::StrongFocus);
    window.resize(400, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    RunProgram("xdotool", {"type", "--delay", "30", QString::fromStdU16String(kSentence)});
    std::u16string typed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            typed.clear();
            for (const TKeyPress& p : window.Presses) typed += p.Chars;
            return typed.size() >= kSentence.size();
        },
        10000))
        << Utf16ToUtf8(typed);
    EXPECT_EQ(typed, kSentence);
    for (const TKeyPress& p : window.Presses)
        EXPECT_NE(p.Shift & (ssCtrl | ssAlt), ssCtrl | ssAlt) << Utf16ToUtf8(p.Chars) << " came as Ctrl+Alt";
}

}  // namespace
}  // namespace ov
