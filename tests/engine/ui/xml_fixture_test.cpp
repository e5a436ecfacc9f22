// Tests of the XML reader on files written by other programs: its tree must equal xmllint's
// reading of them, except where our lenient dialect reads differently by a named rule, and what
// it writes must read back to the same tree and be well-formed for xmllint.
#include "engine/ui/xml_tree.h"
#include "tests/engine/ui/xml_test_support.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

namespace ov {
namespace {

using test::RecordingTree;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::ReadFile;

std::string Unescape(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// The rules by which our dialect reads a well-formed file differently from xmllint.
struct DialectRules {
    // Bytes below 32 vanish from text, so line breaks and tabs are dropped.
    static std::string DropControlBytes(const std::string& text)
    {
        std::string out;
        for (char c : text)
            if (static_cast<unsigned char>(c) >= 32)
                out += c;
        return out;
    }
    // An element keeps only the text before its first child element.
    static constexpr bool kTextAfterFirstChildDropped = true;
    // Attributes whose value is empty are dropped.
    static constexpr bool kEmptyAttributesDropped = true;
    // "&apos;" is not in the entity table and reads as a question mark (the files compared have
    // no literal apostrophe, so every apostrophe xmllint reports came from "&apos;").
    static std::string ApostropheEntityUnknown(std::string text)
    {
        std::replace(text.begin(), text.end(), '\'', '?');
        return text;
    }
};

// An expected tree in the form of Picture(): built from xmllint's lines with the rules applied.
// `apostrophesFromEntity`: the file writes every apostrophe as "&apos;".
std::string ExpectedPicture(const std::string& treeFile, bool apostrophesFromEntity)
{
    auto apostrophes = [&](std::string text) {
        return apostrophesFromEntity ? DialectRules::ApostropheEntityUnknown(std::move(text)) : text;
    };
    struct Node {
        std::string name;
        std::vector<std::string> attributes;
        std::string text;
        bool hasChild = false;
        std::vector<std::unique_ptr<Node>> children;
    };
    Node root;
    std::vector<Node*> open{&root};
    std::istringstream in(ReadFile(treeFile));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(Unescape(field));
        const std::string kind = fields.at(0);
        if (kind == "E") {
            Node* parent = open.back();
            parent->hasChild = true;
            parent->children.push_back(std::make_unique<Node>());
            parent->children.back()->name = fields.at(1);
            open.push_back(parent->children.back().get());
        } else if (kind == "A") {
            const std::string value = apostrophes(fields.size() > 2 ? fields[2] : "");
            if (!value.empty() || !DialectRules::kEmptyAttributesDropped)
                open.back()->attributes.push_back(fields.at(1) + "=" + value);
        } else if (kind == "T") {
            if (!open.back()->hasChild || !DialectRules::kTextAfterFirstChildDropped)
                open.back()->text += apostrophes(DialectRules::DropControlBytes(fields.at(1)));
        } else if (kind == "/") {
            open.pop_back();
        } else {
            ADD_FAILURE() << "the fixtures hold no " << kind << " lines: " << line;
        }
    }
    EXPECT_EQ(open.size(), 1u);

    // Printed as Picture() prints our tree, except that attributes are sorted on both sides:
    // xmllint's canonical form sorts them.
    std::string out;
    std::vector<std::pair<Node*, int>> work;
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it)
        work.emplace_back(it->get(), 0);
    while (!work.empty()) {
        auto [node, depth] = work.back();
        work.pop_back();
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += node->name;
        std::sort(node->attributes.begin(), node->attributes.end());
        out += " [";
        for (std::size_t i = 0; i < node->attributes.size(); ++i)
            out += (i ? "\x01" : "") + node->attributes[i];
        out += "]";
        if (!node->text.empty())
            out += " '" + node->text + "'";
        out += "\n";
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            work.emplace_back(it->get(), depth + 1);
    }
    return out;
}

// Our tree below `top` in the same form: attributes sorted, always bracketed, and no comments.
// xmllint's canonical form leaves out a namespace declaration that repeats one in force, so such
// declarations are left out here too.
std::string ComparablePicture(TWPXMLOneLevel* top)
{
    std::string out;
    std::vector<std::set<std::string>> declared{{}}; // declarations in force, per depth
    std::vector<std::pair<TWPXMLOneLevel*, int>> work;
    for (std::size_t i = top->Count(); i-- > 0;)
        work.emplace_back(top->Child(i), 0);
    while (!work.empty()) {
        auto [node, depth] = work.back();
        work.pop_back();
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += node->Name();
        declared.resize(static_cast<std::size_t>(depth) + 1);
        std::set<std::string> inForce = declared[static_cast<std::size_t>(depth)];
        std::vector<std::string> attributes;
        if (node->AttributesOrNull())
            for (const std::string_view line : *node->AttributesOrNull())
                if (line.rfind("xmlns", 0) != 0 || inForce.emplace(line).second)
                    attributes.emplace_back(line);
        declared.push_back(inForce);
        std::sort(attributes.begin(), attributes.end());
        out += " [";
        for (std::size_t i = 0; i < attributes.size(); ++i)
            out += (i ? "\x01" : "") + attributes[i];
        out += "]";
        if (!node->Text.empty())
            out += " '" + node->Text + "'";
        out += "\n";
        for (std::size_t i = node->Count(); i-- > 0;)
            work.emplace_back(node->Child(i), depth + 1);
    }
    return out;
}

// Runs xmllint on a file; returns its exit status with what it printed. xmllint must be there:
// scripts/deps installs it, and a missing one fails the test.
std::pair<int, std::string> RunXmllint(const std::string& path)
{
    const std::string command = "xmllint --noout '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "cannot start xmllint"};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return {pclose(pipe), out};
}

const std::string kFolder = OV_TEST_DATA "/ui/xml/";

TEST(XmlFixtures, FlatOpenDocumentTextReadsAsXmllintReadsIt)
{
    const std::string bytes = ReadFile(kFolder + "polish.fodt");
    ASSERT_EQ(bytes.find('\''), std::string::npos) << "the apostrophe rule needs a file without apostrophes";
    RecordingTree tree;
    tree.LoadFromString(bytes);
    EXPECT_THAT(tree.errors, IsEmpty());
    EXPECT_EQ(tree.Encoding(), "UTF-8");
    EXPECT_EQ(ComparablePicture(tree.Root()), ExpectedPicture(kFolder + "polish.fodt.tree", true));
    // Text stays in the declared encoding's bytes; the paragraph keeps its text before the span.
    TWPXMLOneLevel* paragraph = tree.FindPath(nullptr, "office:document/office:body/office:text/text:p");
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->Text, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 ");
    EXPECT_EQ(TWPCustomXMLTree::FindChild(paragraph, "TEXT:SPAN")->Text, "g\xC4\x99\xC5\x9Bl\xC4\x85");
}

TEST(XmlFixtures, StandaloneXhtmlReadsAsXmllintReadsIt)
{
    RecordingTree tree;
    tree.LoadFromString(ReadFile(kFolder + "polish.xhtml"));
    // The document type is an element that is never closed: everything else lies inside it, and
    // the end of the text closes it with error 2.
    const std::string bytes = ReadFile(kFolder + "polish.xhtml");
    EXPECT_THAT(tree.errors, ElementsAre("2@" + std::to_string(bytes.size())));
    ASSERT_EQ(tree.Root()->Count(), 1u);
    TWPXMLOneLevel* doctype = tree.Root()->Child(0);
    EXPECT_EQ(doctype->Name(), "!DOCTYPE");
    ASSERT_EQ(bytes.find("&apos;"), std::string::npos);
    EXPECT_EQ(ComparablePicture(doctype), ExpectedPicture(kFolder + "polish.xhtml.tree", false));
    TWPXMLOneLevel* strong = tree.FindPath(doctype, "html/body/p/strong");
    ASSERT_NE(strong, nullptr);
    EXPECT_EQ(strong->Text, "g\xC4\x99\xC5\x9Bl\xC4\x85");
}

// What we write reads back to the same tree, and xmllint finds it well-formed: for the
// LibreOffice file and for a tree holding every character that must be escaped, in code page 1250.
TEST(XmlFixtures, WrittenTextReadsBackAndIsWellFormed)
{
    test::TempFolder folder("xml");
    TWPCustomXMLTree office;
    office.LoadFromString(ReadFile(kFolder + "polish.fodt"));

    TWPCustomXMLTree made;
    TWPXMLOneLevel* item = made.FindOrCreatePath(nullptr, "loc/PL/WPAction/wpaBold", "");
    made.SetAttribute(item, "C", "Pogrubienie <&> \"cudzys\xB3\xF3w\" 'apostrof'");
    made.SetAttribute(item, "H", "\"w cudzys\xB3owie\"");
    made.FindOrCreatePath(nullptr, "loc/PL/WPString/meReady", "Gotowy & <\xB3\xF3\x9F> \"x\"")->CommentText = "stan";

    // The office file has elements whose only attributes were empty: kept, in the empty form.
    office.OmitEmptyElements = false;
    for (TWPCustomXMLTree* tree : {&office, &made}) {
        const std::string written = tree->SaveToString();
        const std::string path = folder / "written.xml";
        std::ofstream(path, std::ios::binary) << written;
        const auto [status, messages] = RunXmllint(path);
        EXPECT_EQ(status, 0) << messages;
        EXPECT_EQ(messages, "");

        RecordingTree again;
        again.LoadFromString(written);
        EXPECT_THAT(again.errors, IsEmpty());
        EXPECT_EQ(test::Picture(again.Root()), test::Picture(tree->Root()));
        EXPECT_EQ(again.Encoding(), tree->Encoding());
    }
}

} // namespace
} // namespace ov
