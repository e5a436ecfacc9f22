// The statistics window and its counts: the shipped template's table, the field texts of an
// empty, a typed and a real document, the number format, the document's own character-count
// field, and Esc.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "engine/layout/engine_paint.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "lirna/document_stats.h"
#include "platform/core/unicode.h"
#include "platform/sys/special_folders.h"
#include "tests/engine/model/document_dump.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;
using test::LirnaData;

// Every field of an editor's body by name, with the text its editor's field event gives it.
std::map<std::string, std::string> FieldTexts(TWPCustomRtfEdit& editor)
{
    // Keyed by field name, so if a document holds the same field twice, the text of the later one
    // in tree order is kept.
    std::map<std::string, std::string> texts;
    // NextInTree goes down into children as well as on to siblings, so fields inside table cells
    // are reached. The statistics template has its fields only there.
    for (TParagraph* par = editor.BodyText()->FirstPar(); par != nullptr; par = par->NextInTree())
        for (const auto& base : par->TextObjects()) {
            // A paragraph's object list can hold other kinds of objects. The cast drops other
            // classes and the ObjType test drops text objects that are not fields.
            auto* object = dynamic_cast<TWPTextObj*>(base.get());
            if (object == nullptr || object->ObjType != wpobjTextObject) continue;
            std::u16string text;
            int32_t width = 0, height = 0;
            TWPTextObj* paint = nullptr;
            // The handler is called directly, without a canvas and at 96 by 96, so the text is
            // what it answers at this moment and not what was last painted. Width, height and
            // paint are only there to satisfy the signature.
            editor.Memo().OnTextObjGetTextEx(nullptr, *object, text, width, height, paint, 96, 96);
            texts[object->Name()] = Utf16ToUtf8(text);
        }
    return texts;
}

TEST(LirnaStatsFormat, CountsHaveBlanksBetweenThousandsAndZeroAsAWord)
{
    // The cases sit on both sides of the first group (999 and 1000), include groups that are all
    // zeros, and end with 5000000000, which does not fit in 32 bits and so needs the int64_t
    // value.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "Zero"},       {1, "1"},           {999, "999"},
        {1000, "1 000"},   {12345, "12 345"},  {1234567, "1 234 567"},
        {100000, "100 000"}, {5000000000, "5 000 000 000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatCount(value), text) << value;
}

// The label's paragraph inside a cell and its dump.
std::string CellDump(TParagraph& cell)
{
    // The cell's own line carries its width and colour, the children's lines carry the text and
    // its attributes. Only direct children are added, not deeper levels.
    std::string dump = ov::test::DumpParagraphByName(cell);
    for (TParagraph* par = cell.FirstChild(); par != nullptr; par = par->Next()) dump += ov::test::DumpParagraphByName(*par);
    return dump;
}

TEST(LirnaStatsTemplate, IsOneTableOfSixLabelledFields)
{
    // This test has no fixture, so the start-up object must be built here, before the first
    // editor.
    test::DocumentStartupFirst startup;
    const auto editor = TWPCustomRtfEdit::CreateWindowless();
    ASSERT_TRUE(editor->LoadFromFile(ProgramFolder() + "/" + kStatsTemplate, true, "WPT"));
    // Labels and fields are Arial: the document's default font, which no character overrides.
    EXPECT_NE(ov::test::DumpDocumentComplete(*editor->RTFData()).find("Default { CharFont='Arial'"), std::string::npos);
    TParagraph* table = editor->BodyText()->FirstPar();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->ParagraphType(), wpptTable);
    const std::pair<const char16_t*, const char*> rows[] = {
        {u"Nazwa pliku", "FILENAME"}, {u"Ścieżka", "FILEPATH"},  {u"Strony", "PAGESCOUNT"},
        {u"Linie", "LINESCOUNT"},     {u"Słowa", "WORDSCOUNT"}, {u"Znaki", "CHARSCOUNT"},
    };
    TParagraph* row = table->FirstChild();
    // The expected rows and the table's rows advance together, so the order of the fields is
    // checked too. A table with too few rows stops at the ASSERT, one with too many is caught
    // after the loop.
    for (const auto& [label, field] : rows) {
        ASSERT_NE(row, nullptr) << field;
        TParagraph* labelCell = row->FirstChild();
        ASSERT_NE(labelCell, nullptr);
        TParagraph* fieldCell = labelCell->Next();
        ASSERT_NE(fieldCell, nullptr);
        EXPECT_EQ(fieldCell->Next(), nullptr) << "two columns";
        const std::string labelDump = CellDump(*labelCell);
        // Each trace adds the cell's whole dump to any failure below it in this pass of the loop.
        SCOPED_TRACE(labelDump);
        EXPECT_NE(labelDump.find("COLWIDTH=2213"), std::string::npos);
        EXPECT_NE(labelDump.find("BGColor=#00FFFF"), std::string::npos);
        // The closing line break in the searched text means no further attribute may follow the
        // font size, so a label with an extra style fails here.
        EXPECT_NE(labelDump.find("\"" + Utf16ToUtf8(label) + "\" CharCharset=238 CharFontSize=900\n"), std::string::npos);
        EXPECT_EQ(labelDump.find("bold"), std::string::npos);
        const std::string fieldDump = CellDump(*fieldCell);
        SCOPED_TRACE(fieldDump);
        EXPECT_NE(fieldDump.find("COLWIDTH=3418"), std::string::npos);
        EXPECT_EQ(fieldDump.find("BGColor"), std::string::npos);
        EXPECT_NE(fieldDump.find("Alignment=2"), std::string::npos);
        EXPECT_NE(fieldDump.find("CharFontSize=900 Styles=+bold"), std::string::npos);
        TParagraph* fieldText = fieldCell->FirstChild();
        ASSERT_NE(fieldText, nullptr);
        // The field must be the very first character of its paragraph. Text put before it would
        // leave no object at position 0.
        auto* object = dynamic_cast<TWPTextObj*>(fieldText->ObjectAt(0));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ObjType, wpobjTextObject);
        EXPECT_EQ(object->Name(), field);
        row = row->Next();
    }
    EXPECT_EQ(row, nullptr) << "six rows";
}

