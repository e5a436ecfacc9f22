// TRegistryStore: the per-user store of keys, sub-keys and string values that the programs use
// where they would keep things in a system registry.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"

namespace ov {

// Keys are paths of names separated by "\" ("Software\Classes\.rtf"); a leading, trailing or
// doubled "\" is ignored, and names compare without case. Every key is one section of an INI
// file named by its whole path, its values are the section's entries and the default value
// (the empty name) is stored under "@". Sub-keys are listed in the order they were created.
// Every change is on disk when it returns, written atomically (EWriteError when it fails,
// nothing changed). What the file cannot hold is refused with EWriteError: a key name with
// "]", a value name with "=" or starting with ";" or "[", names with surrounding blanks.
// Values are single lines without surrounding blanks: line breaks become blanks.
class TRegistryStore {
public:
    // Reads the file when it exists; its folder is created with the first write.
    explicit TRegistryStore(const std::string& pathUtf8);

    // "registry.ini" in the per-user folder of both programs.
    static std::string DefaultFileName();

    bool KeyExists(const std::string& key) const;
    // Creates the key and every missing key above it.
    void CreateKey(const std::string& key);
    // Deletes the key with its values and everything below it; false when it did not exist.
    bool DeleteKey(const std::string& key);
    // The names of the key's direct sub-keys in the order they were created.
    std::vector<std::string> GetKeyNames(const std::string& key) const;
    // The names of the key's values in the order they were first written ("" for the default).
    std::vector<std::string> GetValueNames(const std::string& key) const;

    bool ValueExists(const std::string& key, const std::string& name) const;
    // Nothing when the key or the value is missing.
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
    // Creates the key when it is missing.
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    // False when the value did not exist.
    bool DeleteValue(const std::string& key, const std::string& name);

    const std::string& FileName() const { return ini_.FileName(); }

private:
    void EnsureFolder();
    TIniFile ini_;
};

}  // namespace ov
