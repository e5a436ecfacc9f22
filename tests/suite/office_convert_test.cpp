// Tests of the conversion through the office suite, run against a fake "soffice" on PATH.
#include "suite/office_convert.h"

#include "platform/sys/lock_file.h"
#include "tests/suite/fake_soffice.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <typeindex>

namespace ov {
namespace {

namespace fs = std::filesystem;
using test::FakeSoffice;
using test::ReadWholeFile;
using test::ScopedEnv;
using Args = std::vector<std::string>;

// Drives ConvertViaOffice with a fake suite and checks three things: the arguments the fake was
// given, the target file, and what is left in the temporary folder. The fixture points the profile
// and temporary folders into a folder of its own through the environment, so that environment must
// be set before the conversion runs. The fake is told first what to write or how to fail; its
// record of calls is read afterwards.
const char kRtf[] = "Rich Text Format";

// A profile folder and a temporary folder of the test's own, with names that need escaping.
class OfficeConvertTest : public ::testing::Test {
protected:
    OfficeConvertTest()
        : root_("office"), config_(root_.Path() / "konfig z #1 100% ą"), temp_(root_.Path() / "tmp"),
          configEnv_("XDG_CONFIG_HOME", config_.c_str()), tempEnv_("TMPDIR", temp_.c_str()),
          fake_(root_.Path() / "fake"), documents_(root_.Path() / "dokumenty")
    {
        fs::create_directories(config_);
        fs::create_directories(temp_);
        fs::create_directories(documents_);
    }

    std::string Document(const std::string& name)
    {
        const fs::path path = documents_ / name;
        std::ofstream(path) << "source text";
        return path.string();
    }
    // Call this only after the conversion it describes: the output folder is taken from the last
    // recorded call, so that one argument is not checked here but by its place in the temporary
    // folder.
    Args ExpectedArgs(const std::string& ext, const std::string& filter, const std::string& source) const
    {
        return {"-env:UserInstallation=" + FileUrl(OfficeProfileFolder()), "--headless", "--norestore",
                "--convert-to", ext + ":" + filter, "--outdir", OutFolderOfLastCall(), source};
    }
    // The output folder the last call was given, which must lie in the temporary folder.
    std::string OutFolderOfLastCall() const
    {
        const auto calls = fake_.Calls();
        // The plain call has eight arguments, counted from 0: "--outdir" is number 5, its folder 6
        // and the source 7. An input filter goes in after the folder, so 6 still holds. A shorter
        // call gives an empty string, which makes the comparison fail instead of reading past the
        // end.
        return calls.empty() || calls.back().size() < 8 ? std::string() : calls.back()[6];
    }
    // Holds after a conversion only if its output folder was removed, whether it succeeded or
    // failed.
    bool TempFolderIsEmpty() const { return fs::is_empty(temp_); }

    // Members are built in this order: the paths below derive from root_, and the environment
    // variables take their values from config_ and temp_.
    test::TempFolder root_;
    fs::path config_, temp_;
    ScopedEnv configEnv_, tempEnv_;
    FakeSoffice fake_;
    fs::path documents_;
};

TEST_F(OfficeConvertTest, TheSuiteGetsAbsolutePathsAndAnEscapedProfileAsArguments)
{
    const fs::path current = fs::current_path();
    // The names are passed relative, so they resolve only while the documents folder is current;
    // the folder is set back at the end.
    fs::current_path(documents_);
    const std::string names[] = {"zwykły.doc", "z odstępem.doc", "nr #1.doc", "100%.odt", "ąęśćżź.docx", "-opcja.doc"};
    for (const std::string& name : names) {
        const std::string source = Document(name);
        // The output carries the name, so a result left from another round cannot pass for this
        // one.
        fake_.SetOutput("{\\rtf1 " + name + "}");
        const std::string target = (documents_ / ("wynik #1 100% ą " + name + ".rtf")).string();
        // The name as the user gave it, relative to the current folder: "-opcja.doc" would be an option.
        ConvertViaOffice(name, target, kRtf);
        const auto calls = fake_.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), ExpectedArgs("rtf", kRtf, source)) << name;
        // The output folder lies two levels below the temporary folder, hence the two steps up.
        EXPECT_EQ(fs::path(OutFolderOfLastCall()).parent_path().parent_path(), temp_) << name;
        EXPECT_EQ(ReadWholeFile(target), "{\\rtf1 " + name + "}") << name;
        EXPECT_TRUE(TempFolderIsEmpty()) << name;
    }
    fs::current_path(current);
}