class LirnaStatsTest : public LirnaChromeTest {
protected:
    // Shows the window without a modal loop, checks its title and button, and reads the fields
    // while it still exists, as it is destroyed on return. The editor may be null; with a shot
    // name a picture is kept as well.
    std::map<std::string, std::string> Shown(TWPCustomRtfEdit* editor, const char* shot = nullptr)
    {
        TfStats stats(editor, form_.get());
        stats.show();
        QTest::qWait(30);
        EXPECT_EQ(stats.windowTitle().toStdString(), "Statystyki");
        EXPECT_EQ(stats.bClose()->text().toStdString(), "Zamknij");
        if (shot != nullptr) ov::test::KeepShot(&stats, shot);
        return FieldTexts(stats.wprtStats());
    }
};

TEST_F(LirnaStatsTest, AnEmptyUntitledDocumentHasNoNameNoFolderOnePageAndZeroCharacters)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    // The whole map is compared, so a missing field or an additional one fails as well as a wrong
    // text.
    const std::map<std::string, std::string> expected = {
        {"FILENAME", "Bez nazwy"}, {"FILEPATH", "Brak"}, {"PAGESCOUNT", "1"},
        {"LINESCOUNT", "1"},       {"WORDSCOUNT", "Zero"}, {"CHARSCOUNT", "Zero"},
    };
    EXPECT_EQ(Shown(&child->WPRichText1(), "lirna-stats-empty.png"), expected);
}

TEST_F(LirnaStatsTest, WithoutAnEditorTheCountsAreZero)
{
    // Differs from the empty document: with no editor there are 0 pages and lines, and the words
    // are the digit "0", while the characters remain the word "Zero".
    const std::map<std::string, std::string> expected = {
        {"FILENAME", "Bez nazwy"}, {"FILEPATH", "Brak"}, {"PAGESCOUNT", "0"},
        {"LINESCOUNT", "0"},       {"WORDSCOUNT", "0"},  {"CHARSCOUNT", "Zero"},
    };
    EXPECT_EQ(Shown(nullptr), expected);
}

TEST_F(LirnaStatsTest, ALongFolderIsCutToThirtyCharactersAndDots)
{
    const auto editor = TWPCustomRtfEdit::CreateWindowless();
    // Folders with their closing "/", by length in characters.
    const std::string thirty = "/" + std::string(28, 'a') + "/";
    // One slash, 29 letters and one slash make 31 characters, the shortest folder that is cut. The
    // one before it has exactly 30 and stays whole.
    const std::string thirtyOne = "/" + std::string(29, 'b') + "/";
    const std::string forty = "/" + std::string(38, 'c') + "/";
    std::string polish = "/";
    // Each of these letters takes two bytes in UTF-8, so the folder has 40 characters but 78
    // bytes. The first 30 characters are the slash and 29 letters, which is 1 + 29 * 2 = 59 bytes.
    for (int i = 0; i < 38; ++i) polish += "ą";
    polish += "/";
    const std::pair<std::string, std::string> cases[] = {
        {thirty, thirty},
        {thirtyOne, thirtyOne.substr(0, 30) + "..."},
        {forty, forty.substr(0, 30) + "..."},
        // Characters, not bytes: a Polish letter is never split.
        {polish, polish.substr(0, 1 + 29 * 2) + "..."},
    };
    for (const auto& [folder, shown] : cases) {
        // Only the name is set and no file is loaded, so the folders need not exist.
        editor->SetLastFileName(folder + "raport.rtf");
        const auto texts = Shown(editor.get());
        EXPECT_EQ(texts.at("FILEPATH"), shown) << folder;
        EXPECT_EQ(texts.at("FILENAME"), "raport.rtf");
    }
}

