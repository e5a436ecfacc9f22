// Tests of the text-converter bridge with the toy plug-ins (tests/suite/toy_converter) listed in
// a private registry store and the fake "soffice": the search by extension, failures of each
// entry point, the error texts, the export's pieces and its atomic replacement of the target,
// the editor's hooks with and without the open dialog, and the office suite as the last resort.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/converter_hooks.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/rich_text.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/file_bytes.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/sys/registry_store.h"
#include "suite/text_converter_hooks.h"
#include "suite/word_converter.h"
#include "tests/suite/fake_soffice.h"
#include "tests/suite/test_support.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

const std::string kToyA = OV_TOY_CONVERTER_A;
const std::string kToyB = OV_TOY_CONVERTER_B;
const std::string kNotAConverter = OV_NOT_A_CONVERTER;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The open dialog's answer: the file and the entry of the filter chosen.
TDialogAnswer FileAnswer(const std::string& file, int32_t filterIndex)
{
    TDialogAnswer answer;
    answer.Files = {file};
    answer.FilterIndex = filterIndex;
    return answer;
}

// The body's paragraphs, one a line.
std::string BodyText(TWPCustomRtfEdit& ed)
{
    std::string text;
    for (TParagraph* p = ed.BodyText()->PeekFirstPar(); p; p = p->NextInTree()) {
        if (p->HasChildren()) continue;
        if (!text.empty()) text += "\n";
        text += Utf16ToUtf8(p->Text());
    }
    return text;
}

// A private per-user folder (registry store, office profile), temporary folder, plug-in log and
// fake office suite for each test; an editor shown off screen.
class WordConverterTest : public ::testing::Test {
protected:
    WordConverterTest()
        : folder_("converter"),
          config_("XDG_CONFIG_HOME", (folder_ / "config").c_str()),
          temp_("TMPDIR", (folder_ / "tmp").c_str()),
          log_("OV_TOY_LOG", (folder_ / "toy.log").c_str()),
          failA_("OV_TOY_FAIL_A", nullptr),
          failB_("OV_TOY_FAIL_B", nullptr),
          office_(folder_.Path() / "office")
    {
        fs::create_directories(folder_ / "config");
        fs::create_directories(folder_ / "tmp");
        fs::create_directories(folder_ / "docs");
        test::App();
        WPEditorStartup();
        editor_ = std::make_unique<TWPRichText>();
        editor_->resize(600, 400);
        editor_->show();
    }
    ~WordConverterTest() override { RemoveConverterHooks(); }

    static void Register(bool exportMode, const std::string& name, const std::string& path, const std::string& title,
                         const std::string& extensions)
    {
        TRegistryStore store(TRegistryStore::DefaultFileName());
        const std::string key =
            std::string(exportMode ? kTextConvertersExportKey : kTextConvertersImportKey) + "\\" + name;
        store.CreateKey(key);
        if (!path.empty()) store.WriteString(key, "Path", path);
        if (!title.empty()) store.WriteString(key, "Name", title);
        if (!extensions.empty()) store.WriteString(key, "Extensions", extensions);
    }

    std::string Doc(const std::string& name) const { return folder_ / ("docs/" + name); }
    std::string Toy(const std::string& name, const std::string& text) const
    {
        const std::string path = Doc(name);
        WriteAll(path, "TOY1\n" + text);
        return path;
    }
    // The plug-ins' calls, one a line ("A import /path|class").
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(folder_ / "toy.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> LogOf(const std::string& what) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : Log())
            if (line.compare(1, what.size() + 2, " " + what + " ") == 0) lines.push_back(line.substr(0, 1));
        return lines;
    }
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / "tmp"))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The editor holds a modified document of its own.
    void GiveEditorADocument()
    {
        editor_->LoadFromString("{\\rtf1 Dokument u\\u380?ytkownika}", "RTF", true);
        editor_->SetLastFileName("/home/u/moj.rtf");
        editor_->SetModified(true);
    }
    void ExpectEditorUnchanged()
    {
        EXPECT_EQ(BodyText(*editor_), "Dokument użytkownika");
        EXPECT_EQ(editor_->LastFileName(), "/home/u/moj.rtf");
        EXPECT_TRUE(editor_->GetModified());
    }

    test::TempFolder folder_;
    test::ScopedEnv config_, temp_, log_, failA_, failB_;
    test::FakeSoffice office_;
    std::unique_ptr<TWPRichText> editor_;
};

