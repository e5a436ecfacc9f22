// Tests of the lenient XML reader and writer: its edge cases as a table, errors with their
// positions, entities against the HTML Latin-1 set, writing, and trees too deep for recursion.
#include "engine/ui/xml_entities.h"
#include "engine/ui/xml_tree.h"
#include "tests/engine/ui/xml_test_support.h"
#include "tests/support/thrown_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ov {
namespace {

using test::Picture;
using test::RecordingTree;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One row of the table: a text goes through the reader, and both the tree and the reported errors
// must match exactly. A row without errors therefore also proves that the reader accepted that
// text silently.
struct ReadCase {
    const char* what;
    // A std::string rather than a plain pointer, because the zero byte row passes its length of 13
    // explicitly. A pointer would end at that byte, and the elements after it would never reach
    // the reader.
    std::string text;
    // Written as Picture draws it. The row on numbers shows the ten digit limit: &#0000000065; has
    // ten digits and gives A, while &#00000000065; has eleven, of which the first ten make 6.
    // 4294967361 is 2^32 + 65, so a wrapping 32-bit sum would give A instead of the expected
    // question mark. The question marks there are escaped because two of them before an apostrophe
    // form a trigraph in older C++.
    const char* picture;
    // Written as code@position, counted from 0. Code 0 is an end tag that closes other elements on
    // its way, 1 an end tag that matches nothing open, 2 elements still open at the end. For the
    // first two the position is that of the slash: in <a><b></a> the end tag starts at 6, hence
    // 0@7. For code 2 it is where reading ended, 6 in <a><b>.
    std::vector<std::string> errors;
};

// Damaged input never makes the reader give up: each row pins down which tree is left and what is
// reported. Saved documents may depend on any of these outcomes, so a changed row means a changed
// file format.
TEST(XmlReader, ReadsEachLenientCaseAsItsTree)
{
    const ReadCase cases[] = {
        {"an end tag closes elements still open inside it", "<a><b></a>", "a\n  b\n", {"0@7"}},
        {"an end tag with nothing open changes nothing", "</a>", "", {"1@1"}},
        {"an end tag naming no open element is skipped", "<a><b/></c>x</a>", "a\n  b\n", {"1@8"}},
        {"an element closed with its parent is no longer open", "<A><b></a></B>", "A\n  b\n", {"0@7", "1@11"}},
        {"each end tag closes one of several open elements of a name", "<a><a></a></a></a>", "a\n  a\n",
         {"1@15"}},
        {"elements open at the end are closed there", "<a><b>", "a\n  b\n", {"2@6"}},
        {"end tags match in any letter case", "<Loc><x>1</X></LOC>", "Loc\n  x '1'\n", {}},
        {"a value in single quotes keeps its quotes", "<a x='1'/>", "a [x='1']\n", {}},
        {"a value in double quotes loses them", "<a x=\"1 2\" y=\"3\"/>", "a [x=1 2 y=3]\n", {}},
        {"entities: named, numbered, unknown, beyond 8 bits, a bare ampersand",
         "<a>&eacute;&#65;&#8364;&bogus;&apos;a & b</a>", "a '\xE9" "A???a & b'\n", {}},
        {"a line break between two letters vanishes", "<a>x\r\ny\tz</a>", "a 'xyz'\n", {}},
        {"numbers read at most ten digits and never overflow",
         "<a>&#0000000065;&#00000000065;&#99999999999999999999;&#4294967361;&#6a;&#;</a>",
         "a 'A\x06\?\?\?\?'\n", {}},
        {"a name running to the end of the text is decoded there", "<a>A&amp", "a 'A&'\n", {"2@8"}},
        {"entities in attribute values are decoded", "<a x=\"&lt;&quot;&#66;\"/>", "a [x=<\"B]\n", {}},
        {"quotes from entities stay part of the value", "<a x=\"&quot;1&quot;\"/>", "a [x=\"1\"]\n", {}},
        {"empty values and blanks around the equals sign drop the attribute",
         "<a x=\"\" y='' z= w = \"1\" v=\"2\"/>", "a [v=2]\n", {}},
        {"a greater-than sign in a quoted value ends the tag", "<a x=\"1>2\">t</a>",
         "a [x=1] '2\">t'\n", {}},
        {"text after the first child is dropped", "<a>one<b>two</b>three</a>", "a 'one'\n  b 'two'\n", {}},
        {"comments go to the next element, joined", "<!-- one --><!--two--><a/>",
         "a #one --><!-- two\n", {}},
        {"an empty comment ends at its hyphens", "<!----><a/>", "a\n", {}},
        {"a CDATA section runs to the next hyphen and greater-than sign",
         "<a><![CDATA[1>2]]>t<!-- c --><b/></a>", "a\n  b #[CDATA[1>2]]>t<!-- c\n", {}},
        {"a document type is an element that is never closed", "<!doctype html><p>x</p>",
         "!doctype\n  p 'x'\n", {"2@23"}},
        {"other processing instructions are elements that are never closed", "<?pi a=\"1\"?><b/>",
         "?pi [a=1]\n  b\n", {"2@16"}},
        {"the declaration and style sheet instructions are not elements",
         "<?xml version=\"1.0\"?><?xml-stylesheet href=\"s.css\"?><a/>", "a\n", {}},
        {"a zero byte ends the text", std::string("<a>x\0<b/></a>", 13), "a 'x'\n", {"2@4"}},
        {"a less-than sign inside a tag is part of it", "<a<b>t</a<b>", "a<b 't'\n", {}},
        {"text outside every element is dropped", "x<a/>y", "a\n", {}},
        {"slashes ending a name are no part of it", "<a/ x=\"1\">t</a/><b//\x08>u</b>", "a [x=1] 't'\nb 'u'\n", {}},
        {"a tag without a name is skipped", "<a>t< x=\"1\">u<b/></ ></a>", "a 'tu'\n  b\n", {"1@18"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each row, so that the recorded errors of one text cannot count against
        // the next.
        RecordingTree tree;
        tree.LoadFromString(c.text);
        EXPECT_EQ(Picture(tree.Root()), c.picture);
        EXPECT_THAT(tree.errors, ElementsAreArray(c.errors));
        // Elements without an end tag are reported but still closed, so nothing may stay open
        // after a reading, whatever the text was.
        EXPECT_THAT(tree.OpenElements(), IsEmpty());
    }
}

TEST(XmlReader, KeepsTheDeclaredEncodingAndStyleSheets)
{
    TWPCustomXMLTree tree;
    // The encoding a tree has before any declaration was read.
    EXPECT_EQ(tree.Encoding(), "windows-1250");
    tree.LoadFromString("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<?xml-stylesheet type=\"text/css\" "
                        "href=\"a.css\"?><?xml-stylesheet href=\"\"?><a/>");
    EXPECT_EQ(tree.Encoding(), "utf-8");
    // An assertion that stops the test, since the lines below index the first entry.
    ASSERT_EQ(tree.StyleSheets().size(), 1u);
    EXPECT_EQ(tree.StyleSheets()[0].URL, "a.css");
    EXPECT_EQ(tree.StyleSheets()[0].DisplayText(), "xml-stylesheet type=\"text/css\" href=\"a.css\"");
    // The element a is missing here because it has no attributes, text or children, and the writer
    // leaves such elements out unless OmitEmptyElements is turned off.
    EXPECT_EQ(tree.SaveToString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                   "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\r\n");
    // Clear must reset what came from the prologue too, not only the nodes; otherwise the next
    // document would inherit a foreign encoding and style sheets.
    tree.Clear();
    EXPECT_EQ(tree.Encoding(), "windows-1250");
    EXPECT_THAT(tree.StyleSheets(), IsEmpty());
    tree.SetEncoding("");
    EXPECT_EQ(tree.SaveToString(), "<?xml version=\"1.0\"?>\r\n");
}

// Uses the reader without a tree, so the handlers see the raw sequence that a tree is built from.
TEST(XmlReader, FiresItsEventsInOrder)
{
    TWPCustomXMLInterface reader;
    std::vector<std::string> events;
    // The attribute list is a pointer that is null when the tag has none. The recorded string
    // keeps the difference: <a 1 has a list of one, <b/ has no list at all.
    reader.OnStartTag = [&](const std::string& name, const XmlAttributes* attributes, bool isEmpty) {
        events.push_back("<" + name + (attributes ? " " + std::to_string(attributes->size()) : "") + (isEmpty ? "/" : ""));
    };
    reader.OnEndTag = [&](const std::string& name) { events.push_back("</" + name); };
    reader.OnText = [&](const std::string& text) { events.push_back("'" + text); };
    reader.OnComment = [&](const std::string& text) { events.push_back("#" + text); };
    reader.OnLoaded = [&] { events.push_back("loaded"); };
    reader.LoadFromString("<a x=\"1\">t<!-- c --><b/></A>");
    // The text before a comment is delivered before the comment. The empty element b gets a start
    // event with isEmpty set and no end event, so a handler that counts levels must not go down
    // for it. The end event carries the name as it was opened, a, although the text says </A>.
    EXPECT_THAT(events, ElementsAre("<a 1", "'t", "#c", "<b/", "</a", "loaded"));
}

TEST(XmlTree, FindsPathsInAnyLetterCaseAndCreatesMissingOnes)
{
    TWPCustomXMLTree tree;
    tree.LoadFromString("<loc><PL><x>1</x></PL><PL><y/></PL></loc>");
    // A null start node means that the path begins at the root.
    TWPXMLOneLevel* x = tree.FindPath(nullptr, "LOC/pl/X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Text, "1");
    // Leading and doubled slashes make no step of their own, so this is the same path as loc/pl/x.
    EXPECT_EQ(tree.FindPath(nullptr, "/loc//Pl/x"), x);
    // The search takes the first match on each level and does not go back: y lies in the second
    // PL, which is not tried.
    EXPECT_EQ(tree.FindPath(nullptr, "loc/pl/y"), nullptr) << "only the first PL is searched";
    EXPECT_EQ(tree.FindPath(tree.FindPath(nullptr, "loc"), "pl/x"), x);
    // Neither the reading nor the searches above may mark the tree as changed.
    EXPECT_FALSE(tree.Modified());

    // Only the missing end of the path is made: loc and PL exist, New and Deep are added below the
    // first PL, and the text goes to the last node, Deep.
    TWPXMLOneLevel* made = tree.FindOrCreatePath(nullptr, "loc/PL/New/Deep", "t");
    EXPECT_TRUE(tree.Modified());
    EXPECT_EQ(made->Name(), "Deep");
    EXPECT_EQ(made->Parent()->Name(), "New");
    EXPECT_EQ(made->Parent()->Parent(), x->Parent());
    // The second call finds the same nodes despite the other letter case, makes nothing new and
    // replaces the text.
    EXPECT_EQ(tree.FindOrCreatePath(nullptr, "LOC/pl/new/deep", "u"), made);
    EXPECT_EQ(made->Text, "u");
}

// Among many siblings lookups go through an index: it must give the first of equal names after
// every change a list of children can go through.
TEST(XmlTree, FindsTheFirstOfManySiblingsAfterEveryChange)
{
    // Forty children carry the names n0 to n19 twice, and the attribute i holds the original
    // position. So n7 exists as 7 and as 27, and the value of i tells which of the two a lookup
    // returned.
    TWPCustomXMLTree tree;
    std::string text = "<r>";
    for (int i = 0; i < 40; ++i)
        text += "<n" + std::to_string(i % 20) + " i=\"" + std::to_string(i) + "\"/>";
    tree.LoadFromString(text + "</r>");
    TWPXMLOneLevel* r = tree.FindPath(nullptr, "r");
    auto at = [&](const char* name) { return TWPCustomXMLTree::GetAttribute(tree.FindPath(r, name), "i"); };
    EXPECT_EQ(at("N7"), "7");
    EXPECT_EQ(at("n19"), "19");
    EXPECT_EQ(tree.FindPath(r, "n20"), nullptr);

    // With 7 gone, the index must move on to the other n7, number 27, rather than forget the name
    // or keep the removed node.
    r->Remove(r->Child(7));
    EXPECT_EQ(at("n7"), "27");
    // The renamed child stands before number 27, so it must become the first n7, although it got
    // that name last.
    r->Child(0)->SetName("N7");
    EXPECT_EQ(at("n7"), "0");
    // It was at position 20, and the removal of child 7 moved it down by one to 19.
    EXPECT_EQ(tree.FindPath(r, "n0"), r->Child(19)) << "the other n0 is the 20th child now";
    r->Add("")->Text = "text nodes have no name to find";
    r->Add("New")->Text = "x";
    r->Add("new")->Text = "y";
    EXPECT_EQ(tree.FindPath(r, "NEW")->Text, "x");
    EXPECT_EQ(tree.FindOrCreatePath(r, "n7", "t"), r->Child(0));
    // A cleared node no longer answers to its old name, so the lookup falls through to 27 again.
    r->Child(0)->Clear();
    EXPECT_EQ(at("n7"), "27");
}

// A tree keeps its nodes, names, texts and attribute lists in memory of its own: a text larger
// than its blocks, a list of children that grows many times, edits that give pieces back and a
// second reading into the same tree must all keep every byte.
TEST(XmlTree, KeepsLargeTextsAndManyChildrenThroughEditsAndReadings)
{
    // Just over 3 MiB of text, with bytes above 127 that must come through unchanged.
    std::string big;
    for (int i = 0; big.size() < (3u << 20); ++i)
        big += "Wiersz " + std::to_string(i) + " \xB3\xF3\x9F; ";
    constexpr int children = 50000;
    std::string text = "<r><big>" + big + "</big><many>";
    for (int i = 0; i < children; ++i)
        text += "<i" + std::to_string(i % 7) + " n=\"" + std::to_string(i) + "\"/>";
    text += "</many></r>";

    RecordingTree tree;
    tree.LoadFromString(text);
    EXPECT_THAT(tree.errors, IsEmpty());
    TWPXMLOneLevel* bigNode = tree.FindPath(nullptr, "R/BIG");
    ASSERT_NE(bigNode, nullptr);
    EXPECT_EQ(bigNode->Text, std::string_view(big));
    TWPXMLOneLevel* many = tree.FindPath(nullptr, "r/many");
    ASSERT_EQ(many->Count(), static_cast<std::size_t>(children));
    EXPECT_EQ(TWPCustomXMLTree::GetAttribute(many->Child(children - 1), "N"), std::to_string(children - 1));

    // The children move up after each removal, so round i takes original number 401 * i: 0, 401,
    // 802 and so on up to 39699. The names repeat every seven, which makes 7 the first i0 left.
    for (int i = 0; i < 100; ++i)
        many->Remove(many->Child(static_cast<std::size_t>(i) * 400));
    EXPECT_EQ(many->Count(), static_cast<std::size_t>(children - 100));
    EXPECT_EQ(TWPCustomXMLTree::GetAttribute(tree.FindPath(many, "i0"), "n"), "7") << "0 was removed";
    // Child 5 is original number 6 now, since only number 0 was removed before it.
    many->Child(5)->SetName("Przemianowany");
    EXPECT_EQ(tree.FindPath(nullptr, "r/many/PRZEMIANOWANY"), many->Child(5));
    bigNode->Text += "koniec";
    tree.SetAttribute(many, "liczba", std::to_string(many->Count()));
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the b of boki would become part of \xEA.
    tree.FindOrCreatePath(many, "nowy/g\xB3\xEA" "boki", "tekst")->CommentText = "dopisany";

    const std::string written = tree.SaveToString();
    RecordingTree again;
    again.LoadFromString(written);
    // Whatever the edits above left in the tree must be written as well-formed text, so the second
    // reading may report nothing.
    EXPECT_THAT(again.errors, IsEmpty());
    const std::string picture = Picture(tree.Root());
    EXPECT_EQ(Picture(again.Root()), picture);
    EXPECT_EQ(again.FindPath(nullptr, "r/big")->Text, std::string_view(big + "koniec"));

    tree.LoadFromString(written); // into the same tree: its memory is given back and taken anew
    EXPECT_EQ(Picture(tree.Root()), picture);
    EXPECT_EQ(tree.SaveToString(), written);
}

// A short text makes the tree expect little memory; texts and lists of any length must still
// find room afterwards.
TEST(XmlTree, TakesPiecesOfAnyLengthAfterAShortReading)
{
    TWPCustomXMLTree tree;
    tree.LoadFromString("<a/>");
    TWPXMLOneLevel* a = tree.FindPath(nullptr, "a");
    for (const std::size_t length : {1u, 100u, 1000u, 1100u, 3000u, 4096u, 5000u, 100000u}) {
        // Each round replaces the text with one of another length and then adds a node, two texts
        // and an attribute; the size check at the end shows that none of them disturbed it.
        a->Text = std::string(length, 'x');
        TWPXMLOneLevel* b = a->Add("b" + std::to_string(length));
        b->Text = std::string(length, 't');
        b->CommentText = std::string(length, 'c');
        tree.SetAttribute(a, "n" + std::to_string(length), std::string(length, 'v'));
        EXPECT_EQ(a->Text.size(), length);
    }
    TWPCustomXMLTree copy;
    copy.Assign(&tree);
    EXPECT_EQ(Picture(copy.Root()), Picture(tree.Root()));
    // The attribute was set as n4096; attribute names, too, are found in any letter case.
    EXPECT_EQ(TWPCustomXMLTree::GetAttribute(copy.FindPath(nullptr, "a"), "N4096"), std::string(4096, 'v'));
}

TEST(XmlTree, SetsGetsAndMergesAttributes)
{
    TWPCustomXMLTree tree;
    TWPXMLOneLevel* node = tree.FindOrCreatePath(nullptr, "a", "");
    EXPECT_EQ(TWPCustomXMLTree::GetAttribute(node, "C"), "");
    tree.SetAttribute(node, "C", "Pogrubienie");
    tree.SetAttribute(node, "H", "x");
    // Setting c replaces C where it stands, value and spelling both, instead of adding a second
    // entry.
    tree.SetAttribute(node, "c", "Kursywa");
    // Merging follows the same rule: H keeps its place and takes the new value, CS is appended,
    // and an entry without an equals sign is ignored.
    tree.MergeAttributes(node, {"H=y", "CS=1", "broken"});
    EXPECT_THAT(node->Attributes(), ElementsAre("c=Kursywa", "H=y", "CS=1"));
    EXPECT_EQ(TWPCustomXMLTree::GetAttribute(node, "cs"), "1");
}

TEST(XmlWriter, WritesTheTreeBackInItsShortForms)
{
    TWPCustomXMLTree tree;
    tree.LoadFromString("<r><e a=\"1\"/><t>x&lt;y&amp;&quot;&gt;</t><n></n><m x='q\"'>\xB9</m></r>");
    // The element n is left out as empty. The value of x was read with its single quotes as part
    // of it, so it is written inside double quotes, with the inner double quote as an entity.
    EXPECT_EQ(tree.SaveToString(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                   "<r><e a=\"1\"/><t>x&lt;y&amp;&quot;&gt;</t>\r\n"
                                   "<m x=\"'q&quot;'\">\xB9</m>\r\n</r>\r\n");

    // Saved is set on an element and on a text node, and the expected text below still holds both.
    tree.FindPath(nullptr, "r/e")->Saved = true;
    TWPXMLOneLevel* text = tree.FindPath(nullptr, "r")->Add("");
    text->Text = "a<b";
    text->Saved = true;
    tree.FindPath(nullptr, "r/t")->CommentText = "uwaga";
    // Without the short form, e is written as a start and an end tag; with empty elements kept, n
    // appears again.
    tree.WriteEmptyForm = false;
    tree.OmitEmptyElements = false;
    EXPECT_EQ(tree.SaveToString(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                   "<r><e a=\"1\"></e>\r\n<!-- uwaga--><t>x&lt;y&amp;&quot;&gt;</t>\r\n"
                                   "<n></n>\r\n<m x=\"'q&quot;'\">\xB9</m>\r\na&lt;b\r\n</r>\r\n");
}

// Control bytes reach a tree only through numbered entities; raw ones would vanish on reading
// and a zero byte would end it, so they are written as numbers.
TEST(XmlWriter, WritesControlBytesAsNumbers)
{
    TWPCustomXMLTree tree;
    tree.LoadFromString("<a x=\"1&#10;2\">&#0;&#9;z&#31;</a><b>after</b>");
    const std::string written = tree.SaveToString();
    // The element b after the zero byte shows that the byte ended neither the writing nor, further
    // down, the second reading.
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                       "<a x=\"1&#10;2\">&#0;&#9;z&#31;</a>\r\n<b>after</b>\r\n");
    TWPCustomXMLTree again;
    again.LoadFromString(written);
    EXPECT_EQ(Picture(again.Root()), Picture(tree.Root()));
    // The length is given because the first byte is zero; without it the view would be empty.
    EXPECT_EQ(again.FindPath(nullptr, "a")->Text, std::string_view("\0\tz\x1F", 4));
}

// What is written reads back as the same tree, and the same text again: comments joined
// before an element's first child (whatever lay between them would read back as the
// element's text, growing with every save), names that damaged tags leave, and an encoding
// name and a style sheet address holding quotes.
TEST(XmlWriter, WrittenTreesReadBackAsTheSameTree)
{
    // The literal before eig is split because e is a hex digit and would be drawn into the escape.
    for (const char* text : {"<x><!--a--><!-- b --><y/></x>", "<x>T<!--a-->\r\n<!--b--><!--c--><y>u</y></x>",
                             "<!--a--><!--b--><x/>", "--b--\x01nyB><</\x08\x08" "eig>0=\"meig", "<a/ x=\"1\">t</a>",
                             "<?xml encoding=\xFF\"g?><?xml-stylesheet href=a\"&amp;b?><x/>"}) {
        SCOPED_TRACE(text);
        TWPCustomXMLTree tree;
        tree.OmitEmptyElements = false;  // y holds nothing but its comments
        tree.LoadFromString(text);
        std::string written = tree.SaveToString();
        // Several rounds, each reading what the last one wrote, because text that grows by a
        // little per save shows up only when the result is fed back.
        for (int save = 0; save < 3; ++save) {
            TWPCustomXMLTree again;
            again.OmitEmptyElements = false;
            again.LoadFromString(written);
            EXPECT_EQ(Picture(again.Root()), Picture(tree.Root()));
            EXPECT_EQ(again.Encoding(), tree.Encoding());
            ASSERT_EQ(again.StyleSheets().size(), tree.StyleSheets().size());
            for (std::size_t i = 0; i < tree.StyleSheets().size(); ++i)
                EXPECT_EQ(again.StyleSheets()[i].URL, tree.StyleSheets()[i].URL);
            EXPECT_EQ(again.SaveToString(), written);
            written = again.SaveToString();
        }
    }
    TWPCustomXMLTree tree;
    tree.LoadFromString("<x><!--a--><!-- b --><y/></x>");
    EXPECT_EQ(tree.FindPath(nullptr, "x")->Text, "");
    // The joined text contains the end of one comment and the start of the next. Written between
    // the opening and closing marks it becomes <!-- a --><!-- b-->, which reads as two comments
    // and joins to the same string again.
    EXPECT_EQ(tree.FindPath(nullptr, "x/y")->CommentText, "a --><!-- b");
}

// The name $ALL$ must act as an ordinary one: its end tag closes that element alone, and b still
// lands inside a.
TEST(XmlWriter, WritesAnElementCalledLikeTheCloseAllName)
{
    TWPCustomXMLTree tree;
    tree.LoadFromString("<a><$ALL$>x</$ALL$><b>y</b></a>");
    EXPECT_EQ(tree.SaveToString(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                   "<a><$ALL$>x</$ALL$>\r\n<b>y</b>\r\n</a>\r\n");
}

TEST(XmlWriter, LeavesOutAttributesWhoseNameCannotBeWritten)
{
    TWPCustomXMLTree tree;
    tree.LoadFromString("<a b:1\" c=d\" e=\"f\"/>");
    // The picture is ambiguous here: the first attribute has the name b:1" c, with a quote and a
    // blank in it, and the value d. Had c=d been an attribute of its own, it would appear in the
    // written text below.
    EXPECT_EQ(Picture(tree.Root()), "a [b:1\" c=d e=f]\n");
    EXPECT_EQ(tree.SaveToString(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<a e=\"f\"/>");
}

TEST(XmlWriter, ReportsAStyleSheetWithoutUrlAndEndTagsNotWritten)
{
    RecordingTree tree;
    tree.StyleSheets().push_back(TWPXMLStyleSheet{});
    TWPXMLStyleSheet ignored;
    ignored.Mode = TWPXMLStyleSheetMode::dudazIgnore;
    tree.StyleSheets().push_back(ignored);
    EXPECT_EQ(tree.SaveToString(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n");
    // Only the first style sheet is reported, with code 3 and position 0; the one set to
    // dudazIgnore is passed over silently. Neither is written.
    EXPECT_THAT(tree.errors, ElementsAre("3@0"));

    TWPCustomXMLInterface writer;
    const int a = writer.WriteStartTag("a", nullptr);
    const int b = writer.WriteStartTag("b", nullptr);
    // Start tags return consecutive numbers as the nesting grows.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(test::ThrownMessage<EXmlTagNotWritten>([&] { writer.WriteEndTags("c"); }),
              "Tag \"c\" has not be written!");
    // Unlike reading, writing compares names exactly, so B does not close the open b.
    EXPECT_EQ(test::ThrownMessage<EXmlTagNotWritten>([&] { writer.WriteEndTags("B"); }),
              "Tag \"B\" has not be written!");
    // The two failed calls left the open elements alone; closing a now closes b on the way.
    writer.WriteEndTags("a");
    EXPECT_THAT(writer.OpenElements(), IsEmpty());
}

TEST(XmlTree, AssignsThroughTheTextAndClears)
{
    TWPCustomXMLTree source;
    source.LoadFromString("<a x=\"1\"><b>t</b><c/></a>");
    source.FindOrCreatePath(nullptr, "a/d", "u");
    TWPCustomXMLTree copy;
    // Assign writes the source out and reads that text in, so the copy has only what the writer
    // puts out.
    copy.Assign(&source);
    EXPECT_EQ(Picture(copy.Root()), "a [x=1]\n  b 't'\n  d 'u'\n") << "c has nothing to write";
    // The source was changed by the added path, but the copy starts as unmodified.
    EXPECT_FALSE(copy.Modified());
    copy.Assign(nullptr);
    EXPECT_EQ(Picture(copy.Root()), "");
}

TEST(XmlEntities, AreTheHtmlLatin1SetAfterNineOthers)
{
    std::ifstream oracle(OV_TEST_DATA "/ui/xml/html_latin1.txt");
    ASSERT_TRUE(oracle) << "html_latin1.txt is missing";
    // These nine come first, and their order matters: the whole table is compared in sequence, and
    // for code 47 the later entry gives the name.
    std::vector<std::pair<std::string, int>> expected = {{"quot", 34}, {"amp", 38}, {"lt", 60},
        {"gt", 62}, {"#8364", 128}, {"#8260", 47}, {"frasl", 47}, {"ndash", 150}, {"mdash", 151}};
    std::string name;
    int code = 0;
    while (oracle >> name >> code)
        expected.emplace_back(name, code);
    // The nine above and the 96 characters from 160 to 255. Reading stops at the first malformed
    // pair, so a damaged list is caught here by its count.
    ASSERT_EQ(expected.size(), 105u);
    std::vector<std::pair<std::string, int>> actual;
    for (const XmlEntity& e : XmlEntities())
        actual.emplace_back(std::string(e.name), e.code);
    EXPECT_EQ(actual, expected);

    EXPECT_EQ(XmlEntityName(47), "frasl") << "the later of two entries wins";
    EXPECT_EQ(XmlEntityName(128), "#8364");
    EXPECT_EQ(XmlEntityName(233), "eacute");
    EXPECT_EQ(XmlEntityName('A'), "");
    EXPECT_EQ(XmlEntityCode("Eacute"), 201);
    // Entity names are matched in their exact letter case, unlike element names, because eacute
    // and Eacute are different characters. -1 stands for an unknown name.
    EXPECT_EQ(XmlEntityCode("EACUTE"), -1);
}

// Reading, writing, copying and freeing must not recurse: each of them meets a tree deeper than
// any call stack would hold.
TEST(XmlTree, HandlesATreeAHundredThousandLevelsDeep)
{
    constexpr int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</a>";

    // Walks down with a loop for as long as there is exactly one child, and returns the number of
    // levels with the text of the last node. A recursive helper would itself run out of stack.
    auto deepest = [](TWPXMLOneLevel* root) {
        int levels = 0;
        TWPXMLOneLevel* node = root;
        while (node->Count() == 1) {
            node = node->Child(0);
            ++levels;
        }
        return std::make_pair(levels, std::string(node->Text));
    };
    {
        // Both trees of this block are destroyed at its end, which tests the freeing of a deep
        // chain.
        RecordingTree tree;
        tree.LoadFromString(text);
        EXPECT_THAT(tree.errors, IsEmpty());
        EXPECT_EQ(deepest(tree.Root()), std::make_pair(depth, std::string("x")));
        const std::string written = tree.SaveToString();
        // The declaration with its line break takes 47 bytes, and each end tag is followed by a
        // two-byte line break: 700001 + 47 + 200000 = 900048.
        EXPECT_EQ(written.size(), text.size() + 47 + 2 * depth);
        TWPCustomXMLTree copy;
        copy.Assign(&tree);
        EXPECT_EQ(deepest(copy.Root()), std::make_pair(depth, std::string("x")));
        // Removing the top node frees a hundred thousand levels in one call.
        copy.Root()->Remove(copy.Root()->Child(0));
        EXPECT_EQ(copy.Root()->Count(), 0u);
    }
    // The first three bytes per level are just the start tags. All the open elements together give
    // one error, at the end of the text, position 300000.
    RecordingTree unclosed;
    unclosed.LoadFromString(text.substr(0, 3 * depth));
    EXPECT_THAT(unclosed.errors, ElementsAre("2@" + std::to_string(3 * depth)));
    EXPECT_EQ(deepest(unclosed.Root()).first, depth);
}

} // namespace
} // namespace ov
