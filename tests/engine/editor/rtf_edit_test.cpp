// Tests of the editor control shown offscreen: loading and saving in every format, queries and
// counts, update brackets and notifications, scroll bars and the wheel, painting, presets and
// the view lock, the caret and the frame, the environment, and editors without a window.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/editor/edit_box_link.h"
#include "engine/formats/engine_globals.h"
#include "engine/model/data_cursor.h"
#include "engine/model/mail_merge.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/qt/printer_service.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using test::Settle;
using test::ShownEditor;

namespace fs = std::filesystem;

// Reads in binary so that comparisons see the exact bytes. A file that cannot be opened gives an
// empty string and no error, so a missing file shows up as a failed comparison in the calling
// test.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so the next line of a test can already load it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Polish text as 8-bit bytes of code page 1250 (the literal in the source is UTF-8).
std::string Cp1250(std::u16string_view text)
{
    return Utf16ToCodePage(std::u16string(text), 1250);
}

// The process id in the name keeps test programs running side by side out of each other's folders.
// Removing the folder first clears what an earlier run with the same id left, which matters to the
// test that counts the files in it.
fs::path TempFolder(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("ov_editor_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Joins the paragraphs with a line feed, so a two-paragraph document compares as "a\nb". The
// separator is added only once there is some text, so empty paragraphs at the very start leave no
// trace in the result.
std::u16string BodyText(TWPCustomRtfEdit& ed)
{
    std::u16string out;
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree()) {
        if (!out.empty()) out += u'\n';
        out += p->Text();
    }
    return out;
}

TEST(RtfEditLoadSave, EveryFormatRoundTripsThroughStringsAndFiles)
{
    auto ed = ShownEditor();
    const fs::path dir = TempFolder("formats");
    const struct {
        const char* format;
        const char* extension;
    } formats[] = {{"RTF", ".rtf"}, {"HTML", ".htm"}, {"ANSI-codepage1250", ".txt"}, {"UNICODE", ".txt"}, {"WPT", ".wpt"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        // The source text is loaded anew for each format, so one pass cannot hand its losses to
        // the next. The CR LF pair in it is one paragraph break, which BodyText gives back as a
        // single line feed.
        ASSERT_TRUE(ed->LoadFromString(Cp1250(u"Zażółć gęślą\r\njaźń"), "ANSI-codepage1250", true));
        const std::string bytes = ed->SaveToString(f.format);
        ASSERT_FALSE(bytes.empty());
        // A new editor takes the saved bytes, so the text found in it can only have come from them
        // and not from anything the saving editor still holds.
        auto other = ShownEditor(300, 200);
        ASSERT_TRUE(other->LoadFromString(bytes, f.format, true));
        EXPECT_EQ(BodyText(*other), u"Zażółć gęślą\njaźń");
        // The same through a file, the format chosen by content or extension.
        const fs::path file = dir / (std::string("doc_") + f.format + f.extension);
        ASSERT_TRUE(ed->SaveToFile(file.string(), false, f.format));
        EXPECT_EQ(ed->LastFileName(), file.string());
        // This editor already holds the same text from the string load. Passing true replaces it;
        // if the file were inserted instead, the text would appear twice and the comparison below
        // would fail.
        ASSERT_TRUE(other->LoadFromFile(file.string(), true, f.format));
        EXPECT_EQ(BodyText(*other), u"Zażółć gęślą\njaźń");
        EXPECT_EQ(other->LastFileName(), file.string());
    }
}

TEST(RtfEditLoadSave, FormatFromExtensionOrSaveFormatAndInsertingKeepsTheName)
{
    auto ed = ShownEditor();
    const fs::path dir = TempFolder("auto");
    ed->LoadFromString("Tekst", "ANSI", true);
    const fs::path htm = dir / "x.htm";
    // Without a format argument the extension decides, so .htm gives HTML here. Once a save format
    // is set below, that format wins over the extension, and the same .htm path then receives RTF.
    ASSERT_TRUE(ed->SaveToFile(htm.string()));
    EXPECT_NE(ReadFile(htm).find("<html"), std::string::npos);
    ed->SetTextSaveFormat("RTF");
    ASSERT_TRUE(ed->SaveToFile(htm.string()));
    // A reverse search starting at position 0 can only match at position 0, so this checks that
    // the file begins with the RTF signature, not merely that it contains it.
    EXPECT_EQ(ReadFile(htm).rfind("{\\rtf", 0), 0u);

    // A path as the format string loads with its extension.
    const std::string rtf = ReadFile(htm);
    // No file a.rtf is ever written. The text comes from the first argument, and the path serves
    // only for its extension.
    ASSERT_TRUE(ed->LoadFromString(rtf, (dir / "a.rtf").string(), true));
    EXPECT_EQ(BodyText(*ed), u"Tekst");

    // Inserting a file into a text leaves the name as it was.
    const fs::path part = dir / "part.txt";
    WriteFile(part, "Wstawka ");
    ed->SetLastFileName("first.rtf");
    // The insertion happens at the cursor, so it has to stand at 0 for "Wstawka " to come before
    // "Tekst".
    ed->SetCPPosition(0);
    ASSERT_TRUE(ed->LoadFromFile(part.string(), false, ""));
    EXPECT_EQ(BodyText(*ed), u"Wstawka Tekst");
    EXPECT_EQ(ed->LastFileName(), "first.rtf");
    // "AUTO" chooses by content.
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi Zawarto\\'9c\\'e6}", "AUTO", true));
    // The RTF names no code page, yet the bytes 9c and e6 have to arrive as ś and ć, the last two
    // letters of the expected word.
    EXPECT_EQ(BodyText(*ed), u"Zawartość");
}

// Goes through three ways a save can fail and checks the old bytes, the remembered name or both
// after them. A refusal by the handler is reported as false, while a missing writer or folder is
// reported by an exception.
TEST(RtfEditLoadSave, FailedOrAbortedSavesKeepTheOldFile)
{
    auto ed = ShownEditor();
    const fs::path dir = TempFolder("keep");
    const fs::path file = dir / "old.rtf";
    WriteFile(file, "stara treść");
    ed->LoadFromString("Nowa treść", "ANSI", true);
    ed->SetLastFileName("before.rtf");

    ed->BeforeOverwriteFile = [](TWPCustomRtfEdit&, const std::string&, const std::string&, TWPSaveToFileState state,
                                 bool& abort) {
        EXPECT_EQ(state, wpInSaveTextToFile);
        abort = true;
    };
    EXPECT_FALSE(ed->SaveToFile(file.string()));
    EXPECT_EQ(ReadFile(file), "stara treść");
    // The handler has to go before the next cases, so that their failures come from the format and
    // the folder and not from another abort.
    ed->BeforeOverwriteFile = nullptr;

    // No writer for the format: an error, and the file and the name stay.
    EXPECT_ANY_THROW(ed->SaveToFile(file.string(), false, "NOSUCHFORMAT"));
    EXPECT_EQ(ReadFile(file), "stara treść");
    EXPECT_EQ(ed->LastFileName(), "before.rtf");
    // A folder that does not exist: the same.
    EXPECT_ANY_THROW(ed->SaveToFile((dir / "missing" / "x.rtf").string()));
    EXPECT_EQ(ed->LastFileName(), "before.rtf");
    // No temporary file is left behind.
    int files = 0;
    // Adds 1 for each regular file directly in the folder. Only old.rtf may be there, so a
    // temporary file left by one of the three failed saves would raise the count to 2.
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(RtfEditLoadSave, LinkCollectionsHearClearLoadSaveAndActivation)
{
    auto ed = ShownEditor();
    TWPEditBoxLinkCollection links(nullptr);
    std::vector<int32_t> codes;
    links.OnEditBoxNotify = [&](void*, TWPCustomRtfEdit* editor, int32_t code) {
        EXPECT_EQ(editor, ed.get());
        codes.push_back(code);
    };
    // The link is made before the load, so the collection hears the load from its beginning. Codes
    // 0 to 3 come from the load, 4 and 5 frame the save.
    links.Add().SetEditBox(ed.get());
    ed->LoadFromString("abc", "ANSI", true);
    ed->SaveToString("RTF");
    // The focused editor is the current one: its loads and clears end with an activation (6).
    codes.erase(std::remove(codes.begin(), codes.end(), 6), codes.end());
    EXPECT_EQ(codes, (std::vector<int32_t> {0, 1, 2, 3, 4, 5}));
    codes.clear();
    ed->ActivateEditor(true);
    EXPECT_EQ(codes, (std::vector<int32_t> {6}));
    // A save that fails still ends with 5.
    codes.clear();
    // The exception must not skip the closing code: a listener that starts something on 4 relies
    // on 5 to end it, whether the save worked or not.
    EXPECT_ANY_THROW(ed->SaveToString("NOSUCHFORMAT"));
    EXPECT_EQ(codes, (std::vector<int32_t> {4, 5}));
    // An editor freed first leaves the collection without a dangling item.
    ed.reset();
    EXPECT_EQ(links.Count(), 0);
}

TEST(RtfEditLoadSave, AssignCopiesTheDocumentBetweenEditors)
{
    auto a = ShownEditor(400, 300);
    auto b = ShownEditor(400, 300);
    a->LoadFromString("{\\rtf1\\ansi {\\b Gruby} tekst\\par Drugi}", "RTF", true);
    b->Assign(*a);
    EXPECT_EQ(BodyText(*b), u"Gruby tekst\nDrugi");
    // Copying must close whatever update bracket it opens in the target. A count left above 0
    // would keep the target editor in its update state.
    EXPECT_EQ(b->UpdateCount(), 0);
}

TEST(RtfEditQueries, CountsCharactersAndWords)
{
    auto ed = ShownEditor();
    // An empty document still has one paragraph, one line and one page; only the word count starts
    // at 0.
    EXPECT_EQ(ed->CountParagraphs(), 1);
    EXPECT_EQ(ed->CountLines(), 1);
    EXPECT_EQ(ed->CountWords(), 0);
    EXPECT_EQ(ed->CountPages(), 1);
    // The texts are bytes of code page 1250. Some literals are split, as in "\xb3" "acono",
    // because a hex escape takes in all hex digits that follow and would swallow the a. Traced
    // examples: "Wersja v2.0.1 jest.Gotowa" is Wersja, v2.0.1 and jest.Gotowa, so 3;
    // "Tak.Nie!Może?Nie,tak" is Tak.Nie, Może, Nie and tak, so 4, since the dot joins letters
    // while the other marks part them.
    const struct {
        const char* text;
        int32_t words;
    } cases[] = {{"Hello, world!", 2},
                 {"...", 0},
                 {"Zaz\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1", 3},
                 // Dates and decimal numbers are one word each, a lone dash none (as LibreOffice
                 // counts them); a dot or comma after a number still ends it.
                 {"Dnia 17.12.2026 zap\xb3" "acono 345,67 z\xb3 \x96 got\xf3wk\xb9.", 6},
                 {"Warszawa \x97 Krak\xf3w - 2026. Koniec, 5,", 5},
                 // A dot between letters or digits stays in its word (abbreviations, addresses,
                 // versions), as other word processors count them; one before a blank or at the
                 // end still ends it.
                 {"Firma Sp. z o.o. m.in. www.firma.pl i biuro@firma.pl", 8},
                 {"a.b", 1},
                 {"Wersja v2.0.1 jest.Gotowa", 3},
                 {"Koniec. Dalej.", 2},
                 {"Tak.Nie!Mo\xbf" "e?Nie,tak", 4},
                 {"\xa3\xf3" "d\x9f.\xa3\xf3" "d\x9f .o. . a.", 3}};
    for (const auto& c : cases) {
        ed->LoadFromString(c.text, "ANSI-codepage1250", true);
        ed->ReformatAll(false, false);
        EXPECT_EQ(ed->CountWords(), c.words) << c.text;
        EXPECT_EQ(ed->CountParagraphs(), 1);
        EXPECT_EQ(ed->CountLines(), 1);
    }
    ed->LoadFromString("Hello, world!", "ANSI", true);
    // The text has 13 characters, so this is the position behind the last one. The 13 expected
    // next is not that position but the carriage return code, which stands for the paragraph end
    // here and for the missing character before the start below.
    ed->SetCPPosition(13);
    EXPECT_EQ(ed->CPChar(), char16_t(13));
    EXPECT_EQ(ed->CPPrevChar(), u'!');
    ed->SetCPPosition(0);
    EXPECT_EQ(ed->CPPrevChar(), char16_t(13));
    EXPECT_EQ(ed->CPChar(), u'H');
}

TEST(RtfEditQueries, WordAtCursor)
{
    auto ed = ShownEditor();
    ed->LoadFromString("ala kompilat  , kot", "ANSI", true);
    // The word kompilat takes positions 4 to 11, and a cursor at 7 stands between its m and p. The
    // search therefore has to go both ways to give start 4 and length 8. The space at 3 is the
    // delimiter before it.
    ed->SetCPPosition(7);
    EXPECT_EQ(ed->GetWordAtCursor(), u"kompilat");
    EXPECT_EQ(ed->WordStart, 4);
    EXPECT_EQ(ed->WordLength, 8);
    EXPECT_TRUE(ed->WordAfterDelimiter);
    ed->SetCPPosition(13);  // after a space followed by another delimiter
    EXPECT_EQ(ed->GetWordAtCursor(), u"");
}

TEST(RtfEditQueries, SelTextAndReplaceSelectionKeepEveryCharacter)
{
    auto ed = ShownEditor();
    ed->LoadFromString("Ala ma kota", "ANSI", true);
    ed->SelectRange(4, 2, false);
    EXPECT_EQ(ed->SelText(), u"ma");
    // The new text mixes Greek and Chinese characters that no single 8-bit Windows code page
    // holds, so a detour through one would lose some. Afterwards the inserted text is selected,
    // still starting at 4, although it has 6 characters where "ma" had 2.
    ed->ReplaceSelection(u"ἔχει 猫");
    EXPECT_EQ(BodyText(*ed), u"Ala ἔχει 猫 kota");
    EXPECT_EQ(ed->SelText(), u"ἔχει 猫");
    EXPECT_EQ(ed->SelStart(), 4);

    // A protected selection stays as it is.
    ed->LoadFromString("Ala ma kota", "ANSI", true);
    ed->Memo().ProtectedProp = ProtectBit(wpprotect::ppCheckAllText);
    ed->Memo().OnCheckProtection = [](TWPRTFEngineBasis&, TParagraph*, int32_t pos, TWPProtectedMode& mode, bool) {
        if (pos >= 0 && pos < 3) mode = wpprot::All;  // "Ala" is protected
    };
    ed->SelectRange(0, 3, false);
    // Both halves of the replacement have to be refused. If only the deletion were stopped, the
    // new word would still go in and the text would hold both "Ola" and "Ala".
    ed->ReplaceSelection(u"Ola");
    EXPECT_EQ(BodyText(*ed), u"Ala ma kota");
}

TEST(RtfEditQueries, SelectCellTogglesCells)
{
    auto ed = ShownEditor();
    ed->LoadFromString("{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row}", "RTF", true);
    // The first paragraph of the body is the table, its child is the row, and the children of the
    // row are the cells.
    TParagraph* row = ed->Memo().BodyText()->GetFirstPar()->FirstChild();
    ASSERT_NE(row, nullptr);
    TParagraph* a = row->FirstChild();
    TParagraph* b = a->Next();
    // The second argument tells whether earlier selected cells stay selected. With true, b joins
    // the selection; with false, the last call clears the mark on a.
    ed->SelectCell(a, false);
    EXPECT_TRUE(a->HasOwnState(wpps::SelectedMark));
    ed->SelectCell(b, true);
    EXPECT_TRUE(b->HasOwnState(wpps::SelectedMark));
    ed->SelectCell(b, false);
    EXPECT_FALSE(a->HasOwnState(wpps::SelectedMark));
}

TEST(RtfEditNotifications, TenRequestsOneHandlingAndOneReformatPerBracket)
{
    auto ed = ShownEditor();
    ed->LoadFromString("Tekst", "ANSI", true);
    // Handles what the load has posted before the recorder is attached, so that the counts below
    // belong to the ten requests alone.
    Settle();
    std::vector<int32_t> kinds;
    ed->OnDelayedUpdate = [&](TWPCustomRtfEdit&, int32_t& kind, int32_t) { kinds.push_back(kind); };
    // Requests of one kind gather into a single pending one until the event loop handles it, so
    // ten calls lead to one handler call, whatever their parameters were.
    for (int i = 0; i < 10; ++i) ed->ChangeNotification(3, i);
    EXPECT_TRUE(ed->IsNotificationPending(3));
    Settle();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 3), 1);
    EXPECT_FALSE(ed->IsNotificationPending(3));

    kinds.clear();
    int paints = 0;
    ed->OnPaint = [&](TWPCustomRtfEdit&) { ++paints; };
    // Within the bracket the ten insertions ask for a reformat (kind 1) that is handled once after
    // the end, followed by a single paint. The bracket also raises the protection counter, which
    // has to be back at 0 afterwards.
    ed->BeginUpdate();
    for (int i = 0; i < 10; ++i) ed->InputString("x");
    EXPECT_EQ(ed->Memo().ProtectionDisableCount, 1);
    EXPECT_TRUE(ed->Memo().InUpdate);
    ed->EndUpdate();
    Settle();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 1), 1);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(BodyText(*ed), u"xxxxxxxxxxTekst");

    // An EndUpdate without its BeginUpdate changes nothing, and later brackets still work.
    ed->EndUpdate();
    EXPECT_EQ(ed->UpdateCount(), 0);
    EXPECT_EQ(ed->Memo().ProtectionDisableCount, 0);
    ed->SetReadonly(true);
    // A read-only editor reports itself writable inside a bracket, so program code can change the
    // text there. The setting itself is kept and shows again after the end.
    ed->BeginUpdate();
    EXPECT_FALSE(ed->GetReadonly());
    ed->EndUpdate();
    EXPECT_TRUE(ed->GetReadonly());
}

