// TIniFile: a store of sections and keys in a UTF-8 INI file, written back atomically.
#include "platform/core/ini_file.h"

#include "platform/core/atomic_file.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

#include <cerrno>
#include <iterator>
#include <sys/stat.h>

namespace ov {

namespace {

bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text and must not outlive it. A "\r" is dropped at the
// end only.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpaceOrTab(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsSpaceOrTab(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Parses a decimal integer, or a hexadecimal one after "0x" or "$" (up to 8 digits, taken
// as the 32-bit pattern, so "$FFFFFFFF" is -1); an optional "-" or "+" comes first.
std::optional<int32_t> ParseInteger(std::string_view s)
{
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // "0x" with nothing after it is not taken as hexadecimal; it fails below as a decimal at the
    // "x". A lone "$" leaves an empty text, refused by the next check.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    } else if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty() || (base == 16 && s.size() > 8)) return std::nullopt;
    int64_t value = 0;
    for (const char c : s) {
        const int digit = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        // The bound is one above INT32_MAX so that "-2147483648" can still be negated into range.
        // Checking at each digit also keeps a long run of digits from overflowing value.
        if (base == 10 && value > int64_t {INT32_MAX} + 1) return std::nullopt;
    }
    // The sign is applied after the bit pattern is taken: "-$FFFFFFFF" is 1, while "-$80000000"
    // would be 2147483648 and is refused below.
    if (base == 16) value = static_cast<int32_t>(static_cast<uint32_t>(value));
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// A value is one line of the file: line breaks in it become blanks so that a value can
// never add keys or sections of its own.
std::string OneLine(const std::string& value)
{
    std::string line = value;
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

// Refuses names that Parse would read back differently: blanks at the ends would be trimmed, "="
// would cut a key short, a leading ";" would make it a comment, and "]" would end a section name
// early. An empty section name is allowed, an empty key is not.
void CheckName(const std::string& name, bool isKey)
{
    const std::string_view trimmed = Trim(name);
    bool bad = trimmed.size() != name.size() || name.find_first_of("\r\n") != std::string::npos;
    if (isKey)
        bad = bad || name.empty() || name.find('=') != std::string::npos || name[0] == ';' || name[0] == '[';
    else
        bad = bad || name.find(']') != std::string::npos;
    if (bad) throw EWriteError(std::string(isKey ? "Invalid key name \"" : "Invalid section name \"") + name + "\"");
}

}  // namespace

TIniFile::TIniFile(const std::string& pathUtf8) : fileName_(pathUtf8)
{
    struct stat info { };
    // Only a missing file counts as an empty store. After any other stat failure the load is still
    // tried, because an existing file taken for empty would be overwritten by the next write.
    if (::stat(pathUtf8.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return;  // no file is an empty store
    TMemoryStream stream;
    stream.LoadFromFile(pathUtf8);
    // Parse copies all it keeps into strings, so nothing refers to the stream once the constructor
    // ends.
    const auto bytes = stream.Bytes();
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TIniFile::Parse(std::string_view text)
{
    // The UTF-8 byte order mark is skipped and not remembered, so the next write leaves it out.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Points into sections_, whose push_back may move the elements; it is therefore set again
    // after each one.
    Section* current = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without a line break gives npos and uses up the rest of the text, which ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view line = Trim(raw);
        // Tested before "=", so "[a=b]" is a header. The name ends at the first "]" and the rest
        // of the line is not kept; a "[" without any "]" falls through to the tests below.
        if (line.size() >= 2 && line[0] == '[' && line.find(']') != std::string_view::npos) {
            sections_.push_back(Section {std::string(Trim(line.substr(1, line.find(']') - 1))), true, {}});
            current = &sections_.back();
            continue;
        }
        // Lines before the first header need a section to hold them. It is made only when such a
        // line turns up, so it can only be sections_[0].
        if (current == nullptr) {
            sections_.push_back(Section {"", false, {}});
            current = &sections_.back();
        }
        const size_t eq = line.find('=');
        // Lines that are no entry, including one that starts with "=", are kept from raw rather
        // than line, so their indentation survives a rewrite.
        if (line.empty() || line[0] == ';' || eq == std::string_view::npos || eq == 0) {
            current->lines.push_back(Line {"", std::string(raw), false});
        } else {
            // The first "=" divides the line: "a=b=c" is key "a" with value "b=c".
            current->lines.push_back(
                Line {std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))), true});
        }
    }
}

// The reverse of Parse, with entries in normal form: "a = 1" is written back as "a=1", and each
// line ends in "\n" even if the file had "\r\n".
std::string TIniFile::Serialize(const std::vector<Section>& sections)
{
    std::string text;
    for (const Section& section : sections) {
        if (section.hasHeader) text += "[" + section.name + "]\n";
        for (const Line& line : section.lines)
            text += line.isEntry ? line.key + "=" + line.value + "\n" : line.value + "\n";
    }
    return text;
}

// Every change ends here. The text is made from the changed copy, and sections_ takes that copy
// only after the file is written, so memory and disk stay in step. Pointers from FindSection or
// FindKey into the old sections_ must not be used afterwards.
void TIniFile::Store(std::vector<Section> changed)
{
    const std::string text = Serialize(changed);
    try {
        WriteFileAtomically(fileName_, text);
    } catch (const EWriteError&) {
        // Passed on as it is; the handler below turns other library errors into EWriteError, the
        // one type callers of a write have to expect.
        throw;
    } catch (const Exception& e) {
        throw EWriteError(e.Message());
    }
    sections_ = std::move(changed);
}

const TIniFile::Section* TIniFile::FindSection(const std::string& name) const
{
    // The hasHeader test keeps an empty name from matching the lines before the first header.
    for (const Section& section : sections_)
        if (section.hasHeader && SameTextUtf8(section.name, name)) return &section;
    return nullptr;
}

// Searches a copy that is being changed, so that the caller can edit the result before Store.
TIniFile::Section* TIniFile::FindSection(std::vector<Section>& sections, const std::string& name)
{
    for (Section& section : sections)
        if (section.hasHeader && SameTextUtf8(section.name, name)) return &section;
    return nullptr;
}

TIniFile::Line* TIniFile::FindKey(Section& section, const std::string& key)
{
    for (Line& line : section.lines)
        if (line.isEntry && SameTextUtf8(line.key, key)) return &line;
    return nullptr;
}

const TIniFile::Line* TIniFile::FindKey(const std::string& section, const std::string& key) const
{
    const Section* found = FindSection(section);
    if (found == nullptr) return nullptr;
    for (const Line& line : found->lines)
        if (line.isEntry && SameTextUtf8(line.key, key)) return &line;
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    const Line* line = FindKey(section, key);
    // A key that is present with nothing after "=" gives an empty string, not the default.
    return line == nullptr ? defaultValue : line->value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    CheckName(section, false);
    CheckName(key, true);
    // Edits are made on a copy, so a write that fails leaves sections_ untouched.
    std::vector<Section> changed = sections_;
    Section* target = FindSection(changed, section);
    if (target == nullptr) {
        changed.push_back(Section {section, true, {}});
        // Taken after push_back, which may move the sections.
        target = &changed.back();
    }
    // Trimmed as Parse would trim it, so the store holds the same value now as after reading the
    // file again.
    const std::string text = std::string(Trim(OneLine(value)));
    if (Line* line = FindKey(*target, key)) {
        // Only the value changes; the key keeps the spelling and place it has in the file.
        line->value = text;
    } else {
        // After the section's last entry, so that comments and blank lines that close it stay last.
        auto at = target->lines.end();
        while (at != target->lines.begin() && !std::prev(at)->isEntry) --at;
        // Reaching begin() means the section has no entry at all; the new one then goes after its
        // comments, not before them. With the lines "a=1" and a blank one, the loop stops between
        // the two instead.
        if (at == target->lines.begin()) at = target->lines.end();
        target->lines.insert(at, Line {key, text, true});
    }
    Store(std::move(changed));
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const
{
    const Line* line = FindKey(section, key);
    if (line == nullptr) return defaultValue;
    return ParseInteger(line->value).value_or(defaultValue);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    // The default travels as 1 or 0, so it also comes back when the value is there but is no
    // integer.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

std::optional<std::vector<uint8_t>> TIniFile::ReadBlock(const std::string& section, const std::string& key) const
{
    const Line* line = FindKey(section, key);
    if (line == nullptr) return std::nullopt;
    const std::string& text = line->value;
    // The shortest valid block is the checksum pair alone: "00" is an empty block, which differs
    // from an absent one.
    if (text.size() < 2 || text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]), low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    // The checksum is taken off before summing, as it does not cover itself; the length check
    // above ensures there is a last byte.
    const uint8_t checksum = bytes.back();
    bytes.pop_back();
    uint8_t sum = 0;
    for (const uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    if (sum != checksum) return std::nullopt;
    return bytes;
}

void TIniFile::WriteBlock(const std::string& section, const std::string& key, std::span<const uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2 + 2);
    uint8_t sum = 0;
    const auto append = [&](uint8_t b) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    };
    for (const uint8_t b : bytes) {
        append(b);
        // The cast wraps the sum at 256: the bytes FF 02 add up to 257, which leaves 01, and the
        // text is "FF0201". ReadBlock must sum the same way.
        sum = static_cast<uint8_t>(sum + b);
    }
    append(sum);
    WriteString(section, key, text);
}

bool TIniFile::SectionExists(const std::string& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    // A missing section gives an empty list. A key that occurs twice is listed twice, though
    // reading it finds only the first.
    std::vector<std::string> keys;
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->lines)
            if (line.isEntry) keys.push_back(line.key);
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> names;
    // FindSection returns the first section of a name, so comparing addresses leaves out later
    // duplicates and lists each name once.
    for (const Section& section : sections_)
        if (section.hasHeader && FindSection(section.name) == &section) names.push_back(section.name);
    return names;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const
{
    std::vector<std::string> values;
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->lines)
            if (line.isEntry) values.push_back(line.key + "=" + line.value);
    }
    return values;
}

