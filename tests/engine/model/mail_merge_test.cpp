// Tests of the mail merge on a real document: the documented cases, filters, read-only runs,
// marker removal, the stop flag, and three records of Polish names and addresses from a CSV.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/model/mail_merge.h"
#include "engine/model/rtf_props.h"
#include "tests/engine/model/editing_support.h"

namespace ov {
namespace {

// The records of tests/data/merge/adresy.csv: a header line, then one record a line.
std::vector<std::map<std::string, std::string>> ReadRecords()
{
    // A file that can't be opened yields no lines and so an empty result, which the caller's check
    // for three records reports.
    std::ifstream in(std::string(OV_TEST_DATA) + "/merge/adresy.csv");
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> records;
    std::string line;
    // Splits at bare commas, with no quoting. An empty field in the middle is kept, so "a,,b"
    // gives three fields, but one after a final comma is lost: "a,b," gives two.
    auto split = [](const std::string& l) {
        std::vector<std::string> out;
        std::stringstream ss(l);
        std::string f;
        while (std::getline(ss, f, ',')) out.push_back(f);
        return out;
    };
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // The first line that isn't empty names the columns. These names become the map keys, so
        // they must match the field names of the template.
        if (header.empty()) {
            header = split(line);
            continue;
        }
        std::vector<std::string> fields = split(line);
        std::map<std::string, std::string> r;
        // Stops at the shorter of the two lists: surplus fields are ignored, and a short record
        // simply lacks its last keys.
        for (size_t i = 0; i < header.size() && i < fields.size(); ++i) r[header[i]] = fields[i];
        records.push_back(r);
    }
    return records;
}

// A template: "Szanowny Pan <Imię>old</Imię> <Nazwisko></Nazwisko>," / "<Ulica>ulica</Ulica>" /
// "<Miasto>miasto</Miasto>".
class MergeTest : public ::testing::Test {
protected:
    MergeTest()
    {
        // Positions count characters from 0: "stare" fills 13 to 17, so its pair goes in at 13 and
        // 18. Those two markers take a position each and push the comma from 19 to 21, where the
        // second, empty pair goes.
        TParagraph* p = ed.Add("Szanowny Pan stare ,");
        test::AddPair(p, 13, p, 18, wpobjMergeField, 1, "Imię");  // around "stare"
        test::AddPair(p, 21, p, 21, wpobjMergeField, 2, "Nazwisko");  // before the comma
        TParagraph* q = ed.Add("ulica");
        test::AddPair(q, 0, q, 5, wpobjMergeField, 3, "Ulica");
        TParagraph* r = ed.Add("miasto");
        test::AddPair(r, 0, r, 6, wpobjMergeField, 4, "Miasto");
        ed.Cursor().MoveToParagraph(p, 0);
        ed.body->RecordUndo = false;
    }
    test::EditingDocument ed;
};

// Runs three records in two modes, six documents in all. None can be shared between modes, since a
// run that removes the markers leaves no fields to fill.
TEST_F(MergeTest, ThreeRecordsFillTheTemplateWithAndWithoutMarkers)
{
    std::vector<std::map<std::string, std::string>> records = ReadRecords();
    // Stops the test at once on another count, because the loop below uses the record number as an
    // index into the three expected texts.
    ASSERT_EQ(records.size(), 3u);
    const char* const expected[] = {
        "Szanowny Pan Zażółć Gęślińska,\nul. Źródlana 7\nŁódź\n",
        "Szanowny Pan Jerzy Żółkiewski,\nal. Świętokrzyska 12\nKraków\n",
        "Szanowny Pan Ąnna Śliwińska,\nul. Ćmielowska 3/5\nŻywiec\n",
    };
    for (bool remove : {false, true})
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(std::to_string(i) + (remove ? " removing markers" : ""));
            test::EditingDocument doc;
            std::string error;
            // The template again, in a fresh document.
            TParagraph* p = doc.Add("Szanowny Pan stare ,");
            test::AddPair(p, 13, p, 18, wpobjMergeField, 1, "Imię");
            test::AddPair(p, 21, p, 21, wpobjMergeField, 2, "Nazwisko");  // before the comma
            TParagraph* q = doc.Add("ulica");
            test::AddPair(q, 0, q, 5, wpobjMergeField, 3, "Ulica");
            TParagraph* r = doc.Add("miasto");
            test::AddPair(r, 0, r, 6, wpobjMergeField, 4, "Miasto");
            std::vector<std::string> seen;
            // Captures by reference, so one handler serves both merges of a document and sees the
            // current record and mode.
            auto handler = [&](void*, const std::string& name, TWPMMInsertTextContents& c) {
                seen.push_back(name);
                c.CodePage = CP_UTF8;
                // A column missing from the record throws here instead of passing for an empty
                // text.
                c.SetAsString(records[i].at(name));
                if (remove) c.Options |= wpmm::RemoveMarkers;
            };
            // The flag after the null pointer asks for a read-only run; false lets the merge
            // write. The two empty strings set no filter.
            EXPECT_TRUE(doc.body->MergeText(nullptr, false, handler, "", ""));
            // One call for each pair, in document order; a closing marker brings no call of its
            // own.
            EXPECT_EQ(seen, (std::vector<std::string> {"Imię", "Nazwisko", "Ulica", "Miasto"}));
            EXPECT_EQ(doc.Text(), expected[i]);
            int32_t markers = 0;
            doc.doc.ForEachParagraph([&](TParagraph& par) {
                // Entries of the object list may be null, so just the filled ones count. Four
                // pairs make eight markers.
                for (const auto& o : par.TextObjects())
                    if (o) ++markers;
            });
            EXPECT_EQ(markers, remove ? 0 : 8);
            EXPECT_TRUE(test::MarkerPairsWhole(*doc.body));
            EXPECT_FALSE(doc.Cursor().MovementLocked);
            // The second run must replace what the first put between the markers; if it added to
            // it, the names would appear twice.
            if (!remove) {
                // Merged again with other data: the markers are still there.
                EXPECT_TRUE(doc.body->MergeText(nullptr, false, handler, "", ""));
                EXPECT_EQ(doc.Text(), expected[i]);
            }
        }
}

