// The lenient XML scanner, its tag, attribute and entity handling, and the tag writer.
#include "engine/ui/xml_interface.h"

#include "engine/ui/xml_entities.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ov {
namespace {

std::atomic<int> runningNumber{0};

bool IsBlank(unsigned char c)
{
    return c <= 32;
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerName(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// A damaged tag such as "<a/ x=\"1\">" leaves slashes at the end of its name; an element
// written with such a name would read back as an empty element, losing what it holds, so
// they are no part of the name.
std::string_view NameWithoutSlashes(std::string_view name)
{
    while (name.size() > 1 && name.back() == '/')
        name.remove_suffix(1);
    return name;
}

// The value of a Name=Value line of an attribute list, or empty.
std::string AttributeValue(const XmlAttributes* attributes, std::string_view name)
{
    if (!attributes)
        return {};
    for (const std::string_view line : *attributes) {
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && SameText(line.substr(0, eq), name))
            return std::string(line.substr(eq + 1));
    }
    return {};
}

// The code of "&name;" with `name` given without "&" and ";": a number after "#" (only its
// first ten characters count; anything else than digits gives "?"'s code 63), or a table name.
// Codes of 256 or more cannot be held in 8 bits and also become "?".
unsigned char EntityByte(std::string_view name)
{
    if (!name.empty() && name.front() == '#') {
        const std::string_view digits = name.substr(1, 10);
        if (digits.empty())
            return '?';
        std::uint64_t code = 0; // ten decimal digits fit without overflow
        for (char c : digits) {
            if (c < '0' || c > '9')
                return '?';
            code = code * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return code >= 256 ? '?' : static_cast<unsigned char>(code);
    }
    const int code = XmlEntityCode(name);
    return code < 0 ? '?' : static_cast<unsigned char>(code);
}

// Appends text with its entities decoded; control bytes are dropped and a zero byte ends it.
template <typename String>
void AppendDecoded(String& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of ordinary bytes is appended in one step.
        std::size_t run = i;
        while (run < text.size() && static_cast<unsigned char>(text[run]) >= 32 && text[run] != '&')
            ++run;
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size())
            break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0)
            break;
        if (c < 32) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && static_cast<unsigned char>(text[j]) > 32 && text[j] != ';')
            ++j;
        if (j < text.size() && text[j] != ';') { // a blank or control byte before any semicolon
            out.push_back('&');
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(EntityByte(text.substr(i + 1, j - i - 1))));
        i = j + 1;
    }
}

} // namespace

std::string TWPXMLStyleSheet::DisplayText() const
{
    return "xml-stylesheet type=\"text/css\" href=\"" + URL + "\"";
}

TWPCustomXMLInterface::TWPCustomXMLInterface() = default;
TWPCustomXMLInterface::~TWPCustomXMLInterface() = default;

void TWPCustomXMLInterface::LoadFromString(std::string_view text)
{
    CloseAllSilently();
    // Read where it lies (not copied): the text is the caller's for the whole reading.
    input_ = text;
    try {
        Parse();
    } catch (...) {
        input_ = {};
        throw;
    }
    input_ = {};
    Loaded();
}

void TWPCustomXMLInterface::LoadFromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EFOpenError("Cannot open file \"" + path + "\"");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFromString(text);
}

std::string TWPCustomXMLInterface::SaveToString()
{
    output_.clear();
    WriteHeader();
    if (OnAfterHeader)
        OnAfterHeader();
    WriteBody();
    WriteEnd();
    std::string text;
    text.swap(output_);
    return text;
}

void TWPCustomXMLInterface::SaveToFile(const std::string& path)
{
    const std::string text = SaveToString();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw EFOpenError("Cannot create file \"" + path + "\"");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
        throw EWriteError("Cannot write file \"" + path + "\"");
}

