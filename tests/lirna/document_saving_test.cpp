// Saving: the formats of the save dialog, the tags put in for the save only, the converter
// path and Save as with its questions.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include "engine/editor/converter_hooks.h"
#include "engine/model/text_obj.h"
#include "lirna/document_saving.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/qt_translation.h"
#include "suite/text_converter_hooks.h"
#include "tests/lirna/document_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna::test {
namespace {

TEST(SaveFormats, FilterIndexGivesThePatternsExtension)
{
    struct Case {
        std::string filter;
        int32_t index;
        std::string ext;
    } cases[] = {
        {kSaveDialogFilter, 1, ".rtf"}, {kSaveDialogFilter, 2, ".txt"}, {kSaveDialogFilter, 3, ".doc"},
        {kSaveDialogFilter, 4, ".html"}, {kSaveDialogFilter, 5, ".wps"}, {kSaveDialogFilter, 0, ".rtf"},
        {kSaveDialogFilter, 6, ".rtf"}, {kSaveDialogFilter, -3, ".rtf"}, {"Tekst|*.txt;*.TXT|Inne|*.*", 1, ".txt"},
        {"Bez wzorca", 1, ".rtf"}, {"", 1, ".rtf"},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterIndexToExt(c.filter, c.index), c.ext) << c.filter << " " << c.index;
}

TEST(SaveFormats, ListsMatchWholeExtensionsInAnyCase)
{
    struct Case {
        std::string ext;
        bool native, direct;
    } cases[] = {
        {".rtf", true, true}, {".HTML", true, true}, {".Htm", true, true}, {".otm", true, true},
        {".doc", false, true}, {".WPS", false, true}, {".HT", false, false}, {".R", false, false},
        {".T", false, false}, {"", false, false}, {".", false, false}, {".WPT", false, false},
        {".RTF.TXT", false, false}, {".odt", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNativeSaveExtension(c.ext), c.native) << c.ext;
        EXPECT_EQ(IsDirectSaveExtension(c.ext), c.direct) << c.ext;
    }
}

TDialogAnswer FileAnswer(const std::string& file, int32_t filterIndex)
{
    TDialogAnswer answer;
    answer.Files = {file};
    answer.FilterIndex = filterIndex;
    return answer;
}

struct Saving : DocumentTestBase {
    Saving()
    {
        editor->LoadFromString("{\\rtf1{\\stylesheet{\\s1 Tytul;}}\\pard\\s1 Tytu\\u322?\\par\\pard <x>zostaje\\par\\pard\\par"
                               "\\trowd\\cellx2000\\intbl w tabeli\\cell\\row\\pard Koniec\\par}",
                               "AUTO", true);
        before = BodyText(*editor);
        services.AddRecent = [this](const std::string& name) { recent.push_back(name); };
    }
    ~Saving() override { SaveWithConverterHook = nullptr; }
    std::string ReadBack(const std::string& file)
    {
        TWPRichText reader;
        EXPECT_TRUE(reader.LoadFromFile(file, true, "AUTO"));
        return BodyText(reader);
    }

