// Mail merge in Lirna's document windows as a person uses it: the data of another document's
// first table loaded through the menu, its fields listed and inserted, the records walked with
// the tool bar's navigator, the failures of the data documents, what the fields show, and the
// data coming back with the saved document.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/editor/converter_hooks.h"
#include "engine/editor/editor_options.h"
#include "engine/editor/rich_text.h"
#include "engine/layout/engine_basis.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "lirna/db_navigator.h"
#include "lirna/mail_merge_panel.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/merge_table.h"
#include "platform/core/unicode.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::lirna::test {
namespace {

// The fixture's 300-character cell, as its script writes it.
std::string LongCell()
{
    std::string text = "Bardzo długi opis klienta: ";
    while (Utf8ToUtf16(text).size() < 300) text += "zażółć gęślą jaźń, ";
    return Utf16ToUtf8(Utf8ToUtf16(text).substr(0, 300));
}

std::string MergeData(const std::string& name)
{
    return LirnaData("lirna/merge/" + name);
}

// The opening markers of the merge fields of that name, in document order.
std::vector<TWPTextObj*> FieldsNamed(TWPCustomRtfEdit& editor, const std::string& name)
{
    std::vector<TWPTextObj*> found;
    for (TParagraph* par = editor.BodyText()->FirstPar(); par; par = par->NextInTree())
        for (int32_t i = 0; i < par->CharCount(); ++i) {
            auto* object = dynamic_cast<TWPTextObj*>(par->ObjectAt(i));
            if (object && object->ObjType == wpobjMergeField && (object->Mode & wpobjmode::OpeningTag) &&
                object->Name() == name)
                found.push_back(object);
        }
    return found;
}

// What the first field of that name shows.
std::string FieldText(TWPCustomRtfEdit& editor, const std::string& name)
{
    const std::vector<TWPTextObj*> fields = FieldsNamed(editor, name);
    return fields.empty() ? "<no field>" : Utf16ToUtf8(fields.front()->GetEmbeddedText());
}

// The body as the user reads it, the merge fields' markers as « and », paragraphs joined by "|".
std::string Letter(TWPCustomRtfEdit& editor)
{
    std::u16string text;
    for (TParagraph* par = editor.BodyText()->FirstPar(); par; par = par->NextInTree()) {
        if (par != editor.BodyText()->FirstPar()) text += u'|';
        for (int32_t i = 0; i < par->CharCount(); ++i) {
            auto* object = dynamic_cast<TWPTextObj*>(par->ObjectAt(i));
            if (object && object->ObjType == wpobjMergeField)
                text += (object->Mode & wpobjmode::OpeningTag) ? u'\u00AB' : u'\u00BB';
            else if (!object)
                text += par->Text()[size_t(i)];
        }
    }
    return Utf16ToUtf8(text);
}

std::vector<std::string> ListedFields(TWPMDIChild& child)
{
    std::vector<std::string> names;
    for (int i = 0; i < child.PanelDB->LBFieldList->count(); ++i)
        names.push_back(child.PanelDB->LBFieldList->item(i)->text().toStdString());
    return names;
}

class MailMergeTest : public LirnaChromeTest {
protected:
    void SetUp() override
    {
        LirnaChromeTest::SetUp();
        shots_ = qEnvironmentVariableIsSet("OV_TEST_OUTPUT");
    }
    QAction* Action(const char* name) { return form_->Action(name); }
    // "Załaduj dane..." with the file chosen in the open dialog.
    void LoadThroughMenu(const std::string& file)
    {
        dialogs_.AnswerFiles({file});
        Action("MMMLoad")->trigger();
        QTest::qWait(10);
    }
    // Chooses a field in the list with the mouse.
    void ClickField(TWPMDIChild& child, int row)
    {
        QListWidget* list = child.PanelDB->LBFieldList;
        const QRect place = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    }
    void DoubleClickField(TWPMDIChild& child, int row)
    {
        QListWidget* list = child.PanelDB->LBFieldList;
        const QPoint centre = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    // The window once its reformatting, put off to the event loop, has been painted.
    void Shot(const char* name)
    {
        QTest::qWait(60);
        ov::test::KeepShot(form_.get(), name);
    }
    std::string Status() const { return form_->DBStatus()->text().toStdString(); }

    ov::test::TempFolder folder_ {"lirna_merge"};
    bool shots_ = false;
};

TEST_F(MailMergeTest, LoadedDataListsFieldsAndTheNavigatorWalksTheRecords)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    EXPECT_FALSE(child->PanelDB->isVisible());
    LoadThroughMenu(MergeData("merge-data.rtf"));

