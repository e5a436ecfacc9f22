// The in-memory table and what its data source tells the links: moves, edits, posts, cancels.
#include "platform/core/data_set.h"
#include "platform/core/memory_table.h"
#include "platform/core/memory_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ov {
namespace {

// Records every event with the record number and the first field's value as it is then.
class RecordingLink : public TDataLink {
public:
    // Tests compare the whole list, so a missing, repeated or reordered notification fails them.
    std::vector<std::string> events;
    // Runs inside UpdateData, after the event is recorded, so a test can change a field or throw
    // in the middle of a Post.
    std::function<void()> onUpdate;

protected:
    // Gives "2:Jerzy" on the second record and "0:" when there is no current record, as the field
    // is then null. The early return keeps Field(0) from being asked of a missing or closed data
    // set.
    std::string Where()
    {
        TDataSet* ds = DataSet();
        if (!ds || !ds->Active()) return "-";
        return std::to_string(ds->RecNo()) + ":" + ds->Field(0).AsString();
    }
    void ActiveChanged() override { events.push_back("active " + std::string(Active() ? "on" : "off")); }
    void DataSetChanged() override { events.push_back("changed " + Where()); }
    // A null field stands for the whole record and is written as "*"; Edit causes such an event.
    void RecordChanged(TField* f) override { events.push_back("record " + (f ? f->FieldName() : std::string("*"))); }
    void UpdateData() override
    {
        events.push_back("update " + Where());
        if (onUpdate) onUpdate();
    }
};

// A table of three records, open on the first, joined to the recording link through a source. The
// table is declared first and so destroyed last, after the link and the source that refer to it.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last row ends in a comma with nothing after it, which makes Anna's Miasto null
        // rather than empty text.
        table.LoadFromCSV("Imię,Miasto\r\nZażółć,Łódź\r\nJerzy,Kraków\r\nAnna,\r\n");
        source.SetDataSet(&table);
        link.SetDataSource(&source);
        // Joining the chain causes events of its own; they are dropped so that each test starts
        // from an empty list.
        link.events.clear();
    }
    TMemoryTable table;
    TDataSource source;
    RecordingLink link;
};

TEST_F(DataSetTest, MovesTellTheLinksOnceEachAndStopAtTheEnds)
{
    table.Next();
    table.Next();
    table.Next();  // already at the last: no move, no event
    EXPECT_TRUE(table.Eof());
    table.Prior();
    table.First();
    table.First();
    EXPECT_TRUE(table.Bof());
    table.Last();
    table.SetRecNo(1);
    // MoveBy stops at the ends and returns the distance really moved: from record 1 of 3, ten
    // forward gives 2, and ten back from there gives -2.
    EXPECT_EQ(table.MoveBy(10), 2);
    EXPECT_EQ(table.MoveBy(-10), -2);
    EXPECT_EQ(link.events, (std::vector<std::string>{"changed 2:Jerzy", "changed 3:Anna", "changed 2:Jerzy",
                                                     "changed 1:Zażółć", "changed 3:Anna", "changed 1:Zażółć",
                                                     "changed 3:Anna", "changed 1:Zażółć"}));
    // Unlike MoveBy, SetRecNo does not stop at the last record: 4 of 3 is an error.
    EXPECT_THROW(table.SetRecNo(4), EDatabaseError);
}

// Without a current record the fields are null and nothing can be edited or deleted; the moves
// that lead somewhere go to a record, Prior stays.
TEST_F(DataSetTest, NoCurrentRecordUntilAMoveLeadsToOne)
{
    table.Next();
    table.SetNoRecord();
    table.SetNoRecord();  // already there: no event
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_TRUE(table.FieldByName("Imię").IsNull());
    EXPECT_THROW(table.Edit(), EDatabaseError);
    EXPECT_THROW(table.Delete(), EDatabaseError);
    table.Prior();
    EXPECT_EQ(table.RecNo(), 0);
    // From no record, Next leads to record 1, just as First does.
    table.Next();
    table.SetNoRecord();
    table.First();
    table.SetNoRecord();
    table.Last();
    table.SetNoRecord();
    // The pending record still reports number 0, hence "update 0:Nowy"; it becomes record 1 only
    // when posted.
    table.Insert();
    table.FieldByName("Imię").SetAsString("Nowy");
    table.Post();
    EXPECT_EQ(link.events, (std::vector<std::string>{"changed 2:Jerzy", "changed 0:", "changed 1:Zażółć", "changed 0:",
                                                     "changed 1:Zażółć", "changed 0:", "changed 3:Anna", "changed 0:",
                                                     "changed 0:", "record Imię", "update 0:Nowy", "changed 1:Nowy"}));
    EXPECT_EQ(table.RecordCount(), 4);
    // A table without records has nothing to leave.
    TMemoryTable empty;
    empty.LoadFromCSV("Imię\r\n");
    empty.SetNoRecord();
    EXPECT_EQ(empty.RecNo(), 0);
}