TEST_F(MergeTest, OnlyFieldsGivenContentsChangeAndReadOnlyChangesNothing)
{
    const std::string before = ed.Dump();
    // A handler that sets no contents leaves its field alone, and a run in which no field was
    // given any returns false.
    auto none = [](void*, const std::string&, TWPMMInsertTextContents&) {};
    EXPECT_FALSE(ed.body->MergeText(nullptr, false, none, "", ""));
    EXPECT_EQ(ed.Dump(), before);

    std::vector<std::string> texts;
    // In a read-only run the handler still gets the current contents, an empty string for the
    // empty pair, but the "x" it sets is dropped and the result is false.
    auto read = [&](void*, const std::string&, TWPMMInsertTextContents& c) {
        texts.push_back(c.GetAsString());
        c.SetAsString("x");
    };
    EXPECT_FALSE(ed.body->MergeText(nullptr, true, read, "", ""));
    EXPECT_EQ(texts, (std::vector<std::string> {"stare", "", "ulica", "miasto"}));
    EXPECT_EQ(ed.Dump(), before);

    // Both runs before this one left the document as it was, so the expected text is the template
    // with a single field replaced. The empty surname pair adds nothing before the comma.
    auto smith = [](void*, const std::string& name, TWPMMInsertTextContents& c) {
        if (name == "Imię") c.SetAsString("Smith");
    };
    EXPECT_TRUE(ed.body->MergeText(nullptr, false, smith, "", ""));
    EXPECT_EQ(ed.Text(), "Szanowny Pan Smith ,\nulica\nmiasto\n");
}