    ASSERT_TRUE(child->MailMergeDataOpen());
    EXPECT_TRUE(child->PanelDB->isVisible());
    // The empty header cell names its column by number.
    EXPECT_EQ(ListedFields(*child), (std::vector<std::string> {"Imię", "Nazwisko", "Kolumna: 3", "Opis", "Adres"}));
    EXPECT_EQ(child->PanelDB->LDBSource->text().toStdString(), "merge-data.rtf");
    EXPECT_EQ(child->tabMT->RecordCount(), 3);
    EXPECT_EQ(Status(), "Rekord 1 z 3");
    std::string variable;
    editor.RTFVariables().GetText("DBFileName", variable);
    EXPECT_EQ(variable, MergeData("merge-data.rtf"));
    EXPECT_TRUE(editor.GetModified());

    // A field chosen with the mouse goes in through the button, another by a double click.
    editor.InputString("Szanowna Pani ");
    ClickField(*child, 0);
    EXPECT_EQ(child->PanelDB->LDBColumn->text().toStdString(), "1");
    QTest::mouseClick(child->PanelDB->BInsertField, Qt::LeftButton);
    editor.InputString("\rOpis: ");
    DoubleClickField(*child, 3);
    EXPECT_EQ(child->PanelDB->LDBColumn->text().toStdString(), "4");
    editor.InputString("\rAdres: ");
    DoubleClickField(*child, 4);
    editor.InputString("\rKod: ");
    DoubleClickField(*child, 2);
    EXPECT_EQ(FieldsNamed(editor, "Imię").size(), 1u);
    EXPECT_EQ(FieldText(editor, "Imię"), "Zażółć");
    // The whole cell, not its first 255 characters.
    EXPECT_EQ(FieldText(editor, "Opis"), LongCell());
    EXPECT_EQ(FieldText(editor, "Kolumna: 3"), "A1");
    EXPECT_NE(FieldText(editor, "Adres").find("00-950 Łódź"), std::string::npos);
    if (shots_) Shot("lirna-merge-record-1.png");

    TDBNavigator* nav = form_->DBNav();
    EXPECT_FALSE(nav->First->isEnabled());
    EXPECT_FALSE(nav->Prior->isEnabled());
    QTest::mouseClick(nav->Next, Qt::LeftButton);
    EXPECT_EQ(Status(), "Rekord 2 z 3");
    EXPECT_EQ(FieldText(editor, "Imię"), "Jerzy");
    EXPECT_EQ(FieldText(editor, "Opis"), "Stały klient");
    EXPECT_EQ(FieldText(editor, "Adres"), "ul. Śliska 2\r\n31-000 Kraków");
    EXPECT_TRUE(nav->First->isEnabled());
    QTest::mouseClick(nav->Last, Qt::LeftButton);
    EXPECT_EQ(Status(), "Rekord 3 z 3");
    EXPECT_EQ(FieldText(editor, "Imię"), "Ąnna");
    EXPECT_EQ(FieldText(editor, "Opis"), "");
    EXPECT_EQ(FieldText(editor, "Kolumna: 3"), "");
    EXPECT_FALSE(nav->Next->isEnabled());
    EXPECT_FALSE(nav->Last->isEnabled());
    QTest::mouseClick(nav->Prior, Qt::LeftButton);
    EXPECT_EQ(FieldText(editor, "Imię"), "Jerzy");
    EXPECT_EQ(FieldText(editor, "Kolumna: 3"), "B2");
    if (shots_) Shot("lirna-merge-record-2.png");
    QTest::mouseClick(nav->First, Qt::LeftButton);
    EXPECT_EQ(FieldText(editor, "Imię"), "Zażółć");
    EXPECT_EQ(FieldText(editor, "Opis"), LongCell());