TEST_F(WordConverterTest, ErrorTextsAndDescriptions)
{
    // Each code and its negation give the code's text from the table; a few by their words too.
    for (int32_t code = 0; code < int32_t(kTextConverterErrorTexts.size()); ++code) {
        EXPECT_EQ(TextConverterErrorText(-code), kTextConverterErrorTexts[size_t(code)]) << code;
        EXPECT_EQ(TextConverterErrorText(code), kTextConverterErrorTexts[size_t(code)]) << code;
    }
    EXPECT_EQ(TextConverterErrorText(0), "Unknown Format");
    EXPECT_EQ(TextConverterErrorText(-8), "Out of memory");
    EXPECT_EQ(TextConverterErrorText(14), "Unknown Fileformat");
    // Outside the table, the extremes of the type among them: no text.
    for (const int32_t code : {15, -15, -100, INT32_MAX, INT32_MIN, INT32_MIN + 1})
        EXPECT_EQ(TextConverterErrorText(code), "") << code;

    // The exported description from "Word" on; nothing without one or without a library.
    EXPECT_EQ(GetFileDescription(kToyA), "Word toy format A");
    EXPECT_EQ(GetFileDescription(kNotAConverter), "");
    EXPECT_EQ(GetFileDescription(Doc("nie_ma.so")), "");
    EXPECT_EQ(GetFileDescription("libtoy.so"), "");
}

TEST_F(WordConverterTest, TheRegistryListsPluginsAndTheirFilters)
{
    Register(false, "ToyA", kToyA, "Toy A", "toy ty");
    Register(false, "NoName", kToyB, "", "xyz");
    Register(false, "NoExtensions", kToyB, "Bez", "");
    Register(false, kToyB, "", "Toy B", "toy");  // no Path: the sub-key's name is the path
    Register(true, "ToyExport", kToyA, "Toy eksport", "toy");

    TWPWordConverter converter;
    TStringList filters;
    EnumTextConverters(converter, &filters, false);
    ASSERT_EQ(converter.Converters.Count(), 2);
    EXPECT_EQ(converter.Converters[0], " TOY TY=" + kToyA);
    EXPECT_EQ(converter.Converters[1], " TOY=" + kToyB);
    ASSERT_EQ(filters.Count(), 2);
    EXPECT_EQ(filters[0], kToyA + "=Toy A|*.toy;*.ty");
    EXPECT_EQ(BuildConverterFilter(filters), "Toy A|*.toy;*.ty|Toy B|*.toy");

    EnumTextConverters(converter, nullptr, true);
    ASSERT_EQ(converter.Converters.Count(), 1);
    EXPECT_EQ(converter.Converters[0], " TOY=" + kToyA);
}

TEST_F(WordConverterTest, ImportThroughThePluginWithoutTheDialog)
{
    Register(false, "ToyA", kToyA, "Toy A", "toy");
    const std::string file = Toy("list.toy", "Zażółć gęślą jaźń\n{nawiasy} i \\ukośnik\n\tkoniec 😀");
    GiveEditorADocument();
    ASSERT_TRUE(OpenWithConverters(*editor_, false, false, file));
    EXPECT_EQ(BodyText(*editor_), "Zażółć gęślą jaźń\n{nawiasy} i \\ukośnik\n\tkoniec 😀");
    EXPECT_EQ(editor_->LastFileName(), file);
    // The plug-in was started with the program's path and got its description as the class.
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("A init /", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "A format " + file + "|Word toy format A");
    EXPECT_EQ(log[2], "A import " + file + "|Word toy format A");
    EXPECT_TRUE(office_.Calls().empty());
    EXPECT_TRUE(TempFiles().empty());

    // Inserting puts the text at the insertion point and keeps the document's name.
    editor_->LoadFromString("{\\rtf1 Przed}", "RTF", true);
    editor_->SetLastFileName("/home/u/przed.rtf");
    editor_->SetModified(false);
    ASSERT_TRUE(OpenWithConverters(*editor_, true, false, Toy("wstawka.toy", "wstawka")));
    EXPECT_NE(BodyText(*editor_).find("wstawka"), std::string::npos) << BodyText(*editor_);
    EXPECT_NE(BodyText(*editor_).find("Przed"), std::string::npos);
    EXPECT_EQ(editor_->LastFileName(), "/home/u/przed.rtf");
    EXPECT_TRUE(editor_->GetModified());
}