TEST_F(MergeTest, NameFiltersPairNumbersAndTheStopFlag)
{
    std::vector<std::string> seen;
    auto collect = [&](void*, const std::string& name, TWPMMInsertTextContents&) { seen.push_back(name); };
    // The star stands for any beginning and case is ignored, so "*O" takes the two names ending in
    // "o". The run is read-only because the stop test below needs the template unchanged.
    ed.body->MergeText(nullptr, true, collect, "*O", "");
    EXPECT_EQ(seen, (std::vector<std::string> {"Nazwisko", "Miasto"}));

    // A closing marker of another pair does not end a field; a field without its own is left.
    test::EditingDocument doc;
    TParagraph* p = doc.Add("ab");
    TWPTextObj* open = InsertNewTextObj(*p, 0, wpobjMergeField, true, false, 0);
    open->Number = 5;
    open->SetName("Adres");
    // The opening marker at 0 makes the paragraph three characters long, so 3 is its end. Both
    // markers are merge fields and differ just in number, 5 and 6, which is enough to keep them
    // from pairing.
    TWPTextObj* other = InsertNewTextObj(*p, 3, wpobjMergeField, true, true, 0);
    other->Number = 6;
    int calls = 0;
    auto count = [&](void*, const std::string&, TWPMMInsertTextContents& c) {
        ++calls;
        c.SetAsString("z");
    };
    EXPECT_FALSE(doc.body->MergeText(nullptr, false, count, "", ""));
    EXPECT_EQ(calls, 0);

    // The handler below stops when the list holds two names; the two left from the filter run
    // would make it start at three and miss that count.
    seen.clear();
    auto stopAtSecond = [&](void*, const std::string& name, TWPMMInsertTextContents& c) {
        seen.push_back(name);
        c.SetAsString("Q");
        // The flag is raised inside the second call, and that call's own text is dropped as well:
        // had it been used, the line would read "Szanowny Pan Q Q,". The result is still true,
        // since the first field was changed.
        if (seen.size() == 2) ed.doc.StopMerge = true;
    };
    EXPECT_TRUE(ed.body->MergeText(nullptr, false, stopAtSecond, "", ""));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(ed.Text(), "Szanowny Pan Q ,\nulica\nmiasto\n");
    // The cursor lock must be released when a run ends early too.
    EXPECT_FALSE(ed.Cursor().MovementLocked);
}

TEST_F(MergeTest, RemovingMarkersOfAFieldAloneInItsParagraph)
{
    // Filled with an empty text, the field's paragraph goes when another precedes it.
    auto empty = [](void*, const std::string& name, TWPMMInsertTextContents& c) {
        if (name != "Miasto") return;
        // An empty text still counts as contents, unlike not setting any: "miasto" goes, then the
        // markers, and the emptied paragraph with them.
        c.SetAsString("");
        c.Options |= wpmm::RemoveMarkers;
    };
    EXPECT_TRUE(ed.body->MergeText(nullptr, false, empty, "", ""));
    EXPECT_EQ(ed.Text(), "Szanowny Pan stare ,\nulica\n");
}

// An environment with a merge handler of its own: it runs first.
class MergeEnvironment : public IWPMeasureEnvironment {
public:
    int32_t ScreenResolution() const override { return 96; }
    int32_t ReferenceResolutionX() const override { return 96; }
    int32_t ReferenceResolutionY() const override { return 96; }
    const std::function<void(void*, const std::string&, TWPMMInsertTextContents&)>* MailMergeHandler() const override
    {
        // Hands out the address of a member, so the environment has to outlive its use by the
        // document.
        return &handler;
    }
    std::function<void(void*, const std::string&, TWPMMInsertTextContents&)> handler;
};

TEST_F(MergeTest, TheEnvironmentsHandlerRunsBeforeTheCallers)
{
    MergeEnvironment env;
    std::vector<std::string> order;
    env.handler = [&](void*, const std::string& name, TWPMMInsertTextContents&) { order.push_back("env " + name); };
    ed.doc.Props()->SetEnvironment(&env);
    auto own = [&](void*, const std::string& name, TWPMMInsertTextContents&) { order.push_back("own " + name); };
    // The filter leaves one field, so the list shows exactly the order of the two handlers for it.
    ed.body->MergeText(nullptr, true, own, "Ulica", "");
    // The environment is a local that dies before the fixture's document, so the pointer to it is
    // taken back first.
    ed.doc.Props()->SetEnvironment(nullptr);
    EXPECT_EQ(order, (std::vector<std::string> {"env Ulica", "own Ulica"}));
}

}  // namespace
}  // namespace ov