    TFakeCommonDialogs dialogs;
    TDialogsOverride dialogsOverride{dialogs};
    std::string before;
    std::vector<std::string> recent;
    TSaveServices services;
};

TEST_F(Saving, TagsAreInTheFileOnlyAndExactlyTheInsertedOnesGo)
{
    const std::string file = folder.File("list.rtf");
    editor->SetModified(true);
    ASSERT_TRUE(SaveDocument(*editor, file, {true}, services));
    EXPECT_EQ(BodyText(*editor), before);
    EXPECT_FALSE(editor->GetModified());
    EXPECT_EQ(recent, std::vector<std::string>{file});
    // Paragraphs in tables, empty ones and one that begins with "<" get no tag.
    EXPECT_EQ(ReadBack(file), "<Tytul>Tytuł\n<x>zostaje\nw tabeli\n<>Koniec\n");
    ASSERT_TRUE(SaveDocument(*editor, file, {false}, services));
    EXPECT_EQ(ReadBack(file), before);
}

TEST_F(Saving, TagsGoAlsoWhenTheSaveFails)
{
    const std::string file = folder.File("no-such-folder/list.rtf");
    editor->SetModified(true);
    // The failure is shown with its reason, never raised.
    dialogs.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(SaveDocument(*editor, file, {true}, services));
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Icon, TMsgIcon::Error);
    // The reason in Polish: the folder is not there.
    EXPECT_EQ(dialogs.Questions()[0].Text,
              "Nie można zapisać pliku \"" + file + "\".\nNie ma takiego pliku ani katalogu.");
    EXPECT_EQ(BodyText(*editor), before);
    EXPECT_TRUE(editor->GetModified());
    EXPECT_TRUE(recent.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Saving, ForeignFormatWithoutConverterDeclinedGoesToSaveAsWithRtf)
{
    int converterCalls = 0;
    SaveWithConverterHook = [&](TWPCustomRtfEdit&, bool, bool, const std::string&) {
        ++converterCalls;
        return false;
    };
    const std::string chosen = folder.File("list.rtf");
    dialogs.AnswerMessage(TMsgResult::No);
    dialogs.AnswerFiles({chosen});
    ASSERT_TRUE(SaveDocument(*editor, folder.File("list.doc"), {true}, services));
    EXPECT_EQ(converterCalls, 1);
    ASSERT_EQ(dialogs.Questions().size(), 2u);
    EXPECT_EQ(dialogs.Questions()[0].Caption, "Brak konwertera");
    EXPECT_EQ(dialogs.Questions()[0].Buttons, TMsgButtons::YesNoDefaultNo);
    // The program's own Save as, the name offered in its first type, RTF.
    EXPECT_EQ(dialogs.Questions()[1].Kind, "SaveFile");
    EXPECT_EQ(dialogs.Questions()[1].Caption, "Zapisz jako");
    EXPECT_EQ(dialogs.Questions()[1].Filter, kSaveDialogFilter);
    EXPECT_EQ(dialogs.Questions()[1].FileName, folder.File("list"));
    EXPECT_EQ(ReadBack(chosen).find("<Tytul>"), 0u);
    EXPECT_EQ(editor->LastFileName(), chosen);
    EXPECT_EQ(recent, std::vector<std::string>{chosen});
    EXPECT_EQ(BodyText(*editor), before);
    EXPECT_FALSE(std::filesystem::exists(folder.File("list.doc")));
}

// The second Save as, after a type no converter writes, is the first one: text chosen there is
// asked about as in the first (the look is lost) and written by the program's text writer, every
// Polish letter in the Polish code page; the window takes the file's name and is saved.
TEST_F(Saving, TheSecondSaveAsAsksAndWritesAsTheFirst)
{
    SaveWithConverterHook = [](TWPCustomRtfEdit&, bool, bool, const std::string&) { return false; };
    editor->LoadFromString("{\\rtf1\\pard Za\\u380?\\u243?\\u322?\\u263? g\\u281?\\u347?l\\u261? ja\\u378?\\u324?. "
                           "{\\b \\u321?\\u243?d\\u378?}\\par}",
                           "AUTO", true);
    editor->SetModified(true);
    dialogs.Answer(FileAnswer(folder.File("polskie.doc"), 3));
    dialogs.AnswerMessage(TMsgResult::No);
    dialogs.Answer(FileAnswer(folder.File("polskie"), 2));
    dialogs.AnswerMessage(TMsgResult::Yes);
    ASSERT_TRUE(SaveFileAs(*editor, {false}, services));
    const std::vector<TDialogQuestion>& asked = dialogs.Questions();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].Kind, "SaveFile");
    EXPECT_EQ(asked[1].Caption, "Brak konwertera");
    EXPECT_EQ(asked[2].Kind, "SaveFile");
    EXPECT_EQ(asked[2].FileName, folder.File("polskie"));
    EXPECT_EQ(asked[3].Text, "Formatowanie, tabele i obrazy dokumentu zostaną utracone w pliku tekstowym \"" +
                                 folder.File("polskie.txt") + "\".\r\nCzy zapisać dokument jako zwykły tekst?");
    EXPECT_EQ(ReadBytes(folder.File("polskie.txt")), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1. \xA3\xF3" "d\x9F");
    EXPECT_EQ(editor->LastFileName(), folder.File("polskie.txt"));
    EXPECT_FALSE(editor->GetModified());
    EXPECT_EQ(recent, std::vector<std::string>{folder.File("polskie.txt")});
    EXPECT_FALSE(std::filesystem::exists(folder.File("polskie.doc")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("polskie.rtf")));
}