TEST(RtfEditNotifications, EngineCodesBecomeKinds)
{
    auto ed = ShownEditor();
    ed->setFocus();
    QApplication::processEvents();
    Settle();
    // Each row pairs an engine code with the kinds it must post and tells whether the editor
    // handles it fully. The handler takes the code by reference, and a handled code comes back as
    // 0, while the others pass on unchanged.
    const struct {
        int32_t code;
        std::vector<int32_t> kinds;
        bool handled;
    } cases[] = {
        {1000, {3}, true},   {1006, {1}, true},  {1022, {1}, true},   {1023, {9}, false}, {1027, {13}, false},
        {1028, {14}, false}, {1032, {16}, true}, {1033, {18}, false}, {1034, {7}, false}, {1017, {8}, false},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> kinds;
        ed->OnDelayedUpdate = [&](TWPCustomRtfEdit&, int32_t& kind, int32_t) { kinds.push_back(kind); };
        TWPNotifyCode code = TWPNotifyCode(c.code);
        ed->DoEngineNotify(code, TWPNotifyParam());
        EXPECT_EQ(int32_t(code) == 0, c.handled) << c.code;
        Settle();
        // Only the presence of the expected kinds is checked, because handling one request may
        // post others as well.
        for (int32_t k : c.kinds) EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << c.code;
    }
}

