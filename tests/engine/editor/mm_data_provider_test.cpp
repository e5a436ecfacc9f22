// The mail-merge data provider over an in-memory table: record moves fill a full editor's merge
// fields (text, RTF and pictures), posts write them back, and chains pass fields on.
#include "engine/editor/mm_data_provider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/editor/rich_text.h"
#include "engine/model/image_object.h"
#include "engine/model/mail_merge.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_table.h"
#include "platform/core/unicode.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

// A fixture's bytes.
std::string Fixture(const std::string& name)
{
    return test::ReadFile(test::kEditorData + name);
}

// The opening marker of the merge field of that name (the first one).
TWPTextObj* FindField(TWPCustomRtfEdit& ed, const std::string& name)
{
    TWPTextObj* found = nullptr;
    ed.RTFData()->ForEachParagraph([&](TParagraph& p) {
        for (int32_t i = 0; i < p.CharCount() && !found; ++i) {
            auto* o = dynamic_cast<TWPTextObj*>(p.ObjectAt(i));
            if (o && o->ObjType == wpobjMergeField && (o->Mode & wpobjmode::OpeningTag) && o->Name() == name) found = o;
        }
    });
    return found;
}

std::string FieldText(TWPCustomRtfEdit& ed, const std::string& name)
{
    TWPTextObj* o = FindField(ed, name);
    return o ? Utf16ToUtf8(o->GetEmbeddedText()) : "<no field>";
}

// The picture inside the field, when there is one.
TWPOImage* FieldPicture(TWPCustomRtfEdit& ed, const std::string& name)
{
    TWPTextObj* open = FindField(ed, name);
    if (!open) return nullptr;
    TParagraph* p = open->ParentPar;
    for (int32_t i = open->GetCharPos() + 1; p && i < p->CharCount(); ++i) {
        auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i));
        if (!o) continue;
        if (o->ObjType == wpobjMergeField) return nullptr;
        if (auto* image = dynamic_cast<TWPOImage*>(o->GetEmbeddedObject().get())) return image;
    }
    return nullptr;
}

class MailMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureEditorStartup();
        ed = std::make_unique<TWPCustomRichText>();
        ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi \\par}", "RTF"));
        for (const char* name : {"Imię", "Nazwisko", "Miasto", "Opis", "Brak"}) {
            ed->InputString(std::string(name) + ": ");
            ed->InsertMergeField(name, u"?", false);
            ed->InputString("\r");
        }
        people.LoadFromCSV(Fixture("merge_people.csv"));
        source.SetDataSet(&people);
    }
    void TearDown() override { provider.reset(); }

    std::unique_ptr<TWPCustomRichText> ed;
    TMemoryTable people;
    TDataSource source;
    std::unique_ptr<TWPMMDataProvider> provider = std::make_unique<TWPMMDataProvider>();
};

TEST_F(MailMergeTest, RecordMovesFillTheFieldsWithTextAndRTF)
{
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    EXPECT_EQ(FieldText(*ed, "Imię"), "Zażółć");
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Łódź");
    // The RTF value is loaded as RTF: its text without the markup.
    EXPECT_EQ(FieldText(*ed, "Opis"), "Pani Zażółć z Łodzi");
    EXPECT_TRUE(provider->RemembersRTF("opis"));
    // A field the table lacks is emptied.
    EXPECT_EQ(FieldText(*ed, "Brak"), "");

    people.Next();
    EXPECT_EQ(FieldText(*ed, "Nazwisko"), "Żółkiewski");
    EXPECT_EQ(FieldText(*ed, "Opis"), "Pan Jerzy, stały klient");
    people.Next();
    // A null value gives an empty field; the RTF memory stays until a plain value comes.
    EXPECT_EQ(FieldText(*ed, "Opis"), "");
    EXPECT_TRUE(provider->RemembersRTF("Opis"));
    people.Edit();
    people.FieldByName("Opis").SetAsString("zwykły tekst");
    people.Post();
    EXPECT_EQ(FieldText(*ed, "Opis"), "zwykły tekst");
    EXPECT_FALSE(provider->RemembersRTF("Opis"));

    // Without automatic loading, moves change nothing.
    provider->SetAutoLoadData(false);
    people.First();
    EXPECT_EQ(FieldText(*ed, "Imię"), "Ąnna");
    provider->SetAutoLoadData(true);
    EXPECT_EQ(FieldText(*ed, "Imię"), "Zażółć");
}