TEST_F(WordConverterTest, TwoPluginsForOneExtensionThenTheOfficeSuite)
{
    Register(false, "ToyA", kToyA, "Toy A", "toy");
    Register(false, "ToyB", kToyB, "Toy B", "toy");
    const std::string file = Toy("dwa.toy", "tekst");

    // The first fails, the second reads the file.
    test::ScopedEnv failA("OV_TOY_FAIL_A", "import");
    ASSERT_TRUE(OpenWithConverters(*editor_, false, false, file));
    EXPECT_EQ(LogOf("import"), (std::vector<std::string> {"A", "B"}));
    EXPECT_EQ(BodyText(*editor_), "tekst");
    EXPECT_TRUE(office_.Calls().empty());

    // Both fail: no message (the fake dialogs have no answer), the office suite's RTF is loaded.
    test::ScopedEnv failB("OV_TOY_FAIL_B", "format");
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    office_.SetOutput("{\\rtf1 z pakietu biurowego}");
    ASSERT_TRUE(OpenWithConverters(*editor_, false, false, file));
    EXPECT_EQ(BodyText(*editor_), "z pakietu biurowego");
    ASSERT_EQ(office_.Calls().size(), 1u);
    EXPECT_NE(office_.Calls()[0].back().find("dwa.toy"), std::string::npos);
    EXPECT_TRUE(TempFiles().empty());

    // The office suite fails too: False, the editor as it was, its temporary file gone.
    GiveEditorADocument();
    office_.SetMode(test::FakeSoffice::Mode::FailInput);
    EXPECT_FALSE(OpenWithConverters(*editor_, false, false, file));
    ExpectEditorUnchanged();
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(dialogs.Questions().empty());
}

TEST_F(WordConverterTest, ImportSearchTakesAnExtensionThatStartsAListedOne)
{
    // ".to" is tried with the plug-in listing "TOY"; its format check decides.
    Register(false, "ToyA", kToyA, "Toy A", "toy");
    ASSERT_TRUE(OpenWithConverters(*editor_, false, false, Toy("krotki.to", "prefiks")));
    EXPECT_EQ(BodyText(*editor_), "prefiks");
    // A file of another format with such a name is refused by the check and goes to the suite.
    const std::string other = Doc("inny.to");
    WriteAll(other, "nie zabawka");
    office_.SetMode(test::FakeSoffice::Mode::FailInput);
    GiveEditorADocument();
    EXPECT_FALSE(OpenWithConverters(*editor_, false, false, other));
    ExpectEditorUnchanged();
    EXPECT_EQ(LogOf("format").size(), 2u);
    EXPECT_EQ(LogOf("import").size(), 1u);
    EXPECT_EQ(office_.Calls().size(), 1u);
}

TEST_F(WordConverterTest, LoadSucceedsOnlyWithRtf)
{
    Register(false, "ToyA", kToyA, "Toy A", "toy");
    office_.SetMode(test::FakeSoffice::Mode::FailInput);
    const std::string file = Toy("zly.toy", "tekst");
    struct Case {
        const char* failure;
        const char* error;  // in the converter's error text
    };
    for (const Case c :
         {Case {"garbage", "The converted file is not RTF"}, Case {"overrun", ":Invalid data in conversion file"},
          Case {"import:-9", ":Invalid document"}, Case {"import:-77", ""}}) {
        test::ScopedEnv fail("OV_TOY_FAIL_A", c.failure);
        GiveEditorADocument();
        TWPWordConverter converter(editor_.get());
        EnumTextConverters(converter, nullptr, false);
        EXPECT_FALSE(converter.Load(file)) << c.failure;
        ExpectEditorUnchanged();
        EXPECT_NE(converter.LastError().find(c.error), std::string::npos) << c.failure << ": " << converter.LastError();
        EXPECT_TRUE(TempFiles().empty());
    }
    // Neither a plug-in nor the suite gave RTF: the suite's text is not loaded either.
    test::ScopedEnv fail("OV_TOY_FAIL_A", "format");
    office_.SetMode(test::FakeSoffice::Mode::Write);
    office_.SetOutput("zwykly tekst");
    GiveEditorADocument();
    EXPECT_FALSE(OpenWithConverters(*editor_, false, false, file));
    ExpectEditorUnchanged();
}

