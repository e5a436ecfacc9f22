// TWPCustomHTMLTag: one markup tag read from a reader's input, with its name, kind and
// attributes; and the character input it reads from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The characters a tag is read from. The reader base implements it over its input with its
// history of last bytes, so that a scan that turns out not to be a tag can be undone.
class IWPTagInput {
public:
    virtual ~IWPTagInput() = default;
    // The next byte; False at the end of the input (nothing consumed then).
    virtual bool ReadChar(char& c) = 0;
    // Steps back over the last count bytes read. A tag never steps back over more than
    // kMaxTagPutBack bytes.
    virtual void PutBack(int32_t count) = 0;
    // Appends the bytes up to and including the next byte equal to end, or all the rest when
    // there is none; False then. The same as reading them one by one.
    virtual bool ReadThrough(char end, std::string& out);
};

// A tag input over bytes in memory. Stepping back stops at the start.
class TWPStringTagInput final : public IWPTagInput {
public:
    explicit TWPStringTagInput(std::string_view text) : text_(text) { }
    bool ReadChar(char& c) override;
    void PutBack(int32_t count) override;
    bool ReadThrough(char end, std::string& out) override;
    size_t Position() const { return position_; }

private:
    std::string_view text_;
    size_t position_ = 0;
};

enum : uint8_t {
    wptagNone = 0,  // not a tag: the reader treats the "<" as text
    wptagEmpty = 1,  // an empty element, closed by "/>"
    wptagStart = 2,
    wptagEnd = 3,  // "</name>"
    wptagProcessing = 5,  // "<?name ...?>"
    wptagComment = 6,  // "<!-- ... -->" or "<![...>"
};

class TWPCustomHTMLTag {
public:
    static constexpr int32_t kMaxNameLength = 50;
    // The name, the "/" or "?" before it and a "!" before that.
    static constexpr int32_t kMaxTagPutBack = kMaxNameLength + 3;
    // Lines kept of a bracket section (one per character); the rest is read past.
    static constexpr size_t kMaxBracketLines = 4096;
    static constexpr size_t kCommentLineLength = 999;

    // Reads one tag from the input, which stands right after the "<", up to and including
    // the closing ">" or to the end of the input. Never raises; what is not a tag has kind
    // wptagNone and is put back so the reader takes the "<" as text.
    explicit TWPCustomHTMLTag(IWPTagInput& input);
    // An empty tag that does not come from the input.
    TWPCustomHTMLTag(std::string_view name, uint8_t kind);
    static TWPCustomHTMLTag CreateTag(std::string_view name, uint8_t kind) { return TWPCustomHTMLTag(name, kind); }
    // A start or end tag of a name alone ("b>", "/p>") at the start of text, which stands right
    // after the "<": the tag the constructor would read, and in taken the bytes it covers up to
    // and including the ">". Nothing for any other text, which the constructor then reads.
    static std::optional<TWPCustomHTMLTag> ReadNameOnly(std::string_view text, size_t& taken);

    const std::string& Name() const { return name_; }
    const std::string& LowerName() const { return lowerName_; }
    uint8_t TagKind() const { return tagKind_; }
    bool NameIs(std::string_view lowerName) const { return lowerName_ == lowerName; }

    // The value lines: attribute values in order, or the text of a comment, or one line per
    // character of a bracket section.
    const std::vector<std::string>& Values() const { return values_; }
    // The attribute names in lower case, parallel to the values.
    const std::vector<std::string>& AttrNames() const { return attrNames_; }

    int32_t AttrCount() const { return int32_t(attrNames_.size()); }
    bool HasAttr(std::string_view name) const;
    // False when the index is out of range.
    bool AttrName(int32_t index, std::string& name) const;
    // The value with one enclosing quote removed at each end; the default when missing.
    std::string GetAttr(std::string_view name, std::string_view defaultValue = {}) const;
    // GetAttr without a copy: valid while the tag lives unchanged.
    std::string_view GetAttrView(std::string_view name, std::string_view defaultValue = {}) const;
    // The value, up to two enclosing quotes removed at each end, as an integer; the default
    // when missing or not a number.
    int32_t GetIntAttr(std::string_view name, int32_t defaultValue) const;
    int32_t GetIntAttrByIndex(int32_t index, int32_t defaultValue) const;
    // GetAttr with entities ("&euro;", "&#8217;") and percent escapes decoded. Bytes of the
    // value are text of the code page; "&#0;" decodes to nothing; an unknown entity stays.
    std::u16string GetDecodedAttr(std::string_view name, std::u16string_view defaultValue = {},
                                  uint32_t codePage = 1252) const;
    // Appends an attribute; the name is kept in lower case.
    void AddAttr(std::string_view name, std::string_view value);

private:
    TWPCustomHTMLTag() = default;
    int32_t IndexOfAttr(std::string_view name) const;
    void ScanAfterBang(IWPTagInput& input);
    void ScanNameAndAttributes(IWPTagInput& input, char first, int32_t prefixRead);
    void ScanAttributes(IWPTagInput& input);
    void ScanBracketSection(IWPTagInput& input);
    void ScanComment(IWPTagInput& input);

    std::string name_;
    std::string lowerName_;
    uint8_t tagKind_ = wptagNone;
    std::vector<std::string> values_;
    std::vector<std::string> attrNames_;
};

// Decodes entities and percent escapes of an attribute value (bytes in the code page).
std::u16string DecodeHTMLAttrValue(std::string_view value, uint32_t codePage = 1252);

}  // namespace ov
