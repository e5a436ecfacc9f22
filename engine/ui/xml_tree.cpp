// The element tree: building it from reader events, path lookup, attributes and writing back.
#include "engine/ui/xml_tree.h"

#include <algorithm>
#include <new>

namespace ov {
namespace {

std::string LowerCase(std::string_view s)
{
    std::string lower(s);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

// Calls `part` for each non-empty part of a slash-separated path until it returns false.
template <typename Fn>
void ForEachPart(std::string_view path, Fn part)
{
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        if (!piece.empty() && !part(piece))
            return;
        if (slash == std::string_view::npos)
            return;
        path.remove_prefix(slash + 1);
    }
}

} // namespace

TWPXMLOneLevel::TWPXMLOneLevel(TWPCustomXMLTree* tree, std::string_view name, bool isEmptyElement)
    : Text(&tree->memory_), CommentText(&tree->memory_), tree_(tree), emptyElement_(isEmptyElement),
      attributes_(&tree->memory_), children_(&tree->memory_)
{
    SetName(name);
}

TWPXMLOneLevel::~TWPXMLOneLevel() = default;

void TWPXMLOneLevel::SetName(std::string_view name)
{
    name_ = tree_->Keep(name);
    const bool hasCapitals = std::any_of(name_.begin(), name_.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    lowerName_ = hasCapitals ? tree_->Keep(LowerCase(name_)) : name_;
    if (parent_)
        parent_->index_.reset();
}

TWPXMLOneLevel* TWPXMLOneLevel::FirstChildNamed(std::string_view lowerName)
{
    constexpr std::size_t kIndexFrom = 16; // below this a plain scan is as quick
    if (!index_ && children_.size() >= kIndexFrom) {
        index_ = std::make_unique<std::unordered_map<std::string_view, TWPXMLOneLevel*>>();
        for (TWPXMLOneLevel* child : children_)
            if (!child->IsTextNode())
                index_->emplace(child->lowerName_, child);
    }
    if (index_) {
        const auto found = index_->find(lowerName);
        return found == index_->end() ? nullptr : found->second;
    }
    for (TWPXMLOneLevel* child : children_)
        if (!child->IsTextNode() && child->lowerName_ == lowerName)
            return child;
    return nullptr;
}

TWPXMLOneLevel* TWPXMLOneLevel::Add(std::string_view name, bool isEmptyElement)
{
    TWPXMLOneLevel* node = tree_->NewNode(name, isEmptyElement);
    node->parent_ = this;
    if (index_ && !node->IsTextNode())
        index_->emplace(node->lowerName_, node); // an earlier sibling of that name stays first
    children_.push_back(node);
    return node;
}

void TWPXMLOneLevel::Remove(TWPXMLOneLevel* child)
{
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    children_.erase(it);
    index_.reset();
    tree_->FreeNode(child);
}

void TWPXMLOneLevel::Clear()
{
    FreeChildren();
    SetName({});
    Text.clear();
    CommentText.clear();
    attributes_.clear();
    tree_->SetModified(true);
}

void TWPXMLOneLevel::FreeChildren()
{
    index_.reset();
    for (TWPXMLOneLevel* child : children_)
        tree_->FreeNode(child);
    children_.clear();
}

TWPCustomXMLTree::TWPCustomXMLTree() : root_(NewNode({}, false)) {}

TWPCustomXMLTree::~TWPCustomXMLTree()
{
    FreeNode(root_);
}

TWPXMLOneLevel* TWPCustomXMLTree::NewNode(std::string_view name, bool isEmptyElement)
{
    void* room = memory_.allocate(sizeof(TWPXMLOneLevel), alignof(TWPXMLOneLevel));
    return ::new (room) TWPXMLOneLevel(this, name, isEmptyElement);
}

void TWPCustomXMLTree::FreeNode(TWPXMLOneLevel* node)
{
    if (!node)
        return;
    // Deep trees come from input: the subtree is walked with a work list, and each node's
    // children are taken from it before it is destroyed, so no destructor reaches another node.
    std::vector<TWPXMLOneLevel*> work{node};
    while (!work.empty()) {
        TWPXMLOneLevel* at = work.back();
        work.pop_back();
        work.insert(work.end(), at->children_.begin(), at->children_.end());
        at->~TWPXMLOneLevel();
        memory_.deallocate(at, sizeof(TWPXMLOneLevel), alignof(TWPXMLOneLevel));
    }
}

std::string_view TWPCustomXMLTree::Keep(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    auto* room = static_cast<char*>(memory_.allocate(bytes.size(), 1));
    std::copy(bytes.begin(), bytes.end(), room);
    return {room, bytes.size()};
}

TWPXMLOneLevel* TWPCustomXMLTree::Root()
{
    if (!root_) // a Clear that ran out of memory
        root_ = NewNode({}, false);
    return root_;
}

TWPXMLOneLevel* TWPCustomXMLTree::FindChild(TWPXMLOneLevel* node, std::string_view name)
{
    if (!node)
        return nullptr;
    return node->FirstChildNamed(LowerCase(name));
}

TWPXMLOneLevel* TWPCustomXMLTree::FindPath(TWPXMLOneLevel* node, std::string_view path)
{
    TWPXMLOneLevel* at = node ? node : Root();
    ForEachPart(path, [&](std::string_view part) {
        at = FindChild(at, part);
        return at != nullptr;
    });
    return at;
}

TWPXMLOneLevel* TWPCustomXMLTree::FindOrCreatePath(TWPXMLOneLevel* node, std::string_view path, const std::string& text)
{
    TWPXMLOneLevel* at = node ? node : Root();
    ForEachPart(path, [&](std::string_view part) {
        TWPXMLOneLevel* found = FindChild(at, part);
        if (!found) {
            found = at->Add(std::string(part));
            modified_ = true;
        }
        at = found;
        return true;
    });
    at->Text = text;
    return at;
}

void TWPCustomXMLTree::SetAttribute(TWPXMLOneLevel* node, std::string_view name, const std::string& value)
{
    XmlAttributes& lines = node->Attributes();
    const std::string line = std::string(name) + "=" + value;
    for (std::pmr::string& existing : lines) {
        const std::size_t eq = existing.find('=');
        if (SameName(std::string_view(existing).substr(0, eq), name)) {
            existing = line;
            return;
        }
    }
    lines.emplace_back(line);
}

std::string TWPCustomXMLTree::GetAttribute(const TWPXMLOneLevel* node, std::string_view name)
{
    const XmlAttributes* lines = node ? node->AttributesOrNull() : nullptr;
    if (!lines)
        return {};
    for (const std::string_view line : *lines) {
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && SameName(line.substr(0, eq), name))
            return std::string(line.substr(eq + 1));
    }
    return {};
}

void TWPCustomXMLTree::MergeAttributes(TWPXMLOneLevel* node, const XmlAttributes& lines)
{
    for (const std::string_view line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        SetAttribute(node, line.substr(0, eq), std::string(line.substr(eq + 1)));
    }
}

void TWPCustomXMLTree::Assign(TWPCustomXMLTree* other)
{
    if (!other) {
        Clear();
        return;
    }
    const std::string text = other->SaveToString();
    LoadFromString(text);
    modified_ = false;
}

void TWPCustomXMLTree::Clear()
{
    TWPCustomXMLInterface::Clear();
    FreeNode(root_);
    root_ = nullptr;
    memory_.Release();
    root_ = NewNode({}, false);
    current_ = nullptr;
    modified_ = false;
}

void TWPCustomXMLTree::Parse()
{
    pendingComment_.clear();
    Clear();
    // A tree of short elements with attributes takes about five times the bytes of its text;
    // asked for at once, its memory comes in one block (only what is used is ever touched).
    memory_.Expect(Input().size() * 5);
    TWPCustomXMLInterface::Parse();
}

void TWPCustomXMLTree::StartTag(const std::string& name, XmlAttributes* attributes, bool isEmpty)
{
    TWPCustomXMLInterface::StartTag(name, attributes, isEmpty);
    // For a non-empty element the stack record was just pushed and still carries its parent's node.
    auto* parent = static_cast<TWPXMLOneLevel*>(UserValue());
    if (!parent)
        parent = Root();
    TWPXMLOneLevel* node = parent->Add(name, isEmpty);
    if (attributes)
        node->attributes_ = std::move(*attributes); // made in this tree's memory: taken over, not copied
    node->CommentText = std::move(pendingComment_);
    pendingComment_.clear();
    if (!isEmpty) {
        current_ = node;
        SetUserValue(node);
    }
}

void TWPCustomXMLTree::EndTag(const std::string& name)
{
    TWPCustomXMLInterface::EndTag(name);
    current_ = static_cast<TWPXMLOneLevel*>(UserValue());
}

void TWPCustomXMLTree::Comment(const std::string& text)
{
    TWPCustomXMLInterface::Comment(text);
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) <= 32)
        ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) <= 32)
        --to;
    const std::string_view trimmed = std::string_view(text).substr(from, to - from);
    // Comments before one element are joined so that they are written back as the same
    // comments, nothing between them: a line break there would be read back as text of the
    // enclosing element, which then grew with every save.
    if (pendingComment_.empty())
        pendingComment_ = trimmed;
    else
        pendingComment_ += " --><!-- " + std::string(trimmed);
}

