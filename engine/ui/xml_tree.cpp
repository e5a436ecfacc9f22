// The element tree: building it from reader events, path lookup, attributes and writing back.
#include "engine/ui/xml_tree.h"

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

TWPXMLOneLevel::TWPXMLOneLevel(TWPCustomXMLTree* tree, std::string name, bool isEmptyElement)
    : tree_(tree), emptyElement_(isEmptyElement)
{
    SetName(std::move(name));
}

TWPXMLOneLevel::~TWPXMLOneLevel()
{
    FreeChildren();
}

void TWPXMLOneLevel::SetName(std::string name)
{
    name_ = std::move(name);
    lowerName_ = LowerCase(name_);
    if (parent_)
        parent_->index_.reset();
}

TWPXMLOneLevel* TWPXMLOneLevel::FirstChildNamed(const std::string& lowerName)
{
    constexpr std::size_t kIndexFrom = 16; // below this a plain scan is as quick
    if (!index_ && children_.size() >= kIndexFrom) {
        index_ = std::make_unique<std::unordered_map<std::string, TWPXMLOneLevel*>>();
        for (const auto& child : children_)
            if (!child->IsTextNode())
                index_->emplace(child->lowerName_, child.get());
    }
    if (index_) {
        const auto found = index_->find(lowerName);
        return found == index_->end() ? nullptr : found->second;
    }
    for (const auto& child : children_)
        if (!child->IsTextNode() && child->lowerName_ == lowerName)
            return child.get();
    return nullptr;
}

XmlAttributes& TWPXMLOneLevel::Attributes()
{
    if (!attributes_)
        attributes_ = std::make_unique<XmlAttributes>();
    return *attributes_;
}

TWPXMLOneLevel* TWPXMLOneLevel::Add(std::string name, bool isEmptyElement)
{
    return Adopt(std::make_unique<TWPXMLOneLevel>(tree_, std::move(name), isEmptyElement));
}

TWPXMLOneLevel* TWPXMLOneLevel::Adopt(std::unique_ptr<TWPXMLOneLevel> node)
{
    node->parent_ = this;
    node->tree_ = tree_;
    if (index_ && !node->IsTextNode())
        index_->emplace(node->lowerName_, node.get()); // an earlier sibling of that name stays first
    children_.push_back(std::move(node));
    return children_.back().get();
}

void TWPXMLOneLevel::Remove(TWPXMLOneLevel* child)
{
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<TWPXMLOneLevel> gone = std::move(*it);
            children_.erase(it);
            index_.reset();
            return; // `gone` frees the subtree
        }
    }
}

void TWPXMLOneLevel::Clear()
{
    FreeChildren();
    SetName({});
    Text.clear();
    CommentText.clear();
    attributes_.reset();
    if (tree_)
        tree_->SetModified(true);
}

void TWPXMLOneLevel::FreeChildren()
{
    index_.reset();
    // Deep trees come from input: detach grandchildren into a work list before each node dies,
    // so that no destructor ever runs another that has children of its own.
    std::vector<std::unique_ptr<TWPXMLOneLevel>> work = std::move(children_);
    children_.clear();
    while (!work.empty()) {
        std::unique_ptr<TWPXMLOneLevel> node = std::move(work.back());
        work.pop_back();
        for (auto& child : node->children_)
            work.push_back(std::move(child));
        node->children_.clear();
    }
}

TWPCustomXMLTree::TWPCustomXMLTree() : root_(std::make_unique<TWPXMLOneLevel>(this, std::string())) {}

TWPCustomXMLTree::~TWPCustomXMLTree() = default;

TWPXMLOneLevel* TWPCustomXMLTree::Root()
{
    if (!root_)
        root_ = std::make_unique<TWPXMLOneLevel>(this, std::string());
    return root_.get();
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
    for (std::string& existing : lines) {
        const std::size_t eq = existing.find('=');
        if (SameName(std::string_view(existing).substr(0, eq), name)) {
            existing = line;
            return;
        }
    }
    lines.push_back(line);
}

std::string TWPCustomXMLTree::GetAttribute(const TWPXMLOneLevel* node, std::string_view name)
{
    const XmlAttributes* lines = node ? node->AttributesOrNull() : nullptr;
    if (!lines)
        return {};
    for (const std::string& line : *lines) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && SameName(std::string_view(line).substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return {};
}

void TWPCustomXMLTree::MergeAttributes(TWPXMLOneLevel* node, const XmlAttributes& lines)
{
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        SetAttribute(node, std::string_view(line).substr(0, eq), line.substr(eq + 1));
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
    Root()->Clear();
    current_ = nullptr;
    modified_ = false;
}

void TWPCustomXMLTree::Parse()
{
    pendingComment_.clear();
    Clear();
    TWPCustomXMLInterface::Parse();
}

void TWPCustomXMLTree::StartTag(const std::string& name, std::unique_ptr<XmlAttributes>& attributes, bool isEmpty)
{
    TWPCustomXMLInterface::StartTag(name, attributes, isEmpty);
    // For a non-empty element the stack record was just pushed and still carries its parent's node.
    auto* parent = static_cast<TWPXMLOneLevel*>(UserValue());
    if (!parent)
        parent = Root();
    TWPXMLOneLevel* node = parent->Add(name, isEmpty);
    node->TakeAttributes(std::move(attributes));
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
                WriteRaw("</" + frame.node->Name() + ">\r\n");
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