TEST(RtfEditNotifications, UndoOnAnEmptyStackSendsNothing)
{
    auto ed = ShownEditor();
    // Empties the queue first, so that a pending kind 7 could only have been posted by the Undo
    // call below.
    Settle();
    int calls = 0;
    ed->OnChange = [&](TWPCustomRtfEdit&) { ++calls; };
    EXPECT_FALSE(ed->Undo());
    EXPECT_FALSE(ed->IsNotificationPending(7));
    EXPECT_EQ(calls, 0);
}

TEST(RtfEditDocument, ClearDocumentKeepsStylesAndPageSize)
{
    auto ed = ShownEditor();
    ed->LoadFromString("{\\rtf1\\ansi{\\stylesheet{\\s1 Pierwszy;}{\\s2 Drugi;}}\\paperw8000\\paperh9000 Tekst}", "RTF",
                       true);
    // The pointer is fetched before the clearing and used after it, so the test also relies on
    // ClearDocument keeping the same properties object instead of making a new one.
    TWPRTFProps* props = ed->RTFData()->Props();
    ASSERT_EQ(props->ParStyles().Count(), 2);
    ed->ClearDocument(true, true, false);
    EXPECT_EQ(props->ParStyles().Count(), 2);
    EXPECT_EQ(ed->RTFData()->Header().PageWidth(), 8000);
    EXPECT_EQ(ed->RTFData()->Header().PageHeight(), 9000);
    EXPECT_EQ(ed->CountWords(), 0);
}