// The characters after the closing marker of the named field, in its paragraph.
std::string TextAfterField(TWPCustomRtfEdit& ed, const std::string& name)
{
    TWPTextObj* open = FindField(ed, name);
    TWPTextObj* close = open ? open->GetClosingPartner() : nullptr;
    if (!close || !close->ParentPar) return "<no field>";
    return Utf16ToUtf8(std::u16string(close->ParentPar->Text().substr(size_t(close->GetCharPos()) + 1)));
}

// A record change fills the fields through the caret, field by field; the user's caret and
// selection come back, so typing goes on where it was and no field swallows it.
TEST_F(MailMergeTest, RecordMovesLeaveTheCaretAndTheSelectionWhereTheUserHadThem)
{
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    // The caret behind the city's field ("Łódź" becomes "Kraków", longer, and back).
    TWPTextObj* city = FindField(*ed, "Miasto")->GetClosingPartner();
    ed->TextCursor().MoveToParagraph(city->ParentPar, city->GetCharPos() + 1);
    ed->InputString(" koniec");
    people.Next();
    ed->InputString("QQQ");
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Kraków");
    EXPECT_EQ(TextAfterField(*ed, "Miasto"), " koniecQQQ");
    people.First();
    ed->InputString("!");
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Łódź");
    EXPECT_EQ(TextAfterField(*ed, "Miasto"), " koniecQQQ!");

    // A selection over a field and the text behind it stays over the same text.
    TWPTextObj* name = FindField(*ed, "Imię");
    TParagraph* par = name->ParentPar;
    ed->TextCursor().MoveToParagraph(par, 0);
    ed->TextCursor().SetSelection(par, 0, name->GetCharPos(), par);
    ASSERT_EQ(Utf16ToUtf8(ed->SelText()), "Imię: ");
    people.Next();
    EXPECT_EQ(Utf16ToUtf8(ed->SelText()), "Imię: ");
    EXPECT_EQ(ed->TextCursor().CaretPar(), par);
}

