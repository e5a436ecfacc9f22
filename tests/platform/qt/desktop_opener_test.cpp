// Tests of the desktop opener: what reaches the desktop's URL handlers, and the fake.
#include "platform/qt/desktop_opener.h"

#include "tests/platform/qt/qt_test_support.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace ov {
namespace {

// Stands in for the desktop's programs: QDesktopServices hands it every address of the
// schemes it is registered for.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Holds the addresses in order of arrival. The tests clear it before a call, so a size of one
    // afterwards means that this call handed over exactly one address.
    std::vector<QUrl> urls;
public slots:
    // Qt finds this slot at run time by the name given to setUrlHandler as a string, so a rename
    // here must be repeated in SetUp; the compiler won't notice.
    void Open(const QUrl& url) { urls.push_back(url); }
};

class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
    }
    void TearDown() override
    {
        // The handlers are process-wide and point at this fixture's catcher, which dies with the
        // test, so they have to be gone before then.
        for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
    }
    static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file"};
    UrlCatcher catcher;
};

TEST_F(DesktopOpenerTest, AddressesReachTheDesktopAsTheyStand)
{
    struct Case {
        std::string url;
        QString expected;  // the address the handler gets, fully encoded
    };
    const Case cases[] = {
        {"https://talvo.pl/o programie?q=zażółć#góra", "https://talvo.pl/o%20programie?q=za%C5%BC%C3%B3%C5%82%C4%87#g%C3%B3ra"},
        {"http://pandoc.org", "http://pandoc.org"},
        {"  mailto:biuro@talvo.pl  ", "mailto:biuro@talvo.pl"},
        {"www.talvo.pl", "http://www.talvo.pl"},
    };
    TDesktopOpener opener;
    for (const Case& c : cases) {
        catcher.urls.clear();
        EXPECT_TRUE(opener.OpenUrl(c.url)) << c.url;
        ASSERT_EQ(catcher.urls.size(), 1u) << c.url;
        EXPECT_EQ(QString::fromUtf8(catcher.urls[0].toEncoded()), c.expected) << c.url;
    }
    catcher.urls.clear();
    EXPECT_FALSE(opener.OpenUrl(""));
    EXPECT_FALSE(opener.OpenUrl("   "));
    EXPECT_TRUE(catcher.urls.empty());
}

TEST_F(DesktopOpenerTest, FilesGoAsLocalFileAddresses)
{
    // Characters that mean something in an address must stay part of the name: parsed as an
    // address, "plik #1 100%.rtf" would end at the "#".
    const std::string paths[] = {"/tmp/plik.rtf", "/tmp/z odstępem/plik #1 100%.rtf", "/tmp/-zaczyna.rtf"};
    TDesktopOpener opener;
    for (const std::string& path : paths) {
        catcher.urls.clear();
        EXPECT_TRUE(opener.OpenFile(path)) << path;
        ASSERT_EQ(catcher.urls.size(), 1u) << path;
        EXPECT_TRUE(catcher.urls[0].isLocalFile()) << path;
        EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), path);
    }
    catcher.urls.clear();
    EXPECT_FALSE(opener.OpenFile(""));
    EXPECT_TRUE(catcher.urls.empty());
}

TEST_F(DesktopOpenerTest, TheOpenerInUseCanBeAFakeThatRecords)
{
    TFakeDesktopOpener fake;
    SetDesktopOpener(&fake);
    EXPECT_TRUE(DesktopOpener().OpenUrl("https://talvo.pl"));
    fake.Result = false;
    EXPECT_FALSE(DesktopOpener().OpenFile("/tmp/a.rtf"));
    EXPECT_EQ(fake.Opened, (std::vector<std::string> {"url:https://talvo.pl", "file:/tmp/a.rtf"}));
    EXPECT_TRUE(catcher.urls.empty());
    // Null brings back the opener that reaches the catcher. It must happen before the test ends,
    // since the fake is a local object.
    SetDesktopOpener(nullptr);
    EXPECT_TRUE(DesktopOpener().OpenUrl("https://talvo.pl"));
    EXPECT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(fake.Opened.size(), 2u);
}

}  // namespace
}  // namespace ov

#include "desktop_opener_test.moc"