TEST(RtfEditDocument, EditFieldsAndMerge)
{
    auto ed = ShownEditor();
    ed->LoadFromString(Cp1250(u"Dzień dobry "), "ANSI-codepage1250", true);
    // "Dzień dobry " has 12 characters, so the field goes to the end of the text. InsertEditField
    // leaves the cursor behind the new field, which is why the typed " i " and the second field
    // follow it in reading order.
    ed->SetCPPosition(12);
    TWPTextObj* name = ed->InsertEditField("Nazwisko", u"");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(ed->Memo().ProtectionDisableCount, 0);
    ed->InputString(" i ");
    TWPTextObj* city = ed->InsertEditField("Miasto", u"");
    ASSERT_NE(city, nullptr);

    std::string field;
    // With true the search begins at the start of the document, with false it goes on from the
    // cursor. The name comes back through the second argument and is empty when there is nothing
    // further.
    ed->NextEditField(true, field);
    EXPECT_EQ(field, "Nazwisko");
    EXPECT_EQ(ed->CurrentEditField(), name);
    ed->NextEditField(false, field);
    EXPECT_EQ(field, "Miasto");
    ed->NextEditField(false, field);
    EXPECT_EQ(field, "");  // none after the last: the cursor stays
    EXPECT_EQ(ed->CurrentEditField(), city);
    ed->PrevEditField(false, field);
    EXPECT_EQ(field, "Nazwisko");

    std::vector<std::string> asked;
    ed->OnMailMergeGetText = [&](TWPCustomRtfEdit&, const std::string& fieldName, TWPMMInsertTextContents& contents) {
        asked.push_back(fieldName);
        contents.SetAsString(fieldName == "Nazwisko" ? "Kowalski" : "Kraków");
    };
    // The argument is a mask with a wildcard: "Na*" fits Nazwisko but not Miasto. The handler is
    // therefore asked once, and the text for the second field must not appear.
    ed->MergeText("Na*");
    EXPECT_EQ(asked, (std::vector<std::string> {"Nazwisko"}));
    EXPECT_NE(BodyText(*ed).find(u"Kowalski"), std::u16string::npos);
    EXPECT_EQ(BodyText(*ed).find(u"Kraków"), std::u16string::npos);

    // A merge handler that throws leaves protection and undo as they were.
    ed->OnMailMergeGetText = [](TWPCustomRtfEdit&, const std::string&, TWPMMInsertTextContents&) {
        throw Exception("merge failed");
    };
    // The exception reaches the caller, but the protection counter raised for the merge has to be
    // lowered on the way out. Otherwise protected text would stay open to editing after a failed
    // merge.
    EXPECT_THROW(ed->MergeText(""), Exception);
    EXPECT_EQ(ed->Memo().ProtectionDisableCount, 0);
}

