// TIniFile: a store of sections and keys in a UTF-8 INI file, written back atomically.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// Reads the file when it exists (no file is an empty store). Lines are "[Section]",
// "key=value" (name and value trimmed of surrounding blanks) and ";" comments, which are
// kept. Names compare case-insensitively (SameTextUtf8); order is kept. Every write goes
// to disk at once through a temporary file: a failed write throws EWriteError and leaves
// both the old file and the store as they were.
class TIniFile {
public:
    explicit TIniFile(const std::string& pathUtf8);

    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Decimal, or hexadecimal after "0x" or "$"; a malformed or out-of-range value gives the default.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    // An integer other than 0 is true; anything else not an integer gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // Writes "1" or "0".
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // A block of bytes as upper-case hex pairs followed by the checksum byte (the sum of the
    // bytes modulo 256) as one more pair. A damaged block (odd length, bad digit, wrong
    // checksum) reads as absent.
    std::optional<std::vector<uint8_t>> ReadBlock(const std::string& section, const std::string& key) const;
    void WriteBlock(const std::string& section, const std::string& key, std::span<const uint8_t> bytes);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // The section's keys in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    std::vector<std::string> ReadSections() const;
    // The section's lines as "key=value".
    std::vector<std::string> ReadSectionValues(const std::string& section) const;
    // Adds the section without keys when it is missing (a "[Section]" line of its own).
    void AddSection(const std::string& section);
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    const std::string& FileName() const;

private:
    // One line of the file as the store keeps it: a comment or blank line keeps its text.
    struct Line {
        std::string key;  // empty for a comment or blank line
        std::string value;  // the value, or the whole text of a comment or blank line
        bool isEntry = false;
    };
    struct Section {
        std::string name;
        bool hasHeader = true;  // false for the lines before the first "[Section]"
        std::vector<Line> lines;
    };

    void Parse(std::string_view text);
    static std::string Serialize(const std::vector<Section>& sections);
    // Writes the changed copy to disk, then takes it; on failure nothing changes.
    void Store(std::vector<Section> changed);
    // The first section or key of that name; later duplicates are kept in the file but unused.
    const Section* FindSection(const std::string& name) const;
    static Section* FindSection(std::vector<Section>& sections, const std::string& name);
    static Line* FindKey(Section& section, const std::string& key);
    const Line* FindKey(const std::string& section, const std::string& key) const;

    std::string fileName_;
    std::vector<Section> sections_;  // sections_[0] may be the unnamed lines before the first header
};

}  // namespace ov