void TWPCustomXMLInterface::Parse()
{
    enum class Mode { text, tag, comment };
    // Scanning stops at the first zero byte, as a zero-terminated text would.
    const std::size_t zero = input_.find('\0');
    const std::string_view s = input_.substr(0, zero);
    Mode mode = Mode::text;
    std::size_t start = 0;
    std::size_t length = 0;
    char last = 0;

    auto flush = [&](std::size_t next) {
        if (length > 0) {
            position_ = static_cast<std::int64_t>(start);
            const std::string_view segment = s.substr(start, length);
            switch (mode) {
            case Mode::text: {
                const std::string decoded = DecodeEntities(segment);
                Text(decoded);
                break;
            }
            case Mode::tag:
                HandleTag(segment);
                break;
            case Mode::comment:
                Comment(std::string(segment));
                break;
            }
        }
        mode = Mode::text;
        start = next;
        length = 0;
    };

    std::size_t i = 0;
    while (i < s.size()) {
        // Only a less-than sign matters in text, only a greater-than sign in a tag or comment:
        // the ordinary characters before it join the segment in one step.
        const void* stop = std::memchr(s.data() + i, mode == Mode::text ? '<' : '>', s.size() - i);
        const std::size_t next = stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - s.data()) : s.size();
        if (next > i) {
            length += next - i;
            last = s[next - 1];
            i = next;
            continue;
        }
        const char c = s[i];
        if (c == '<' && mode == Mode::text) {
            flush(i + 1);
            if (i + 1 < s.size() && s[i + 1] == '!') {
                if (SameText(s.substr(i + 2, 7), "DOCTYPE")) {
                    mode = Mode::tag; // the tag's name starts with the exclamation mark
                } else {
                    mode = Mode::comment;
                    ++i;
                    while (i + 1 < s.size() && s[i + 1] == '-')
                        ++i;
                    start = i + 1;
                }
            } else {
                mode = Mode::tag;
            }
        } else if (c == '>' && mode == Mode::comment && last == '-') {
            std::string_view segment = s.substr(start, length);
            while (!segment.empty() && (segment.back() == '-' || IsBlank(static_cast<unsigned char>(segment.back()))))
                segment.remove_suffix(1);
            while (!segment.empty() && IsBlank(static_cast<unsigned char>(segment.front())))
                segment.remove_prefix(1);
            start = static_cast<std::size_t>(segment.data() - s.data());
            length = segment.size();
            flush(i + 1);
        } else if (c == '>' && mode == Mode::tag) {
            flush(i + 1);
        } else {
            ++length;
        }
        last = s[i]; // after "<!--" the last hyphen skipped
        ++i;
    }
    flush(s.size());
    if (!stack_.empty()) {
        position_ = static_cast<std::int64_t>(s.size());
        Error(xeOpenAtEnd);
        while (!stack_.empty()) {
            const std::string name = stack_.back().name;
            PopOpen();
            EndTag(name);
        }
    }
}

void TWPCustomXMLInterface::HandleTag(std::string_view tag)
{
    if (!tag.empty() && tag.front() == '/') {
        HandleEndTag(Trim(tag.substr(1)));
        return;
    }
    bool isEmpty = false;
    if (!tag.empty() && tag.back() == '/') {
        isEmpty = true;
        tag.remove_suffix(1);
    }
    std::size_t cut = 0;
    while (cut < tag.size() && !IsBlank(static_cast<unsigned char>(tag[cut])))
        ++cut;
    const std::string name(NameWithoutSlashes(Trim(tag.substr(0, cut))));
    const std::string_view attributeText = cut < tag.size() ? tag.substr(cut + 1) : std::string_view();
    XmlAttributes attributes(ReadMemory());
    if (!attributeText.empty())
        attributes = ParseAttributes(attributeText, ReadMemory());
    XmlAttributes* const read = attributeText.empty() ? nullptr : &attributes;

    // A tag without a name ("< x>") would make a node that the tree takes for a text node and
    // whose children could never be written: it is skipped as damaged.
    if (name.empty())
        return;
    if (name == "?xml") {
        const std::string encoding = AttributeValue(read, "encoding");
        if (!encoding.empty())
            encoding_ = encoding;
        return;
    }
    if (name == "?xml-stylesheet") {
        const std::string href = AttributeValue(read, "href");
        if (!href.empty()) {
            TWPXMLStyleSheet sheet;
            sheet.URL = href;
            styleSheets_.push_back(sheet);
        }
        return;
    }
    if (!isEmpty)
        Push(name);
    StartTag(name, read, isEmpty);
}

