// Tests of TIniFile.
#include "platform/core/ini_file.h"

#include "platform/core/exception.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace ov {
namespace {

using Strings = std::vector<std::string>;
using test::ReadWholeFile;
using test::TempFolder;
using test::WriteWholeFile;

// Holds all nine Polish letters with diacritics, so one round trip covers each of them.
const std::string kPolishValue = "Zażółć gęślą jaźń";

// Neither opening nor reading creates the file; the given default comes back for a missing key.
TEST(IniFile, MissingFileIsEmpty)
{
    TempFolder folder;
    TIniFile ini(folder.File("none.ini"));
    EXPECT_EQ(ini.ReadString("A", "b", "default"), "default");
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_FALSE(std::filesystem::exists(ini.FileName()));
}

TEST(IniFile, RoundTripWithPolishValues)
{
    TempFolder folder;
    const std::string path = folder.File("ustawienia.ini");
    {
        TIniFile ini(path);
        ini.WriteString("Główne", "Tytuł", kPolishValue);
        ini.WriteInteger("Główne", "Liczba", -42);
        ini.WriteBool("Opcje", "Włączone", true);
        ini.WriteString("Opcje", "Pusty", "");
    }
    // Sections and keys stand in the order of their first write, a true boolean is stored as 1,
    // and an empty value keeps its line.
    EXPECT_EQ(ReadWholeFile(path), "[Główne]\nTytuł=" + kPolishValue + "\nLiczba=-42\n[Opcje]\nWłączone=1\nPusty=\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Główne", "Tytuł", ""), kPolishValue);
    EXPECT_EQ(ini.ReadInteger("Główne", "Liczba", 0), -42);
    EXPECT_TRUE(ini.ReadBool("Opcje", "Włączone", false));
    EXPECT_TRUE(ini.ValueExists("Opcje", "Pusty"));
    // A key with an empty value is present, so the default "x" must not replace it.
    EXPECT_EQ(ini.ReadString("Opcje", "Pusty", "x"), "");
    EXPECT_EQ(ini.ReadSections(), (Strings {"Główne", "Opcje"}));
    EXPECT_EQ(ini.ReadSection("Główne"), (Strings {"Tytuł", "Liczba"}));
    EXPECT_EQ(ini.ReadSectionValues("Główne"), (Strings {"Tytuł=" + kPolishValue, "Liczba=-42"}));
}

TEST(IniFile, NamesAreCaseInsensitivePolishToo)
{
    TempFolder folder;
    TIniFile ini(folder.File("a.ini"));
    ini.WriteString("Źródła", "Żółw", "1");
    ini.WriteString("ŹRÓDŁA", "ŻÓŁW", "2");  // the same key
    // The second write changed the value but kept the spelling the key was first written with.
    EXPECT_EQ(ini.ReadSection("źródła"), (Strings {"Żółw"}));
    EXPECT_EQ(ini.ReadString("źródła", "żółw", ""), "2");
    EXPECT_TRUE(ini.SectionExists("ŹróDŁA"));
    // Only case is folded; a letter without its diacritic is a different letter.
    EXPECT_FALSE(ini.SectionExists("Zrodla"));
    ini.DeleteKey("źRÓDła", "żółW");
    EXPECT_FALSE(ini.ValueExists("Źródła", "Żółw"));
    ini.EraseSection("ŹRÓDŁA");
    EXPECT_FALSE(ini.SectionExists("Źródła"));
    // The object is still alive here, so each change reaches the file at once and not in the
    // destructor. Erasing the last section leaves an empty file, not a missing one.
    EXPECT_EQ(ReadWholeFile(ini.FileName()), "");
}