TEST_F(DataSetTest, PostAsksTheLinksForTheirDataBeforeStoringAndTellsThemAfter)
{
    table.Next();
    table.Edit();
    // The link may still write here because Post calls it before leaving the edit state. The name
    // is found whatever its letter case, while the event carries the field's own spelling, Miasto.
    link.onUpdate = [&] { table.FieldByName("miasto").SetAsString("Żywiec"); };
    table.Post();
    EXPECT_EQ(link.events, (std::vector<std::string>{"changed 2:Jerzy", "record *", "update 2:Jerzy", "record Miasto",
                                                     "changed 2:Jerzy"}));
    EXPECT_EQ(table.FieldByName("Miasto").AsString(), "Żywiec");
    EXPECT_EQ(table.State(), dsBrowse);
}

TEST_F(DataSetTest, MovingWhileEditingPostsFirst)
{
    table.Edit();
    table.Field(0).SetAsString("Zofia");
    // Drops the events of Edit and of the assignment, leaving only what the move causes.
    link.events.clear();
    // The order matters: the link hands over its data, the post is announced while record 1 is
    // still current, and only then does the move to record 2 follow.
    table.Next();
    EXPECT_EQ(link.events, (std::vector<std::string>{"update 1:Zofia", "changed 1:Zofia", "changed 2:Jerzy"}));
    table.First();
    EXPECT_EQ(table.Field(0).AsString(), "Zofia");
}

TEST_F(DataSetTest, AFailingLinkKeepsTheRecordUnpostedAndTheEditOpen)
{
    table.Edit();
    table.Field(0).SetAsString("Nowa");
    // The exception passes out of Post before anything is stored, so the state stays dsEdit and
    // the user's input can still be corrected or cancelled.
    link.onUpdate = [] { throw std::runtime_error("no"); };
    EXPECT_THROW(table.Post(), std::runtime_error);
    EXPECT_EQ(table.State(), dsEdit);
    link.onUpdate = nullptr;
    // Cancel brings back the value from before Edit, which also shows that the failed Post did not
    // store "Nowa".
    table.Cancel();
    EXPECT_EQ(table.Field(0).AsString(), "Zażółć");
}

TEST_F(DataSetTest, AppendInsertDeleteAndNulls)
{
    EXPECT_EQ(table.RecordCount(), 3);
    table.Last();
    EXPECT_TRUE(table.FieldByName("Miasto").IsNull());  // an empty CSV cell
    EXPECT_THROW(table.Field(0).SetAsString("x"), EDatabaseError);  // not editing
    table.Append();
    table.Field(0).SetAsString("Ewa");
    table.Post();
    EXPECT_EQ(table.RecNo(), 4);
    table.SetRecNo(2);
    // Insert puts the new record before the current one: Olga becomes number 2 and Jerzy moves to
    // 3.
    table.Insert();
    table.Field(0).SetAsString("Olga");
    table.Post();
    EXPECT_EQ(table.RecNo(), 2);
    // The record after the deleted one takes its number, so Jerzy is current again at 2, and five
    // records become four.
    table.Delete();
    EXPECT_EQ(table.Field(0).AsString(), "Jerzy");
    EXPECT_EQ(table.RecordCount(), 4);
    // The two lookups differ for an unknown name: FieldByName throws, FindField returns null.
    EXPECT_THROW(table.FieldByName("Ulica"), EDatabaseError);
    EXPECT_EQ(table.FindField("ULICA"), nullptr);
}