void TWPCustomXMLInterface::HandleEndTag(std::string_view name)
{
    std::size_t cut = 0;
    while (cut < name.size() && !IsBlank(static_cast<unsigned char>(name[cut])))
        ++cut;
    name = NameWithoutSlashes(name.substr(0, cut));
    // Without an open element of that name there is nothing to search for: end tags that close
    // nothing cost no scan of the open elements, however many there are.
    if (!openNames_.contains(LowerName(name))) {
        Error(xeNotOpen);
        return;
    }
    std::size_t found = stack_.size();
    while (found > 0 && !SameText(stack_[found - 1].name, name))
        --found;
    if (found == 0) {
        Error(xeNotOpen);
        return;
    }
    while (stack_.size() >= found) {
        const std::string closed = stack_.back().name;
        if (!SameText(closed, name))
            Error(xeClosedOpenElements);
        PopOpen();
        EndTag(closed);
    }
}

void TWPCustomXMLInterface::CloseAllSilently()
{
    stack_.clear();
    openNames_.clear();
}

XmlAttributes TWPCustomXMLInterface::ParseAttributes(std::string_view text, std::pmr::memory_resource* memory)
{
    XmlAttributes result(memory);
    const std::size_t firstDouble = text.find('"');
    const std::size_t firstSingle = text.find('\'');
    const char quote = (firstSingle != std::string_view::npos && firstSingle < firstDouble) ? '\'' : '"';

    auto take = [&](std::string_view segment) {
        while (!segment.empty() && IsBlank(static_cast<unsigned char>(segment.front())))
            segment.remove_prefix(1);
        const std::size_t eq = segment.find('=');
        if (eq == std::string_view::npos)
            return; // e.g. the closing question mark of an instruction
        const std::string_view name = segment.substr(0, eq);
        std::string_view value = segment.substr(eq + 1);
        if (value == "\"\"" || value == "''") {
            value = {};
        } else {
            if (!value.empty() && value.front() == '"')
                value.remove_prefix(1);
            if (!value.empty() && value.back() == '"')
                value.remove_suffix(1);
        }
        // The line is made in one piece: a file of many attributes pays one allocation each.
        std::pmr::string line(memory);
        line.reserve(name.size() + 1 + value.size());
        line.append(name);
        line.push_back('=');
        if (value.find('&') != std::string_view::npos)
            AppendDecoded(line, value);
        else
            line.append(value);
        if (line.size() > name.size() + 1)
            result.push_back(std::move(line));
    };
    result.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '=')));

    bool inQuote = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inQuote) {
            // Inside a value only its closing quote matters.
            const void* close = std::memchr(text.data() + i, quote, text.size() - i);
            if (!close)
                break;
            i = static_cast<std::size_t>(static_cast<const char*>(close) - text.data());
        }
        const char c = text[i];
        if (c == quote) {
            inQuote = !inQuote;
            if (!inQuote) {
                take(text.substr(start, i + 1 - start));
                start = i + 1;
            }
        } else if (!inQuote && IsBlank(static_cast<unsigned char>(c))) {
            take(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        take(text.substr(start));
    return result;
}

std::string TWPCustomXMLInterface::DecodeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendDecoded(out, text);
    return out;
}

void TWPCustomXMLInterface::AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control bytes come only from numbered entities (the reader drops raw ones), so
            // they go back as numbers to read back the same.
            if (static_cast<unsigned char>(c) < 32) {
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
                break;
            }
            out.push_back(c);
        }
    }
}

void TWPCustomXMLInterface::WriteText(std::string_view text)
{
    AppendEscaped(output_, text);
}

void TWPCustomXMLInterface::WriteRaw(std::string_view bytes)
{
    output_ += bytes;
}

void TWPCustomXMLInterface::AppendTag(std::string_view name, const XmlAttributes* attributes, bool emptyForm)
{
    output_ += '<';
    output_ += name;
    if (attributes) {
        for (const std::string_view line : *attributes) {
            const std::size_t eq = line.find('=');
            // A damaged tag can leave blanks or quotes in a name ("a\" b=c"): no way of writing
            // it reads back as the same attribute, so it is not written.
            const std::string_view attributeName = line.substr(0, eq);
            if (attributeName.find_first_of(" \"'<>\t\r\n") != std::string_view::npos || attributeName.empty())
                continue;
            // The value is written as stored, quotes and all: reading "&quot;x&quot;" gives a
            // value in double quotes, which must read back the same.
            const std::string_view value = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
            output_ += ' ';
            output_ += attributeName;
            output_ += "=\"";
            AppendEscaped(output_, value);
            output_ += '"';
        }
    }
    output_ += emptyForm ? "/>" : ">";
}