    // The close button hides the panel; "Wybierz pola..." shows it again.
    QTest::mouseClick(child->PanelDB->SBPanelDBClose, Qt::LeftButton);
    EXPECT_FALSE(child->PanelDB->isVisible());
    Action("MMMSelect")->trigger();
    EXPECT_TRUE(child->PanelDB->isVisible());
    EXPECT_TRUE(dialogs_.Questions().size() == 1 && dialogs_.Questions()[0].Kind == "OpenFiles");
}

TEST_F(MailMergeTest, InsertingWithoutAChosenFieldAsksForOne)
{
    TWPMDIChild* child = NewDocument();
    LoadThroughMenu(MergeData("merge-data.rtf"));
    child->PanelDB->LBFieldList->clearSelection();
    dialogs_.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(child->PanelDB->BInsertField, Qt::LeftButton);
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[1].Text, "Wybierz kolumnę do wstawienia.");
    EXPECT_TRUE(FieldsNamed(child->WPRichText1(), "Imię").empty());
}

TEST_F(MailMergeTest, HeaderOnlyTableGivesFieldsAndNoRecords)
{
    TWPMDIChild* child = NewDocument();
    LoadThroughMenu(MergeData("merge-header-only.rtf"));
    ASSERT_TRUE(child->MailMergeDataOpen());
    EXPECT_EQ(ListedFields(*child), (std::vector<std::string> {"Imię", "Nazwisko", "Kolumna: 3", "Opis", "Adres"}));
    EXPECT_EQ(child->tabMT->RecordCount(), 0);
    EXPECT_EQ(Status(), "Brak rekordów");
    for (QToolButton* button :
         {form_->DBNav()->First, form_->DBNav()->Prior, form_->DBNav()->Next, form_->DBNav()->Last})
        EXPECT_FALSE(button->isEnabled());
    // A field of no record shows nothing and breaks nothing.
    ClickField(*child, 1);
    QTest::mouseClick(child->PanelDB->BInsertField, Qt::LeftButton);
    EXPECT_EQ(FieldText(child->WPRichText1(), "Nazwisko"), "");
}

TEST_F(MailMergeTest, DataDocumentsThatFailSayWhyAndKeepTheDataLoaded)
{
    const std::filesystem::path junk = folder_.Path() / "junk.rtf";
    WriteBytes(junk, "{\\rtf1\\ansi {\\*\\bin");
    const std::string missing = (folder_.Path() / "brak.rtf").string();
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {missing, "Plik bazy danych \"" + missing + "\" nie istnieje!"},
        {MergeData("merge-no-table.rtf"), "Plik \"" + MergeData("merge-no-table.rtf") + "\" nie zawiera żadnej tabeli!"},
        {MergeData("merge-repeated.rtf"),
         "Kolumna \"Imię\" występuje w pliku \"" + MergeData("merge-repeated.rtf") + "\" więcej niż raz!"},
        {MergeData("merge-uneven.rtf"),
         "Nie można otworzyć bazy danych \"" + MergeData("merge-uneven.rtf") +
             "\". Plik uszkodzony lub zablokowany przez inny program!"},
    };
    TWPMDIChild* child = NewDocument();
    LoadThroughMenu(MergeData("merge-data.rtf"));
    child->WPRichText1().SetModified(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const size_t asked = dialogs_.Questions().size();
        dialogs_.AnswerMessage(TMsgResult::Ok);
        EXPECT_FALSE(child->LoadMailMergeData(c.file));
        ASSERT_EQ(dialogs_.Questions().size(), asked + 1);
        EXPECT_EQ(dialogs_.Questions().back().Text, c.message);
        EXPECT_EQ(dialogs_.Questions().back().Caption, kAppTitle);
        // What was loaded before stays, and the document still names it.
        EXPECT_TRUE(child->MailMergeDataOpen());
        EXPECT_EQ(child->tabMT->RecordCount(), 3);
        EXPECT_EQ(Status(), "Rekord 1 z 3");
        std::string variable;
        child->WPRichText1().RTFVariables().GetText("DBFileName", variable);
        EXPECT_EQ(variable, MergeData("merge-data.rtf"));
        EXPECT_FALSE(child->WPRichText1().GetModified());
    }
    // A damaged file either gives no table or cannot be read; it never loads.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(child->LoadMailMergeData(junk.string()));
    const std::string said = dialogs_.Questions().back().Text;
    EXPECT_TRUE(said.find("Plik uszkodzony") != std::string::npos ||
                said.find("nie zawiera żadnej tabeli") != std::string::npos)
        << said;
}