TEST_F(WordConverterTest, BrokenRegistryEntriesGiveClearErrors)
{
    WriteAll(Doc("tekst.so"), "to nie jest biblioteka");
    Register(false, "Missing", Doc("nie_ma.so"), "Brak", "toy");
    Register(false, "NotPlugin", kNotAConverter, "Nie wtyczka", "toy");
    Register(false, "Text", Doc("tekst.so"), "Tekst", "toy");
    Register(false, "Relative", "libtoy.so", "Wzgledna", "toy");
    Register(false, "ToyA", kToyA, "Toy A", "toy");
    const std::string file = Toy("a.toy", "dziala");

    TWPWordConverter converter(editor_.get());
    EnumTextConverters(converter, nullptr, false);
    struct Case {
        int32_t index;
        std::string error;
    };
    for (const Case& c : {Case {0, Doc("nie_ma.so") + ":cannot load the library: "},
                          Case {1, kNotAConverter + ":not a text converter (no ForeignToRtf32 or IsFormatCorrect32)"},
                          Case {2, Doc("tekst.so") + ":cannot load the library: "},
                          Case {3, "libtoy.so:the library's path is not absolute"}}) {
        TMemoryStream stream;
        try {
            RunTextConverter(converter, file, stream, c.index, false);
            ADD_FAILURE() << "no error for entry " << c.index;
        } catch (const ETextConverter& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
    // Searching, the broken entries are passed over and the working one reads the file.
    TMemoryStream stream;
    EXPECT_EQ(RunTextConverter(converter, file, stream, -1, false), 0);
    EXPECT_EQ(converter.LastError().rfind(Doc("nie_ma.so"), 0), 0u);
    EXPECT_TRUE(OpenWithConverters(*editor_, false, false, file));
    EXPECT_EQ(BodyText(*editor_), "dziala");

    // Only broken entries: 14 (no plug-in read it), without raising.
    TWPWordConverter broken;
    broken.Converters.Add(" TOY=" + kNotAConverter);
    EXPECT_EQ(RunTextConverter(broken, file, stream, -1, false), 14);
    EXPECT_EQ(RunTextConverter(broken, Doc("inny.xyz"), stream, -1, false), 14);
}

TEST_F(WordConverterTest, ExportHandsOverTheRtfInPiecesOfTheBuffer)
{
    TWPWordConverter converter;
    converter.Converters.Add(" TOY=" + kToyA);
    TMemoryStream rtf;
    const std::string block = "{\\rtf1 " + std::string(10000 - 8, 'x') + "}";
    ASSERT_EQ(block.size(), 10000u);
    rtf.Write(block.data(), int64_t(block.size()));
    const std::string target = Doc("kawalki.toy");
    EXPECT_EQ(RunTextConverter(converter, target, rtf, 0, true), 0);
    std::vector<std::string> pieces;
    for (const std::string& line : Log())
        if (line.rfind("A input ", 0) == 0) pieces.push_back(line.substr(8));
    EXPECT_EQ(pieces, (std::vector<std::string> {"4096", "4096", "1808", "0"}));
    EXPECT_EQ(ReadAll(target), "TOY1\n" + std::string(10000 - 8, 'x'));
}

TEST_F(WordConverterTest, SaveReplacesTheTargetOnlyOnSuccess)
{
    Register(true, "ToyA", kToyA, "Toy A", "toy");
    editor_->LoadFromString("{\\rtf1 Pierwszy akapit\\par Drugi \\u380?\\u243?\\u322?ty}", "RTF", true);
    editor_->SetModified(true);
    const std::string target = Doc("wynik.toy");
    WriteAll(target, "stara zawartosc");

    {
        test::ScopedEnv fail("OV_TOY_FAIL_A", "export");
        try {
            SaveWithConverter(*editor_, false, false, target);
            ADD_FAILURE() << "a failed export raised nothing";
        } catch (const ETextConverter& e) {
            EXPECT_EQ(std::string(e.what()), kToyA + ":Error during write");
        }
        EXPECT_EQ(ReadAll(target), "stara zawartosc");
        EXPECT_TRUE(editor_->GetModified());
        EXPECT_EQ(fs::directory_iterator(folder_ / "docs")->path().filename(), "wynik.toy");
    }
    ASSERT_TRUE(SaveWithConverter(*editor_, false, false, target));
    EXPECT_EQ(ReadAll(target), "TOY1\nPierwszy akapit\nDrugi żółty\n");
    EXPECT_FALSE(editor_->GetModified());
    EXPECT_EQ(editor_->LastFileName(), target);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / "docs")) ++files;
    EXPECT_EQ(files, 1u);

    // The selection only.
    TWPWordConverter converter(editor_.get());
    EnumTextConverters(converter, nullptr, true);
    converter.FormatIndex = 0;
    converter.SelectionSave = true;
    editor_->SelectAll();
    ASSERT_TRUE(converter.Save(Doc("zaznaczenie.toy")));
    EXPECT_EQ(ReadAll(Doc("zaznaczenie.toy")).rfind("TOY1\nPierwszy akapit", 0), 0u);
}