TEST(RtfEditDocument, NextEditFieldWithoutFieldsLeavesTheCursor)
{
    auto ed = ShownEditor();
    ed->LoadFromString(Cp1250(u"Bez pól"), "ANSI-codepage1250", true);
    ed->SetCPPosition(3);
    // Starts with a value other than the expected one, so the test shows that the call empties the
    // name and does not just leave it alone.
    std::string field = "x";
    ed->NextEditField(true, field);
    EXPECT_EQ(field, "");
    EXPECT_EQ(ed->CPPosition(), 3);
}

// A document of 40 pages of text for the scrolling cases.
void LongDocument(TWPCustomRtfEdit& ed, int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += "Akapit " + std::to_string(i) + " z tekstem, kt\\'f3ry ma kilka linii na stronie.\\par ";
    rtf += "}";
    ed.LoadFromString(rtf, "RTF", true);
    // Lets the posted layout and scroll bar updates run, so callers can read heights and ranges
    // straight away.
    Settle();
}

TEST(RtfEditScrolling, ScrollBarsScaleToTwentyThousandSteps)
{
    auto ed = ShownEditor(600, 400);
    LongDocument(*ed, 20);
    std::vector<int32_t> ranges;
    ed->OnUpdateExternScrollbar = [&](TWPCustomRtfEdit&, TScrollStyle bar, int32_t range, int32_t, int32_t) {
        if (bar == ssVertical) ranges.push_back(range);
    };
    // The height is set by hand to make the numbers independent of fonts. The range stops at 20000
    // steps, so 40000 pixels give a factor of 20000 / 40000 = 0.5, and thumb position 10000 stands
    // for 10000 / 0.5 = 20000 pixels. At 15000 pixels the limit is not reached and a step is a
    // pixel.
    ed->Memo().DocumentHeight = 40000;
    ed->UpdateScrollBar(false);
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.back(), 20000);
    EXPECT_FLOAT_EQ(ed->VertScrollFactor, 0.5f);
    ed->VScroll(TWPCustomRtfEdit::SB_THUMBPOSITION, 10000);
    EXPECT_EQ(ed->TopOffset(), 20000);
    EXPECT_EQ(ed->verticalScrollBar()->value(), 10000);
    EXPECT_EQ(ed->Memo().ScrollBarWord, 20882);

    ed->Memo().DocumentHeight = 15000;
    ed->UpdateScrollBar(false);
    EXPECT_EQ(ranges.back(), 15000);
    EXPECT_FLOAT_EQ(ed->VertScrollFactor, 1.0f);
}

TEST(RtfEditScrolling, WheelMovesEighteenPixelsAndReportsTheEnd)
{
    auto ed = ShownEditor(600, 400);
    LongDocument(*ed, 80);
    std::vector<int32_t> codes;
    // The editor's own handler is kept and called from the recording one. Without that call the
    // editor would no longer react to its engine while the codes are recorded.
    auto keep = ed->Memo().OnNotify;
    ed->Memo().OnNotify = [&](TWPRTFEnginePaint& e, TWPNotifyCode& code, const TWPNotifyParam& p) {
        codes.push_back(int32_t(code));
        keep(e, code, p);
    };
    ASSERT_GT(ed->Memo().DocumentHeight, 400);
    ed->SetTopOffset(0);
    // An angle of -120 is one notch of a common wheel turned towards the user, and it has to move
    // the view by exactly one line step.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(ed->viewport(), &down);
    EXPECT_EQ(ed->TopOffset(), TWPCustomRtfEdit::kLineStep);
    ed->VScroll(TWPCustomRtfEdit::SB_BOTTOM, 0);
    const int32_t bottom = ed->TopOffset();
    codes.clear();
    // A step at the bottom moves nothing and reports 1035 instead; a step up at the top reports
    // 1036. The list is cleared before each so that earlier scrolling cannot supply the code.
    ed->WheelStep(true);
    EXPECT_EQ(ed->TopOffset(), bottom);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 1035), codes.end());
    ed->VScroll(TWPCustomRtfEdit::SB_TOP, 0);
    codes.clear();
    ed->WheelStep(false);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 1036), codes.end());
}