// Undo and redo across record changes: each step of the user's, of every kind (typing beside a
// field, Enter, Backspace, bold, a field deleted), is taken back and brought again exactly,
// whatever records were chosen since; the fields show the record chosen. Compared as the whole
// document on the record each state was made on.
TEST_F(MailMergeTest, UndoAndRedoAcrossRecordChangesRestoreEachStateExactly)
{
    std::unique_ptr<TWPRichText> editor = test::UndoableRichText(700, 500);
    TWPRichText& e = *editor;
    e.Memo().EditOptions |= OptionBit(wpActivateRedo);
    e.InputString("Szanowny Panie ");
    e.InsertMergeField("Imię", u"?", false);
    e.InputString(" ");
    e.InsertMergeField("Nazwisko", u"?", false);
    e.InputString(",\rMiasto: ");
    e.InsertMergeField("Miasto", u"?", false);
    e.InputString(" i okolice\rOpis: ");
    // A value in RTF, with looks of its own.
    e.InsertMergeField("Opis", u"?", false);
    e.InputString(".");
    provider->SetEditBox(&e);
    provider->SetDataSource(&source);
    ASSERT_EQ(FieldText(e, "Miasto"), "Łódź");
    e.RTFData()->ClearUndo();

    struct State {
        int32_t record;
        std::string dump;
    };
    std::vector<State> states {{people.RecNo(), test::input::Dump(e)}};
    auto at = [&](const std::string& name, bool behind) {
        TWPTextObj* open = FindField(e, name);
        TWPTextObj* marker = behind ? open->GetClosingPartner() : open;
        e.TextCursor().MoveToParagraph(marker->ParentPar, marker->GetCharPos() + (behind ? 1 : 0));
    };
    // The user's steps, each followed by another record (1 2 3 1 3 2).
    const std::vector<std::function<void()>> steps = {
        [&] {
            at("Nazwisko", true);
            e.InputString("Pani");
        },
        [&] {
            at("Miasto", true);
            e.InputString("\r");
        },
        [&] {
            at("Imię", false);
            for (int i = 0; i < 6; ++i) test::input::Key(e, Qt::Key_Backspace);
        },
        [&] {
            TParagraph* first = FindField(e, "Nazwisko")->ParentPar;
            e.TextCursor().SetSelection(first, 0, 8, first);
            uint8_t kind = 6;  // pressed
            e.ExecuteToolCommand(nullptr, kind, "", 256, 2, 0);  // bold
        },
        [&] {
            TWPTextObj* open = FindField(e, "Imię");
            e.TextCursor().MoveToParagraph(open->ParentPar, open->GetCharPos());
            e.TextCursor().SetSelection(open->ParentPar, open->GetCharPos(),
                                        open->GetClosingPartner()->GetCharPos() + 1, open->ParentPar);
            test::input::Key(e, Qt::Key_Delete);
        },
    };
    const int32_t moves[] = {2, 3, 1, 3, 2};
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        test::Settle();
        states.push_back({people.RecNo(), test::input::Dump(e)});
        people.SetRecNo(moves[i]);
    }
    ASSERT_EQ(FieldText(e, "Nazwisko"), "Żółkiewski");

    // Each undo gives the state before the step; on the record that state was made on, it is
    // that state to the letter.
    for (size_t i = states.size() - 1; i-- > 0;) {
        SCOPED_TRACE("undo to state " + std::to_string(i));
        ASSERT_TRUE(e.CanUndo());
        const int32_t shown = people.RecNo();
        ASSERT_TRUE(e.Undo());
        test::Settle();
        EXPECT_EQ(people.RecNo(), shown);
        if (TWPTextObj* surname = FindField(e, "Nazwisko")) {
            EXPECT_EQ(Utf16ToUtf8(surname->GetEmbeddedText()), shown == 1 ? "Gęślińska" : shown == 2 ? "Żółkiewski" : "Śliwińska");
        }
        people.SetRecNo(states[i].record);
        EXPECT_EQ(test::input::Dump(e), states[i].dump);
        people.SetRecNo(3 - i % 3);
    }
    EXPECT_FALSE(e.CanUndo());
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE("redo to state " + std::to_string(i));
        ASSERT_TRUE(e.RTFData()->CanRedo());
        e.Redo();
        test::Settle();
        people.SetRecNo(states[i].record);
        EXPECT_EQ(test::input::Dump(e), states[i].dump);
        people.SetRecNo(1 + i % 3);
    }
    EXPECT_FALSE(e.RTFData()->CanRedo());
}

// A merge that takes its markers out leaves steps that could no longer find their places: the
// history goes, rather than an undo taking back other characters than the user's.
TEST_F(MailMergeTest, AMergeThatTakesItsMarkersOutEndsTheHistory)
{
    std::unique_ptr<TWPRichText> editor = test::UndoableRichText(700, 500);
    TWPRichText& e = *editor;
    e.InputString("Imię: ");
    e.InsertMergeField("Imię", u"?", false);
    e.InputString(" koniec");
    ASSERT_TRUE(e.CanUndo());
    provider->OnGetTextToInsert = [](TWPMMDataProvider&, const std::string&, TWPMMInsertTextContents& c, bool&) {
        c.Options |= wpmm::RemoveMarkers;
    };
    provider->SetEditBox(&e);
    provider->SetDataSource(&source);
    EXPECT_EQ(test::input::Utf8Text(e), "Imię: Zażółć koniec");
    EXPECT_FALSE(e.CanUndo());
}

// Fields in headers and footers are filled with the body's.
TEST_F(MailMergeTest, RecordMovesFillHeadersAndFooters)
{
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi {\\header Dotyczy: {\\field{\\*\\fldinst MERGEFIELD Nazwisko}"
                                   "{\\fldrslt ?}}\\par}{\\footer {\\field{\\*\\fldinst MERGEFIELD Miasto}"
                                   "{\\fldrslt ?}}\\par}Adres: {\\field{\\*\\fldinst MERGEFIELD Ulica}"
                                   "{\\fldrslt ?}}\\par}",
                                   "RTF"));
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    EXPECT_EQ(FieldText(*ed, "Ulica"), "ul. Źródlana 7");
    EXPECT_EQ(FieldText(*ed, "Nazwisko"), "Gęślińska");
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Łódź");
    people.Next();
    EXPECT_EQ(FieldText(*ed, "Nazwisko"), "Żółkiewski");
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Kraków");
}