void TIniFile::AddSection(const std::string& section)
{
    CheckName(section, false);
    // An existing section is left alone and the file is not written.
    if (FindSection(section) != nullptr) return;
    std::vector<Section> changed = sections_;
    changed.push_back(Section {section, true, {}});
    Store(std::move(changed));
}

void TIniFile::EraseSection(const std::string& section)
{
    // Drops all sections of that name, not just the first; otherwise a later duplicate would come
    // into use in its place. The lines before the first header always stay.
    std::vector<Section> changed;
    for (const Section& s : sections_)
        if (!s.hasHeader || !SameTextUtf8(s.name, section)) changed.push_back(s);
    // With nothing dropped the sizes are equal and the file is not written.
    if (changed.size() != sections_.size()) Store(std::move(changed));
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    std::vector<Section> changed = sections_;
    Section* target = FindSection(changed, section);
    if (target == nullptr) return;
    for (auto it = target->lines.begin(); it != target->lines.end(); ++it) {
        if (it->isEntry && SameTextUtf8(it->key, key)) {
            // Erasing invalidates the iterator, so the method stores and returns without going on
            // with the loop. When the section or key is missing, no write takes place.
            target->lines.erase(it);
            Store(std::move(changed));
            return;
        }
    }
}

const std::string& TIniFile::FileName() const
{
    return fileName_;
}

}  // namespace ov
