// The opening of files into a workbook window's grid: which road each kind of file takes, what
// the window is told, the messages and when the window must close.
#include "rubrikant/workbook_opening.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/fake_common_dialogs.h"
#include "rubrikant/dropped_objects.h"
#include "rubrikant/workbook_import.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/sys/scoped_env.h"
#include "tests/suite/fake_soffice.h"

namespace ov::rubrikant {
namespace {

std::string Data(const std::string& name)
{
    return std::string(OV_TEST_DATA) + "/" + name;
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_rubrikant";
    static char* argv[] = {name, nullptr};
    // The window tests of the same program may have made it already.
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
}

// Records what the opening tells it; can press Esc at the first progress, as a user would.
class TRecordingWindow : public TOpeningWindow {
public:
    void ShowStatus(const std::string& text) override
    {
        statuses.push_back(text);
        if (onStatus) onStatus();
    }
    void ShowProgress(const std::string& text) override
    {
        progress.push_back(text);
        // At the first progress of the copy, where Esc is watched.
        if (pressEscape && !escapePressed && text != kOpeningStatus) {
            escapePressed = true;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&widget, &press);
        }
    }
    void GridShown() override { ++shown; }
    QWidget* DialogParent() override { return &widget; }

    QWidget widget;
    std::function<void()> onStatus;  // called at every status text
    bool pressEscape = false;
    bool escapePressed = false;
    std::vector<std::string> statuses;
    std::vector<std::string> progress;
    int32_t shown = 0;
};

// One opening in a folder of its own: the temporary folder inside it, a fake office suite
// (or none) on PATH, scripted dialogs and desktop.
class Opening : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        window = std::make_unique<TRecordingWindow>();
        std::filesystem::create_directories(folder.Path() / "tmp");
        tmp = std::make_unique<ov::test::ScopedEnv>("TMPDIR", (folder.Path() / "tmp").string().c_str());
        suite.emplace(folder.Path() / "suite");
        SetDesktopOpener(&desktop);
    }
    void TearDown() override { SetDesktopOpener(nullptr); }

    // Takes the office suite away: nothing called soffice on PATH.
    void NoSuite()
    {
        suite.reset();
        std::filesystem::create_directories(folder.Path() / "empty");
        path = std::make_unique<ov::test::ScopedEnv>("PATH", (folder.Path() / "empty").string().c_str());
    }

    std::string Copy(const std::string& source, const std::string& name)
    {
        std::filesystem::copy_file(source, folder.Path() / name);
        return folder / name;
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        ov::test::WriteWholeFile(folder / name, bytes);
        return folder / name;
    }

    TOpeningResult Open(const std::string& fileName, int32_t windowCount = 1)
    {
        TDialogsOverride installed(*dialogs);
        TWorkbookOpening opening(*grid, *window);
        return opening.Open(fileName, windowCount);
    }

    // Temporary files of conversions left behind.
    int32_t TempFilesLeft() const
    {
        int32_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "tmp")) {
            (void)entry;
            ++count;
        }
        return count;
    }

    std::string Text(int32_t sheet, int32_t row, int32_t col)
    {
        grid->SetSheet(sheet);
        return ov::Utf16ToUtf8(grid->GetCellText(row, col));
    }

    // A new window with its grid and dialogs, for the next opening.
    void Fresh()
    {
        grid = std::make_unique<grid::TGridWorkbook>();
        window = std::make_unique<TRecordingWindow>();
        dialogs = std::make_unique<TFakeCommonDialogs>();
    }

    // A grid left ready for editing.
    void ExpectReady()
    {
        EXPECT_TRUE(grid->GetVisible());
        EXPECT_TRUE(grid->GetRepaint());
        EXPECT_TRUE(grid->GetAutoRecalc());
        EXPECT_FALSE(grid->GetModified());
        EXPECT_EQ(grid->GetMousePointer(), 0);
        EXPECT_GE(window->shown, 1);
        ASSERT_FALSE(window->statuses.empty());
        EXPECT_EQ(window->statuses.front(), kOpeningStatus);
        EXPECT_EQ(window->statuses.back(), "");
    }

    ov::test::TempFolder folder {"rubrikant_opening"};
    std::unique_ptr<ov::test::ScopedEnv> tmp;
    std::unique_ptr<ov::test::ScopedEnv> path;
    std::optional<ov::test::FakeSoffice> suite;
    TFakeDesktopOpener desktop;
    std::unique_ptr<TFakeCommonDialogs> dialogs = std::make_unique<TFakeCommonDialogs>();
    std::unique_ptr<TRecordingWindow> window;  // after the application
    std::unique_ptr<grid::TGridWorkbook> grid = std::make_unique<grid::TGridWorkbook>();
};

