// Tests of the full editor's standard commands driven through the scripted common dialogs:
// save as with each filter and the extension rules, every saved file reloading to the same
// document, the save question, open, insert file, the converter hook, pictures and links.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/converter_hooks.h"
#include "engine/editor/rich_text.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/vcl_strings.h"
#include "engine/model/wp_object.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

namespace fs = std::filesystem;
using test::Settle;

// Wrapping the macro in std::string makes the + a string concatenation. The open test relies on
// this file's first paragraph reading "Zażółć gęślą jaźń.".
const std::string kFindText = std::string(OV_TEST_DATA) + "/editor/find_text.rtf";

// Every call builds a fresh editor, so no document, file name or modified flag passes from one
// test to the next.
std::unique_ptr<TWPRichText> SmallRichText()
{
    return test::UndoableRichText(700, 400);
}

void Shot(QWidget& widget, const std::string& name)
{
    // The result of save() is ignored, so a picture that cannot be written does not fail the test.
    Settle();
    widget.grab().save(QString::fromStdString(test::TestOutputFolder() + "/" + name + ".png"));
}

// The first paragraph is dereferenced without a null check, so the editor must hold at least one
// paragraph when this is called.
std::u16string FirstParText(TWPCustomRtfEdit& ed)
{
    return test::ParagraphText(*ed.BodyText()->PeekFirstPar());
}