int TWPCustomXMLInterface::WriteStartTag(std::string_view name, const XmlAttributes* attributes)
{
    AppendTag(name, attributes, false);
    Push(name);
    return stack_.back().number;
}

void TWPCustomXMLInterface::WriteEndTags(const std::string& name)
{
    if (name == "$ALL$") {
        while (!stack_.empty()) {
            output_ += "</" + stack_.back().name + ">";
            PopOpen();
        }
        return;
    }
    std::size_t found = stack_.size();
    while (found > 0 && stack_[found - 1].name != name)
        --found;
    if (found == 0)
        throw EXmlTagNotWritten("Tag \"" + name + "\" has not be written!");
    while (stack_.size() >= found) {
        output_ += "</" + stack_.back().name + ">";
        PopOpen();
    }
}

void TWPCustomXMLInterface::Push(std::string_view name)
{
    TWPXMLInterfaceStack record;
    record.name = std::string(name);
    record.number = ++runningNumber;
    record.userValue = stack_.empty() ? nullptr : stack_.back().userValue;
    stack_.push_back(std::move(record));
    ++openNames_[LowerName(name)];
}

void TWPCustomXMLInterface::Pop()
{
    if (!stack_.empty())
        PopOpen();
}

void TWPCustomXMLInterface::PopOpen()
{
    const auto open = openNames_.find(LowerName(stack_.back().name));
    if (open != openNames_.end() && --open->second == 0)
        openNames_.erase(open);
    stack_.pop_back();
}

void* TWPCustomXMLInterface::UserValue() const
{
    return stack_.empty() ? nullptr : stack_.back().userValue;
}

void TWPCustomXMLInterface::SetUserValue(void* value)
{
    if (!stack_.empty())
        stack_.back().userValue = value;
}

void TWPCustomXMLInterface::Clear()
{
    styleSheets_.clear();
    encoding_ = "windows-1250";
}

void TWPCustomXMLInterface::StartTag(const std::string& name, XmlAttributes* attributes, bool isEmpty)
{
    if (OnStartTag)
        OnStartTag(name, attributes, isEmpty);
}

void TWPCustomXMLInterface::EndTag(const std::string& name)
{
    if (OnEndTag)
        OnEndTag(name);
}

void TWPCustomXMLInterface::Comment(const std::string& text)
{
    if (OnComment)
        OnComment(text);
}

void TWPCustomXMLInterface::Text(const std::string& text)
{
    if (OnText)
        OnText(text);
}

void TWPCustomXMLInterface::Error(int code)
{
    if (OnError)
        OnError(code, position_);
}

void TWPCustomXMLInterface::Loaded()
{
    if (OnLoaded)
        OnLoaded();
}

void TWPCustomXMLInterface::WriteHeader()
{
    // The encoding name and the style sheets' addresses were read as attribute values, with
    // entities decoded: they are written escaped, so that a quote in them reads back the same.
    if (encoding_.empty()) {
        output_ += "<?xml version=\"1.0\"?>";
    } else {
        output_ += "<?xml version=\"1.0\" encoding=\"";
        AppendEscaped(output_, encoding_);
        output_ += "\"?>";
    }
    output_ += "\r\n";
    for (const TWPXMLStyleSheet& sheet : styleSheets_) {
        if (sheet.Mode == TWPXMLStyleSheetMode::dudazIgnore)
            continue;
        if (sheet.URL.empty()) {
            Error(xeStyleSheetWithoutUrl);
            continue;
        }
        output_ += "<?xml-stylesheet type=\"text/css\" href=\"";
        AppendEscaped(output_, sheet.URL);
        output_ += "\"?>\r\n";
    }
}

void TWPCustomXMLInterface::WriteBody() {}

void TWPCustomXMLInterface::WriteEnd()
{
    WriteEndTags("$ALL$");
    if (OnAfterWriting)
        OnAfterWriting();
}

} // namespace ov