TEST_F(Opening, OwnFormatAndTextAreReadByTheGridItself)
{
    struct TCase {
        const char* Name;
        int16_t Type;
    };
    for (const TCase& c : {TCase {"a.vts", grid::kFileVts}, TCase {"b.txt", grid::kFileText}}) {
        grid::TGridWorkbook source;
        source.SetCellText(1, 1, u"Zażółć");
        source.SetCellText(2, 2, u"gęś");
        const std::string file = folder / c.Name;
        source.SaveFile(file, c.Type);

        Fresh();
        const TOpeningResult result = Open(file);
        EXPECT_FALSE(result.Close) << c.Name;
        EXPECT_EQ(result.FileType, c.Type) << c.Name;
        EXPECT_EQ(result.FileName, file);
        EXPECT_EQ(result.Caption, c.Name);
        EXPECT_EQ(result.RecentFile, file);
        EXPECT_FALSE(result.SaveAsksName);
        EXPECT_EQ(Text(1, 1, 1), "Zażółć");
        EXPECT_EQ(Text(1, 2, 2), "gęś");
        ExpectReady();
    }
    EXPECT_TRUE(suite->Calls().empty());
    EXPECT_TRUE(dialogs->Questions().empty());
}

// Texts as other programs write them open in the grid, in columns; the window saves one under
// its name only where the save writes the file as it was read: a ".csv", a text in Windows-1250
// or UTF-16 (a Windows "Unicode text"), one with a number the sheet shows otherwise and one
// larger than a sheet ask for a name; numbers kept as written (an account number, a code with
// its leading zeros) do not. What a text larger than a sheet left out is said.
TEST_F(Opening, TextsOfOtherProgramsOpenInColumnsAndSaveAsksForTheirName)
{
    std::string tall;
    for (int32_t row = 0; row < grid::kMaxRows; ++row) tall += "wiersz\t1\n";
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* B2;
        bool SaveAsksName;
        std::string Said;  // the warning's text, none when empty
    } cases[] = {
        {"wyciag.csv", ov::test::ReadWholeFile(Data("grid/wyciag.csv")), "Czynsz; grudzień", true, ""},
        {"wyciag.txt", ov::test::ReadWholeFile(Data("grid/wyciag-1250.txt")), "Czynsz; grudzień", true, ""},
        {"utf8.txt", "a\tb\nc\tZażółć\n", "Zażółć", false, ""},
        {"unicode.txt", ov::test::ReadWholeFile(Data("grid/wyciag-utf16.txt")), "Czynsz; grudzień", true, ""},
        {"konta.txt", "Konto\tKod\n61109010140000071219812874\t00123\n", "00123", false, ""},
        {"plus.txt", "a\tb\nc\t+5\n", "5", true, ""},
        {"wysoki.txt", "a\tb\nc\td\n" + tall, "d", true,
         "Plik \"wysoki.txt\" nie mieści się w całości w arkuszu: otwarto to, co się zmieściło. Pominięto 2 wiersze "
         "poniżej wiersza 65 536."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        const std::string file = Write(c.Name, c.Bytes);
        if (!c.Said.empty()) dialogs->AnswerMessage(TMsgResult::Ok);
        const TOpeningResult result = Open(file);
        EXPECT_FALSE(result.Close);
        EXPECT_EQ(result.FileType, grid::kFileText);
        EXPECT_EQ(result.FileName, file);
        EXPECT_EQ(result.SaveAsksName, c.SaveAsksName);
        EXPECT_EQ(Text(1, 2, 2), c.B2);
        ExpectReady();
        ASSERT_EQ(dialogs->Questions().size(), c.Said.empty() ? 0u : 1u);
        if (!c.Said.empty()) {
            EXPECT_EQ(dialogs->Questions()[0].Text, c.Said);
            EXPECT_EQ(dialogs->Questions()[0].Caption, kTextLeftOutCaption);
            EXPECT_EQ(dialogs->Questions()[0].Icon, TMsgIcon::Warning);
        }
    }
    EXPECT_TRUE(suite->Calls().empty());
}

TEST_F(Opening, XlsIsImportedWithoutTheSuite)
{
    const std::string file = Copy(Data("xls/number_format.xls"), "liczby.xls");
    bool modifiedCalled = false;
    grid->OnModified = [&] { modifiedCalled = true; };
    dialogs->AnswerMessage(TMsgResult::Ok);
    const TOpeningResult result = Open(file);
    EXPECT_FALSE(result.Close);
    EXPECT_EQ(result.FileType, grid::kFileExcel5);
    EXPECT_EQ(result.FileName, file);
    EXPECT_EQ(result.Caption, "liczby.xls");
    EXPECT_FALSE(result.SaveAsksName);
    EXPECT_FALSE(Text(1, 1, 1).empty());
    ExpectReady();
    EXPECT_TRUE(suite->Calls().empty());
    // The one word of the opening: the file's macros are not kept.
    ASSERT_EQ(dialogs->Questions().size(), 1u);
    EXPECT_EQ(dialogs->Questions()[0].Caption, kDroppedObjectsCaption);
    EXPECT_EQ(result.DroppedObjects, "makra VBA");
    // The import's writing is no edit, and the handler is back for the user's.
    EXPECT_FALSE(modifiedCalled);
    ASSERT_TRUE(grid->OnModified);
    grid->SetCellText(1, 1, u"x");
    EXPECT_TRUE(modifiedCalled);
}