TEST_F(MailMergeTest, FieldNamesSpacesAndKeptFields)
{
    people.FieldByName("Miasto").SetDisplayLabel("Miejscowość");
    provider->AppendSpaceToNonEmpty = true;
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    EXPECT_EQ(FieldText(*ed, "Imię"), "Zażółć ");
    provider->SetShowFieldNames(true);
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Miejscowość ");
    EXPECT_EQ(FieldText(*ed, "Brak"), "Brak ");
    provider->SetShowFieldNames(false);

    // An empty value stays empty.
    people.Last();
    EXPECT_EQ(FieldText(*ed, "Opis"), "");
    // A field whose command is the single character 0xBB keeps what it holds.
    FindField(*ed, "Nazwisko")->SetParams(std::string("\xBB"));
    people.First();
    EXPECT_EQ(FieldText(*ed, "Imię"), "Zażółć ");
    EXPECT_EQ(FieldText(*ed, "Nazwisko"), "Śliwińska ");

    // Fields of no open data set show their names when asked to.
    people.Close();
    provider->SetShowFieldNames(true);
    ed->MergeText("");
    EXPECT_EQ(FieldText(*ed, "Imię"), "Imię");
}

TEST_F(MailMergeTest, PicturesTakeTheirKindFromTheirBytes)
{
    TMemoryTable pictures;
    pictures.AddField("Imię", ftString);
    pictures.AddField("Opis", ftGraphic);
    for (const char* file : {"merge_photo.png", "merge_photo.jpg", "merge_photo.gif", "merge_photo.bmp",
                             "merge_truncated.png"})
        pictures.AddRecord({std::string(file), Fixture(file)});
    pictures.AddRecord({std::string("tekst"), std::string("to nie jest obraz")});
    pictures.Open();
    source.SetDataSet(&pictures);
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    struct Want {
        int32_t width, height;  // pixels at 96 per inch
    };
    const Want sizes[] = {{40, 30}, {48, 32}, {24, 16}, {30, 20}};
    for (const Want& w : sizes) {
        SCOPED_TRACE(FieldText(*ed, "Imię"));
        TWPOImage* image = FieldPicture(*ed, "Opis");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->WidthTW(), w.width * 1440 / 96);
        EXPECT_EQ(image->HeightTW(), w.height * 1440 / 96);
        EXPECT_EQ(image->WriteRTFMode, wobOnlyRTF);
        pictures.Next();
    }
    // The truncated PNG and bytes that are no picture leave the field empty; the merge goes on.
    EXPECT_EQ(FieldText(*ed, "Imię"), "merge_truncated.png");
    EXPECT_EQ(FieldPicture(*ed, "Opis"), nullptr);
    EXPECT_EQ(FieldText(*ed, "Opis"), "");
    pictures.Next();
    EXPECT_EQ(FieldText(*ed, "Imię"), "tekst");
    EXPECT_EQ(FieldPicture(*ed, "Opis"), nullptr);

    // A field listed as a picture field is one even when its data set says text.
    source.SetDataSet(&people);
    provider->BMPFields.Add("imię");
    people.Refresh();
    EXPECT_EQ(FieldPicture(*ed, "Imię"), nullptr);
    EXPECT_EQ(FieldText(*ed, "Imię"), "");
}

TEST_F(MailMergeTest, OptionsAndDataSetChoice)
{
    provider->Options = wpmmConvertRTFToANSI;
    provider->OnGetDataset = [](TWPMMDataProvider&, const std::string& field, TWPMMInsertTextContents&,
                                TDataSet*& dataSet) {
        if (field == "Miasto") dataSet = nullptr;
    };
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    EXPECT_EQ(FieldText(*ed, "Miasto"), "?");  // no data set for it: left as it was
    people.Next();
    // The RTF's plain text, its characters beyond the 8-bit page as the RTF's fallback.
    EXPECT_EQ(FieldText(*ed, "Opis"), "Pan Jerzy, sta?y klient");
    EXPECT_TRUE(provider->RemembersRTF("Opis"));

    // A kept picture object keeps its size and takes the new picture.
    TMemoryTable pictures;
    pictures.AddField("Opis", ftGraphic);
    for (const char* file : {"merge_photo.png", "merge_photo.jpg"}) pictures.AddRecord({Fixture(file)});
    pictures.Open();
    source.SetDataSet(&pictures);
    provider->Options = wpmmPreserveObjectSize;
    pictures.Refresh();
    TWPOImage* image = FieldPicture(*ed, "Opis");
    ASSERT_NE(image, nullptr);
    image->SetSizeTW(1000, 800);
    pictures.Next();
    ASSERT_EQ(FieldPicture(*ed, "Opis"), image);
    EXPECT_EQ(image->WidthTW(), 1000);
    EXPECT_EQ(image->Graphic()->Width(), 48);
}