// A folder of its own under the system's temporary folder, removed with the object.
struct TTempFolder {
    fs::path path;
    // The process id keeps test programs that run side by side apart. Two objects alive in the
    // same process would share one folder and the second would empty it, so each test keeps a
    // single one.
    TTempFolder() : path(fs::temp_directory_path() / ("ov_dialogs_" + std::to_string(::getpid())))
    {
        // Clears what an interrupted run with the same process id may have left. A missing folder
        // is no error for remove_all.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TTempFolder() { fs::remove_all(path); }
    // Returns a string rather than a path because the scripted answers, the load and save calls
    // and LastFileName() all work with strings.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Restores the built-in texts after a test changed one.
struct TStringsScope {
    // Working from the destructor puts the texts back even when a failed ASSERT leaves the test
    // early.
    ~TStringsScope() { ResetVCLStrings(); }
};

// One editor goes through all the rows, so each save starts with the file name left by the row
// before. A row passes only if the dialog, the name on disk and the reloaded content all agree.
TEST(RichTextDialogs, SaveAsEachFilterWritesTheChosenFormatAndReloads)
{
    auto ed = SmallRichText();
    ASSERT_TRUE(ed->LoadFromFile(kFindText));
    TTempFolder folder;
    struct Case {
        // Counted from 1 in the order of the filter's pairs: 1 gives RTF, 2 HTML, 3 ANSI, 4 WPT,
        // and 5 is expected to fall back to RTF.
        int32_t filterIndex;
        const char* typed;
        const char* saved;  // the name the file gets
        const char* format;  // what it must hold
    };
    // The typed name decides first and the filter second. With filter 3, "wersja.2" gains .TXT
    // because ".2" is not taken as an extension, "obcy.abc" keeps its name but is written as ANSI,
    // and "znany.RTF" stays RTF although the filter says text.
    const Case cases[] = {
        {1, "bez", "bez.RTF", "RTF"},  // no extension: the filter's is appended
        {2, "bez", "bez.HTM", "HTML"},
        {3, "wersja.2", "wersja.2.TXT", "ANSI"},  // dots and digits count as no extension
        {4, "bez", "bez.WPT", "WPT"},
        {5, "wszystkie", "wszystkie.RTF", "RTF"},
        {1, "obcy.abc", "obcy.abc", "RTF"},  // an unknown extension: the filter chooses the format
        {2, "obcy.abc", "obcy.abc", "HTML"},
        {3, "obcy.abc", "obcy.abc", "ANSI"},
        {4, "obcy.abc", "obcy.abc", "WPT"},
        {3, "znany.RTF", "znany.RTF", "RTF"},  // a known extension keeps the default format
        {1, "strona.html", "strona.html", "HTML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " filter " + std::to_string(c.filterIndex));
        // The row before left the document unmodified, so the flag is raised again; otherwise the
        // check after the save would prove nothing.
        ed->SetModified(true);
        TFakeCommonDialogs dialogs;
        // Declared after the fake, so it is destroyed first and the override never outlives the
        // object it was given.
        TDialogsOverride use(dialogs);
        // The answer is filled in by hand because AnswerFiles, used in the other tests, takes only
        // the names and leaves the filter index as proposed.
        TDialogAnswer answer;
        answer.Files = {folder / c.typed};
        answer.FilterIndex = c.filterIndex;
        dialogs.Answer(answer);
        ASSERT_TRUE(ed->SaveAsDialog());
        // Exactly one question means that no error message followed the file dialog. It also
        // guards the [0] below.
        ASSERT_EQ(dialogs.Questions().size(), 1u);
        EXPECT_EQ(dialogs.Questions()[0].Kind, "SaveFile");
        EXPECT_EQ(dialogs.Questions()[0].Filter, VCLString(meFilter));
        const std::string saved = folder / c.saved;
        ASSERT_TRUE(fs::exists(saved));
        EXPECT_EQ(ed->LastFileName(), saved);
        EXPECT_FALSE(ed->GetModified());

        // The file reloads to the document its format gives.
        auto reread = TWPCustomRtfEdit::CreateWindowless();
        ASSERT_TRUE(reread->LoadFromFile(saved, true, c.format));
        auto expected = TWPCustomRtfEdit::CreateWindowless();
        // The expected document makes the same trip through a string instead of a file. Comparing
        // two reloads, not a reload with the editor itself, keeps the check valid for a format
        // that does not carry everything the document holds.
        ASSERT_TRUE(expected->LoadFromString(ed->SaveToString(c.format), c.format));
        EXPECT_EQ(test::DumpDocument(*reread->RTFData()), test::DumpDocument(*expected->RTFData()));
        // For ANSI only the two reloads are compared with each other; the other formats must also
        // give back the first paragraph's text unchanged.
        if (std::string(c.format) != "ANSI") {
            EXPECT_EQ(FirstParText(*reread), FirstParText(*ed));
        }
        // Four rows save to "obcy.abc" with different filters. Without the removal the exists
        // check could be met by the file of an earlier row.
        fs::remove(saved);
    }
    Shot(*ed, "rich_text_save_as");
}

// The proposed filter is read from its effect: the typed name "a" has no extension, so the one
// that gets appended shows which filter was active. "HTML" must lead to a.HTM, and "VOZADEZ" to
// a.WPT.
TEST(RichTextDialogs, SaveAsProposesTheDefaultFormatsFilter)
{
    auto ed = SmallRichText();
    ed->InputString("Tekst");
    TTempFolder folder;
    const std::pair<const char*, const char*> cases[] = {
        {"HTML", "a.HTM"}, {"ANSI", "a.TXT"}, {"VOZADEZ", "a.WPT"}, {"RTF", "a.RTF"}};
    for (const auto& [format, saved] : cases) {
        SCOPED_TRACE(format);
        // Must be set before the dialog opens, because the answer below accepts whatever filter is
        // proposed.
        ed->DefaultIOFormat = format;
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerFiles({folder / "a"});  // the filter index as proposed
        ASSERT_TRUE(ed->SaveAsDialog());
        EXPECT_EQ(ed->LastFileName(), folder / saved);
        ASSERT_TRUE(fs::exists(folder / saved));
    }
    // Cancelled: nothing is written and the name stays.
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    dialogs.AnswerCancel();
    // At this point the name is a.RTF in the test folder, left by the last row, so the comparison
    // is with a real name and not with an empty one.
    const std::string before = ed->LastFileName();
    EXPECT_FALSE(ed->SaveAsDialog());
    EXPECT_EQ(ed->LastFileName(), before);
}

TEST(RichTextDialogs, AFailedSaveSaysWhyAndReturnsFalse)
{
    auto ed = SmallRichText();
    ed->InputString("Tekst");
    ed->SetModified(true);
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    // The folder does not exist, so the file cannot be created. The name already has a known
    // extension, so the message can be searched for exactly this path.
    dialogs.AnswerFiles({"/nonexistent-folder/ov/plik.rtf"});
    // Answers are queued in the order the questions come: first the file dialog, then the message
    // about the failure.
    dialogs.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(ed->SaveAsDialog());
    ASSERT_EQ(dialogs.Questions().size(), 2u);
    EXPECT_EQ(dialogs.Questions()[1].Kind, "MessageBox");
    EXPECT_NE(dialogs.Questions()[1].Text.find("/nonexistent-folder/ov/plik.rtf"), std::string::npos);
    // A failed save must leave the flag set and the name empty. If either changed, the editor
    // would treat unsaved text as stored, or stored under a file that does not exist.
    EXPECT_TRUE(ed->GetModified());
    EXPECT_TRUE(ed->LastFileName().empty());
}

TEST(RichTextDialogs, FilterIndexForFindsThePairOfTheExtension)
{
    auto ed = SmallRichText();
    const std::string filter = VCLString(meFilter);
    // Results count the filter's pairs from 1, and 0 means that no pair lists the extension, as
    // for a.PDF. Case is ignored, and a name without an extension gets the first pair.
    const std::pair<const char*, int32_t> cases[] = {{"a.RTF", 1}, {"b.rtf", 1}, {"a.HTM", 2}, {"c.html", 2},
                                                     {"d.txt", 3}, {"a.WPT", 4}, {"a.PDF", 0}, {"bez_rozszerzenia", 1}};
    for (const auto& [name, index] : cases) EXPECT_EQ(ed->FilterIndexFor(filter, name), index) << name;
    // A filter alternates descriptions and patterns, and one pattern may list several masks split
    // by semicolons. Here "x.c" matches the second mask of the second pair, which gives 2.
    EXPECT_EQ(ed->FilterIndexFor("Jeden|*.a|Dwa|*.b;*.c", "x.c"), 2);
    // "Dwa" has no pattern after it, so this incomplete pair cannot match and the result is 0.
    EXPECT_EQ(ed->FilterIndexFor("Jeden|*.a|Dwa", "x.b"), 0);
    // An empty name asks about the last file.
    ed->SetLastFileName("/tmp/notatka.txt");
    EXPECT_EQ(ed->FilterIndexFor(filter, ""), 3);
}

// AskToSave returns true when the caller may go on and drop the document, false when it must stop.
// The blocks run in order on one editor, and each depends on the modified flag left by the block
// before.
TEST(RichTextDialogs, TheSaveQuestionUsesTheStringTableAndItsAnswers)
{
    TStringsScope restore;
    // A text set by the test itself shows that the question is read from the table when it is
    // asked.
    SetVCLString(meSaveChangedText, "Zapisać zmiany w dokumencie ?");
    auto ed = SmallRichText();
    TTempFolder folder;
    {
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        EXPECT_TRUE(ed->AskToSave());  // nothing changed: no question
        EXPECT_TRUE(dialogs.Questions().empty());
    }
    ed->InputString("Zmiana");
    ed->SetModified(true);
    ASSERT_TRUE(ed->GetModified());
    {
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerMessage(TMsgResult::Cancel);
        EXPECT_FALSE(ed->AskToSave());
        ASSERT_EQ(dialogs.Questions().size(), 1u);
        EXPECT_EQ(dialogs.Questions()[0].Text, "Zapisać zmiany w dokumencie ?");
        EXPECT_EQ(dialogs.Questions()[0].Buttons, TMsgButtons::YesNoCancel);
        EXPECT_TRUE(ed->GetModified());
    }
    {
        // Any other answer than Yes or No keeps the document.
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        // Ok is not among the YesNoCancel buttons, so this stands for an unexpected result, and it
        // has to act like Cancel.
        dialogs.AnswerMessage(TMsgResult::Ok);
        EXPECT_FALSE(ed->AskToSave());
        EXPECT_TRUE(ed->GetModified());
    }
    {
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerMessage(TMsgResult::Yes);
        // The document has no file name yet, so Yes goes on to the save dialog and a second answer
        // must be waiting.
        dialogs.AnswerFiles({folder / "zapis.rtf"});
        EXPECT_TRUE(ed->AskToSave());
        EXPECT_TRUE(fs::exists(folder / "zapis.rtf"));
        EXPECT_FALSE(ed->GetModified());
    }
    ed->InputString("!");
    // The save above cleared the flag; without raising it again no question would be asked and the
    // No answer would stay unused.
    ed->SetModified(true);
    {
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerMessage(TMsgResult::No);
        // This goes through the command instead of calling AskToSave directly. No lets the
        // document be closed and clears the flag, so the same changes are not asked about twice.
        EXPECT_TRUE(ed->OpenDialog(wpdiaCanClose));
        EXPECT_FALSE(ed->GetModified());
    }
    Shot(*ed, "rich_text_ask_to_save");
}

TEST(RichTextDialogs, OpenAsksFirstAndLoadsTheChosenFile)
{
    auto ed = SmallRichText();
    ed->InputString("Niezapisany tekst");
    ed->SetModified(true);
    // A dump of the whole document, so that after Cancel a change anywhere in it is noticed, not
    // just in the first paragraph.
    const std::string before = test::DumpDocument(*ed->RTFData());
    {
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerMessage(TMsgResult::Cancel);
        EXPECT_FALSE(ed->OpenFileDialog());
        ASSERT_EQ(dialogs.Questions().size(), 1u);  // no file dialog after Cancel
        EXPECT_EQ(dialogs.Questions()[0].Kind, "MessageBox");
        EXPECT_EQ(test::DumpDocument(*ed->RTFData()), before);
    }
    {
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        // No releases the unsaved text, and only then does the file dialog come, so the answers
        // are queued in that order.
        dialogs.AnswerMessage(TMsgResult::No);
        dialogs.AnswerFiles({kFindText});
        EXPECT_TRUE(ed->OpenDialog(wpdiaLoad));
        ASSERT_EQ(dialogs.Questions().size(), 2u);
        EXPECT_EQ(dialogs.Questions()[1].Kind, "OpenFiles");
        EXPECT_EQ(dialogs.Questions()[1].Filter, VCLString(meFilter));
        EXPECT_EQ(ed->LastFileName(), kFindText);
        EXPECT_EQ(Utf16ToUtf8(FirstParText(*ed)), "Zażółć gęślą jaźń.");
        // The flag must be down again once the dialog is over.
        EXPECT_FALSE(ed->InFileDialog);
    }
    {
        // A file that cannot be read: False, and the user is told.
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        // The load above left the document unmodified, so no save question comes first: question 0
        // is the file dialog and question 1 the error message.
        dialogs.AnswerFiles({"/nonexistent-folder/brak.rtf"});
        dialogs.AnswerMessage(TMsgResult::Ok);
        EXPECT_FALSE(ed->OpenFileDialog());
        ASSERT_EQ(dialogs.Questions().size(), 2u);
        EXPECT_NE(dialogs.Questions()[1].Text.find("brak.rtf"), std::string::npos);
    }
    {
        // Read-only: no dialog at all.
        ed->SetReadonly(true);
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        EXPECT_FALSE(ed->OpenFileDialog());
        EXPECT_FALSE(ed->InsertFileDialog());
        EXPECT_TRUE(dialogs.Questions().empty());
        ed->SetReadonly(false);
    }
    Shot(*ed, "rich_text_open");
}

TEST(RichTextDialogs, InsertFilePutsTheFileAtTheCursor)
{
    auto ed = SmallRichText();
    TTempFolder folder;
    {
        // The file to insert is written by a separate windowless editor, so the editor under test
        // never saves and its own file name stays empty.
        auto source = TWPCustomRtfEdit::CreateWindowless();
        source->InputString("wstawka");
        ASSERT_TRUE(source->SaveToFile(folder / "wstawka.rtf", false, "RTF"));
    }
    ed->ReplaceSelection(u"PoczątekKoniec");
    // Positions count UTF-16 units, not bytes: "Początek" is 8 units long although its UTF-8 form
    // takes 9 bytes, so the cursor stands just before "Koniec".
    ed->SetCPPosition(8);
    ed->SetModified(false);
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    dialogs.AnswerFiles({folder / "wstawka.rtf"});
    ASSERT_TRUE(ed->InsertFileDialog());
    // The whole text is found in the first paragraph, so inserting a file with one paragraph must
    // not split the line at the cursor.
    EXPECT_EQ(Utf16ToUtf8(FirstParText(*ed)), "Początekwstawka" + std::string("Koniec"));
    EXPECT_TRUE(ed->LastFileName().empty());  // inserting names no file
    Shot(*ed, "rich_text_insert_file");
}

TEST(RichTextDialogs, TheOpenHookGetsItsArguments)
{
    struct Call {
        TWPCustomRtfEdit* editor;
        bool insert, showDialog;
        std::string folder;
    };
    std::vector<Call> calls;
    // The hook is global and its lambda holds a reference to calls. This object is declared after
    // calls and so is destroyed before it, which clears the hook while the reference is still
    // valid, even after a failed ASSERT.
    struct THookScope {
        ~THookScope() { OpenWithConvertersHook = nullptr; }
    } clear;
    OpenWithConvertersHook = [&](TWPCustomRtfEdit& editor, bool insert, bool showDialog, const std::string& folder) {
        calls.push_back({&editor, insert, showDialog, folder});
        // Echoing the argument makes the two commands distinguishable by their result: opening
        // yields false and inserting true, so both returned values must come from the hook.
        return insert;
    };
    auto ed = SmallRichText();
    ed->DefaultDirectory = "/home/uzytkownik/Dokumenty";
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    EXPECT_FALSE(ed->OpenDialog(wpdiaLoad));  // the hook's answer
    // The hook is still expected to get DefaultDirectory as its folder, not the "/inny" passed
    // here.
    EXPECT_TRUE(ed->InsertFileDialog("/inny", "Tylko|*.x"));
    // Without the hook asked for, the editor's own dialog opens.
    dialogs.AnswerCancel();
    // The last argument switches the hook off for this call, so the count of calls stays at 2 and
    // the one dialog question comes from here.
    EXPECT_FALSE(ed->OpenFileDialog("", "", false));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].editor, ed.get());
    EXPECT_FALSE(calls[0].insert);
    EXPECT_TRUE(calls[0].showDialog);
    EXPECT_EQ(calls[0].folder, "/home/uzytkownik/Dokumenty");
    EXPECT_TRUE(calls[1].insert);
    EXPECT_TRUE(calls[1].showDialog);
    EXPECT_EQ(calls[1].folder, "/home/uzytkownik/Dokumenty");
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Kind, "OpenFiles");