TEST_F(DataSetTest, DisabledControlsAndSourcesStayQuietUntilEnabled)
{
    // Moves made while controls are disabled are gathered into one event, sent by EnableControls
    // with the final position; record 2 is never reported.
    table.DisableControls();
    table.Next();
    table.Next();
    EXPECT_TRUE(link.events.empty());
    table.EnableControls();
    EXPECT_EQ(link.events, (std::vector<std::string>{"changed 3:Anna"}));
    link.events.clear();
    // A disabled source hides its data set from the link, so the link hears that it went inactive
    // and nothing of the move that follows.
    source.SetEnabled(false);
    table.First();
    EXPECT_EQ(link.DataSet(), nullptr);
    EXPECT_EQ(link.events, (std::vector<std::string>{"active off"}));
}

TEST_F(DataSetTest, EndsOfLifeUnlinkEveryoneInAnyOrder)
{
    {
        TMemoryTable gone;
        gone.AddField("A", ftString);
        gone.Open();
        // The source leaves the fixture's table for one that dies at the end of this block; the
        // source and link must not keep a pointer to it.
        source.SetDataSet(&gone);
        EXPECT_TRUE(link.Active());
    }
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    auto other = std::make_unique<TDataSource>();
    link.SetDataSource(other.get());
    // The same from the other side: the source dies first and the link must forget it.
    other.reset();
    EXPECT_EQ(link.DataSource(), nullptr);
}

TEST(MemoryTableTest, CSVQuotesLineEndsAndErrors)
{
    TMemoryTable t;
    // Covers a byte order mark, which must not become part of the first name, bare \n line ends,
    // and a quoted cell with doubled quotes and a line break inside.
    t.LoadFromCSV("\xEF\xBB\xBFNazwa,Opis\n\"a,b\",\"{\\rtf1 \"\"x\"\"\nkoniec}\"\n\"\",\n");
    ASSERT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.Field(0).FieldName(), "Nazwa");
    EXPECT_EQ(t.Field(0).AsString(), "a,b");
    EXPECT_EQ(t.Field(1).AsString(), "{\\rtf1 \"x\"\nkoniec}");
    t.Next();
    // Quotes make the difference between empty text and null: "" is a value, while nothing after
    // the comma is null.
    EXPECT_FALSE(t.Field(0).IsNull());  // quoted empty
    EXPECT_TRUE(t.Field(1).IsNull());
    TMemoryTable bad;
    try {
        bad.LoadFromCSV("A\n1\n\"open\n");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "CSV: the quote opened on line 3 is not closed");
    }
}

TEST(MemoryTableTest, BlobFieldsKeepBytes)
{
    TMemoryTable t;
    t.AddField("Id", ftInteger);
    TField& pic = t.AddField("Zdjęcie", ftGraphic);
    EXPECT_NE(dynamic_cast<TGraphicField*>(&pic), nullptr);
    EXPECT_NE(dynamic_cast<TBlobField*>(&t.AddField("Dane", ftBlob)), nullptr);
    // Field names must differ by more than letter case.
    EXPECT_THROW(t.AddField("dane", ftString), EDatabaseError);
    t.Open();
    t.Append();
    // The length is given because the bytes contain a zero; without it the string would end after
    // four of the six.
    const std::string bytes("\x89PNG\0\x01", 6);
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    // Writing moved the position to the end, so it is set back for the load to start at the first
    // byte.
    in.SetPosition(0);
    static_cast<TBlobField&>(pic).LoadFromStream(in);
    t.Post();
    TMemoryStream out;
    static_cast<TBlobField&>(pic).SaveToStream(out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.GetSize())), bytes);
    // Fields cannot be added while the table is open.
    EXPECT_THROW(t.AddField("Inne", ftString), EDatabaseError);
    // A field added to a closed table with records is null in each of them.
    t.Close();
    t.AddField("Później", ftString);
    t.Open();
    EXPECT_TRUE(t.FieldByName("później").IsNull());
    // Id was never assigned, and a null integer reads as empty text.
    EXPECT_EQ(t.Field(0).AsString(), "");
}

}  // namespace
}  // namespace ov