TEST_F(MailMergeTest, TheConvertersHookReadsTheDataDocumentWhenItCan)
{
    struct RestoreHook {
        TOpenWithConvertersHook saved = OpenWithConvertersHook;
        ~RestoreHook() { OpenWithConvertersHook = saved; }
    } restore;
    std::vector<std::string> asked;
    bool converts = true;
    OpenWithConvertersHook = [&](TWPCustomRtfEdit& editor, bool insert, bool showDialog, const std::string& file) {
        asked.push_back(file);
        EXPECT_FALSE(insert);
        EXPECT_FALSE(showDialog);
        return converts && editor.LoadFromString("{\\rtf1\\ansi\\trowd\\cellx2000 Z konwertera\\cell\\row}", "RTF");
    };
    TWPMDIChild* child = NewDocument();
    EXPECT_TRUE(child->LoadMailMergeData(MergeData("merge-data.rtf")));
    EXPECT_EQ(ListedFields(*child), std::vector<std::string> {"Z konwertera"});
    // A hook that declines leaves the file to the editor's own reading.
    converts = false;
    EXPECT_TRUE(child->LoadMailMergeData(MergeData("merge-data.rtf")));
    EXPECT_EQ(ListedFields(*child).size(), 5u);
    EXPECT_EQ(asked, (std::vector<std::string> {MergeData("merge-data.rtf"), MergeData("merge-data.rtf")}));
}

TEST_F(MailMergeTest, SelectingFieldsWithoutDataAsksForThem)
{
    TWPMDIChild* child = NewDocument();
    dialogs_.AnswerMessage(TMsgResult::Ok);
    Action("MMMSelect")->trigger();
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Proszę załadować źródło danych.");
    EXPECT_FALSE(child->PanelDB->isVisible());
    // A cancelled open dialog loads nothing.
    dialogs_.AnswerCancel();
    Action("MMMLoad")->trigger();
    EXPECT_FALSE(child->MailMergeDataOpen());
    EXPECT_FALSE(child->PanelDB->isVisible());
}

TEST_F(MailMergeTest, TheToolBarFollowsTheActiveWindow)
{
    for (const char* name : {"MMMLoad", "MMMSelect", "MMMShow"}) EXPECT_FALSE(Action(name)->isEnabled()) << name;
    TWPMDIChild* withData = NewDocument();
    LoadThroughMenu(MergeData("merge-data.rtf"));
    QTest::mouseClick(form_->DBNav()->Next, Qt::LeftButton);
    EXPECT_EQ(Status(), "Rekord 2 z 3");
    TWPMDIChild* without = NewDocument();
    EXPECT_EQ(form_->ActiveChild(), without);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(form_->DBNav()->Next->isEnabled());
    form_->MDIArea()->setActiveSubWindow(form_->MDIArea()->subWindowList().front());
    EXPECT_EQ(form_->ActiveChild(), withData);
    EXPECT_EQ(Status(), "Rekord 2 z 3");
    EXPECT_TRUE(form_->DBNav()->Next->isEnabled());
    // A closed window leaves the navigator nothing to point at.
    withData->WPRichText1().SetModified(false);
    form_->MDIArea()->closeAllSubWindows();
    QTest::qWait(10);
    EXPECT_EQ(Status(), "");
    for (const char* name : {"MMMLoad", "MMMSelect", "MMMShow"}) EXPECT_FALSE(Action(name)->isEnabled()) << name;
}