TEST_F(MailMergeTest, PostsWriteTheFieldsBackAndRTFAsRTF)
{
    provider->AutoSaveData = true;
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    people.Edit();
    std::string name;
    ed->NextEditField(true, name);
    ASSERT_EQ(name, "Imię");
    ed->InputString("Pani ");
    people.Post();
    EXPECT_EQ(people.FieldByName("Imię").AsString(), "Pani Zażółć");
    EXPECT_EQ(people.FieldByName("Miasto").AsString(), "Łódź");
    const std::string rtf = people.FieldByName("Opis").AsString();
    EXPECT_TRUE(rtf.starts_with("{\\rtf")) << rtf;
    // Read back as RTF, it is the same text.
    EXPECT_EQ(FieldText(*ed, "Opis"), "Pani Zażółć z Łodzi");
    // A field the table lacks writes nothing; RTFFields makes plain fields RTF.
    provider->RTFFields.Add("miasto");
    people.Edit();
    people.Post();
    EXPECT_TRUE(people.FieldByName("Miasto").AsString().starts_with("{\\rtf"));
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Łódź");

    // The save event may change or veto the text.
    provider->RTFFields.Clear();
    provider->OnSaveFieldData = [](TWPMMDataProvider&, const std::string& field, TWPMMInsertTextContents&,
                                   std::string& saved, TField*&, bool& ignore) {
        if (field == "Nazwisko") saved += "-Nowak";
        ignore = field == "Imię";
    };
    people.Edit();
    people.FieldByName("Imię").SetAsString("Zmienione");
    people.Post();
    EXPECT_EQ(people.FieldByName("Nazwisko").AsString(), "Gęślińska-Nowak");
    EXPECT_EQ(people.FieldByName("Imię").AsString(), "Zmienione");
}

TEST_F(MailMergeTest, AFailedWriteBackPostsNothingAndClearsTheFlag)
{
    provider->AutoSaveData = true;
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    provider->OnSaveFieldData = [](TWPMMDataProvider&, const std::string&, TWPMMInsertTextContents&, std::string&,
                                   TField*&, bool&) { throw Exception("baza zajęta"); };
    people.Edit();
    people.FieldByName("Miasto").SetAsString("Gdańsk");
    EXPECT_THROW(people.Post(), Exception);
    EXPECT_EQ(people.State(), dsEdit);
    people.Cancel();
    EXPECT_EQ(people.FieldByName("Miasto").AsString(), "Łódź");
    // Not saving any more: the next move loads the fields.
    provider->OnSaveFieldData = nullptr;
    people.Next();
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Kraków");
}