TEST_F(WordConverterTest, ExportMatchesWholeExtensionsOnly)
{
    Register(true, "Doc", kToyA, "Dokument", "doc dot");
    editor_->LoadFromString("{\\rtf1 tekst}", "RTF", true);
    // "*.DO" is not "*.DOC", a name without extension has none, and "DOC" is in the name only.
    EXPECT_FALSE(SaveWithConverter(*editor_, false, false, Doc("plik.do")));
    EXPECT_FALSE(SaveWithConverter(*editor_, false, false, Doc("plik")));
    EXPECT_FALSE(SaveWithConverter(*editor_, false, false, Doc("plik.okument")));
    EXPECT_TRUE(LogOf("export").empty());
    EXPECT_FALSE(fs::exists(Doc("plik.do")));
    EXPECT_TRUE(SaveWithConverter(*editor_, false, false, Doc("plik.dot")));
    EXPECT_EQ(LogOf("export"), (std::vector<std::string> {"A"}));
    EXPECT_FALSE(ConverterListsExtension(" DOC DOT=/x.so", "DO"));
    EXPECT_TRUE(ConverterListsExtension(" DOC DOT=/x.so", "DOT"));
    EXPECT_FALSE(ConverterListsExtension(" DOC=/DOT", "DOT"));
}

