// Tests of the rules for files that a document names: which references the engine opens, the
// load options that allow it, the size limits, and the request handlers that come first.
#include "engine/formats/linked_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/formats/document_io.h"
#include "engine/formats/plain_text.h"
#include "engine/model/data_collection.h"
#include "tests/platform/core/temp_folder.h"

namespace ov {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteWholeFile;

// doc/ holds the document's files; secret.txt lies beside doc/, out of the document's reach.
class LinkedFilesTest : public ::testing::Test {
protected:
    LinkedFilesTest()
    {
        fs::create_directories(Doc() / "css");
        fs::create_directories(Doc() / "dir");
        WriteWholeFile(tmp_ / "secret.txt", "secret");
        WriteWholeFile(Doc() / "a.css", "p{}");
        WriteWholeFile(Doc() / "a b.css", "spaced");
        WriteWholeFile(Doc() / "css/b.css", "b{}");
        WriteWholeFile(Doc() / "big.css", std::string(size_t(kMaxLinkedTextBytes) + 1, 'x'));
        fs::create_symlink(tmp_.Path() / "secret.txt", Doc() / "out.css");
        fs::create_symlink(Doc() / "a.css", Doc() / "in.css");
        fs::create_symlink(tmp_.Path(), Doc() / "up");
        ::mkfifo((Doc() / "pipe.css").c_str(), 0600);
        reader_.LoadPath = Doc().string();
        reader_.SetOptions("ANSI-localfiles");
    }
    fs::path Doc() const { return tmp_.Path() / "doc"; }
    std::string Read(const std::string& reference, TWPLinkedFileKind kind = wplfText)
    {
        std::string bytes = "stale";
        const bool ok = ReadLinkedFile(&reader_, reference, kind, bytes);
        EXPECT_EQ(ok, !bytes.empty()) << reference;
        return ok ? bytes : "-";
    }

    TempFolder tmp_ {"linked"};
    TWPRTFDataCollection doc_;
    TWPTextReader reader_ {&doc_, doc_.Props()};
};

TEST_F(LinkedFilesTest, OnlyFilesInsideTheDocumentsFolderAreRead)
{
    const std::string docUrl = "file://" + Doc().string();
    struct Case {
        std::string reference;
        std::string expected;  // "-": not read
    };
    const Case cases[] = {
        {"a.css", "p{}"},
        {"./a.css", "p{}"},
        {"css/b.css", "b{}"},
        {"css\\b.css", "b{}"},
        {"css/../a.css", "p{}"},
        {"a%20b.css", "spaced"},
        {"a.css?v=2#top", "p{}"},
        {"in.css", "p{}"},  // a link that stays inside
        {docUrl + "/a.css", "p{}"},
        {"file://localhost" + Doc().string() + "/a.css", "p{}"},
        {"FILE:" + Doc().string() + "/css/b.css", "b{}"},
        // Hostile or foreign references.
        {"/etc/passwd", "-"},
        {"file:///etc/passwd", "-"},
        {"file:////etc/passwd", "-"},
        {"file://evil.example/etc/passwd", "-"},
        {"../secret.txt", "-"},
        {"css/../../secret.txt", "-"},
        {"%2e%2e/secret.txt", "-"},
        {docUrl + "/../secret.txt", "-"},
        {(tmp_.Path() / "secret.txt").string(), "-"},
        {"out.css", "-"},  // a link leaving the folder
        {"up/secret.txt", "-"},
        {"http://example.invalid/a.css", "-"},
        {"data:text/css,p{}", "-"},
        {"c:\\a.css", "-"},
        {"a.css%00.png", "-"},
        {"missing.css", "-"},
        {"dir", "-"},
        {"pipe.css", "-"},  // no regular file: must not block
        {"big.css", "-"},
        {"", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.reference), c.expected) << c.reference;
}

TEST_F(LinkedFilesTest, AReadErrorIsNoEndOfFile)
{
    const std::filesystem::path file = Doc() / "data.txt";
    WriteWholeFile(file, "0123456789");
    std::string bytes;
    // The whole file, and a file that ends before the size taken.
    for (const size_t size : {size_t(10), size_t(20)}) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(ReadOpenFile(fd, size, bytes));
        EXPECT_EQ(bytes, "0123456789");
        ::close(fd);
    }
    // A descriptor that cannot be read fails the read: it is no empty file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(ReadOpenFile(fd, 10, bytes));
    EXPECT_TRUE(bytes.empty());
    ::close(fd);
}

TEST_F(LinkedFilesTest, PicturesMayBeLargerThanTexts)
{
    EXPECT_EQ(Read("big.css", wplfPicture).size(), size_t(kMaxLinkedTextBytes) + 1);
    EXPECT_EQ(MaxLinkedFileBytes(wplfPicture), int64_t(64) << 20);
}

TEST_F(LinkedFilesTest, OnlyLoadsFromAFileWithTheOptionReadFiles)
{
    EXPECT_EQ(Read("a.css"), "p{}");
    struct Case {
        std::string options;
        std::string loadPath;
    };
    const Case cases[] = {
        {"ANSI", Doc().string()},  // not asked for
        {"ANSI-localfiles-clipboardoperation", Doc().string()},  // a paste
        {"ANSI-localfiles", ""},  // a load without a file
        {"ANSI-localfilesx", Doc().string()},
    };
    for (const Case& c : cases) {
        TWPTextReader reader(&doc_, doc_.Props());
        reader.SetOptions(c.options);
        reader.LoadPath = c.loadPath;
        std::string bytes;
        EXPECT_FALSE(ReadLinkedFile(&reader, "a.css", wplfText, bytes)) << c.options;
        EXPECT_TRUE(bytes.empty());
    }
    std::string bytes;
    EXPECT_FALSE(ReadLinkedFile(nullptr, "a.css", wplfText, bytes));
}

TEST_F(LinkedFilesTest, TheDocumentsHandlersComeFirstThenTheFiltersRules)
{
    TWPFormatFilters filters;
    SetFormatFilters(&filters);
    std::string loaded;
    EXPECT_TRUE(doc_.LoadLinkedText(&reader_, reader_.LoadPath, loaded, "css/b.css"));
    EXPECT_EQ(loaded, "b{}");
    EXPECT_FALSE(doc_.LoadLinkedText(&reader_, reader_.LoadPath, loaded, "../secret.txt"));
    EXPECT_FALSE(doc_.LoadLinkedText(nullptr, reader_.LoadPath, loaded, "a.css"));
    EXPECT_TRUE(loaded.empty());
    // A handler may supply what the engine itself would not read.
    doc_.OnRequestString[1] = [](TWPCustomTextReader*, const std::string&, const std::string& url, std::string& text,
                                 bool& ok) {
        text = "from handler " + url;
        ok = url == "/etc/passwd";
    };
    EXPECT_TRUE(doc_.LoadLinkedText(&reader_, reader_.LoadPath, loaded, "/etc/passwd"));
    EXPECT_EQ(loaded, "from handler /etc/passwd");
    EXPECT_TRUE(doc_.LoadLinkedText(&reader_, reader_.LoadPath, loaded, "a.css"));
    EXPECT_EQ(loaded, "p{}");
    SetFormatFilters(nullptr);
}

}  // namespace
}  // namespace ov