void TWPCustomXMLTree::Text(const std::string& text)
{
    TWPCustomXMLInterface::Text(text);
    if (current_ && current_->Count() == 0)
        current_->Text += text;
}

void TWPCustomXMLTree::WriteBody()
{
    // One frame per element written in full: its node and the next child to write.
    struct Frame {
        TWPXMLOneLevel* node;
        std::size_t next;
    };
    std::vector<Frame> frames{{Root(), 0}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.node->Count()) {
            if (frame.node != Root()) {
                // Closed directly, not by name: an element may be called "$ALL$".
                WriteRaw("</");
                WriteRaw(frame.node->Name());
                WriteRaw(">\r\n");
                Pop();
            }
            frames.pop_back();
            continue;
        }
        TWPXMLOneLevel* node = frame.node->Child(frame.next++);
        if (!node->CommentText.empty()) {
            WriteRaw("<!-- ");
            WriteRaw(node->CommentText);
            WriteRaw("-->");
        }
        if (node->IsTextNode()) {
            WriteText(node->Text);
            if (node->Saved)
                WriteRaw("\r\n");
            continue;
        }
        const bool bare = node->Count() == 0 && node->Text.empty();
        const XmlAttributes* attributes = node->AttributesOrNull();
        if (bare && OmitEmptyElements && (!attributes || attributes->empty()))
            continue;
        if (bare && WriteEmptyForm) {
            AppendTag(node->Name(), attributes, true);
            if (node->Saved)
                WriteRaw("\r\n");
            continue;
        }
        WriteStartTag(node->Name(), attributes);
        WriteText(node->Text);
        frames.push_back({node, 0}); // `frame` may dangle from here on
    }
}

} // namespace ov