TEST_F(WordConverterTest, HooksAndTheOpenDialog)
{
    Register(false, "ToyA", kToyA, "Toy A", "toy");
    const std::string toy = Toy("z_okna.toy", "z okna dialogowego");
    const std::string html = Doc("strona.htm");
    WriteAll(html, "<html><body><p>strona</p></body></html>");

    EXPECT_FALSE(OpenWithConvertersHook);
    InstallConverterHooks();
    ASSERT_TRUE(OpenWithConvertersHook);
    ASSERT_TRUE(SaveWithConverterHook);
    editor_->DefaultDirectory = folder_ / "docs";
    editor_->SetTextLoadFormat("AUTO");

    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    // The editor's own open command asks through the hook: the plug-in's entry (the fourth).
    dialogs.Answer(FileAnswer(toy, 4));
    ASSERT_TRUE(editor_->OpenFileDialog());
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Kind, "OpenFiles");
    EXPECT_EQ(dialogs.Questions()[0].Filter, std::string(kConverterOpenFilter) + "|Toy A|*.toy");
    EXPECT_EQ(BodyText(*editor_), "z okna dialogowego");
    EXPECT_EQ(editor_->LastFileName(), toy);
    EXPECT_EQ(editor_->TextLoadFormat(), "AUTO");

    // The HTML entry: the editor reads the file itself as HTML.
    dialogs.Answer(FileAnswer(html, 2));
    editor_->SetModified(false);
    ASSERT_TRUE(editor_->OpenFileDialog());
    EXPECT_EQ(BodyText(*editor_), "strona");
    EXPECT_EQ(editor_->LastFileName(), html);
    EXPECT_EQ(editor_->TextLoadFormat(), "AUTO");

    // A file the editor cannot open is reported, as by its own dialog.
    dialogs.Answer(FileAnswer(Doc("nie_ma.rtf"), 1));
    dialogs.AnswerMessage(TMsgResult::Ok);
    editor_->SetModified(false);
    EXPECT_FALSE(editor_->OpenFileDialog());
    ASSERT_EQ(dialogs.Questions().size(), 4u);
    EXPECT_EQ(dialogs.Questions()[3].Kind, "MessageBox");
    EXPECT_NE(dialogs.Questions()[3].Text.find("nie_ma.rtf"), std::string::npos);
    EXPECT_EQ(BodyText(*editor_), "strona");

    // Cancelled: nothing happens.
    dialogs.AnswerCancel();
    EXPECT_FALSE(editor_->OpenFileDialog());
    EXPECT_EQ(BodyText(*editor_), "strona");

    // Insert file goes through the hook too and keeps the document.
    dialogs.Answer(FileAnswer(toy, 4));
    ASSERT_TRUE(editor_->InsertFileDialog());
    EXPECT_NE(BodyText(*editor_).find("z okna dialogowego"), std::string::npos);
    EXPECT_NE(BodyText(*editor_).find("strona"), std::string::npos);
    EXPECT_EQ(editor_->LastFileName(), html);

    // A picture named in the dialog, under the RTF entry or the text one, is no document:
    // refused with the reason in Polish, nothing inserted. Unicode text, zero bytes and all, is
    // read.
    const std::string picture = Doc("obraz.png");
    WriteAll(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29));
    const std::string shown = BodyText(*editor_);
    for (int32_t entry : {1, 3}) {
        SCOPED_TRACE(entry);
        dialogs.Answer(FileAnswer(picture, entry));
        dialogs.AnswerMessage(TMsgResult::Ok);
        editor_->SetModified(false);
        EXPECT_FALSE(editor_->InsertFileDialog());
        EXPECT_EQ(dialogs.Questions().back().Kind, "MessageBox");
        EXPECT_NE(dialogs.Questions().back().Text.find(
                      picture + "!\nTo nie jest dokument ani plik tekstowy (na przykład obraz): nie został wczytany."),
                  std::string::npos)
            << dialogs.Questions().back().Text;
        EXPECT_EQ(BodyText(*editor_), shown);
        EXPECT_FALSE(editor_->GetModified());
    }
    const std::string unicode = Doc("unicode.txt");
    WriteAll(unicode, std::string("\xFF\xFEz\0n\0a\0k\0", 10));
    dialogs.Answer(FileAnswer(unicode, 1));
    ASSERT_TRUE(editor_->InsertFileDialog());
    EXPECT_NE(BodyText(*editor_).find("znak"), std::string::npos) << BodyText(*editor_);

    // Without the dialog, an RTF file is read by the editor in its own formats.
    const std::string rtf = Doc("zwykly.rtf");
    WriteAll(rtf, "{\\rtf1 zwyk\\'b3y}");
    editor_->SetModified(false);
    ASSERT_TRUE(OpenWithConvertersHook(*editor_, false, false, rtf));
    EXPECT_EQ(BodyText(*editor_), "zwykły");
    EXPECT_EQ(editor_->TextLoadFormat(), "AUTO");
    EXPECT_TRUE(LogOf("export").empty());

    // The entry shown first follows the load format: with "ANSI" the text entry, so that the
    // same RTF file comes as its codes.
    editor_->SetTextLoadFormat("ANSI");
    editor_->SetModified(false);
    dialogs.Answer(FileAnswer(rtf, 0));
    ASSERT_TRUE(editor_->OpenFileDialog());
    EXPECT_EQ(BodyText(*editor_).rfind("{\\rtf1", 0), 0u) << BodyText(*editor_);
    EXPECT_EQ(editor_->TextLoadFormat(), "ANSI");

    RemoveConverterHooks();
    EXPECT_FALSE(OpenWithConvertersHook);
    EXPECT_FALSE(SaveWithConverterHook);
}