TEST_F(OfficeConvertTest, TheProfileUrlIsPercentEncoded)
{
    // Letters, digits, "/" and "-._~" stay as they are; other bytes become "%" and two hex digits.
    // "ą" is two bytes in UTF-8, so it gives "%C4%85".
    EXPECT_EQ(FileUrl("/tmp/a b#%ą-._~/Z9"), "file:///tmp/a%20b%23%25%C4%85-._~/Z9");
    EXPECT_EQ(OfficeProfileFolder(), (config_ / "TALVO Software/OpenOfficeConverter").string());
    EXPECT_EQ(FileUrl(OfficeProfileFolder()),
              "file://" + FileUrl(config_.string()).substr(7) + "/TALVO%20Software/OpenOfficeConverter");
}

TEST_F(OfficeConvertTest, BothProgramsFilterNamesPass)
{
    struct Case {
        std::string filter, targetName, ext;
    };
    const Case cases[] = {
        {"Rich Text Format", "wynik.rtf", "rtf"},  // the word processor's foreign documents
        {"MS Excel 97", "skoroszyt.xls", "xls"},  // the spreadsheet's foreign workbooks
    };
    const std::string source = Document("arkusz.ods");
    // The extension before the colon comes from the target's name, not from the source:
    // "arkusz.ods" is asked for as "rtf" and then as "xls".
    for (const Case& c : cases) {
        fake_.SetOutput("wynik " + c.filter);
        const std::string target = (documents_ / c.targetName).string();
        ConvertViaOffice(source, target, c.filter);
        EXPECT_EQ(fake_.Calls().back(), ExpectedArgs(c.ext, c.filter, source)) << c.filter;
        EXPECT_EQ(ReadWholeFile(target), "wynik " + c.filter);
    }
}

// A named import filter goes last before the source: the suite then reads the source with it
// alone instead of falling back to reading unknown bytes as text.
TEST_F(OfficeConvertTest, AnInputFilterIsPassedBeforeTheSource)
{
    const std::string source = Document("uszkodzony.xls");
    const std::string target = (documents_ / "wynik.xls").string();
    ConvertViaOffice(source, target, "MS Excel 97", kOfficeConvertTimeLimitMs, "MS Excel 97");
    Args expected = ExpectedArgs("xls", "MS Excel 97", source);
    // end() - 1 is the place of the source, so the filter goes in just before it.
    expected.insert(expected.end() - 1, "--infilter=MS Excel 97");
    EXPECT_EQ(fake_.Calls().back(), expected);
}

TEST_F(OfficeConvertTest, TheProfileIsSeededOnceFromTheProgramFolder)
{
    const fs::path setup = fs::path(OfficeProfileFolder()) / "user/registry/data/org/openoffice/Setup.xcu";
    const std::string seed = ReadWholeFile(OV_PROGRAM_DATA "/OOSetup.ucx");
    // Makes sure the seed has real content; otherwise two empty strings could compare equal below.
    ASSERT_NE(seed.find("FirstStartWizardCompleted"), std::string::npos);
    EXPECT_FALSE(fs::exists(setup));
    const std::string source = Document("a.doc");
    ConvertViaOffice(source, (documents_ / "a.rtf").string(), kRtf);
    EXPECT_EQ(ReadWholeFile(setup.string()), seed);
    // The suite keeps its own settings there: a later conversion leaves them alone.
    std::ofstream(setup) << "changed by the suite";
    ConvertViaOffice(source, (documents_ / "b.rtf").string(), kRtf);
    EXPECT_EQ(ReadWholeFile(setup.string()), "changed by the suite");
    // Both conversions did reach the suite, so the kept settings are not the result of a skipped
    // call.
    EXPECT_EQ(fake_.Calls().size(), 2u);
}

