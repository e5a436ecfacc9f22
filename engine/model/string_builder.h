// TWPStringBuilder: a growable 8-bit text buffer with a code page, read back as words or
// key:value pairs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// Signed decimal integer: an optional "-" and digits, nothing else, within 32 bits.
bool TryParseInt32(std::string_view text, int32_t& value);

class TWPStringBuilder {
public:
    // What ReadPair found.
    enum TPairKind : int32_t { pkEnd = 0, pkColor = 1, pkText = 2, pkNumber = 3 };

    // A capacity below 1 becomes 255.
    explicit TWPStringBuilder(int32_t capacity = 255, uint32_t codePage = 1252);

    uint32_t CodePage() const { return codePage_; }
    int32_t Length() const { return int32_t(data_.size()); }
    int32_t Capacity() const { return capacity_; }
    bool Modified() const { return modified_; }
    std::string_view View() const { return data_; }

    // Makes room for count more bytes; sets the modified flag.
    void Grow(int32_t count);
    // Empties the buffer; a non-zero code page replaces the old one.
    void Clear(uint32_t codePage = 0);

    void GetString(std::string& text) const { text = data_; }
    std::string GetString() const { return data_; }
    // Without leading and trailing control characters and blanks, and without the double
    // quotes around it when it starts with one.
    void GetTrimmedUnquoted(std::string& text) const;
    // Count bytes from the 0-based start, cut at the end of the buffer.
    void CopyText(int32_t start, int32_t count, std::string& text) const;

    // Words from the read position.
    void GetFirstWord(std::string& text);
    void ReadWord(std::string& text);
    void ReadQuoted(std::string& text);
    void ReadRest(std::string& text);
    int32_t ReadPosition() const { return readPos_; }

    // key:value pairs; StartPairs is True when there is anything to read.
    bool StartPairs();
    TPairKind ReadPair();
    const std::string& PairKey() const { return key_; }
    void GetPairValue(std::string& text) const { text = value_; }
    const std::string& PairValue() const { return value_; }
    uint32_t PairColor() const { return colour_; }
    int32_t PairNumber() const { return number_; }

    void AppendChar(uint8_t byte);
    void Append(std::string_view text);
    // Converted to the builder's code page.
    void AppendWide(std::u16string_view text);
    void AppendNoDoubleQuotes(std::string_view text);
    void AppendNoQuotes(std::string_view text);
    // So that the text can stand inside a "[[...]]" value without ending or opening one:
    // a blank goes before a "[" that starts the text or follows a "[", before a "]" that
    // follows a "]", and after a final "]".
    void AppendBracketSafe(std::string_view text);
    void AppendInt(int64_t value);
    // key:value;
    void AppendKeyInt(std::string_view key, int64_t value);

private:
    size_t SkipControl(size_t pos) const;
    void ReadBracketed(size_t& pos);

    uint32_t codePage_;
    int32_t capacity_;
    std::string data_;
    int32_t readPos_ = 0;
    std::string key_;
    std::string value_;
    uint32_t colour_ = 0;
    int32_t number_ = 0;
    int32_t pairPos_ = 0;
    bool modified_ = false;
};

}  // namespace ov