// A workbook saved in manual calculation opens in it, in either of the grid's workbook formats:
// what is typed waits for F9, as before the save.
TEST_F(Opening, AWorkbookSavedInManualCalculationOpensInIt)
{
    for (const auto& [name, type] : {std::pair {"reczne.xls", grid::kFileExcel5}, std::pair {"reczne.vts", grid::kFileVts}}) {
        SCOPED_TRACE(name);
        grid::TGridWorkbook source;
        source.SetCellNumber(1, 1, 2);
        source.SetCellFormula(1, 2, u"=1/A1");
        source.SetAutoRecalc(false);
        source.SetCellNumber(1, 1, 8);
        const std::string file = folder / name;
        source.SaveFile(file, type);

        Fresh();
        const TOpeningResult result = Open(file);
        EXPECT_FALSE(result.Close);
        EXPECT_FALSE(grid->GetAutoRecalc());
        EXPECT_TRUE(grid->GetVisible());
        EXPECT_FALSE(grid->GetModified());
        EXPECT_EQ(Text(1, 1, 2), "0,125");
        grid->SetCellNumber(1, 1, 4);
        EXPECT_TRUE(grid->GetModified());
        EXPECT_EQ(Text(1, 1, 2), "0,125");
        grid->Recalc();
        EXPECT_EQ(Text(1, 1, 2), "0,25");
        EXPECT_TRUE(dialogs->Questions().empty());
    }
}

// Files the import component cannot take go through the suite as version 8, under a name that
// makes Save ask for another; the temporary file is gone.
TEST_F(Opening, OtherFormatsAreConvertedThroughTheSuite)
{
    struct TCase {
        const char* Source;  // none: the text below
        const char* Name;
        const char* Converted;  // what the suite hands back
        const char* A1;  // what the grid then holds
        const char* Dropped;  // what the opening names of what the grid does not keep
    };
    const TCase cases[] = {
        {"rubrikant/book.ods", "arkusz.ods", "rubrikant/book-ods-biff8.xls", "Nazwa", "2 obszary scalonych komórek"},
        // Version 5: the reader reads it, the import component does not.
        {"rubrikant/small-biff5.xls", "stary.xls", "rubrikant/small-biff5-biff8.xls", "Stary format", ""},
        // Text the grid reads, saying in A1 that it could not read the file.
        {nullptr, "napis.txt", "rubrikant/small-biff5-biff8.xls", "Stary format", ""},
    };
    for (const TCase& c : cases) {
        const std::string file = c.Source ? Copy(Data(c.Source), c.Name) : Write(c.Name, "UNSUPPORTED sheet TYPE!");
        suite->SetOutput(ov::test::ReadWholeFile(Data(c.Converted)));
        Fresh();
        const bool dropped = *c.Dropped != 0;
        if (dropped) dialogs->AnswerMessage(TMsgResult::Ok);
        const size_t callsBefore = suite->Calls().size();
        const TOpeningResult result = Open(file);
        EXPECT_FALSE(result.Close) << c.Name;
        EXPECT_EQ(suite->Calls().size(), callsBefore + 1) << c.Name;
        const std::string stem = std::filesystem::path(c.Name).stem().string();
        EXPECT_EQ(result.FileName, folder / (stem + ".converted"));
        EXPECT_EQ(result.Caption, c.Name);
        EXPECT_TRUE(result.SaveAsksName);
        EXPECT_EQ(result.RecentFile, file);
        EXPECT_EQ(result.FileType, grid::kFileExcel5);
        EXPECT_EQ(Text(1, 1, 1), c.A1) << c.Name;
        ExpectReady();
        EXPECT_EQ(TempFilesLeft(), 0) << c.Name;
        // Named at the opening; the file that held it is the user's, not the converted one.
        EXPECT_EQ(result.DroppedObjects, c.Dropped);
        EXPECT_EQ(result.DroppedObjectsFile, dropped ? file : "");
        ASSERT_EQ(dialogs->Questions().size(), dropped ? 1u : 0u) << c.Name;
        if (dropped) { EXPECT_EQ(dialogs->Questions()[0].Caption, kDroppedObjectsCaption); }
    }
}