// A text file whose code page cannot hold every letter typed into it: the save says which
// letters, before writing, and offers UTF-8; Anuluj writes nothing, OK writes the file in UTF-8
// with its line ends, and Save keeps UTF-8 from then on. A new document saved as text asks the
// same of the Polish code page.
TEST_F(Saving, LettersTheTextsCodePageLacksAreWrittenOnlyInUtf8AfterOk)
{
    const std::string file = folder.File("notatka.txt");
    const std::string original = Utf16ToCodePage(u"Łódź\r\nkoniec", 1250);
    WriteBytes(file, original);
    ASSERT_TRUE(editor->LoadFromFile(file, true, "AUTO-codepage1250"));
    editor->BodyText()->FirstPar()->InsertText(0, u"Señor Müller € Дом ", 0);
    editor->SetModified(true);
    const std::string question = "Znaków ñ Д о м nie można zapisać w kodowaniu Windows-1250 pliku tekstowego \"" + file +
        "\".\r\nKliknij OK, aby zapisać plik w kodowaniu UTF-8, które obejmuje wszystkie znaki.";
    dialogs.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(SaveFile(*editor, {false}, services));
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Text, question);
    EXPECT_EQ(dialogs.Questions()[0].Buttons, TMsgButtons::OkCancel);
    EXPECT_EQ(dialogs.Questions()[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_TRUE(editor->GetModified());
    EXPECT_TRUE(recent.empty());

    dialogs.AnswerMessage(TMsgResult::Ok);
    ASSERT_TRUE(SaveFile(*editor, {false}, services));
    const std::string utf8 = Utf16ToUtf8(u"Señor Müller € Дом Łódź\r\nkoniec");
    EXPECT_EQ(ReadBytes(file), utf8);
    EXPECT_FALSE(editor->GetModified());
    EXPECT_EQ(ReadBack(file), "Señor Müller € Дом Łódź\nkoniec\n");
    // UTF-8 from now on, without asking.
    editor->BodyText()->FirstPar()->InsertText(0, u"Я ", 0);
    ASSERT_TRUE(SaveFile(*editor, {false}, services));
    EXPECT_EQ(dialogs.Questions().size(), 2u);
    EXPECT_EQ(ReadBytes(file), Utf16ToUtf8(u"Я ") + utf8);

    // A document that came from no text file, saved as text: the Polish code page lacks "Я".
    editor->LoadFromString("{\\rtf1\\pard \\u1071? i \\u322?\\par}", "AUTO", true);
    dialogs.AnswerMessage(TMsgResult::Ok);
    ASSERT_TRUE(SaveDocument(*editor, folder.File("nowy.txt"), {false}, services));
    ASSERT_EQ(dialogs.Questions().size(), 3u);
    EXPECT_NE(dialogs.Questions()[2].Text.find("Znaków Я nie można zapisać w kodowaniu Windows-1250"), std::string::npos)
        << dialogs.Questions()[2].Text;
    EXPECT_EQ(ReadBytes(folder.File("nowy.txt")), Utf16ToUtf8(u"Я i ł"));
    // Letters the code page holds are written in it without a question.
    editor->LoadFromString("{\\rtf1\\pard \\u322?\\par}", "AUTO", true);
    ASSERT_TRUE(SaveDocument(*editor, folder.File("polski.txt"), {false}, services));
    EXPECT_EQ(dialogs.Questions().size(), 3u);
    EXPECT_EQ(ReadBytes(folder.File("polski.txt")), "\xB3");
}

// A UTF-8 text of 24 KB with "Ł" and "Ę" (whose second bytes 1250 leaves undefined), a stray byte,
// and its last "ż" cut after its first byte, as a copy cut short leaves it: opened as the program
// opens a text, it reads in its letters; a word typed and Save write the file back with the word
// and every byte that was no letter, asking nothing.
TEST_F(Saving, AUtf8TextWithStrayBytesIsWrittenBackByteForByte)
{
    const std::string file = folder.File("notatka.txt");
    const std::string line = Utf16ToUtf8(u"Łódź, Ęś: zażółć gęślą jaźń\n");
    std::string original;
    while (original.size() < 24000) original += line;
    original.insert(original.find('\n', 12000) + 1, "\x9C");
    original += "\xC5";
    WriteBytes(file, original);
    ASSERT_TRUE(OpenWithConverters(*editor, false, false, file));
    TParagraph* first = editor->BodyText()->FirstPar();
    EXPECT_EQ(Utf16ToUtf8(first->Text()), "Łódź, Ęś: zażółć gęślą jaźń");
    TParagraph* last = first;
    while (last->NextInTree() != nullptr) last = last->NextInTree();
    EXPECT_EQ(Utf16ToUtf8(last->Text()), "\xEF\xBF\xBD");
    first->InsertText(0, u"Żółw ", 0);
    editor->SetModified(true);
    ASSERT_TRUE(SaveFile(*editor, {false}, services));
    EXPECT_TRUE(dialogs.Questions().empty());
    EXPECT_EQ(ReadBytes(file), Utf16ToUtf8(u"Żółw ") + original);
}

TEST_F(Saving, ASaveThatWroteNothingKeepsTheNameAndTheChange)
{
    SaveWithConverterHook = [](TWPCustomRtfEdit&, bool, bool, const std::string&) { return false; };
    const std::string name = folder.File("list.rtf");
    editor->SetLastFileName(name);
    editor->SetModified(true);
    // No to fetching a converter, then Escape in the editor's own Save as.
    dialogs.AnswerMessage(TMsgResult::No);
    dialogs.AnswerCancel();
    EXPECT_FALSE(SaveDocument(*editor, folder.File("list.doc"), {false}, services));
    ASSERT_EQ(dialogs.Questions().size(), 2u);
    EXPECT_EQ(dialogs.Questions()[1].FileName, folder.File("list"));
    EXPECT_EQ(editor->LastFileName(), name);
    EXPECT_TRUE(editor->GetModified());
    EXPECT_TRUE(recent.empty());
}

TEST_F(Saving, ConverterPageOpenedLeadsToSaveAs)
{
    SaveWithConverterHook = [](TWPCustomRtfEdit&, bool, bool, const std::string&) { return false; };
    TFakeDesktopOpener opener;
    opener.Result = true;
    SetDesktopOpener(&opener);
    dialogs.AnswerMessage(TMsgResult::Yes);
    dialogs.AnswerCancel();
    EXPECT_FALSE(SaveDocument(*editor, folder.File("list.wps"), {true}, services));
    SetDesktopOpener(nullptr);
    EXPECT_EQ(opener.Opened, std::vector<std::string>{std::string("url:") + kConverterPackUrl});
    ASSERT_EQ(dialogs.Questions().size(), 2u);
    EXPECT_EQ(dialogs.Questions()[1].Kind, "SaveFile");
    EXPECT_EQ(dialogs.Questions()[1].Caption, "Zapisz jako");
    EXPECT_EQ(BodyText(*editor), before);
}

TEST_F(Saving, ConverterThatWorksSavesWithoutQuestions)
{
    std::string written;
    SaveWithConverterHook = [&](TWPCustomRtfEdit& ed, bool, bool, const std::string& name) {
        written = BodyText(ed);
        ed.SetLastFileName(name);
        return true;
    };
    ASSERT_TRUE(SaveDocument(*editor, folder.File("list.doc"), {true}, services));
    EXPECT_EQ(written.find("<Tytul>Tytuł\n"), 0u);
    EXPECT_TRUE(dialogs.Questions().empty());
    EXPECT_EQ(recent, std::vector<std::string>{folder.File("list.doc")});
}

TEST_F(Saving, SaveAsAddsTheFormatsExtensionAndAsksBeforeReplacing)
{
    WriteBytes(folder.File("stary.rtf"), "stary");
    editor->SetLastFileName(folder.File("dokument.wpt"));
    dialogs.Answer(FileAnswer(folder.File("stary"), 1));
    dialogs.AnswerMessage(TMsgResult::No);
    dialogs.Answer(FileAnswer(folder.File("nowy.RTF"), 1));
    ASSERT_TRUE(SaveFileAs(*editor, {false}, services));
    ASSERT_EQ(dialogs.Questions().size(), 3u);
    EXPECT_EQ(dialogs.Questions()[0].FileName, folder.File("dokument"));
    EXPECT_EQ(dialogs.Questions()[0].Filter, kSaveDialogFilter);
    EXPECT_EQ(dialogs.Questions()[1].Text, folder.File("stary.rtf") + " już istnieje.\r\nCzy zamienić go ?");
    EXPECT_EQ(dialogs.Questions()[1].Caption, "Zapisz jako");
    EXPECT_EQ(dialogs.Questions()[1].Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_EQ(ReadBytes(folder.File("stary.rtf")), "stary");
    EXPECT_EQ(ReadBack(folder.File("nowy.RTF")), before);
    EXPECT_FALSE(std::filesystem::exists(folder.File("nowy.RTF.rtf")));
    EXPECT_EQ(editor->LastFileName(), folder.File("nowy.RTF"));
}

// Save as through the real dialog: each type the engine writes chosen there by keys and the
// name typed as a person types it; the file is read back by the reader of its format and its
// first bytes are those of the format.
TEST_F(Saving, SaveAsWritesTheTypeChosenInTheRealDialog)
{
    ASSERT_TRUE(InstallQtTranslation());
    TQtCommonDialogs qt;
    TDialogsOverride real(qt);
    struct Case {
        int type;  // in the dialog's list, from 1
        const char* typed;
        const char* written;
        const char* format;  // to read it back
        std::string head;  // its first bytes
    } cases[] = {
        {1, "polski", "polski.rtf", "RTF", "{\\rtf1"},
        {2, "polski", "polski.txt", "ANSI-codepage1250", "<Tytul>Tytu\xB3\r\n"},  // Polish letters in the Polish code page
        {4, "polski", "polski.html", "HTML", "<html>\r\n"},
        {1, "tekst.txt", "tekst.txt", "ANSI-codepage1250", "<Tytul>Tytu\xB3\r\n"},  // the extension typed picks its type
        {2, "strona.HTML", "strona.HTML", "HTML", "<html>\r\n"},
        {4, "obcy.abc", "obcy.abc", "HTML", "<html>\r\n"},  // one of its own: the chosen type, the name as typed
        {2, "wersja.2", "wersja.2", "ANSI-codepage1250", "<Tytul>Tytu\xB3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        editor->SetLastFileName(folder.File("dokument.rtf"));
        // Text loses the table: the question before it is answered with Enter, its yes.
        const bool asText = std::string(c.format) != "RTF" && std::string(c.format) != "HTML";
        QString question;
        ov::test::WhenModal([&](QWidget* w) {
            if (asText) {
                ov::test::WhenModal([&](QWidget* box) {
                    if (auto* message = qobject_cast<QMessageBox*>(box)) question = message->text();
                    ov::test::KeepShot(box, "lirna_save_as_text_question.png");
                    QTest::keyClick(box, Qt::Key_Return);
                });
            }
            ov::test::ChooseFileTypeAndName(w, c.type, QString::fromUtf8(c.typed),
                                            QStringLiteral("lirna_save_as_%1.png").arg(c.type));
        });
        ASSERT_TRUE(SaveFileAs(*editor, {true}, services));
        EXPECT_EQ(question.contains(QStringLiteral("zostaną utracone")), asText) << question.toStdString();
        const std::string file = folder.File(c.written);
        EXPECT_EQ(editor->LastFileName(), file);
        EXPECT_EQ(ReadBytes(file).substr(0, c.head.size()), c.head);
        TWPRichText reader;
        ASSERT_TRUE(reader.LoadFromFile(file, true, c.format));
        const std::string text = BodyText(reader);
        if (std::string(c.format) == "RTF")
            EXPECT_EQ(text, "<Tytul>Tytuł\n<x>zostaje\nw tabeli\n<>Koniec\n");
        else
            EXPECT_EQ(text.substr(0, text.find("w tabeli")), "<Tytul>Tytuł\n<x>zostaje\n") << text;
        // The tags were in the file only.
        EXPECT_EQ(BodyText(*editor), before);
    }
    // Nothing else was written: no name got a second extension.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(cases));
}

// An HTML page keeps its pictures in files beside it, which it names; the document does not
// change by the save.
TEST_F(Saving, AnHtmlPagesPicturesAreFilesBesideIt)
{
    const std::string png = ReadBytes(std::string(OV_TEST_DATA) + "/rtf/pictures/pic_inline.png");
    std::string hex;
    for (const char c : png) {
        static const char* const kDigits = "0123456789abcdef";
        hex += kDigits[uint8_t(c) >> 4];
        hex += kDigits[uint8_t(c) & 15];
    }
    editor->LoadFromString("{\\rtf1\\pard Obraz: {\\pict\\pngblip\\picwgoal1134\\pichgoal850 " + hex + "}\\par}", "AUTO", true);
    const std::string shown = BodyText(*editor);
    ASSERT_TRUE(SaveDocument(*editor, folder.File("strona.html"), {false}, services));
    const std::string html = ReadBytes(folder.File("strona.html"));
    EXPECT_NE(html.find("<img src=\"strona_files/obraz1.png\""), std::string::npos) << html;
    EXPECT_EQ(ReadBytes(folder.File("strona_files/obraz1.png")), png);
    EXPECT_EQ(BodyText(*editor), shown);
    // Opened again as Lirna opens a file, the page shows its picture from the folder beside it.
    ASSERT_TRUE(OpenWithConverters(*editor, false, false, folder.File("strona.html")));
    bool picture = false;
    for (TParagraph* p = editor->BodyText()->FirstPar(); p != nullptr; p = p->NextInTree())
        for (int32_t i = 0; i < p->CharCount(); ++i)
            if (const auto* o = dynamic_cast<const TWPTextObj*>(p->ObjectAt(i)); o != nullptr && o->ObjType == wpobjImage)
                picture = picture || o->GetEmbeddedObject() != nullptr;
    EXPECT_TRUE(picture);
}

// Text keeps the words only: a document with more (here a style and a table) is written as
// text after a yes to the question, and No writes nothing and leaves the document as it was. A
// document of words alone is written without a question.
TEST_F(Saving, TextIsWrittenOverALossOnlyAfterYes)
{
    const std::string file = folder.File("list.txt");
    editor->SetLastFileName(folder.File("list.rtf"));
    editor->SetModified(true);
    dialogs.AnswerMessage(TMsgResult::No);
    EXPECT_FALSE(SaveDocument(*editor, file, {false}, services));
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Text,
              "Formatowanie, tabele i obrazy dokumentu zostaną utracone w pliku tekstowym \"" + file +
                  "\".\r\nCzy zapisać dokument jako zwykły tekst?");
    EXPECT_EQ(dialogs.Questions()[0].Caption, "Orvella LIRNA");
    EXPECT_EQ(dialogs.Questions()[0].Buttons, TMsgButtons::YesNo);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(editor->LastFileName(), folder.File("list.rtf"));
    EXPECT_TRUE(editor->GetModified());
    EXPECT_TRUE(recent.empty());

    // Save as to text, No: no file, the window keeps its name.
    dialogs.Answer(FileAnswer(folder.File("jako-tekst"), 2));
    dialogs.AnswerMessage(TMsgResult::No);
    EXPECT_FALSE(SaveFileAs(*editor, {false}, services));
    EXPECT_FALSE(std::filesystem::exists(folder.File("jako-tekst.txt")));
    EXPECT_EQ(editor->LastFileName(), folder.File("list.rtf"));
    EXPECT_TRUE(editor->GetModified());

    dialogs.AnswerMessage(TMsgResult::Yes);
    ASSERT_TRUE(SaveDocument(*editor, file, {false}, services));
    EXPECT_EQ(dialogs.Questions().size(), 4u);
    EXPECT_EQ(ReadBytes(file).substr(0, 19), "Tytu\xB3\r\n<x>zostaje\r\n");
    EXPECT_FALSE(editor->GetModified());

    // Other types keep it all and ask nothing; nor does text of a document of words alone.
    ASSERT_TRUE(SaveDocument(*editor, folder.File("list.html"), {false}, services));
    editor->LoadFromString("{\\rtf1\\pard Same s\\u322?owa\\par\\pard i nic wi\\u281?cej\\par}", "AUTO", true);
    ASSERT_TRUE(SaveDocument(*editor, folder.File("slowa.txt"), {false}, services));
    EXPECT_EQ(dialogs.Questions().size(), 4u);
    EXPECT_EQ(ReadBytes(folder.File("slowa.txt")),
              "Same s\xB3owa\r\ni nic wi\xEA"
              "cej");
}

TEST_F(Saving, SaveWritesInPlaceOnlyANamedDocumentOfADirectFormat)
{
    editor->SetLastFileName(folder.File("w-miejscu.rtf"));
    ASSERT_TRUE(SaveFile(*editor, {false}, services));
    EXPECT_TRUE(dialogs.Questions().empty());
    EXPECT_EQ(ReadBack(folder.File("w-miejscu.rtf")), before);
    // A restored backup has no folder, a native document its own format: both ask for a name.
    for (const char* name : {"Bez nazwy 1", "odzyskany.rtf", "natywny.wpt"}) {
        editor->SetLastFileName(name == std::string("natywny.wpt") ? folder.File(name) : name);
        dialogs.AnswerCancel();
        EXPECT_FALSE(SaveFile(*editor, {false}, services)) << name;
        EXPECT_EQ(dialogs.Questions().back().Kind, "SaveFile");
    }
}

}  // namespace
}  // namespace ov::lirna::test