    // A modified document is asked about before the hook replaces it.
    ed->InputString("zmiana");
    ed->SetModified(true);
    dialogs.AnswerMessage(TMsgResult::Cancel);
    // Cancel ends the command before the hook is reached, so the count of calls must not grow.
    EXPECT_FALSE(ed->OpenFileDialog());
    EXPECT_EQ(calls.size(), 2u);
    // The save hook starts empty and the editor never calls it.
    EXPECT_FALSE(SaveWithConverterHook);
}

// Each row inserts the same picture at the same place in a new editor, so a difference in the
// resulting mode or offsets can come only from the flags.
TEST(RichTextDialogs, APictureGoesInRelativeToTheParagraphOrThePage)
{
    const std::string png = std::string(OV_TEST_DATA) + "/editor/wide.png";
    struct Case {
        uint32_t flags;
        uint32_t mode;
    };
    // The last row sets every bit except RelativeToPage. Only RelativeToPar may survive of the two
    // placement bits, and the Protected bit must be dropped. Flags of 0 leave both placement bits
    // clear.
    for (const Case c : {Case {wpobjmode::RelativeToPar, wpobjmode::RelativeToPar},
                         Case {wpobjmode::RelativeToPage, wpobjmode::RelativeToPage}, Case {0, 0},
                         Case {0xFFFFFFFFu & ~uint32_t(wpobjmode::RelativeToPage), wpobjmode::RelativeToPar}}) {
        SCOPED_TRACE(c.flags);
        auto ed = SmallRichText();
        ed->InputString("Pierwszy akapit");
        // The carriage return starts a second paragraph. The picture needs one that does not begin
        // at the top, or the offsets from the paragraph and from the page could not be told apart.
        ed->InputString("\r");
        ed->InputString("Drugi akapit z obrazkiem");
        ed->SetPosInPar(6);
        // The cursor's coordinates come from the layout, so the text is formatted before they are
        // read.
        ed->ReformatAll(false, false);
        // Taken before the insertion, since putting the picture in may move the cursor or the
        // text.
        const int32_t x = ed->CPXPosition(), y = ed->CPYPosition();
        ASSERT_GE(x, 0);
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerFiles({png});
        TWPTextObj* obj = ed->InsertGraphicDialog("", false, c.flags);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(ed->LastInsertedPicture, obj);
        EXPECT_EQ(dialogs.Questions()[0].Kind, "OpenPicture");
        EXPECT_EQ(dialogs.Questions()[0].Filter, VCLString(meObjGraphicFilterExt));
        // Choosing a picture moves DefaultDirectory to its folder, and that is where the next
        // picture dialog starts.
        EXPECT_EQ(ed->DefaultDirectory, fs::path(png).parent_path().string());
        EXPECT_EQ(obj->Mode & (wpobjmode::RelativeToPar | wpobjmode::RelativeToPage), c.mode);
        // Flags outside the allowed mask are not taken.
        EXPECT_EQ(obj->Mode & wpobjmode::Protected, 0u);
        auto* picture = dynamic_cast<TWPObject*>(obj->GetEmbeddedObject().get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->WriteRTFMode, wobBoth);
        // The horizontal offset equals the cursor's x in both modes; only the vertical one depends
        // on the reference. With flags of 0 no offset is checked.
        if (c.mode == wpobjmode::RelativeToPage) {
            EXPECT_EQ(obj->RelX(), x);
            EXPECT_EQ(obj->RelY(), y);
        } else if (c.mode == wpobjmode::RelativeToPar) {
            EXPECT_EQ(obj->RelX(), x);
            // The second paragraph lies below the first: its offset is less than the page's.
            EXPECT_GE(obj->RelY(), 0);
            EXPECT_LT(obj->RelY(), y);
        }
        EXPECT_TRUE(ed->GetModified());
        Shot(*ed, "rich_text_picture_" + std::to_string(c.mode));
    }
    // Read-only: nothing is asked and nothing goes in.
    auto ed = SmallRichText();
    ed->SetReadonly(true);
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    // No answer is queued, because the read-only check has to come before any dialog.
    EXPECT_EQ(ed->InsertGraphicDialog(), nullptr);
    EXPECT_TRUE(dialogs.Questions().empty());
}