TEST_F(MailMergeTest, ChainsAskEachProviderOnce)
{
    TMemoryTable extra;
    extra.LoadFromCSV("Brak,Miasto\r\nz drugiej tabeli,Gdynia\r\n");
    TDataSource extraSource;
    extraSource.SetDataSet(&extra);
    TWPMMDataProvider second;
    second.SetDataSource(&extraSource);
    int asked = 0;
    second.OnGetTextToInsert = [&](TWPMMDataProvider&, const std::string&, TWPMMInsertTextContents&, bool&) { ++asked; };
    provider->SetNextDataProvider(&second);
    second.SetNextDataProvider(provider.get());  // A -> B -> A
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    EXPECT_EQ(FieldText(*ed, "Brak"), "z drugiej tabeli");
    EXPECT_EQ(FieldText(*ed, "Miasto"), "Łódź");  // the first provider knows it
    EXPECT_EQ(asked, 1);

    // A field neither table has goes round the chain once and stays empty.
    ed->SetCPPosition(INT32_MAX);
    ed->InputString("\r");
    ed->InsertMergeField("Nikt", u"?", false);
    ASSERT_EQ(FieldText(*ed, "Nikt"), "?");
    asked = 0;
    ed->MergeText("");
    EXPECT_EQ(FieldText(*ed, "Nikt"), "");
    EXPECT_EQ(asked, 2);  // "Brak" and "Nikt"

    // A provider chained to itself is asked once.
    second.SetNextDataProvider(&second);
    provider->SetNextDataProvider(&second);
    asked = 0;
    ed->MergeText("");
    EXPECT_EQ(asked, 2);

    // The next provider going away unlinks it.
    {
        TWPMMDataProvider gone;
        provider->SetNextDataProvider(&gone);
    }
    EXPECT_EQ(provider->NextDataProvider(), nullptr);
}

TEST_F(MailMergeTest, LinksEndWithWhatTheyLinked)
{
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    EXPECT_TRUE(bool(ed->OnMailMergeGetText));
    provider.reset();
    EXPECT_FALSE(bool(ed->OnMailMergeGetText));
    people.Next();  // no provider is told

    // A provider that goes leaves the callback another provider set on the editor since.
    {
        TWPMMDataProvider earlier;
        earlier.SetEditBox(ed.get());
        TWPMMDataProvider later;
        later.SetEditBox(ed.get());
        later.SetDataSource(&source);
        earlier.SetEditBox(nullptr);
        ASSERT_TRUE(bool(ed->OnMailMergeGetText));
        people.First();
        EXPECT_EQ(FieldText(*ed, "Imię"), "Zażółć");
    }

    provider = std::make_unique<TWPMMDataProvider>();
    provider->SetEditBox(ed.get());
    provider->SetDataSource(&source);
    ed.reset();
    EXPECT_EQ(provider->EditBox(), nullptr);
    people.Next();
    {
        TDataSource gone;
        gone.SetDataSet(&people);
        provider->SetDataSource(&gone);
    }
    EXPECT_EQ(provider->DataSource(), nullptr);
}

// A merge engine of its own: it asks for the city of the current record.
class CitySuperMerge : public TWPAbstractSuperMerge {
public:
    explicit CitySuperMerge(TWPRTFDataCollection& document) : document_(document) { }
    void Merge() override
    {
        TWPMMInsertTextContents contents(document_);
        contents.FieldName = "Miasto";
        if (OnGetText()) OnGetText()("Miasto", contents);
        texts.push_back(contents.ContentsMode == 1 ? contents.StringContents : "<nic>");
    }
    std::vector<std::string> texts;

private:
    TWPRTFDataCollection& document_;
};

TEST_F(MailMergeTest, ASuperMergeGetsAndLosesTheProvidersCallback)
{
    provider->SetDataSource(&source);
    CitySuperMerge merge(*ed->RTFData());
    provider->SetSuperMerge(&merge);
    EXPECT_EQ(provider->SuperMerge(), &merge);
    merge.Merge();
    people.Next();
    merge.Merge();
    EXPECT_EQ(merge.texts, (std::vector<std::string> {"Łódź", "Kraków"}));

    // Unlinked, the engine asks nobody; another provider's callback stays where it was given.
    provider->SetSuperMerge(nullptr);
    EXPECT_FALSE(bool(merge.OnGetText()));
    {
        TWPMMDataProvider other;
        other.SetDataSource(&source);
        other.SetSuperMerge(&merge);
        provider->SetSuperMerge(&merge);
        other.SetSuperMerge(nullptr);
        EXPECT_TRUE(bool(merge.OnGetText()));
        provider->SetSuperMerge(nullptr);
        other.SetSuperMerge(&merge);
    }
    // The provider that went took its callback with it.
    EXPECT_FALSE(bool(merge.OnGetText()));

    // An engine that goes first is forgotten by the providers linked to it.
    {
        CitySuperMerge gone(*ed->RTFData());
        provider->SetSuperMerge(&gone);
    }
    EXPECT_EQ(provider->SuperMerge(), nullptr);
    provider.reset();
}

}  // namespace
}  // namespace ov