TEST_F(Opening, WithoutTheSuiteTheUserIsSentForConverters)
{
    struct TCase {
        TMsgResult Answer;
        bool Browser;
        int32_t Questions;
    };
    NoSuite();
    for (const TCase& c : {TCase {TMsgResult::No, true, 1}, TCase {TMsgResult::Yes, true, 1},
                           TCase {TMsgResult::Yes, false, 2}}) {
        Fresh();
        desktop.Opened.clear();
        desktop.Result = c.Browser;
        dialogs->AnswerMessage(c.Answer);
        if (c.Questions == 2) dialogs->AnswerMessage(TMsgResult::Ok);
        const std::string name = "a" + std::to_string(int(c.Answer)) + std::to_string(c.Browser) + ".ods";
        const TOpeningResult result = Open(Copy(Data("rubrikant/book.ods"), name));
        EXPECT_TRUE(result.Close);
        ASSERT_EQ(dialogs->Questions().size(), size_t(c.Questions));
        EXPECT_EQ(dialogs->Questions()[0].Text, kNoConvertersMessage);
        EXPECT_EQ(dialogs->Questions()[0].Caption, kNoConvertersCaption);
        EXPECT_EQ(dialogs->Questions()[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(dialogs->Questions()[0].Buttons, TMsgButtons::YesNo);
        if (c.Answer == TMsgResult::Yes)
            EXPECT_EQ(desktop.Opened, std::vector<std::string> {std::string("url:") + kConverterPackUrl});
        else
            EXPECT_TRUE(desktop.Opened.empty());
        if (c.Questions == 2) {
            EXPECT_EQ(dialogs->Questions()[1].Text, kNoBrowserMessage);
            EXPECT_EQ(dialogs->Questions()[1].Caption, kNoBrowserCaption);
        }
        EXPECT_EQ(TempFilesLeft(), 0);
        EXPECT_EQ(window->statuses.back(), "");
    }
}

// A damaged workbook, or a file that is none, ends in a message naming the file and, in Polish,
// what each reader that tried it made of it; the readers' own technical texts wait in the
// message's details. The window closes: nothing half-read or empty is left to look like the file,
// or to be saved over it.
TEST_F(Opening, DamagedWorkbooksCloseTheWindowWithAMessage)
{
    using Mode = ov::test::FakeSoffice::Mode;
    struct TCase {
        const char* Name;
        std::string Bytes;
        Mode Suite;
        const char* Output;  // what the suite hands back
        const char* Caption;
        const char* Headline;  // its "%s" the file's name
        std::vector<std::string> Lines;  // the Polish line of each reader that tried, in order
        std::vector<std::string> Details;  // beginnings of the technical lines of the details
        bool SuiteCalled;
    };
    const std::string xls = ov::test::ReadWholeFile(Data("xls/number_format.xls"));
    // 60 bytes of the workbook stream from its first record on, each turned over.
    std::string changed = xls;
    const size_t bof = changed.find(std::string("\x09\x08\x10\x00\x00\x06\x05\x00", 8));
    ASSERT_NE(bof, std::string::npos);
    for (size_t i = bof; i < bof + 60; ++i) changed[i] = char(changed[i] ^ 0x5A);
    const std::string png = ov::test::ReadWholeFile(Data("grid/picture.png"));
    const std::string xlsReader = std::string(kXlsReaderName) + ": ";
    const std::string suiteSaid = std::string(kSuiteName) + ": ";
    const std::string xlsLine = xlsReader + kXlsReaderVerdict;
    const std::string suiteLine = suiteSaid + kSuiteVerdict;
    const TCase cases[] = {
        // The suite's own warning about itself is left out.
        {"obciety.xls", xls.substr(0, xls.size() / 2), Mode::FailInput, nullptr, kDamagedCaption, kDamagedMessage,
         {xlsLine, suiteLine}, {xlsReader, suiteSaid + "Error: source file could not be loaded"}, true},
        // The suite makes an empty workbook of it: no workbook at all.
        {"zmieniony.xls", changed, Mode::Write, "rubrikant/suite-empty-biff8.xls", kDamagedCaption, kDamagedMessage,
         {xlsLine, suiteSaid + kSuiteGaveNoCells}, {xlsReader}, true},
        {"pusty.xls", "", Mode::Write, "rubrikant/book-ods-biff8.xls", kDamagedCaption, kEmptyFileMessage, {}, {}, false},
        {"obrazek.xls", png, Mode::FailInput, nullptr, kDamagedCaption, kDamagedMessage,
         {xlsLine, suiteLine}, {xlsReader, suiteSaid + "Error: source file could not be loaded"}, true},
        {"arkusz.ods", png, Mode::Write, "grid/picture.png", kDamagedCaption, kDamagedMessage,
         {xlsLine, std::string(kConvertedReaderName) + ": " + kConvertedReaderVerdict},
         {xlsReader, std::string(kConvertedReaderName) + ": "}, true},
        // The suite's result is one the import component refuses.
        {"stary.xls", xls.substr(0, xls.size() / 3), Mode::Write, "xls/biff5_merge_cells.xls", kImportFailedCaption,
         kImportFailedMessage, {xlsLine, std::string(kImportReaderName) + ": " + kImportReaderVerdict},
         {xlsReader, std::string(kImportReaderName) + ": "}, true},
        // A text (its first 4 KB say so) that the text reader refuses: its reason, and no other
        // reader's.
        {"zero.txt", std::string(5000, 'a') + "\nb\tc\n" + std::string(1, '\0'), Mode::FailInput, nullptr,
         kDamagedCaption, kDamagedMessage,
         {std::string(kTextReaderName) + ": Plik nie jest tekstem: wiersz 3 zawiera bajt zerowy."}, {}, false},
    };
    for (const TCase& c : cases) {
        suite->SetMode(c.Suite);
        if (c.Output) suite->SetOutput(ov::test::ReadWholeFile(Data(c.Output)));
        Fresh();
        dialogs->AnswerMessage(TMsgResult::Ok);
        const std::string file = Write(c.Name, c.Bytes);
        const size_t callsBefore = suite->Calls().size();
        const TOpeningResult result = Open(file);
        EXPECT_TRUE(result.Close) << c.Name;
        EXPECT_EQ(result.RecentFile, file);
        ASSERT_EQ(dialogs->Questions().size(), 1u) << c.Name;
        const auto& message = dialogs->Questions()[0];
        EXPECT_EQ(message.Caption, c.Caption) << c.Name;
        EXPECT_EQ(message.Icon, TMsgIcon::Error);
        EXPECT_EQ(message.Buttons, TMsgButtons::Ok);
        std::string headline = c.Headline;
        if (const size_t at = headline.find("%s"); at != std::string::npos) headline.replace(at, 2, c.Name);
        std::vector<std::string> lines;
        for (size_t start = 0, end; start <= message.Text.size(); start = end + 2) {
            end = message.Text.find("\r\n", start);
            if (end == std::string::npos) end = message.Text.size();
            lines.push_back(message.Text.substr(start, end - start));
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], headline) << c.Name;
        // The headline, an empty line, a Polish line per reader, and nothing else: no reader's
        // own words.
        ASSERT_EQ(lines.size(), c.Lines.empty() ? 1 : c.Lines.size() + 2) << c.Name << ": " << message.Text;
        for (size_t i = 0; i < c.Lines.size(); ++i) EXPECT_EQ(lines[i + 2], c.Lines[i]) << c.Name;
        for (const char* english : {"Error", "file", "Compound", "record", "stream"})
            EXPECT_EQ(message.Text.find(english), std::string::npos) << c.Name << ": " << message.Text;
        // The details: each reader's technical text on a line of its own, after its name.
        std::vector<std::string> details;
        for (size_t start = 0, end; start < message.Details.size(); start = end + 2) {
            end = message.Details.find("\r\n", start);
            if (end == std::string::npos) end = message.Details.size();
            details.push_back(message.Details.substr(start, end - start));
        }
        ASSERT_EQ(details.size(), c.Details.size()) << c.Name << ": " << message.Details;
        for (size_t i = 0; i < c.Details.size(); ++i) {
            EXPECT_EQ(details[i].rfind(c.Details[i], 0), 0u) << c.Name << ": " << details[i];
            // Each reader says something of its own, and only here.
            EXPECT_GT(details[i].size(), details[i].find(": ") + 2) << c.Name;
            EXPECT_EQ(message.Text.find(details[i].substr(details[i].find(": ") + 2)), std::string::npos) << c.Name;
        }
        EXPECT_EQ(message.Details.find("javaldx"), std::string::npos) << c.Name;
        EXPECT_EQ(message.Text.find("javaldx"), std::string::npos) << c.Name;
        ASSERT_EQ(suite->Calls().size(), callsBefore + (c.SuiteCalled ? 1 : 0)) << c.Name;
        // An .xls goes to the suite as one: it must not read the bytes as text.
        if (c.SuiteCalled) {
            const bool asXls = std::string(c.Name).ends_with(".xls");
            const std::vector<std::string> args = suite->Calls().back();
            EXPECT_EQ(std::find(args.begin(), args.end(), "--infilter=MS Excel 97") != args.end(), asXls) << c.Name;
        }
        EXPECT_EQ(window->statuses.back(), "");
        // The window painted the progress from the start and never showed the grid.
        ASSERT_FALSE(window->progress.empty()) << c.Name;
        EXPECT_EQ(window->progress.front(), kOpeningStatus);
        EXPECT_EQ(window->shown, 0) << c.Name;
        EXPECT_EQ(TempFilesLeft(), 0) << c.Name;
    }
}

// A sound workbook with a sheet name the grid does not take closes the window with a message
// that says so, not that the file's format is unknown and wants converting.
TEST_F(Opening, ASheetNameTheGridRefusesIsNoFaultOfTheFormat)
{
    dialogs->AnswerMessage(TMsgResult::Ok);
    const TOpeningResult result = Open(Copy(Data("xls/sheet_name_long_lo.xls"), "koszty.xls"));
    EXPECT_TRUE(result.Close);
    ASSERT_EQ(dialogs->Questions().size(), 1u);
    const auto& message = dialogs->Questions()[0];
    EXPECT_EQ(message.Caption, kImportRefusedCaption);
    EXPECT_EQ(message.Icon, TMsgIcon::Error);
    EXPECT_EQ(message.Text.rfind("Nie można otworzyć pliku \"koszty.xls\".\nArkusz \"Zestawienie kosztów za pierwszy "
                                 "kwartał roku\" ma nazwę, której Rubrikant nie przyjmuje",
                                 0),
              0u)
        << message.Text;
    EXPECT_EQ(message.Text.find("Skonwertuj"), std::string::npos);
    EXPECT_EQ(window->shown, 0);
}

// An .xls the reader refuses but the suite can still read opens, after a warning that names
// the file and what the reader said; it is saved only under a new name.
TEST_F(Opening, ADamagedXlsTheSuiteRecoversOpensWithAWarning)
{
    const std::string xls = ov::test::ReadWholeFile(Data("xls/number_format.xls"));
    const std::string file = Write("naprawiony.xls", xls.substr(0, xls.size() / 2));
    suite->SetOutput(ov::test::ReadWholeFile(Data("rubrikant/small-biff5-biff8.xls")));
    dialogs->AnswerMessage(TMsgResult::Ok);
    const TOpeningResult result = Open(file);
    EXPECT_FALSE(result.Close);
    EXPECT_TRUE(result.SaveAsksName);
    EXPECT_EQ(result.FileName, folder / "naprawiony.converted");
    EXPECT_EQ(Text(1, 1, 1), "Stary format");
    ExpectReady();
    ASSERT_EQ(dialogs->Questions().size(), 1u);
    const auto& warning = dialogs->Questions()[0];
    EXPECT_EQ(warning.Caption, kRecoveredCaption);
    EXPECT_EQ(warning.Icon, TMsgIcon::Warning);
    EXPECT_EQ(warning.Text.rfind("Plik \"naprawiony.xls\" jest uszkodzony.", 0), 0u) << warning.Text;
    EXPECT_NE(warning.Text.find(std::string("\r\n\r\n") + kXlsReaderName + ": " + kXlsReaderVerdict),
              std::string::npos)
        << warning.Text;
    // What the reader said itself waits in the details.
    EXPECT_EQ(warning.Details.rfind(std::string(kXlsReaderName) + ": ", 0), 0u) << warning.Details;
    EXPECT_GT(warning.Details.size(), std::string(kXlsReaderName).size() + 2);
    EXPECT_EQ(warning.Text.find(warning.Details.substr(std::string(kXlsReaderName).size())), std::string::npos);
}

// The bytes of a compound file whose directory's first sector is followed by itself.
std::string SectorLoop(std::string bytes)
{
    uint32_t first = 0;
    std::memcpy(&first, bytes.data() + 0x30, 4);
    std::memcpy(bytes.data() + 512 + 4 * first, &first, 4);  // the first allocation table sector
    return bytes;
}

// Workbooks made to hurt: each ends, under the sanitizers in the time of a test, either opened or
// with a message and the window closed; never a crash or a hang. The suite refuses them all.
TEST_F(Opening, HostileWorkbooksEndInTime)
{
    // Writes over the bytes at the first place the file holds pattern, shifted by offset.
    auto patch = [](std::string bytes, const std::string& pattern, size_t offset, const std::string& with) {
        const size_t at = bytes.find(pattern);
        if (at == std::string::npos) throw std::runtime_error("pattern not in the file");
        bytes.replace(at + offset, with.size(), with);
        return bytes;
    };
    using namespace std::string_literals;
    const std::string xls = ov::test::ReadWholeFile(Data("xls/number_format.xls"));
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Opens;
    };
    const TCase cases[] = {
        // The used range claims the whole sheet, 16 million cells.
        {"whole sheet", patch(xls, "\x00\x02\x0e\x00"s, 4, "\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x01"s), true},
        // The shared strings claim two billion entries.
        {"strings", patch(xls, "\xfc\x00\x69\x02"s, 4, "\xff\xff\xff\x7f\xff\xff\xff\x7f"s), false},
        // A record says it runs far past the end of the stream.
        {"long record", patch(xls, "\x00\x02\x0e\x00"s, 2, "\xff\xff"s), false},
        // The chain of the compound file's directory goes round: its first sector points at itself.
        {"sector loop", SectorLoop(xls), false},
        // Only the compound file's signature, then nothing.
        {"signature only", xls.substr(0, 8), false},
    };
    suite->SetMode(ov::test::FakeSoffice::Mode::FailInput);
    for (const TCase& c : cases) {
        Fresh();
        dialogs->AnswerMessage(TMsgResult::Ok);
        const TOpeningResult result = Open(Write(std::string(c.Name) + ".xls", c.Bytes));
        EXPECT_EQ(result.Close, !c.Opens) << c.Name;
        // One word each: a file that opens says that its macros are not kept.
        EXPECT_EQ(dialogs->Questions().size(), 1u) << c.Name;
        if (c.Opens) {
            ExpectReady();
            if (!dialogs->Questions().empty()) {
                EXPECT_EQ(dialogs->Questions()[0].Caption, kDroppedObjectsCaption) << c.Name;
            }
        } else if (!dialogs->Questions().empty()) {
            EXPECT_EQ(dialogs->Questions()[0].Icon, TMsgIcon::Error) << c.Name;
            EXPECT_FALSE(dialogs->Questions()[0].Text.empty()) << c.Name;
        }
        EXPECT_EQ(TempFilesLeft(), 0) << c.Name;
    }
}