TEST_F(MailMergeTest, ShowFieldsTogglesValuesAndProtectionAndPrintingHidesTheMarkers)
{
    TWPMDIChild* child = NewDocument();
    TWPRichText& editor = child->WPRichText1();
    // The markers are a screen aid: never on paper.
    EXPECT_TRUE(editor.PrintParameter().PrintOptions & OptionBit(wpAlwaysHideFieldmarkers));
    LoadThroughMenu(MergeData("merge-data.rtf"));
    ClickField(*child, 1);
    QTest::mouseClick(child->PanelDB->BInsertField, Qt::LeftButton);
    // A new window is in the state "Pokaż pola" pressed gives: the values, with the markers.
    EXPECT_TRUE(Action("MMMShow")->isChecked());
    EXPECT_EQ(FieldText(editor, "Nazwisko"), "Gęślą-Jaźń");
    EXPECT_FALSE(editor.InsertPointAttr().Hidden());
    EXPECT_EQ(editor.ProtectedProp(), ProtectBit(wpprotect::ppNoNewParagraphsInEditFields));

    Action("MMMShow")->trigger();
    EXPECT_FALSE(Action("MMMShow")->isChecked());
    EXPECT_EQ(FieldText(editor, "Nazwisko"), "Nazwisko");
    EXPECT_FALSE(editor.InsertPointAttr().Hidden());
    EXPECT_EQ(editor.ProtectedProp(), 0u);
    if (shots_) Shot("lirna-merge-names.png");

    Action("MMMShow")->trigger();
    EXPECT_TRUE(Action("MMMShow")->isChecked());
    EXPECT_EQ(FieldText(editor, "Nazwisko"), "Gęślą-Jaźń");
    EXPECT_FALSE(editor.InsertPointAttr().Hidden());
    EXPECT_EQ(editor.ProtectedProp(), ProtectBit(wpprotect::ppNoNewParagraphsInEditFields));
    if (shots_) Shot("lirna-merge-values.png");

    // The tick is the window's own.
    Action("MMMShow")->trigger();
    NewDocument();
    EXPECT_TRUE(Action("MMMShow")->isChecked());
    form_->MDIArea()->setActiveSubWindow(form_->MDIArea()->subWindowList().front());
    EXPECT_FALSE(Action("MMMShow")->isChecked());
}

TEST_F(MailMergeTest, SavedLetterLoadsItsDataAgainAndShowsTheToolBar)
{
    const std::filesystem::path data = folder_.Path() / "dane.rtf";
    std::filesystem::copy_file(MergeData("merge-data.rtf"), data);
    const std::string letter = (folder_.Path() / "list.rtf").string();
    {
        TWPMDIChild* child = NewDocument();
        LoadThroughMenu(data.string());
        child->WPRichText1().InputString("Dzień dobry, ");
        ClickField(*child, 0);
        QTest::mouseClick(child->PanelDB->BInsertField, Qt::LeftButton);
        // An address of two lines beside it.
        child->WPRichText1().InputString("\r");
        ClickField(*child, 4);
        QTest::mouseClick(child->PanelDB->BInsertField, Qt::LeftButton);
        // Saved on the second record.
        QTest::mouseClick(form_->DBNav()->Next, Qt::LeftButton);
        ASSERT_EQ(FieldText(child->WPRichText1(), "Imię"), "Jerzy");
        ASSERT_TRUE(child->WPRichText1().SaveToFile(letter, false, "RTF"));
        child->WPRichText1().SetModified(false);
    }
    // The next start has the tool bar hidden.
    Action("MTBMailMerge")->trigger();
    Restart();
    EXPECT_FALSE(form_->ToolBar("TBMailMerge")->isVisible());
    EXPECT_FALSE(Action("MTBMailMerge")->isChecked());

    TWPMDIChild* reopened = form_->CreateMDIChild(letter);
    QTest::qWait(10);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->MailMergeDataOpen());
    EXPECT_EQ(ListedFields(*reopened).size(), 5u);
    EXPECT_TRUE(form_->ToolBar("TBMailMerge")->isVisible());
    EXPECT_TRUE(Action("MTBMailMerge")->isChecked());
    // The letter shows what its file holds, the recipient it was saved for, and the navigator
    // the record it holds.
    EXPECT_EQ(Status(), "Rekord 2 z 3");
    EXPECT_EQ(FieldText(reopened->WPRichText1(), "Imię"), "Jerzy");
    EXPECT_FALSE(reopened->WPRichText1().GetModified());
    for (QToolButton* button :
         {form_->DBNav()->First, form_->DBNav()->Prior, form_->DBNav()->Next, form_->DBNav()->Last})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // The fields shown and the values again: the same letter, on the same record.
    Action("MMMShow")->trigger();
    EXPECT_EQ(FieldText(reopened->WPRichText1(), "Imię"), "Imię");
    Action("MMMShow")->trigger();
    EXPECT_EQ(FieldText(reopened->WPRichText1(), "Imię"), "Jerzy");
    EXPECT_EQ(Status(), "Rekord 2 z 3");
    QTest::mouseClick(form_->DBNav()->Last, Qt::LeftButton);
    EXPECT_EQ(FieldText(reopened->WPRichText1(), "Imię"), "Ąnna");
    if (shots_) Shot("lirna-merge-reopened.png");
}

