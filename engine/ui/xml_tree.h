// The XML element tree: nodes with names, attributes, text and comments, built while reading,
// found and made by slash-separated paths, and written back as XML.
#pragma once

#include "engine/ui/xml_arena.h"
#include "engine/ui/xml_interface.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ov {

class TWPCustomXMLTree;

// One element, or a text node when the name is empty. Lives in its tree's memory and is made
// only by the tree (Add, FindOrCreatePath, reading); its strings and lists live there too.
// Owns its children; freeing a node (Remove) frees its whole subtree without recursion. A node
// never moves to another tree: trees are copied through their text (Assign).
class TWPXMLOneLevel {
public:
    TWPXMLOneLevel(const TWPXMLOneLevel&) = delete;
    TWPXMLOneLevel& operator=(const TWPXMLOneLevel&) = delete;

    TWPCustomXMLTree* Tree() const { return tree_; }
    TWPXMLOneLevel* Parent() const { return parent_; }
    bool IsTextNode() const { return name_.empty(); }
    // The element was read in the empty form (its tag ended with a slash).
    bool IsEmptyElement() const { return emptyElement_; }

    std::string_view Name() const { return name_; }
    void SetName(std::string_view name);
    std::string_view LowerName() const { return lowerName_; }
    std::pmr::string Text;
    // The comment that precedes the element.
    std::pmr::string CommentText;
    // Set by a form saver on the nodes it writes: a line break then follows even a short node.
    bool Saved = false;

    // Name=Value lines.
    XmlAttributes& Attributes() { return attributes_; }
    // The lines, or null when there are none.
    const XmlAttributes* AttributesOrNull() const { return attributes_.empty() ? nullptr : &attributes_; }

    std::size_t Count() const { return children_.size(); }
    TWPXMLOneLevel* Child(std::size_t index) const { return children_[index]; }
    // Adds a new node at the end and returns it.
    TWPXMLOneLevel* Add(std::string_view name, bool isEmptyElement = false);
    // Removes and frees one child.
    void Remove(TWPXMLOneLevel* child);
    // Frees the children, empties name, text and comment, frees the attributes, marks the tree modified.
    void Clear();
    // The first child element of that lower-case name, or null.
    TWPXMLOneLevel* FirstChildNamed(std::string_view lowerName);

private:
    friend class TWPCustomXMLTree;
    TWPXMLOneLevel(TWPCustomXMLTree* tree, std::string_view name, bool isEmptyElement);
    ~TWPXMLOneLevel();
    void FreeChildren();

    TWPCustomXMLTree* tree_;
    TWPXMLOneLevel* parent_ = nullptr;
    bool emptyElement_ = false;
    // Both in the tree's memory; the lower-case name is the name itself when that has no capitals.
    std::string_view name_;
    std::string_view lowerName_;
    XmlAttributes attributes_;
    std::pmr::vector<TWPXMLOneLevel*> children_;
    // Lower-case name -> first child element of that name, made on the first lookup among many
    // children so that a lookup costs the same however many siblings there are; dropped when a
    // child is removed or renamed, kept up to date when one is added.
    std::unique_ptr<std::unordered_map<std::string_view, TWPXMLOneLevel*>> index_;
};

class TWPCustomXMLTree : public TWPCustomXMLInterface {
public:
    TWPCustomXMLTree();
    ~TWPCustomXMLTree() override;

    // The unnamed root whose children are the text's top-level elements.
    TWPXMLOneLevel* Root();

    // The node at a slash-separated path below `node` (the root when null), letter case ignored.
    TWPXMLOneLevel* FindPath(TWPXMLOneLevel* node, std::string_view path);
    // As FindPath, making missing elements at the end; the last node's text becomes `text`.
    TWPXMLOneLevel* FindOrCreatePath(TWPXMLOneLevel* node, std::string_view path, const std::string& text);
    static TWPXMLOneLevel* FindChild(TWPXMLOneLevel* node, std::string_view name);

    void SetAttribute(TWPXMLOneLevel* node, std::string_view name, const std::string& value);
    static std::string GetAttribute(const TWPXMLOneLevel* node, std::string_view name);
    void MergeAttributes(TWPXMLOneLevel* node, const XmlAttributes& lines);

    // Copies another tree through its XML text; null clears this one.
    void Assign(TWPCustomXMLTree* other);
    // Frees every node; the root is made anew.
    void Clear() override;

    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // Write childless, textless elements as a single tag ending with a slash.
    bool WriteEmptyForm = true;
    // Leave out elements without children, text and attributes.
    bool OmitEmptyElements = true;

protected:
    void Parse() override;
    void StartTag(const std::string& name, XmlAttributes* attributes, bool isEmpty) override;
    void EndTag(const std::string& name) override;
    void Comment(const std::string& text) override;
    void Text(const std::string& text) override;
    void WriteBody() override;
    std::pmr::memory_resource* ReadMemory() override { return &memory_; }

private:
    friend class TWPXMLOneLevel;
    TWPXMLOneLevel* NewNode(std::string_view name, bool isEmptyElement);
    // Runs the destructors of the node and its subtree; their memory stays taken until Clear.
    void FreeNode(TWPXMLOneLevel* node);
    std::string_view Keep(std::string_view bytes);

    // Declared first, so that it outlives every node made from it.
    XmlArena memory_;
    TWPXMLOneLevel* root_ = nullptr;
    TWPXMLOneLevel* current_ = nullptr;
    std::string pendingComment_;
    bool modified_ = false;
};

} // namespace ov
