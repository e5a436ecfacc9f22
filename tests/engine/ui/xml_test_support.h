// Helpers of the XML tests: a one-line-per-node picture of a tree, and the errors a reading reports.
#pragma once

#include "engine/ui/xml_tree.h"

#include <string>
#include <utility>
#include <vector>

namespace ov::test {

// Each node on its own line, indented two blanks per level: the name (or "#text"), the
// attributes as [Name=Value ...], the text in quotes and a preceding comment after "#".
// Walks with its own stack, so that deep trees can be pictured too.
inline std::string Picture(TWPXMLOneLevel* root)
{
    std::string out;
    std::vector<std::pair<TWPXMLOneLevel*, int>> work;
    for (std::size_t i = root->Count(); i-- > 0;)
        work.emplace_back(root->Child(i), 0);
    while (!work.empty()) {
        auto [node, depth] = work.back();
        work.pop_back();
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += node->IsTextNode() ? std::string_view("#text") : node->Name();
        if (const XmlAttributes* attributes = node->AttributesOrNull(); attributes && !attributes->empty()) {
            out += " [";
            for (std::size_t i = 0; i < attributes->size(); ++i)
                out += (i ? " " : "") + (*attributes)[i];
            out += "]";
        }
        if (!node->Text.empty())
            out += " '" + node->Text + "'";
        if (!node->CommentText.empty())
            out += " #" + node->CommentText;
        out += "\n";
        for (std::size_t i = node->Count(); i-- > 0;)
            work.emplace_back(node->Child(i), depth + 1);
    }
    return out;
}

// A tree that keeps the errors its reading reports as "code@position".
class RecordingTree : public TWPCustomXMLTree {
public:
    RecordingTree()
    {
        OnError = [this](int code, std::int64_t position) {
            errors.push_back(std::to_string(code) + "@" + std::to_string(position));
        };
    }
    std::vector<std::string> errors;
};

} // namespace ov::test