// A letter whose values are those of no record (its data changed since, or a value was typed
// over) shows no record: the fields shown and the values again give its own values back, and
// ▶ or ⏮ go to the first record.
TEST_F(MailMergeTest, ALetterOfNoRecordShowsNoneAndKeepsItsValues)
{
    const std::filesystem::path data = folder_.Path() / "dane.rtf";
    std::filesystem::copy_file(MergeData("merge-data.rtf"), data);
    const std::string letter = (folder_.Path() / "list.rtf").string();
    {
        TWPMDIChild* child = NewDocument();
        LoadThroughMenu(data.string());
        child->WPRichText1().InputString("Dzień dobry, ");
        ClickField(*child, 0);
        QTest::mouseClick(child->PanelDB->BInsertField, Qt::LeftButton);
        QTest::mouseClick(form_->DBNav()->Next, Qt::LeftButton);
        ASSERT_EQ(FieldText(child->WPRichText1(), "Imię"), "Jerzy");
        std::string saved = child->WPRichText1().SaveToString("RTF");
        const size_t at = saved.find("Jerzy");
        ASSERT_NE(at, std::string::npos);
        saved.replace(at, 5, "Miroslaw");
        WriteBytes(letter, saved);
        child->WPRichText1().SetModified(false);
    }
    TWPMDIChild* reopened = form_->CreateMDIChild(letter);
    QTest::qWait(10);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->MailMergeDataOpen());
    TWPRichText& editor = reopened->WPRichText1();
    EXPECT_EQ(FieldText(editor, "Imię"), "Miroslaw");
    EXPECT_EQ(Status(), "Brak rekordu");
    TDBNavigator* nav = form_->DBNav();
    EXPECT_TRUE(nav->First->isEnabled());
    EXPECT_FALSE(nav->Prior->isEnabled());
    EXPECT_TRUE(nav->Next->isEnabled());
    EXPECT_TRUE(nav->Last->isEnabled());
    Action("MMMShow")->trigger();
    EXPECT_EQ(FieldText(editor, "Imię"), "Imię");
    Action("MMMShow")->trigger();
    EXPECT_EQ(FieldText(editor, "Imię"), "Miroslaw");
    EXPECT_EQ(Status(), "Brak rekordu");
    QTest::mouseClick(nav->Next, Qt::LeftButton);
    EXPECT_EQ(Status(), "Rekord 1 z 3");
    EXPECT_EQ(FieldText(editor, "Imię"), "Zażółć");
}

TEST_F(MailMergeTest, StoredNamesWithoutAFolderAreTheDocumentsNeighbours)
{
    const std::filesystem::path folder = folder_.Path() / "listy";
    std::filesystem::create_directories(folder / "dane");
    std::filesystem::copy_file(MergeData("merge-data.rtf"), folder / "dane" / "adresy.rtf");
    std::filesystem::copy_file(MergeData("merge-header-only.rtf"), folder / "naglowek.rtf");
    struct Case {
        const char* stored;
        int32_t records;  // -1: nothing loads
    };
    const Case cases[] = {{"naglowek.rtf", 0}, {"dane/adresy.rtf", 3}, {"brak.rtf", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TWPCustomRichText writer;
        ASSERT_TRUE(writer.LoadFromString("{\\rtf1\\ansi Tekst listu.\\par}", "RTF"));
        writer.RTFVariables().SetText("DBFileName", c.stored);
        const std::string letter = (folder / "list.rtf").string();
        ASSERT_TRUE(writer.SaveToFile(letter, false, "RTF"));
        if (c.records < 0) dialogs_.AnswerMessage(TMsgResult::Ok);
        TWPMDIChild* child = form_->CreateMDIChild(letter);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->MailMergeDataOpen(), c.records >= 0);
        if (c.records >= 0) {
            EXPECT_EQ(child->tabMT->RecordCount(), c.records);
        } else {
            EXPECT_EQ(dialogs_.Questions().back().Text,
                      "Plik bazy danych \"" + (folder / "brak.rtf").string() + "\" nie istnieje!");
        }
        EXPECT_FALSE(child->WPRichText1().GetModified());
        child->WPRichText1().SetModified(false);
        form_->MDIArea()->closeAllSubWindows();
    }
}