TEST(RtfEditPainting, OnPaintOncePerPassAndTheHint)
{
    auto ed = ShownEditor(600, 400);
    LongDocument(*ed, 80);
    int paints = 0;
    ed->OnPaint = [&](TWPCustomRtfEdit&) { ++paints; };
    TRecordingCanvas canvas(96, 96, {600, 400});
    ed->PaintPass(canvas);
    EXPECT_EQ(paints, 1);
    // The hint while the thumb is dragged: " page / count " in a yellow box at the top right.
    ed->ShowPageHint = true;
    // The log is cleared before each pass, so a hint drawn in an earlier pass cannot satisfy a
    // later search.
    canvas.ClearLog();
    ed->PaintPass(canvas);
    EXPECT_EQ(paints, 2);
    const std::string expected = " 1 / " + std::to_string(ed->PageCount()) + " ";
    EXPECT_NE(canvas.LogText().find("\"" + expected + "\""), std::string::npos) << canvas.LogText();
    EXPECT_NE(canvas.LogText().find("Brush clYellow bsSolid"), std::string::npos);
    // A handler may replace the text; a percent sign stays one.
    TWPCustomRtfEdit::PageHintFormat = "%d%% z %d";
    // The format belongs to the class, not to this editor. It is put back right after the check,
    // as later hints in this program would otherwise be drawn with it.
    canvas.ClearLog();
    ed->PaintPass(canvas);
    EXPECT_NE(canvas.LogText().find("\"1% z "), std::string::npos);
    TWPCustomRtfEdit::PageHintFormat = " %d / %d ";
    // A one-page document shows none unless the handler asks.
    ed->LoadFromString("Krótki", "ANSI", true);
    Settle();
    canvas.ClearLog();
    ed->PaintPass(canvas);
    EXPECT_EQ(canvas.LogText().find(" 1 / 1 "), std::string::npos);
    // The handler receives the decision not to draw as its last argument and can turn it round,
    // which brings out " 1 / 1 " on a document that otherwise shows no hint.
    ed->OnPaintPageHint = [](TWPCustomRtfEdit&, TCanvas&, TPoint, int32_t, int32_t, std::string&, bool& ignore) {
        ignore = false;
    };
    canvas.ClearLog();
    ed->PaintPass(canvas);
    EXPECT_NE(canvas.LogText().find(" 1 / 1 "), std::string::npos);
}

TEST(RtfEditPainting, PresetsResizingAndTheViewLock)
{
    auto ed = ShownEditor(600, 400);
    LongDocument(*ed, 40);
    ed->SetLayoutMode(wplayFullLayout);
    // Preset 50 chooses the automatic column count, while 51 turns automatic zoom off. After -2
    // the same preset 50 sets only the zoom and leaves the automatic mode off.
    ed->SetViewPreset(50);
    EXPECT_EQ(ed->AutoZoom(), wpAutoZoomAdjustColumnCount);
    EXPECT_EQ(ed->Zooming(), 50);
    ed->SetViewPreset(51);
    EXPECT_EQ(ed->AutoZoom(), wpAutoZoomOff);
    ed->SetViewPreset(-2);
    ed->SetViewPreset(50);
    EXPECT_EQ(ed->AutoZoom(), wpAutoZoomOff);
    ed->SetViewPreset(-7);  // unassigned: nothing changes
    EXPECT_EQ(ed->Zooming(), 50);
    ed->SetViewPreset(-1);
    ed->SetViewPreset(100);
    Settle();

    // The lock keeps the outermost top across a zoom change.
    ed->SetTopOffset(200);
    // The position is compared in unzoomed units, because the pixel offset of the same place
    // changes when the zoom goes from 100 to 200.
    const int32_t unzoomed = ed->Memo().GetUnzoomedTop();
    ed->LockViewPosition();
    ed->LockViewPosition();
    ed->SetTopOffset(400);
    // Two locks are open, so this first unlock only closes the inner one and the top stays at 400.
    // The second unlock, after the zoom change, goes back to the place held when the outer lock
    // was taken.
    ed->UnlockViewPosition(true);
    EXPECT_EQ(ed->TopOffset(), 400);
    ed->SetZooming(200);
    Settle();
    ed->UnlockViewPosition(true);
    EXPECT_EQ(ed->Memo().GetUnzoomedTop(), unzoomed);
    EXPECT_FALSE(ed->Memo().KeepPosition);

    // Resizing under each automatic zoom: word wrap re-wraps unless the zoom follows the width.
    ed->SetWordWrap(true);
    Settle();
    for (TWPAutoZoom zoom : {wpAutoZoomOff, wpAutoZoomWidth, wpAutoZoomFullPage}) {
        ed->SetAutoZoom(zoom);
        Settle();
        ed->resize(500 + int(zoom) * 10, 380);
        // Has to be read before Settle, which would handle the request and clear the flag. Only
        // without automatic zoom does a new width change the line breaks and so ask for a
        // reformat.
        const bool rewraps = ed->IsNotificationPending(1);
        EXPECT_EQ(rewraps, zoom == wpAutoZoomOff) << int(zoom);
        Settle();
        EXPECT_EQ(ed->Memo().WrapHeight, ed->viewport()->height());
    }
}