TEST_F(LirnaStatsTest, TwelveThousandCharactersHaveABlankBetweenTheThousands)
{
    const auto editor = TWPCustomRtfEdit::CreateWindowless();
    std::string text;
    // 123 lines of 100 characters and a last one of 45 give 12345. The line ends are not counted,
    // or the total would be higher.
    for (int i = 0; i < 123; ++i) text += std::string(100, 'x') + "\r\n";
    text += std::string(45, 'y');
    ASSERT_TRUE(editor->LoadFromString(text, "ANSI-codepage1250"));
    EXPECT_EQ(CountAllCharacters(editor.get()), 12345);
    EXPECT_EQ(Shown(editor.get()).at("CHARSCOUNT"), "12 345");
}

TEST_F(LirnaStatsTest, TypedTextIsCountedAsTheEditorCountsIt)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    // The first line has 11 characters with its blanks and the second has 4, which makes 15:
    // Return adds a line but no character. The words are 3 + 1 = 4.
    QTest::keyClicks(&editor, "Ala ma kota");
    QTest::keyClick(&editor, Qt::Key_Return);
    editor.InputString("żółw");
    QTest::qWait(30);
    const auto texts = Shown(&editor, "lirna-stats-typed.png");
    EXPECT_EQ(texts.at("CHARSCOUNT"), "15");
    EXPECT_EQ(texts.at("WORDSCOUNT"), "4");
    EXPECT_EQ(texts.at("LINESCOUNT"), "2");
    EXPECT_EQ(texts.at("PAGESCOUNT"), "1");
}

TEST_F(LirnaStatsTest, ARealDocumentShowsItsNameFolderAndTheEditorsCounts)
{
    const std::string fileName = LirnaData("lirna/letter.rtf");
    TWPMDIChild* child = form_->OpenDocument(fileName, false, false);
    ASSERT_NE(child, nullptr);
    QTest::qWait(50);
    TWPRichText& editor = child->WPRichText1();
    const auto texts = Shown(&editor, "lirna-stats-letter.png");
    EXPECT_EQ(texts.at("FILENAME"), "letter.rtf");
    // parent_path drops the closing slash, which the window shows, so it is put back before the
    // length is tested. The expected text is computed because the folder depends on where the test
    // data lies.
    std::string folder = std::filesystem::path(fileName).parent_path().string() + "/";
    if (folder.size() > 30) folder = folder.substr(0, 30) + "...";
    EXPECT_EQ(texts.at("FILEPATH"), folder);
    // Pages are compared as plain digits, while lines and words go through FormatCount.
    EXPECT_EQ(texts.at("PAGESCOUNT"), std::to_string(editor.CountPages()));
    EXPECT_EQ(texts.at("LINESCOUNT"), FormatCount(editor.CountLines()));
    EXPECT_EQ(texts.at("WORDSCOUNT"), FormatCount(editor.CountWords()));
    // The counts above are compared with the editor's own, which would also agree if the letter
    // had loaded empty. These lower bounds rule that out.
    EXPECT_GT(editor.CountWords(), 25);  // the web address among them one word
    EXPECT_GT(editor.CountLines(), 8);
    // The letter's six paragraphs (175 characters), the table's cells (21) and the link's two
    // markers.
    EXPECT_EQ(texts.at("CHARSCOUNT"), "198");
}

TEST_F(LirnaStatsTest, TheCharacterCountFieldOfADocumentShowsItsCount)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    // Twelve characters with the closing blank; the field inserted next makes thirteen.
    QTest::keyClicks(&editor, "Ala ma kota ");
    ASSERT_NE(editor.InsertTextField("CHARSCOUNT", "ALLDOCUMENT"), nullptr);
    QTest::qWait(30);
    // The field is a character of its paragraph too.
    EXPECT_EQ(FieldTexts(editor).at("CHARSCOUNT"), "13");
    // No wait is needed here, since FieldTexts asks the handler again and does not rely on a
    // repaint.
    editor.InputString("x");
    EXPECT_EQ(FieldTexts(editor).at("CHARSCOUNT"), "14");
    ov::test::KeepShot(child, "lirna-stats-charscount-field.png");
}

TEST_F(LirnaStatsTest, EscClosesTheWindowFromItsDocument)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    bool shown = false;
    // Set up before ShowStatistics, because the window is modal and the test's next line runs only
    // after it has closed. If no statistics window appears, shown stays false and the last check
    // fails.
    ov::test::WhenModal([&](QWidget* modal) {
        shown = dynamic_cast<TfStats*>(modal) != nullptr;
        auto* document = modal->findChild<TWPRichText*>("wprtStats");
        // The window must be closed on this path too, or the modal call would not return and the
        // test would hang.
        if (document == nullptr) {
            modal->close();
            return;
        }
        // The focus goes to the text control first, so the key arrives there and not at the window
        // itself: Esc has to work from inside the document.
        document->setFocus();
        QTest::keyClick(document, Qt::Key_Escape);
        if (modal->isVisible()) {
            ADD_FAILURE() << "Esc left the window open";
            modal->close();
        }
    });
    ShowStatistics(&child->WPRichText1(), form_.get());
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace ov::lirna