// Ctrl+Z and Ctrl+Y after a change of record take back and bring again exactly the user's own
// steps, and the fields keep showing the record chosen; the steps the issue names: typing, a
// field inserted, typing, ▶, Ctrl+Z, typing, ▶, Ctrl+Z until nothing is left.
TEST_F(MailMergeTest, UndoAndRedoAcrossRecordChangesTakeBackTheUsersStepsAlone)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    LoadThroughMenu(MergeData("merge-data.rtf"));
    TDBNavigator* nav = form_->DBNav();
    auto type = [&](const char* text) {
        QTest::keyClicks(&editor, QString::fromUtf8(text));
        QApplication::processEvents();
    };
    auto key = [&](Qt::Key k) {
        QTest::keyClick(&editor, k, Qt::ControlModifier);
        QApplication::processEvents();
    };
    type("Pan ");
    DoubleClickField(*child, 0);
    editor.setFocus();
    ASSERT_EQ(Letter(editor), "Pan «Zażółć»");
    type(" pierwsza");
    ASSERT_EQ(Letter(editor), "Pan «Zażółć» pierwsza");
    QTest::mouseClick(nav->Next, Qt::LeftButton);
    ASSERT_EQ(Letter(editor), "Pan «Jerzy» pierwsza");
    // Typing is undone a word at a time, the blank before it a step of its own.
    key(Qt::Key_Z);
    EXPECT_EQ(Letter(editor), "Pan «Jerzy» ");
    EXPECT_EQ(Status(), "Rekord 2 z 3");
    type(" druga");
    ASSERT_EQ(Letter(editor), "Pan «Jerzy»  druga");
    QTest::mouseClick(nav->Next, Qt::LeftButton);
    ASSERT_EQ(Letter(editor), "Pan «Ąnna»  druga");
    if (shots_) Shot("lirna-merge-undo-before.png");

    // Each Ctrl+Z one step of the user's, newest first, the record's value staying in the field.
    const std::vector<std::string> undone = {"Pan «Ąnna»  ", "Pan «Ąnna» ", "Pan «Ąnna»", "Pan ", ""};
    for (const std::string& expected : undone) {
        ASSERT_TRUE(editor.CanUndo()) << expected;
        key(Qt::Key_Z);
        EXPECT_EQ(Letter(editor), expected);
    }
    EXPECT_FALSE(editor.CanUndo());
    // A record change between the undo and the redo changes nothing of that either.
    QTest::mouseClick(nav->First, Qt::LeftButton);
    const std::vector<std::string> redone = {"Pan ", "Pan «Zażółć»", "Pan «Zażółć» ", "Pan «Zażółć»  ",
                                             "Pan «Zażółć»  druga"};
    for (const std::string& expected : redone) {
        key(Qt::Key_Y);
        EXPECT_EQ(Letter(editor), expected);
    }
    EXPECT_EQ(Status(), "Rekord 1 z 3");
    if (shots_) Shot("lirna-merge-undo-redone.png");
    // Typing goes on behind the last word.
    type(" koniec");
    EXPECT_EQ(Letter(editor), "Pan «Zażółć»  druga koniec");
}

// The table reader alone, over documents built here: cells of several paragraphs and objects.
TEST(MergeTableTest, CellsJoinTheirParagraphsAndLeaveObjectsOut)
{
    ov::test::EnsureApplication();
    StartWordEngine();
    TWPCustomRichText editor;
    ASSERT_TRUE(editor.LoadFromString(
        "{\\rtf1\\ansi przed\\par\\trowd\\cellx2000\\cellx4000 A\\cell B\\cell\\row"
        "\\trowd\\cellx2000\\cellx4000 jeden\\par dwa\\cell {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}x\\cell\\row}",
        "RTF"));
    const std::optional<TMergeTable> table = ReadFirstMergeTable(*editor.RTFData());
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->Header, (std::vector<std::string> {"A", "B"}));
    ASSERT_EQ(table->Records.size(), 1u);
    EXPECT_EQ(table->Records[0][0], "jeden\r\ndwa");
    EXPECT_EQ(table->Records[0][1].back(), 'x');

    ASSERT_TRUE(editor.LoadFromString("{\\rtf1\\ansi bez tabeli\\par}", "RTF"));
    EXPECT_FALSE(ReadFirstMergeTable(*editor.RTFData()).has_value());
}

}  // namespace
}  // namespace ov::lirna::test