TEST(RtfEditCaret, HiddenOverASelectionAndTheFrameExamples)
{
    auto ed = ShownEditor(600, 400);
    ed->LoadFromString("Ala ma kota", "ANSI", true);
    ed->activateWindow();
    ed->setFocus();
    QApplication::processEvents();
    Settle();
    ed->SetCPPosition(2);
    ed->NotifySelection();
    Settle();
    ASSERT_TRUE(ed->hasFocus());
    EXPECT_TRUE(ed->Caret().IsShown());
    ed->SelectRange(0, 3, false);
    ed->Caret().Update();
    EXPECT_FALSE(ed->Caret().IsShown());
    // With this option set, the same selection no longer hides the caret.
    ed->ClipboardOptions |= OptionBit(wpDontHideCaret);
    ed->Caret().Update();
    EXPECT_TRUE(ed->Caret().IsShown());

    // Each row holds the start rectangle, the mouse movement, the handle and the expected
    // rectangle. Corner handles keep the ratio: 100 x 50 pulled by 20 and 5 at handle 5 becomes
    // 110 x 55. At handle 1 the lower right corner stays put: 200 + 100 and 180 + 120 are both
    // 300, 100 + 50 and 90 + 60 both 150. Handle 4 changes the width alone, giving 107 x 50.
    const struct {
        int32_t x, y, w, h, dx, dy, handle;
        int32_t ex, ey, ew, eh;
    } frames[] = {
        {0, 0, 100, 50, 20, 5, 5, 0, 0, 110, 55},
        {0, 0, 100, 50, 2, 20, 5, 0, 0, 102, 51},
        {200, 100, 100, 50, -10, -10, 1, 180, 90, 120, 60},
        {0, 0, 4, 100, 10, 0, 5, 0, 0, 100, 100},  // too narrow for a ratio: 1.0, the height drives
        {0, 0, 100, 50, 7, 3, 4, 0, 0, 107, 50},
    };
    for (const auto& f : frames) {
        TRecordingCanvas canvas;
        TWPDrawFrameVar frame;
        frame.Start(&canvas, 0, f.x, f.y, f.w, f.h);
        int32_t ax = 0, ay = 0;
        frame.Resize(f.dx, f.dy, ax, ay, f.handle);
        EXPECT_EQ(frame.X, f.ex);
        EXPECT_EQ(frame.Y, f.ey);
        EXPECT_EQ(frame.Width, f.ew);
        EXPECT_EQ(frame.Height, f.eh);
        // The movement is reported as the mouse made it, not as the ratio allowed it: in the first
        // row ax is 20 although the frame grew by only 10.
        EXPECT_EQ(ax, f.dx);
        // A frame drawn in XOR mode vanishes when it is drawn a second time, so it can follow the
        // mouse without repainting the document below.
        EXPECT_NE(canvas.LogText().find("pmXor"), std::string::npos);
    }
}

TEST(RtfEditEnvironment, ResolutionsAndTheLock)
{
    test::EnsureEditorStartup();
    TVOZadezEnviroment* global = EditorEnvironment();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetScreenResY(), 600);
    // The PDF printer is always there to measure on.
    ASSERT_NE(global->GetPrinterReference(), nullptr);
    EXPECT_EQ(global->GetPrinterResX(), global->PrinterService()->PixelsPerInch());
    // The reference resolution governs measuring in both directions, while ScreenResolution keeps
    // the 96 given to the constructor. Layout can thus be measured finer than the screen shows it.
    for (int32_t res : {600, 1440}) {
        TVOZadezEnviroment env(96);
        env.ReferenceResolution = res;
        EXPECT_EQ(env.GetScreenResX(), res);
        EXPECT_EQ(env.GetScreenResY(), res);
        EXPECT_EQ(env.GetScreenReference()->PixelsPerInchX(), res);
        EXPECT_EQ(env.ScreenResolution(), 96);
    }
    TVOZadezEnviroment locked(96);
    locked.LockedDC = true;
    EXPECT_THROW(locked.GetScreenReference(), Exception);
    bool asked = false;
    locked.BeforeExecuteDialog = [&](TVOZadezEnviroment&, TWPCustomRtfEdit*, QObject*, QObject*, bool& show) {
        asked = true;
        EXPECT_TRUE(show);
    };
    // The show flag reaches the handler as true, and since the handler leaves it alone, the hook
    // allows the dialog. The editor and both owners may be null here.
    EXPECT_TRUE(locked.ExecuteDialogHook(nullptr, nullptr, nullptr));
    EXPECT_TRUE(asked);
    // The registries came over from the basic environment.
    EXPECT_FALSE(global->ReaderClasses().empty());
    EXPECT_FALSE(global->WriterClasses().empty());
}

TEST(RtfEditLifetime, WindowlessAndSharedDocumentsEndClean)
{
    test::EnsureEditorStartup();
    {
        auto bare = std::make_unique<TWPCustomRtfEdit>();
        EXPECT_FALSE(bare->Memo().HasData());
    }
    // An editor that has been destroyed must not remain the current one, or the next use of that
    // pointer would reach freed memory.
    EXPECT_EQ(TWPCustomRtfEdit::CurrentEditor(), nullptr);
    {
        auto container = TWPCustomRtfEdit::CreateWindowless();
        ASSERT_TRUE(container->LoadFromString("{\\rtf1 Dane}", "AUTO", true));
        EXPECT_EQ(BodyText(*container), u"Dane");
        EXPECT_EQ(container->SaveToString("ANSI"), "Dane");
    }
    // Two editors show one document that neither owns.
    TWPRTFDataCollection shared;
    shared.Props()->SetEnvironment(GlobalEnvironment());
    shared.Props()->UpdateResolution(false);
    // Hands the shared document to an editor that asks for its data object. The document lives on
    // this function's stack and is declared before both editors, so it outlives them, and neither
    // may delete it.
    auto lend = [&](TWPCustomRtfEdit&, TWPRTFDataCollection*& doc, TWPRTFProps*&) { doc = &shared; };
    auto a = ShownEditor(300, 200);
    auto b = ShownEditor(300, 200);
    // Each editor first gives up the document it was created with, so that it asks the handler for
    // one the next time it needs data.
    a->ReleaseRTFData();
    b->ReleaseRTFData();
    a->OnInitializeRTFDataObject = lend;
    b->OnInitializeRTFDataObject = lend;
    a->LoadFromString(Cp1250(u"Wspólny"), "ANSI-codepage1250", true);
    EXPECT_EQ(b->RTFData(), &shared);
    EXPECT_EQ(BodyText(*b), u"Wspólny");
    // The first editor goes while the second still shows the document. Typing into the second and
    // then reading the first paragraph proves that neither destructor took the document along.
    a.reset();
    b->InputString("x");
    Settle();
    b.reset();
    EXPECT_NE(shared.FirstParagraph(), nullptr);
}