// A text in the Polish code page and one in UTF-8 with a stray byte and its last letter cut, read
// on every path that reads a file as text: the open without its dialog, the open and Wstaw plik
// with it under the editor's own entries, and the editor's own dialogs without the converters.
// Each path reads the letters the open reads.
TEST_F(WordConverterTest, EveryPathReadsATextInTheLettersTheOpenReads)
{
    const std::string polish = Doc("polski.txt");
    WriteAll(polish, ReadAll(std::string(OV_TEST_DATA) + "/text/polish-cp1250.txt"));
    const std::string polishOther = Doc("polski.log");
    WriteAll(polishOther, ReadAll(polish));
    const std::string utf8 = Doc("utf8.txt");
    WriteAll(utf8, "Zażółć gęślą jaźń\x9C\nŁódź i Żółw, gęśl\xC4");
    const std::string polishText =
        "Zażółć gęślą jaźń.\nPchnąć w tę łódź jeża lub ośm skrzyń fig.\nŹródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.";
    const std::string utf8Text = "Zażółć gęślą jaźń\uFFFD\nŁódź i Żółw, gęśl\uFFFD";
    InstallConverterHooks();
    editor_->DefaultDirectory = folder_ / "docs";
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    struct TPath {
        const char* Name;
        std::function<bool(const std::string& file)> Read;
        bool Insert;
    };
    const TPath paths[] = {
        {"the open", [&](const std::string& file) { return OpenWithConverters(*editor_, false, false, file); }, false},
        {"the open's dialog, first entry",
         [&](const std::string& file) {
             dialogs.Answer(FileAnswer(file, 1));
             return editor_->OpenFileDialog();
         },
         false},
        {"Wstaw plik, first entry",
         [&](const std::string& file) {
             dialogs.Answer(FileAnswer(file, 1));
             return editor_->InsertFileDialog();
         },
         true},
        {"Wstaw plik, the text entry",
         [&](const std::string& file) {
             dialogs.Answer(FileAnswer(file, 3));
             return editor_->InsertFileDialog();
         },
         true},
        {"Wstaw plik without the converters",
         [&](const std::string& file) {
             RemoveConverterHooks();
             dialogs.Answer(FileAnswer(file, 1));
             const bool read = editor_->InsertFileDialog();
             InstallConverterHooks();
             return read;
         },
         true},
    };
    for (const TPath& path : paths)
        for (const auto& [file, text] :
             {std::pair {polish, polishText}, std::pair {utf8, utf8Text}, std::pair {polishOther, polishText}}) {
            // A file of another extension goes to the converters without the dialog.
            if (path.Insert == false && file == polishOther && std::string(path.Name) == "the open") continue;
            SCOPED_TRACE(std::string(path.Name) + ": " + file);
            editor_->LoadFromString("{\\rtf1 Przed}", "RTF", true);
            editor_->SetModified(false);
            ASSERT_TRUE(path.Read(file));
            // Inserted at the insertion point, before the text there.
            EXPECT_EQ(BodyText(*editor_), path.Insert ? text + "Przed" : text);
        }
    EXPECT_TRUE(office_.Calls().empty());
}