TEST(IniFile, ReadsCrLfKeepsCommentsAndOrder)
{
    TempFolder folder;
    const std::string path = folder.File("c.ini");
    // One input with a byte order mark, CRLF ends, spaces around the key and value, comments, a
    // line without an equals sign and a blank line.
    WriteWholeFile(path,
                   "\xEF\xBB\xBF; nagłówek\r\n[Sekcja]\r\n  klucz  =  wartość z odstępem  \r\n"
                   "; uwaga\r\nbez znaku\r\n\r\n[Druga]\r\nx=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("sekcja", "KLUCZ", ""), "wartość z odstępem");
    // The line without an equals sign is not listed as a key, though a rewrite keeps it.
    EXPECT_EQ(ini.ReadSection("Sekcja"), (Strings {"klucz"}));
    ini.WriteString("Sekcja", "nowy", "n");
    ini.WriteString("Trzecia", "y", "2");
    // A rewrite drops the byte order mark, ends lines with LF alone and trims around the equals
    // sign. The new key goes right after the last key of its section, ahead of the comment that
    // follows, and a new section goes to the end.
    EXPECT_EQ(ReadWholeFile(path),
              "; nagłówek\n[Sekcja]\nklucz=wartość z odstępem\nnowy=n\n; uwaga\nbez znaku\n\n"
              "[Druga]\nx=1\n[Trzecia]\ny=2\n");
}

struct IntegerCase {
    const char* text;
    int32_t expected;
};

TEST(IniFile, AnAddedSectionWithoutKeysSurvivesAReopen)
{
    TempFolder folder;
    const std::string path = folder.File("puste.ini");
    {
        TIniFile ini(path);
        ini.WriteString("Pierwsza", "a", "1");
        ini.AddSection("Pusta");
        ini.AddSection("pusta");  // already there: no second header
        ini.AddSection("Pierwsza");
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), (Strings {"Pierwsza", "Pusta"}));
    EXPECT_TRUE(ini.SectionExists("PUSTA"));
    EXPECT_TRUE(ini.ReadSection("Pusta").empty());
    EXPECT_EQ(ini.ReadString("Pierwsza", "a", ""), "1");
    // A bracket inside the name would end the header early when the file is read again, so the
    // name is refused.
    EXPECT_THROW(ini.AddSection("Zła]nazwa"), EWriteError);
}

TEST(IniFile, IntegersAndBooleans)
{
    // An expected 99 means the default came back. Hexadecimal texts fill a 32-bit pattern, so
    // $FFFFFFFF is -1, while $123456789 needs 33 bits and fails. Decimal texts must fit the signed
    // range: 2147483647 passes and 2147483648 does not. Trailing letters, a bare prefix and a
    // doubled sign fail too.
    const IntegerCase cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"0x1F", 31},
        {"$ff", 255},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 99},
        {"12abc", 99},
        {"", 99},
        {"0x", 99},
        {"$123456789", 99},
        {"abc", 99},
        {"--1", 99},
    };
    TempFolder folder;
    TIniFile ini(folder.File("n.ini"));
    for (const IntegerCase& c : cases) {
        ini.WriteString("N", "v", c.text);
        EXPECT_EQ(ini.ReadInteger("N", "v", 99), c.expected) << c.text;
    }
    ini.WriteString("N", "b", "2");
    EXPECT_TRUE(ini.ReadBool("N", "b", false));
    ini.WriteString("N", "b", "0");
    EXPECT_FALSE(ini.ReadBool("N", "b", true));
    // A word is not a number, so the result follows the default, whichever it is.
    ini.WriteString("N", "b", "tak");
    EXPECT_TRUE(ini.ReadBool("N", "b", true));
    EXPECT_FALSE(ini.ReadBool("N", "b", false));
    ini.WriteBool("N", "b", false);
    EXPECT_EQ(ini.ReadString("N", "b", ""), "0");
}

// A block is stored as two hexadecimal digits for each byte, followed by the low byte of their
// sum. The reader takes the value only if the digits are whole pairs and the sum agrees.
TEST(IniFile, BlocksReadBackAndDamagedOnesAreAbsent)
{
    TempFolder folder;
    TIniFile ini(folder.File("b.ini"));
    const std::vector<uint8_t> bytes = {0x01, 0xAB, 0xFF, 0x00, 0x7E};
    ini.WriteBlock("Blok", "dane", bytes);
    EXPECT_EQ(ini.ReadString("Blok", "dane", ""), "01ABFF007E29");  // checksum 0x229 mod 256
    EXPECT_EQ(ini.ReadBlock("Blok", "dane"), bytes);
    ini.WriteBlock("Blok", "pusty", {});
    // An empty block still has its checksum, so it reads back as an empty vector, unlike a missing
    // key or an empty value, which give nullopt.
    EXPECT_EQ(ini.ReadBlock("Blok", "pusty"), std::vector<uint8_t> {});
    EXPECT_EQ(ini.ReadBlock("Blok", "brak"), std::nullopt);
    // In turn: a wrong checksum, an odd digit count, a letter that is no digit, nothing at all,
    // half a byte, and a lost checksum. In the last, 7E is taken for the checksum, but 01+AB+FF+00
    // is 0x1AB, whose low byte is AB.
    for (const char* damaged : {"01ABFF007E28", "01ABFF007E2", "01ABFG007E29", "", "2", "01ABFF007E"}) {
        ini.WriteString("Blok", "zły", damaged);
        EXPECT_EQ(ini.ReadBlock("Blok", "zły"), std::nullopt) << damaged;
    }
}

