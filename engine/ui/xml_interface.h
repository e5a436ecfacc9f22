// The lenient event-based XML reader and writer: scans 8-bit text into start tags, end tags,
// comments and text, and writes tags and escaped text back.
#pragma once

#include "platform/core/exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ov {

// Writing end tags down to a name that is not open.
class EXmlTagNotWritten : public Exception {
public:
    using Exception::Exception;
};

// Attributes as "Name=Value" lines, in the order read. A tree keeps them in its own memory.
using XmlAttributes = std::pmr::vector<std::pmr::string>;

// One open element: its name, a running number from one process-wide counter and a user value
// that a new record inherits from the enclosing one. Kept innermost-last in a vector, so that
// any depth costs no recursion.
struct TWPXMLInterfaceStack {
    std::string name;
    int number = 0;
    void* userValue = nullptr;
};

enum class TWPXMLStyleSheetMode { dudazSaveAsLink, dudazEmbedInHTML, dudazIgnore };

// A style sheet linked from the text by an xml-stylesheet instruction.
struct TWPXMLStyleSheet {
    std::string URL;
    std::string Sheet;
    TWPXMLStyleSheetMode Mode = TWPXMLStyleSheetMode::dudazSaveAsLink;
    std::string Media;

    std::string DisplayText() const;
};

using TWPXMLStyleSheetCollection = std::vector<TWPXMLStyleSheet>;

// Read errors: reading goes on after each one.
enum XmlError : int {
    xeClosedOpenElements = 0, // an end tag closed elements that were still open
    xeNotOpen = 1,            // an end tag names no open element
    xeOpenAtEnd = 2,          // elements were still open at the end of the text
    xeStyleSheetWithoutUrl = 3 // (writing) a style sheet has no URL
};

class TWPCustomXMLInterface {
public:
    TWPCustomXMLInterface();
    virtual ~TWPCustomXMLInterface();
    TWPCustomXMLInterface(const TWPCustomXMLInterface&) = delete;
    TWPCustomXMLInterface& operator=(const TWPCustomXMLInterface&) = delete;

    // Events, each fired by its operation when assigned.
    std::function<void(const std::string& name, const XmlAttributes* attributes, bool isEmpty)> OnStartTag;
    std::function<void(const std::string& name)> OnEndTag;
    std::function<void(const std::string& text)> OnComment;
    std::function<void(const std::string& text)> OnText;
    std::function<void(int code, std::int64_t position)> OnError;
    std::function<void()> OnLoaded;
    std::function<void()> OnAfterHeader;
    std::function<void()> OnAfterWriting;

    // Reading: all open elements are closed without events, the text is parsed, then loaded fires.
    void LoadFromString(std::string_view text);
    void LoadFromFile(const std::string& path);
    // Writing: header, the body (WriteBody), all open elements closed, then the text is handed out.
    std::string SaveToString();
    void SaveToFile(const std::string& path);

    // Writing primitives, for WriteBody and for callers writing by events.
    void WriteText(std::string_view text);
    void WriteRaw(std::string_view bytes);
    // Writes "<name attributes>" and pushes it; returns the new element's running number.
    int WriteStartTag(std::string_view name, const XmlAttributes* attributes);
    // Closes open elements from the innermost outwards down to and including `name` ("$ALL$"
    // closes all); throws EXmlTagNotWritten when `name` is not open.
    void WriteEndTags(const std::string& name);

    void Push(std::string_view name);
    void Pop();
    void* UserValue() const;
    void SetUserValue(void* value);
    const std::vector<TWPXMLInterfaceStack>& OpenElements() const { return stack_; }

    virtual void Clear();

    const std::string& Encoding() const { return encoding_; }
    void SetEncoding(std::string encoding) { encoding_ = std::move(encoding); }
    TWPXMLStyleSheetCollection& StyleSheets() { return styleSheets_; }
    // The start of the segment being handled while reading (the text length after the end).
    std::int64_t Position() const { return position_; }

    // Decodes entities and drops bytes below 32 (a zero byte ends the text).
    static std::string DecodeEntities(std::string_view text);
    // Parses the text after a tag's name into Name=Value lines, made in `memory`.
    static XmlAttributes ParseAttributes(std::string_view text,
                                         std::pmr::memory_resource* memory = std::pmr::get_default_resource());
    // Escapes <, >, & and " as entities and bytes below 32 as numbers; all other bytes stay.
    static void AppendEscaped(std::string& out, std::string_view text);

protected:
    virtual void Parse();
    // `attributes` is null when the tag has no attribute text; an override may take them over.
    virtual void StartTag(const std::string& name, XmlAttributes* attributes, bool isEmpty);
    virtual void EndTag(const std::string& name);
    virtual void Comment(const std::string& text);
    virtual void Text(const std::string& text);
    virtual void Error(int code);
    virtual void Loaded();
    virtual void WriteHeader();
    virtual void WriteBody();
    virtual void WriteEnd();

    std::string& Output() { return output_; }
    // The text being read, during Parse only.
    std::string_view Input() const { return input_; }
    // Where the attribute lines of the tags read are made.
    virtual std::pmr::memory_resource* ReadMemory() { return std::pmr::get_default_resource(); }
    // Appends "<name attributes>" (or "<name attributes/>") without opening anything.
    void AppendTag(std::string_view name, const XmlAttributes* attributes, bool emptyForm);

private:
    void HandleTag(std::string_view tag);
    void HandleEndTag(std::string_view name);
    void CloseAllSilently();
    // Pops the innermost open element and counts its name off.
    void PopOpen();

    std::string_view input_;  // the text being read, during Parse only
    std::string output_;
    std::string encoding_ = "windows-1250";
    TWPXMLStyleSheetCollection styleSheets_;
    std::vector<TWPXMLInterfaceStack> stack_;
    // How many open elements have each name (lower case): an end tag naming none is known at once.
    std::unordered_map<std::string, int> openNames_;
    std::int64_t position_ = 0;
};

} // namespace ov