// A Word document that the open reads through the office suite, chosen in Wstaw plik or the open
// dialog under the editor's own entries, comes in the same way; when the suite cannot read it
// either, the message says so and calls it no picture.
TEST_F(WordConverterTest, AnotherProgramsDocumentComesInAsTheOpenReadsIt)
{
    const std::string doc = Doc("list.doc");
    WriteAll(doc, ReadAll(std::string(OV_TEST_DATA) + "/lirna/letter.doc"));
    ASSERT_FALSE(ReadAll(doc).empty());
    InstallConverterHooks();
    editor_->DefaultDirectory = folder_ / "docs";
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    office_.SetOutput("{\\rtf1 Szanowny Panie}");
    for (int32_t entry : {1, 3}) {
        SCOPED_TRACE(entry);
        editor_->LoadFromString("{\\rtf1 Przed}", "RTF", true);
        editor_->SetLastFileName("/home/u/przed.rtf");
        dialogs.Answer(FileAnswer(doc, entry));
        ASSERT_TRUE(editor_->InsertFileDialog());
        EXPECT_NE(BodyText(*editor_).find("Szanowny Panie"), std::string::npos) << BodyText(*editor_);
        EXPECT_NE(BodyText(*editor_).find("Przed"), std::string::npos) << BodyText(*editor_);
        EXPECT_EQ(editor_->LastFileName(), "/home/u/przed.rtf");
    }
    ASSERT_EQ(office_.Calls().size(), 2u);
    EXPECT_NE(office_.Calls()[0].back().find("list.doc"), std::string::npos);
    editor_->SetModified(false);
    dialogs.Answer(FileAnswer(doc, 1));
    ASSERT_TRUE(editor_->OpenFileDialog());
    EXPECT_EQ(BodyText(*editor_), "Szanowny Panie");
    EXPECT_EQ(editor_->LastFileName(), doc);

    // Nothing reads it: the message names the file and the way such a document is read.
    office_.SetMode(test::FakeSoffice::Mode::FailInput);
    GiveEditorADocument();
    dialogs.Answer(FileAnswer(doc, 1));
    dialogs.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(editor_->InsertFileDialog());
    ASSERT_EQ(dialogs.Questions().back().Kind, "MessageBox");
    const std::string message = dialogs.Questions().back().Text;
    EXPECT_NE(message.find(doc + "!\n" + kNotReadByConverters), std::string::npos) << message;
    EXPECT_EQ(message.find("To nie jest dokument"), std::string::npos) << message;
    ExpectEditorUnchanged();
}

TEST_F(WordConverterTest, OfficeImportLeavesNoTemporaryFile)
{
    const std::string file = Doc("obcy.xyz");
    WriteAll(file, "obcy format");
    TMemoryStream stream;
    office_.SetOutput("{\\rtf1 przekonwertowany}");
    EXPECT_EQ(ImportViaOffice(file, stream), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize())),
              "{\\rtf1 przekonwertowany}");
    EXPECT_TRUE(TempFiles().empty());
    ASSERT_EQ(office_.Calls().size(), 1u);
    const std::vector<std::string> args = office_.Calls()[0];
    EXPECT_NE(std::find(args.begin(), args.end(), "tmp:Rich Text Format"), args.end());

    for (const auto mode : {test::FakeSoffice::Mode::FailInput, test::FakeSoffice::Mode::FailOutput}) {
        office_.SetMode(mode);
        std::string error;
        EXPECT_EQ(ImportViaOffice(file, stream, &error), 1);
        EXPECT_EQ(stream.GetSize(), 0);
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(TempFiles().empty());
    }
    // No suite at all.
    test::ScopedEnv path("PATH", (folder_ / "tmp").c_str());
    std::string error;
    EXPECT_EQ(ImportViaOffice(file, stream, &error), 1);
    EXPECT_NE(error.find("soffice"), std::string::npos) << error;
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(WordConverterTest, TheConverterForgetsADestroyedEditor)
{
    Register(false, "ToyA", kToyA, "Toy A", "toy");
    auto editor = std::make_unique<TWPRichText>();
    TWPWordConverter converter(editor.get());
    EnumTextConverters(converter, nullptr, false);
    EXPECT_EQ(converter.Source(), editor.get());
    editor.reset();
    EXPECT_EQ(converter.Source(), nullptr);
    EXPECT_FALSE(converter.Load(Toy("sierota.toy", "tekst")));
    EXPECT_FALSE(converter.Save(Doc("sierota2.toy")));
    EXPECT_FALSE(fs::exists(Doc("sierota2.toy")));
    EXPECT_EQ(converter.AsString(), "");
}

}  // namespace
}  // namespace ov