TEST_F(OfficeConvertTest, EachFailureRaisesItsExceptionAndLeavesNothingBehind)
{
    // Each case sets up its failure in prepare, just before its conversion, so that one case's
    // state does not touch another's.
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::type_index expected;
        std::string message;  // a part of the message
        size_t calls;  // calls of the fake the conversion makes
    };
    // Held outside the cases because the state set by prepare must last through the conversion;
    // both are released at the end of each round.
    std::unique_ptr<TLockFile> otherConversion;
    std::unique_ptr<ScopedEnv> noSuite;
    const Case cases[] = {
        {"no suite", [&] { noSuite = std::make_unique<ScopedEnv>("PATH", (root_.Path() / "empty").c_str()); },
         typeid(EConvertOONoInstalled), "soffice", 0},
        {"unreadable source", [&] { fake_.SetMode(FakeSoffice::Mode::FailInput); },
         typeid(EConvertInputNotSupported), "source file could not be loaded", 1},
        {"refused target", [&] { fake_.SetMode(FakeSoffice::Mode::FailOutput); },
         typeid(EConvertOutputNotSupported), "impl_store failed", 1},
        {"time limit", [&] { fake_.SetMode(FakeSoffice::Mode::Sleep); }, typeid(EConvert), "did not finish", 1},
        {"profile in use",
         [&] {
             fs::create_directories(OfficeProfileFolder());
             otherConversion = std::make_unique<TLockFile>(OfficeProfileFolder() + "/conversion.lock");
             ASSERT_TRUE(otherConversion->TryAcquire());
         },
         typeid(EConvert), "Another conversion", 0},
    };
    const std::string source = Document("źródło.doc");
    const std::string target = (documents_ / "cel.rtf").string();
    // An existing target must survive each failure unchanged.
    std::ofstream(target) << "earlier result";
    for (const Case& c : cases) {
        const size_t callsBefore = fake_.Calls().size();
        c.prepare();
        try {
            // The limit of 700 ms keeps the sleeping case short.
            ConvertViaOffice(source, target, kRtf, 700);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EConvert& e) {
            // Compares the exact type thrown: a derived exception does not pass where plain
            // EConvert is expected.
            EXPECT_EQ(std::type_index(typeid(e)), c.expected) << c.name << ": " << e.Message();
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.name << ": " << e.Message();
        }
        EXPECT_EQ(fake_.Calls().size() - callsBefore, c.calls) << c.name;
        EXPECT_EQ(ReadWholeFile(target), "earlier result") << c.name;
        EXPECT_TRUE(TempFolderIsEmpty()) << c.name;
        noSuite.reset();
        otherConversion.reset();
        fake_.SetMode(FakeSoffice::Mode::Write);
    }
    // The suite that ran out of time was ended with the child it started.
    const std::vector<int> pids = fake_.SleepingPids();
    ASSERT_EQ(pids.size(), 2u);
    for (const int pid : pids) {
        bool gone = false;
        // Waits up to 300 times 10 ms, about 3 seconds, since a killed process may take a moment
        // to vanish.
        for (int i = 0; i < 300 && !gone; ++i) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text;
            // A process counts as gone when its stat entry cannot be read, or when its state after
            // the name in parentheses is Z: ended, but not yet collected by its parent.
            gone = !std::getline(stat, text) || text.find(") Z ") != std::string::npos;
            if (!gone) usleep(10000);
        }
        EXPECT_TRUE(gone) << pid;
    }
    // A missing source never reaches the suite.
    EXPECT_THROW(ConvertViaOffice((documents_ / "brak.doc").string(), target, kRtf), EConvertInputNotSupported);
    // Three of the cases above made one call each, and the missing source added none.
    EXPECT_EQ(fake_.Calls().size(), 3u);
}

}  // namespace
}  // namespace ov
