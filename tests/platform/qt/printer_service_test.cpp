// The printer service: the printer list with the PDF printer, lookup by name, papers, the
// device mode both ways, jobs whose paper and orientation change between pages (read back
// with poppler's pdfinfo), and the fake's record.
#include "platform/qt/printer_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sys/resource.h>

#include "platform/core/exception.h"
#include "platform/qt/fake_printer_service.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/system_error_text.h"
#include "platform/core/unicode.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/support/file_mode_mask.h"
#include "tests/support/file_size_limit.h"

namespace ov {
namespace {

// What pdfinfo says of pages 1 to last: one "Page N size: W x H pts" line per page.
std::vector<std::string> PageSizes(const std::string& path, int last)
{
    std::string out;
    // The path stands between single quotes for the shell, so it must hold no single quote itself.
    const std::string command = "pdfinfo -f 1 -l " + std::to_string(last) + " '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that does not open and a pdfinfo that ends with an error both give an empty list, so
    // the callers notice through the number of sizes they get back.
    if (!pipe) return {};
    char buffer[4096];
    // The buffer is not null-terminated, so the count from fread decides how much is appended. A
    // count of zero ends the loop.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // pclose waits for the command and returns its status. It is nonzero also when the shell finds
    // no pdfinfo.
    if (pclose(pipe) != 0) return {};
    std::vector<std::string> sizes;
    const std::regex line(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
    // Sizes are rounded to whole points so that they compare as plain text: A4 at 595.28 x 841.89
    // becomes "595x842".
    for (std::sregex_iterator i(out.begin(), out.end(), line), end; i != end; ++i)
        sizes.push_back(std::to_string(std::lround(std::stod((*i)[1]))) + "x" +
                        std::to_string(std::lround(std::stod((*i)[2]))));
    return sizes;
}

// Fields names the only two members that count as set. The tests use paper codes 9 for A4, 11 for
// A5 and 1 for Letter, with orientation 1 for portrait and 2 for landscape.
TPrinterSettings Paper(int16_t code, int16_t orientation)
{
    TPrinterSettings s;
    s.Fields = DM_PAPERSIZE | DM_ORIENTATION;
    s.PaperSize = code;
    s.Orientation = orientation;
    return s;
}

TEST(PrinterServiceTest, ThePdfPrinterIsAlwaysThereAndNoneFindsNone)
{
    test::EnsureApplication();
    TQtPrinterService service;
    const std::vector<std::string> printers = service.Printers();
    EXPECT_NE(std::find(printers.begin(), printers.end(), TPrinterService::kPdfPrinter), printers.end());
    ASSERT_TRUE(service.SetPrinter(TPrinterService::kPdfPrinter));
    EXPECT_EQ(service.PrinterName(), TPrinterService::kPdfPrinter);
    // An unknown or empty name is refused with false and must leave the earlier choice in place,
    // which the second look at PrinterName checks.
    EXPECT_FALSE(service.SetPrinter("none"));
    EXPECT_FALSE(service.SetPrinter(""));
    EXPECT_EQ(service.PrinterName(), TPrinterService::kPdfPrinter);
    EXPECT_GE(service.PixelsPerInch(), 300);
    // The papers carry their numbers and sizes in tenths of a millimetre.
    const std::vector<TPaperInfo> papers = service.Papers();
    auto a4 = std::find_if(papers.begin(), papers.end(), [](const TPaperInfo& p) { return p.Code == 9; });
    // Stops the test before the end iterator would be dereferenced below.
    ASSERT_NE(a4, papers.end());
    EXPECT_EQ(a4->Width, 2100);
    EXPECT_EQ(a4->Height, 2970);
    EXPECT_EQ(a4->Name, "A4");
    auto letter = std::find_if(papers.begin(), papers.end(), [](const TPaperInfo& p) { return p.Code == 1; });
    ASSERT_NE(letter, papers.end());
    // Letter is 8.5 inches wide: 8.5 x 25.4 mm = 215.9 mm, so 2159 tenths.
    EXPECT_EQ(letter->Width, 2159);
    // Each size once, under its standard name: a page list that finds a paper by its size
    // names A4 and Letter, not their "Small" twins.
    for (size_t i = 0; i < papers.size(); ++i)
        for (size_t k = i + 1; k < papers.size(); ++k)
            EXPECT_FALSE(papers[i].Width == papers[k].Width && papers[i].Height == papers[k].Height)
                << papers[i].Name << " and " << papers[k].Name;
    for (const TPaperInfo& p : papers) EXPECT_EQ(p.Name.find("Small"), std::string::npos) << p.Name;
}

TEST(PrinterServiceTest, DeviceModeRoundTripsCustomPaperTraysAndTheRest)
{
    test::EnsureApplication();
    TQtPrinterService service;
    ASSERT_TRUE(service.SetPrinter(TPrinterService::kPdfPrinter));
    service.SetDeviceMode(Paper(9, 1));
    EXPECT_EQ(service.PhysicalPage(), (TSize{11906, 16838}));  // A4 in points × 20
    service.SetDeviceMode(Paper(9, 2));
    // Landscape swaps the two sides of the page; the paper code stays 9.
    EXPECT_EQ(service.PhysicalPage(), (TSize{16838, 11906}));

    TPrinterSettings custom;
    // (A PDF file has no duplex: the PDF printer keeps none.)
    custom.Fields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION | DM_DEFAULTSOURCE | DM_COPIES |
        DM_COLOR | DM_COLLATE | DM_YRESOLUTION | DM_FORMNAME;
    // With the custom code the size comes from PaperWidth and PaperLength, in tenths of a
    // millimetre, and no longer from the paper table.
    custom.PaperSize = kCustomPaper;
    custom.PaperWidth = 1000;
    custom.PaperLength = 1500;
    custom.FormName = "Karta";
    custom.Orientation = 1;
    custom.DefaultSource = 4;
    custom.Copies = 3;
    custom.Color = 1;
    custom.Collate = 1;
    custom.YResolution = 600;
    service.SetDeviceMode(custom);
    const TPrinterSettings back = service.DeviceMode();
    // The settings passed in carry no device name, so this one comes from the selected printer.
    EXPECT_EQ(back.DeviceName, TPrinterService::kPdfPrinter);
    EXPECT_EQ(back.PaperSize, kCustomPaper);
    EXPECT_EQ(back.PaperWidth, 1000);
    EXPECT_EQ(back.PaperLength, 1500);
    EXPECT_EQ(back.Orientation, 1);
    EXPECT_EQ(back.DefaultSource, 4);
    EXPECT_EQ(back.Copies, 3);
    // The request leaves Duplex out; 1 is the value for one-sided printing.
    EXPECT_EQ(back.Duplex, 1);
    EXPECT_EQ(back.Color, 1);
    EXPECT_EQ(back.Collate, 1);
    EXPECT_EQ(back.YResolution, 600);
    // The resolution asked for in the device mode becomes the resolution of the service, so layout
    // measured earlier at another value no longer fits.
    EXPECT_EQ(service.PixelsPerInch(), 600);
    // 100 mm / 25.4 x 1440 = 5669.3 and 150 mm / 25.4 x 1440 = 8503.9, each rounded to the nearest
    // unit.
    EXPECT_EQ(service.PhysicalPage(), (TSize{5669, 8504}));  // 100 × 150 mm
    // A standard paper by number.
    service.SetDeviceMode(Paper(11, 1));
    // Only the number was given. The name must follow it and replace the custom form's "Karta".
    EXPECT_EQ(service.DeviceMode().PaperSize, 11);
    EXPECT_EQ(service.DeviceMode().FormName, "A5");
    // Every tray number comes back as itself through Qt's sources.
    for (int16_t tray : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 256}) {
        // First the two conversion functions alone, then the same number by way of the service's
        // device mode. A tray mapped to the same Qt source as another would come back under the
        // wrong number.
        EXPECT_EQ(TrayCode(TraySource(tray)), tray);
        TPrinterSettings s;
        s.Fields = DM_DEFAULTSOURCE;
        s.DefaultSource = tray;
        service.SetDeviceMode(s);
        EXPECT_EQ(service.DeviceMode().DefaultSource, tray);
    }
}

TEST(PrinterServiceTest, PaperAndOrientationChangedBetweenPagesReachThePdf)
{
    test::EnsureApplication();
    test::TempFolder folder("printer");
    TQtPrinterService service;
    ASSERT_TRUE(service.SetPrinter(TPrinterService::kPdfPrinter));
    const std::string path = folder / "strony.pdf";
    // The output file has to be set before BeginDoc, which throws for the PDF printer without one.
    service.SetOutputFile(path);
    service.SetDeviceMode(Paper(9, 1));
    service.BeginDoc("Strony");
    EXPECT_TRUE(service.Printing());
    service.Canvas().TextOut(100, 100, u"Strona 1");
    service.SetDeviceMode(Paper(11, 2));  // A5 landscape from the next page on
    // Settings changed while a page is open wait for the next NewPage, so the current page still
    // reports A4 portrait.
    EXPECT_EQ(service.PhysicalPage(), (TSize{11906, 16838}));
    service.NewPage();
    EXPECT_EQ(service.PageNumber(), 2);
    // A5 is 148 x 210 mm, or 8391 x 11906 units, and landscape puts the longer side first.
    EXPECT_EQ(service.PhysicalPage(), (TSize{11906, 8391}));
    service.Canvas().TextOut(100, 100, u"Strona 2");
    service.SetDeviceMode(Paper(1, 1));  // Letter
    service.NewPage();
    service.Canvas().TextOut(100, 100, u"Strona 3");
    service.EndDoc();
    EXPECT_FALSE(service.Printing());
    // Read only after EndDoc, when the finished PDF is at its path.
    const std::vector<std::string> sizes = PageSizes(path, 3);
    ASSERT_EQ(sizes.size(), 3u) << "pdfinfo (poppler-utils) must read " << path;
    EXPECT_EQ(sizes[0], "595x842");
    // 210 x 148 mm is 595.28 x 419.53 points, which rounds to 595 x 420.
    EXPECT_EQ(sizes[1], "595x420");
    // 8.5 x 11 inches at 72 points per inch.
    EXPECT_EQ(sizes[2], "612x792");
}

TEST(PrinterServiceTest, AJobWithoutAFileIsRefused)
{
    test::EnsureApplication();
    TQtPrinterService service;
    ASSERT_TRUE(service.SetPrinter(TPrinterService::kPdfPrinter));
    // No SetOutputFile came before, and the PDF printer has nowhere to write. The refusal must not
    // leave a job half open, as the check of Printing shows.
    EXPECT_THROW(service.BeginDoc("x"), Exception);
    // The canvas belongs to a job, so asking for it outside one throws as well.
    EXPECT_THROW(service.Canvas(), Exception);
    EXPECT_FALSE(service.Printing());
}

// The files of a folder by name.
std::vector<std::string> FolderFiles(const test::TempFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PrintedBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so a lost file shows up as a
    // difference in the comparison.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Pages enough that their PDF outgrows a few KiB.
void PrintPages(TQtPrinterService& service, int pages)
{
    service.BeginDoc("Dysk");
    for (int page = 1; page <= pages; ++page) {
        // BeginDoc already opens page 1, so six pages need five calls of NewPage.
        if (page > 1) service.NewPage();
        for (int line = 0; line < 40; ++line)
            service.Canvas().TextOut(400, 400 + line * 300, u"Zażółć gęślą jaźń, strona " + Utf8ToUtf16(std::to_string(page)));
    }
    service.EndDoc();
}

TEST(PrinterServiceTest, APdfIsWrittenBesideAndAFailedWriteKeepsTheOldFile)
{
    test::EnsureApplication();
    test::TempFolder folder("printer_full");
    const std::string path = folder / "wydruk.pdf";
    {
        // The block closes the stream, so the old text is on the disk before the job starts.
        std::ofstream old(path, std::ios::binary);
        old << "stary wydruk";
    }
    TQtPrinterService service;
    ASSERT_TRUE(service.SetPrinter(TPrinterService::kPdfPrinter));
    service.SetOutputFile(path);
    {
        // Files may not grow past 4096 bytes inside this block, which plays the part of a full
        // disk. The limit has to end with the block, because the second run below needs the room.
        test::TFileSizeLimit fullDisk(4096);
        try {
            PrintPages(service, 6);
            ADD_FAILURE() << "a PDF cut short was reported as printed";
        } catch (const Exception& error) {
            // Only this part of the message is looked for; the text around it may vary.
            EXPECT_NE(std::string(error.what()).find("Nie można zapisać pliku PDF"), std::string::npos) << error.what();
        }
    }
    // After the failure the service has to be ready for another job with the same output file,
    // since the next PrintPages sets nothing up again.
    EXPECT_FALSE(service.Printing());
    EXPECT_EQ(PrintedBytes(path), "stary wydruk");
    EXPECT_EQ(FolderFiles(folder), std::vector<std::string> {"wydruk.pdf"}) << "the unfinished file stays";
    EXPECT_EQ(service.OutputFile(), path);

    // With room on the disk the same job replaces the old file whole, and leaves nothing beside it.
    PrintPages(service, 6);
    // PageSizes returns six sizes only if pdfinfo can read the new file as a whole PDF.
    EXPECT_EQ(PageSizes(path, 6).size(), 6u);
    EXPECT_EQ(FolderFiles(folder), std::vector<std::string> {"wydruk.pdf"});
    EXPECT_EQ(service.OutputFile(), path);

    // An aborted job keeps the file too.
    const std::string printed = PrintedBytes(path);
    // The job is dropped by Abort in place of EndDoc, after something was drawn. The file must
    // still match the six-page print byte for byte.
    service.BeginDoc("Przerwany");
    service.Canvas().TextOut(100, 100, u"Nic");
    service.Abort();
    EXPECT_EQ(PrintedBytes(path), printed);
    EXPECT_EQ(FolderFiles(folder), std::vector<std::string> {"wydruk.pdf"});
}

TEST(PrinterServiceTest, ANewPdfHasTheRightsOfANewFileAndAnOldOneKeepsItsOwn)
{
    test::EnsureApplication();
    struct Case {
        mode_t umask;
        int oldMode;  // -1: no file before
        int printedMode;
    };
    // A new file gets 0666 without the bits of the umask: 022 gives 0644 and 027 gives 0640. With
    // an old file its own mode wins: 0600 is not widened to 0644, and 0664 is not narrowed to 0600
    // by 077.
    const Case cases[] = {
        {022, -1, 0644},
        {027, -1, 0640},
        {022, 0600, 0600},
        {077, 0664, 0664},
    };
    for (const Case& c : cases) {
        test::TempFolder folder("printer_rights");
        const std::string path = folder / "wydruk.pdf";
        if (c.oldMode >= 0) {
            // The temporary stream closes at the end of this statement, before the rights are set,
            // so even a mode without write access would not stop the text from being written.
            std::ofstream(path) << "stary wydruk";
            std::filesystem::permissions(path, std::filesystem::perms(c.oldMode));
        }
        TQtPrinterService service;
        ASSERT_TRUE(service.SetPrinter(TPrinterService::kPdfPrinter));
        service.SetOutputFile(path);
        {
            // The mask covers only the printing; the folder and the old file are made before it.
            test::TFileModeMask mask(c.umask);
            PrintPages(service, 1);
        }
        EXPECT_EQ(test::FileMode(path), c.printedMode)
            << std::oct << "umask " << c.umask << (c.oldMode < 0 ? ", no old file" : ", old file ") << c.oldMode;
        EXPECT_EQ(FolderFiles(folder), std::vector<std::string> {"wydruk.pdf"});
    }
}

TEST(SystemErrorTextTest, TheFileClassesReasonsInPolish)
{
    EXPECT_EQ(SystemErrorText(ENOSPC), "Brak miejsca na dysku");
    EXPECT_EQ(SystemErrorText(EROFS), "System plików tylko do odczytu");
    // A number without a text of its own gives a general message that carries the code.
    EXPECT_EQ(SystemErrorText(100000), "Błąd systemu (kod 100000)");
    // The system's part is built with strerror, so the cases follow the C library's own wording. A
    // stream error without such a reason gets a general text, and a message that is none of these
    // comes back unchanged.
    const std::vector<std::pair<std::string, std::string>> cases {
        {"Cannot create file \"/a/b.rtf\": " + std::string(std::strerror(EROFS)), "System plików tylko do odczytu."},
        {"Cannot write \"/a/b.rtf\" to disk: " + std::string(std::strerror(ENOSPC)), "Brak miejsca na dysku."},
        {"Cannot write file \"/a/b.rtf\": " + std::string(std::strerror(EACCES)), "Brak uprawnień."},
        {"Stream write error: wrote 3 of 9 bytes", "Błąd zapisu lub odczytu pliku."},
        {"Plik ma niewłaściwy format!", "Plik ma niewłaściwy format!"},
    };
    for (const auto& [message, reason] : cases) EXPECT_EQ(UserFailureReason(message), reason) << message;
}

TEST(FakePrinterServiceTest, RecordsPrintersPagesAndSettings)
{
    TFakePrinterService fake({"Laser"});
    // The PDF printer is added after the printers given to the constructor.
    EXPECT_EQ(fake.Printers(), (std::vector<std::string>{"Laser", TPrinterService::kPdfPrinter}));
    EXPECT_FALSE(fake.SetPrinter("none"));
    EXPECT_TRUE(fake.SetPrinter("Laser"));
    fake.BeginDoc("Arkusz");
    fake.Canvas().TextOut(1, 2, u"a");
    fake.SetDeviceMode(Paper(1, 2));
    fake.NewPage();
    fake.Canvas().TextOut(3, 4, u"b");
    fake.EndDoc();
    // The refused "none" leaves no entry. BeginDoc records the first page itself, with A4 portrait
    // as the default, and the new settings are logged at once but show on a page only from NewPage
    // 2.
    EXPECT_EQ(fake.Log(), (std::vector<std::string>{"SetPrinter Laser", "BeginDoc Arkusz", "NewPage 1 A4 portrait",
                                                   "SetDeviceMode Letter landscape", "NewPage 2 Letter landscape",
                                                   "EndDoc"}));
    ASSERT_EQ(fake.Pages().size(), 2u);
    EXPECT_NE(fake.Pages()[0]->LogText().find("TextOut 1,2 \"a\""), std::string::npos) << fake.Pages()[0]->LogText();
    EXPECT_NE(fake.Pages()[1]->LogText().find("TextOut 3,4 \"b\""), std::string::npos);
    // Letter landscape: the page's canvas is wider than it is high.
    EXPECT_GT(fake.Pages()[1]->DeviceSize().cx, fake.Pages()[1]->DeviceSize().cy);
    // The settings from Paper name no device, so the selected printer's name has to survive
    // SetDeviceMode.
    EXPECT_EQ(fake.DeviceMode().DeviceName, "Laser");
}

TEST(PrinterServiceTest, ThePrintablePartBeginsAfterTheUnprintableEdge)
{
    TFakePrinterService fake;
    EXPECT_EQ(fake.PrintableOffset(), TPoint(0, 0));
    // One edge value applies to both the left and the top side.
    fake.SetUnprintableEdge(300);
    EXPECT_EQ(fake.PrintableOffset(), TPoint(300, 300));
    // A PDF file is printed to its edges.
    TQtPrinterService qt;
    ASSERT_TRUE(qt.SetPrinter(TPrinterService::kPdfPrinter));
    EXPECT_EQ(qt.PrintableOffset(), TPoint(0, 0));
    EXPECT_EQ(qt.PrintableSize(), qt.PhysicalPage());
}

}  // namespace
}  // namespace ov