// A cancel is the user's wish, not a fault of the file: the window closes without a word about
// formats or conversions.
TEST_F(Opening, EscapeAsksAndYesClosesTheWindowQuietly)
{
    const std::string file = Copy(Data("xls/number_format.xls"), "a.xls");
    window->pressEscape = true;
    dialogs->AnswerMessage(TMsgResult::Yes);
    const TOpeningResult result = Open(file);
    EXPECT_TRUE(result.Close);
    EXPECT_EQ(result.RecentFile, file);
    ASSERT_EQ(dialogs->Questions().size(), 1u);
    EXPECT_EQ(dialogs->Questions()[0].Text, "Czy chcesz anulować ładowanie dokumentu?");
    EXPECT_EQ(dialogs->Questions()[0].Caption, kCancelCaption);
    EXPECT_EQ(dialogs->Questions()[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(dialogs->Questions()[0].Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_EQ(window->statuses.back(), "");
    EXPECT_TRUE(suite->Calls().empty());
}

TEST_F(Opening, EscapeAnsweredNoGoesOn)
{
    const std::string file = Copy(Data("xls/number_format.xls"), "a.xls");
    window->pressEscape = true;
    dialogs->AnswerMessage(TMsgResult::No);
    dialogs->AnswerMessage(TMsgResult::Ok);
    const TOpeningResult result = Open(file);
    EXPECT_FALSE(result.Close);
    // The cancel's question, then the word on the file's macros.
    ASSERT_EQ(dialogs->Questions().size(), 2u);
    EXPECT_EQ(dialogs->Questions()[0].Text, kCancelQuestion);
    EXPECT_EQ(dialogs->Questions()[1].Caption, kDroppedObjectsCaption);
    EXPECT_FALSE(Text(1, 1, 1).empty());
    ExpectReady();
    // Once the opening is over, Esc reaches the windows again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWidget other;
    bool reached = false;
    struct TSeen : QObject {
        bool* reached;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) *reached = true;
            return false;
        }
    } seen;
    seen.reached = &reached;
    other.installEventFilter(&seen);
    QCoreApplication::sendEvent(&other, &press);
    EXPECT_TRUE(reached);
}

TEST_F(Opening, MissingFileAndEmptyNameGiveAnUntitledWorkbook)
{
    const std::string missing = folder / "brak.xls";
    TOpeningResult result = Open(missing, 3);
    EXPECT_FALSE(result.Close);
    EXPECT_EQ(result.FileName, missing);
    EXPECT_EQ(result.Caption, "Bez nazwy 3");
    EXPECT_TRUE(result.SaveAsksName);
    EXPECT_TRUE(result.RecentFile.empty());
    EXPECT_EQ(result.FileType, 0);
    ExpectReady();

    Fresh();
    result = Open("", 2);
    EXPECT_FALSE(result.Close);
    EXPECT_EQ(result.FileName, "Bez nazwy 2.xls");
    EXPECT_EQ(result.Caption, "Bez nazwy 2");
    EXPECT_TRUE(result.SaveAsksName);
    EXPECT_TRUE(result.RecentFile.empty());
    EXPECT_TRUE(suite->Calls().empty());
    EXPECT_TRUE(dialogs->Questions().empty());
}


// An encrypted workbook opens with its password without the suite and without a decrypted copy
// of it on the disk, even for a moment.
TEST_F(Opening, EncryptedWorkbookIsDecryptedInMemory)
{
    const std::string file = Copy(Data("xls/fixture_lo_biff8_password.xls"), "tajne.xls");
    bool fileSeen = false;
    int32_t statuses = 0;
    dialogs->AnswerText("password");
    dialogs->AnswerMessage(TMsgResult::Ok);
    window->onStatus = [&] {
        ++statuses;
        fileSeen = fileSeen || TempFilesLeft() > 0;
    };
    const TOpeningResult result = Open(file);
    EXPECT_FALSE(result.Close);
    EXPECT_EQ(result.FileType, grid::kFileExcel5);
    EXPECT_EQ(result.FileName, file);
    EXPECT_FALSE(result.SaveAsksName);
    EXPECT_EQ(Text(1, 1, 1), "Zażółć gęślą jaźń");
    ExpectReady();
    // The password, then the merged cells the grid does not keep.
    ASSERT_EQ(dialogs->Questions().size(), 2u);
    EXPECT_EQ(dialogs->Questions()[0].Kind, "Password");
    EXPECT_EQ(dialogs->Questions()[0].Caption, kPasswordCaption);
    EXPECT_EQ(dialogs->Questions()[0].Text, "Plik \"tajne.xls\" jest chroniony hasłem. Podaj hasło:");
    EXPECT_EQ(dialogs->Questions()[1].Caption, kDroppedObjectsCaption);
    EXPECT_GT(statuses, 2);  // the copy's progress among them
    EXPECT_FALSE(fileSeen);
    EXPECT_EQ(TempFilesLeft(), 0);
    EXPECT_TRUE(suite->Calls().empty());
}

// A workbook with only a password to modify is encrypted with the password for that: it opens
// without a question, as any other.
TEST_F(Opening, WorkbookWithoutAPasswordToOpenOpensWithoutAsking)
{
    const std::string file = Copy(Data("rubrikant/kept_lo_default_password.xls"), "do_odczytu.xls");
    const TOpeningResult result = Open(file);
    EXPECT_FALSE(result.Close);
    EXPECT_EQ(result.FileType, grid::kFileExcel5);
    EXPECT_EQ(Text(1, 1, 3), "66");
    EXPECT_EQ(ov::Utf16ToUtf8(grid->GetCellFormula(1, 3)), "=SUM(Lista)");
    ExpectReady();
    EXPECT_TRUE(dialogs->Questions().empty());
    EXPECT_TRUE(suite->Calls().empty());
}

// The encrypted fixture with its FILEPASS record made into the other forms: each is refused with
// a message naming its form, without a password question and without the suite.
TEST_F(Opening, EncryptionFormsNoReaderDecryptsAreNamed)
{
    // FILEPASS, 54 bytes: type 1 (RC4), versions 1 and 1.
    const std::string header("\x2F\x00\x36\x00\x01\x00\x01\x00\x01\x00", 10);
    const std::string source = ov::test::ReadWholeFile(Data("xls/fixture_lo_biff8_password.xls"));
    const size_t at = source.find(header);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(source.find(header, at + 1), std::string::npos);
    struct TCase {
        const char* Name;
        std::string Type;  // the type word and the two version words
        const char* Form;
    };
    const TCase cases[] = {
        {"xor.xls", std::string("\x00\x00\x01\x00\x01\x00", 6), kXorEncryption},
        {"cryptoapi.xls", std::string("\x01\x00\x04\x00\x02\x00", 6), kCryptoApiEncryption},
        {"nieznane.xls", std::string("\x07\x00\x01\x00\x01\x00", 6), kUnknownEncryption},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string bytes = source;
        bytes.replace(at + 4, 6, c.Type);
        const std::string file = Write(c.Name, bytes);
        Fresh();
        dialogs->AnswerMessage(TMsgResult::Ok);
        const TOpeningResult result = Open(file);
        EXPECT_TRUE(result.Close);
        ASSERT_EQ(dialogs->Questions().size(), 1u);
        const TDialogQuestion& message = dialogs->Questions()[0];
        EXPECT_EQ(message.Kind, "MessageBox");
        EXPECT_EQ(message.Caption, kEncryptedCaption);
        EXPECT_EQ(message.Icon, TMsgIcon::Error);
        EXPECT_EQ(message.Text, "Nie można otworzyć pliku \"" + std::string(c.Name) +
                                    "\": skoroszyt jest zaszyfrowany metodą, której Rubrikant nie obsługuje (" +
                                    c.Form + ").");
    }
    EXPECT_TRUE(suite->Calls().empty());
}

}  // namespace
}  // namespace ov::rubrikant