TEST(IniFile, ValuesCannotInjectLinesAndBadNamesAreRefused)
{
    TempFolder folder;
    TIniFile ini(folder.File("i.ini"));
    ini.WriteString("A", "k", "x\n[B]\nk2=y");
    // A second object parses the file afresh, so the check is on what was stored, not on what the
    // first one holds in memory. Each line break became a space.
    TIniFile back(ini.FileName());
    EXPECT_EQ(back.ReadSections(), (Strings {"A"}));
    EXPECT_EQ(back.ReadString("A", "k", ""), "x [B] k2=y");
    // Each refused name would read back as something else: an equals sign splits the key early, a
    // bracket closes the header, and a leading semicolon turns the line into a comment.
    EXPECT_THROW(ini.WriteString("A", "k=v", "1"), EWriteError);
    EXPECT_THROW(ini.WriteString("A", "", "1"), EWriteError);
    EXPECT_THROW(ini.WriteString("A]", "k", "1"), EWriteError);
    EXPECT_THROW(ini.WriteString("A", ";k", "1"), EWriteError);
}

// The folder of the file is replaced by a plain file: the temporary file cannot be made.
TEST(IniFile, InterruptedWriteWhenFolderIsReplaced)
{
    TempFolder root;
    const std::string folder = root.File("conf");
    std::filesystem::create_directory(folder);
    TIniFile ini(folder + "/app.ini");
    ini.WriteString("S", "k", kPolishValue);
    const std::string before = ReadWholeFile(ini.FileName());

    std::filesystem::rename(folder, root.File("moved"));
    WriteWholeFile(folder, "not a folder");
    EXPECT_THROW(ini.WriteString("S", "k", "new"), EWriteError);
    EXPECT_THROW(ini.EraseSection("S"), EWriteError);
    EXPECT_EQ(ini.ReadString("S", "k", ""), kPolishValue);  // the store is unchanged
    EXPECT_TRUE(ini.SectionExists("S"));
    EXPECT_EQ(ReadWholeFile(root.File("moved/app.ini")), before);  // the old file is whole

    std::filesystem::remove(folder);
    std::filesystem::rename(root.File("moved"), folder);
    // The same object works again once the folder is back. The file then has the old value of k
    // and the new key, so the refused changes left no trace in later writes either.
    ini.WriteString("S", "other", "1");
    EXPECT_EQ(ReadWholeFile(ini.FileName()), "[S]\nk=" + kPolishValue + "\nother=1\n");
}

// The disk fills up while the new content is written (a file size limit stands in for it).
TEST(IniFile, InterruptedWriteWhenDiskIsFull)
{
    TempFolder folder;
    TIniFile ini(folder.File("full.ini"));
    ini.WriteString("S", "k", kPolishValue);
    const std::string before = ReadWholeFile(ini.FileName());

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write fails
    // with an error the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. The old
    // content fits in 64 bytes, the 1000-byte value does not.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is kept in a flag, so the limit and the signal handler are back in place before
    // the checks below run.
    bool threw = false;
    try {
        ini.WriteString("S", "big", std::string(1000, 'x'));
    } catch (const EWriteError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    // The failed key is gone from memory as well, so memory and file still agree.
    EXPECT_FALSE(ini.ValueExists("S", "big"));
    EXPECT_EQ(ReadWholeFile(ini.FileName()), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);  // no temporary left
}

}  // namespace
}  // namespace ov