TEST(RichTextDialogs, ThePictureDialogStartsInTheDocumentsFolderThenInTheLastPicturesFolder)
{
    struct Case {
        const char* document;  // the document's file name
        const char* last;  // DefaultDirectory before the dialog
        std::string expected;
    };
    // DefaultDirectory wins when it is set, then the folder of the document's file, and with
    // neither the initial folder stays empty. In the third row both are present and "Obrazy" is
    // expected.
    const Case cases[] = {
        {"", "", ""},  // a new document: the dialog's own choice
        {"/home/uzytkownik/Listy/list.rtf", "", "/home/uzytkownik/Listy"},
        {"/home/uzytkownik/Listy/list.rtf", "/home/uzytkownik/Obrazy", "/home/uzytkownik/Obrazy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        auto ed = SmallRichText();
        ed->SetLastFileName(c.document);
        ed->DefaultDirectory = c.last;
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerCancel();
        EXPECT_EQ(ed->InsertGraphicDialog(), nullptr);
        ASSERT_EQ(dialogs.Questions().size(), 1u);
        EXPECT_EQ(dialogs.Questions()[0].InitialDir, c.expected);
        // A cancelled dialog must not store the folder it started in: in the second row
        // DefaultDirectory stays empty although the dialog opened in "Listy".
        EXPECT_EQ(ed->DefaultDirectory, c.last);
    }
}

// The same command edits, converts or inserts, depending on where the cursor is and what is
// selected. The blocks build on one document, and the dump at the end checks that all three links
// stand side by side.
TEST(RichTextDialogs, EditHyperlinkOnALinkOnASelectionAndWithNeither)
{
    auto ed = SmallRichText();
    TWPTextObj* link = ed->InsertHyperlink(u"strona", "https://example.org/");
    ASSERT_NE(link, nullptr);
    ed->InputString(" i zaznaczenie");
    // On the link: its target changes.
    ed->SetCPPosition(3);
    ASSERT_EQ(ed->CurrentHyperlink(), link);
    {
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerText("https://example.com/nowy");
        EXPECT_TRUE(ed->OpenDialog(wpEditHyperlink));
        ASSERT_EQ(dialogs.Questions().size(), 1u);
        EXPECT_EQ(dialogs.Questions()[0].Caption, VCLString(wpInsertHyperlink));
        EXPECT_EQ(dialogs.Questions()[0].Text, VCLString(wpInsertHyperlink_URL));
        // The fake records the text the input field starts with as FileName, so this checks that
        // the link's present target is offered for editing.
        EXPECT_EQ(dialogs.Questions()[0].FileName, "https://example.org/");
        // The pointer taken at the insertion is read again, so the link is changed in place and
        // not replaced by a new object.
        EXPECT_EQ(link->Source(), "https://example.com/nowy");
    }
    const std::string afterLink = test::DumpDocument(*ed->RTFData());
    {
        // Cancelled: False and nothing changes.
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerCancel();
        EXPECT_FALSE(ed->EditHyperlinkDialog());
        EXPECT_EQ(test::DumpDocument(*ed->RTFData()), afterLink);
    }
    {
        // Read-only: nothing is asked, nothing changes.
        ed->SetReadonly(true);
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        EXPECT_FALSE(ed->EditHyperlinkDialog());
        EXPECT_TRUE(dialogs.Questions().empty());
        EXPECT_EQ(link->Source(), "https://example.com/nowy");
        ed->SetReadonly(false);
    }
    {
        // On a selection outside the link: the selection becomes one.
        const std::u16string text = FirstParText(*ed);
        const int32_t at = int32_t(text.find(u"zaznaczenie"));
        // A failed search gives npos, which becomes -1 in the cast, so this also catches a missing
        // word.
        ASSERT_GT(at, 0);
        // "zaznaczenie" is 11 characters long, so the selection covers exactly the word.
        ed->SelectRange(at, 11, false);
        ASSERT_EQ(ed->CurrentHyperlink(), nullptr);
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerText("https://example.net/");
        EXPECT_TRUE(ed->EditHyperlinkDialog());
        // A range of length 0 only places the cursor, here inside the word, so that
        // CurrentHyperlink() can find the link just made.
        ed->SelectRange(at + 3, 0, false);
        TWPTextObj* made = ed->CurrentHyperlink();
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, link);
        EXPECT_EQ(made->Source(), "https://example.net/");
    }
    {
        // With neither: a new link at the end of the text, named as asked.
        int32_t end = -1;
        for (TParagraph* p = ed->BodyText()->PeekFirstPar(); p; p = p->NextInTree()) end += p->CharCount() + 1;
        ed->SelectRange(end, 0, false);
        ASSERT_FALSE(ed->HasSelection());
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerText("https://example.edu/");
        // There is no selected text to turn into a link here, so the argument supplies the visible
        // text "nowy".
        EXPECT_TRUE(ed->EditHyperlinkDialog(u"nowy"));
    }
    const std::string dump = test::DumpDocument(*ed->RTFData());
    EXPECT_NE(dump.find("<Hyperlink |https://example.com/nowy>strona</Hyperlink>"), std::string::npos) << dump;
    EXPECT_NE(dump.find("<Hyperlink |https://example.net/>zaznaczenie</Hyperlink>"), std::string::npos) << dump;
    EXPECT_NE(dump.find("<Hyperlink |https://example.edu/>nowy</Hyperlink>"), std::string::npos) << dump;
    Shot(*ed, "rich_text_hyperlink");
}

TEST(RichTextDialogs, NewDocumentClearsAndForgetsTheName)
{
    auto ed = SmallRichText();
    ASSERT_TRUE(ed->LoadFromFile(kFindText));
    ASSERT_FALSE(ed->LastFileName().empty());
    TFakeCommonDialogs dialogs;
    TDialogsOverride use(dialogs);
    // The file was only loaded, not changed, so no save question is due. The single question
    // counted at the end of the test confirms this.
    EXPECT_TRUE(ed->OpenDialog(wpStartNewDocument));
    EXPECT_TRUE(ed->LastFileName().empty());
    EXPECT_TRUE(ed->IsEmpty());
    EXPECT_EQ(ed->CPPosition(), 0);
    // The print dialog is this editor's now: cancelled, it prints nothing. Spell checking is
    // not: False, nothing asked.
    dialogs.AnswerCancel();
    EXPECT_FALSE(ed->OpenDialog(wpdiaPrint));
    EXPECT_FALSE(ed->OpenDialog(wpdiaSpellCheck));
    // Three commands ran and only one asked anything, so neither the new document nor the spell
    // check opened a dialog.
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Kind, "Print");
}

}  // namespace
}  // namespace ov