TEST(RtfEditLifetime, DamagedInputGivesAnErrorOrAPartialDocument)
{
    auto ed = ShownEditor(400, 300);
    const fs::path dir = TempFolder("damaged");
    // A folder and an empty file.
    EXPECT_THROW(ed->LoadFromFile(dir.string()), Exception);
    WriteFile(dir / "empty.rtf", "");
    EXPECT_NO_THROW(ed->LoadFromFile((dir / "empty.rtf").string()));
    // A truncated RTF file keeps what was read.
    EXPECT_NO_THROW(ed->LoadFromString("{\\rtf1\\ansi Początek tekstu {\\b pogrubiony", "AUTO", true));
    // Only the plain letters are looked for: the source literal is UTF-8, so the ą after them
    // arrives as two separate 8-bit characters.
    EXPECT_NE(BodyText(*ed).find(u"Pocz"), std::u16string::npos);
    // Ten thousand nested HTML tables.
    std::string html = "<html><body>";
    for (int i = 0; i < 10000; ++i) html += "<table><tr><td>";
    html += "środek</body></html>";
    try {
        ed->LoadFromString(html, "HTML", true);
        ed->ReformatAll(false, false);
    } catch (const Exception&) {
        // A clear error is as good as a partial document.
    }
    TRecordingCanvas canvas(96, 96, {400, 300});
    // Whatever the load left behind, complete, partial or cut short by an exception, must still be
    // paintable.
    ed->PaintPass(canvas);
}

TEST(RtfEditScreenshots, FirstPageHintAndZoom)
{
    auto ed = ShownEditor(900, 700);
    LongDocument(*ed, 120);
    ed->SetZooming(100);
    Settle();
    const std::string folder = test::TestOutputFolder();
    QImage first = ed->viewport()->grab().toImage();
    ASSERT_TRUE(first.save(QString::fromStdString(folder + "/editor_first_page.png")));
    // Ink on the page, the desk colour beside it.
    int ink = 0;
    for (int y = 0; y < first.height(); y += 3)
        for (int x = 0; x < first.width(); x += 3) ink += qGray(first.pixel(x, y)) < 100;
    // Every third pixel in both directions is sampled. The limit of 100 lies below the desk's grey
    // of 128, so the desk does not count as ink.
    EXPECT_GT(ink, 50);

    // Tracking the thumb to the middle of the range is what brings up the page hint; the
    // end-scroll code further down finishes the drag before the zoom picture is taken.
    ed->VScroll(TWPCustomRtfEdit::SB_THUMBTRACK, ed->verticalScrollBar()->maximum() / 2);
    Settle();
    ed->viewport()->repaint();
    QImage hint = ed->viewport()->grab().toImage();
    ASSERT_TRUE(hint.save(QString::fromStdString(folder + "/editor_thumb_hint.png")));
    // The yellow hint box at the top right.
    EXPECT_EQ(hint.pixel(hint.width() - 60, 14), qRgb(255, 255, 0));
    ed->VScroll(TWPCustomRtfEdit::SB_ENDSCROLL, 0);

    ed->SetViewPreset(50);
    Settle();
    QImage half = ed->viewport()->grab().toImage();
    ASSERT_TRUE(half.save(QString::fromStdString(folder + "/editor_zoom_50.png")));
    EXPECT_EQ(ed->Zooming(), 50);
    int white = 0;
    for (int y = 0; y < half.height(); y += 3)
        for (int x = 0; x < half.width(); x += 3) white += half.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 1000);  // pages are shown, not only the desk
}

TEST(RtfEditScreenshots, FortyPagesShowInkOnEveryVisiblePageAndTheDeskBeside)
{
    auto ed = ShownEditor(1000, 800);
    ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/forty_pages.rtf"));
    ed->SetViewPreset(25);
    Settle();
    ed->viewport()->repaint();
    QImage shot = ed->viewport()->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::TestOutputFolder() + "/editor_forty_pages_25.png")));
    const TWPRTFEnginePaint& e = ed->Memo();
    int visible = 0;
    std::vector<QRect> pages;
    for (const TWPDisplayedPage& r : e.DisplayedPages) {
        // Page rectangles are kept in document coordinates, so the scroll offsets are taken off to
        // get their place in the picture. Pages with less than 20 pixels in view are passed over,
        // as so narrow a strip may hold only margin.
        const QRect page(r.Left - e.LeftOffset, r.Top - e.TopOffset, r.Right - r.Left, r.Bottom - r.Top);
        const QRect seen = page.intersected(shot.rect());
        if (seen.width() < 20 || seen.height() < 20) continue;
        pages.push_back(page);
        ++visible;
        int ink = 0;
        // The bounds are inclusive because the right and bottom of a QRect name its last pixel.
        // The desk's grey is exactly 128, so it stays outside the ink limit.
        for (int y = seen.top(); y <= seen.bottom(); ++y)
            for (int x = seen.left(); x <= seen.right(); ++x) ink += qGray(shot.pixel(x, y)) < 128;
        EXPECT_GT(ink, 20) << "page " << r.PageNr;
    }
    EXPECT_GE(visible, 4);
    // Between and beside the pages: the desk colour.
    int desk = 0, outside = 0;
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7) {
            bool inPage = false;
            // Each page is widened by 4 pixels, so whatever is drawn right along its edge is not
            // mistaken for desk.
            for (const QRect& p : pages) inPage = inPage || p.adjusted(-4, -4, 4, 4).contains(x, y);
            if (inPage) continue;
            ++outside;
            desk += shot.pixel(x, y) == qRgb(0x80, 0x80, 0x80);
        }
    // Guards the comparison below, which would also hold as 0 = 0 if no sampled point lay outside
    // the pages.
    ASSERT_GT(outside, 0);
    EXPECT_EQ(desk, outside);
}

}  // namespace
}  // namespace ov
