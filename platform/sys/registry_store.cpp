// TRegistryStore on TIniFile: a section per key, named by the key's whole path.
#include "platform/sys/registry_store.h"

#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/sys/special_folders.h"

#include <filesystem>
#include <system_error>

namespace ov {

namespace {

// Maps a tree of keys onto the flat sections of an INI file. Public methods first bring the key
// into one normal form with NormalKey and the value name through EntryName, so that different
// spellings reach the same section and entry. The tree exists only in the section names: listing
// and deleting scan all sections and let IsBelow pick the descendants. Writing goes through
// CreateKey, which makes the folder and the parent sections before the entry is stored.
constexpr char kSeparator = '\\';
// How the default value is named in the file: an entry needs a name.
const std::string kDefaultValueName = "@";

// The key's names joined by single separators, without one at either end.
std::string NormalKey(const std::string& key)
{
    std::string out;
    for (const char c : key) {
        // Skips a separator at the start or after another one; with the last one popped below,
        // "\A\\B\" becomes "A\B".
        if (c == kSeparator && (out.empty() || out.back() == kSeparator)) continue;
        out += c;
    }
    if (!out.empty() && out.back() == kSeparator) out.pop_back();
    return out;
}

std::string EntryName(const std::string& name)
{
    return name.empty() ? kDefaultValueName : name;
}

// Whether section is key itself or lies below it; the part below it (without the separator)
// goes to rest.
bool IsBelow(const std::string& section, const std::string& key, std::string& rest)
{
    // The empty key is the root, so every section lies below it.
    if (key.empty()) {
        rest = section;
        return true;
    }
    // With key "A\B", section "A\B\C" passes and leaves "C", while "A\BCD" fails because no
    // separator follows the key. The key's own section gives false.
    if (section.size() <= key.size() + 1 || section[key.size()] != kSeparator) return false;
    if (!SameTextUtf8(section.substr(0, key.size()), key)) return false;
    rest = section.substr(key.size() + 1);
    return true;
}

}  // namespace

TRegistryStore::TRegistryStore(const std::string& pathUtf8) : ini_(pathUtf8) { }

std::string TRegistryStore::DefaultFileName()
{
    return AppDataFolder() + "/Talvo Software/Orvella/registry.ini";
}

bool TRegistryStore::KeyExists(const std::string& key) const
{
    const std::string name = NormalKey(key);
    return !name.empty() && ini_.SectionExists(name);
}

void TRegistryStore::CreateKey(const std::string& key)
{
    const std::string name = NormalKey(key);
    if (name.empty()) throw EWriteError("A key needs a name");
    EnsureFolder();
    // Every key above it first, so that a parent is always listed before its sub-keys.
    for (size_t at = name.find(kSeparator); at != std::string::npos; at = name.find(kSeparator, at + 1))
        ini_.AddSection(name.substr(0, at));
    ini_.AddSection(name);
}

bool TRegistryStore::DeleteKey(const std::string& key)
{
    const std::string name = NormalKey(key);
    // The root never exists as a key, so an empty name cannot delete the whole store.
    if (!KeyExists(name)) return false;
    std::string rest;
    for (const std::string& section : ini_.ReadSections())
        if (IsBelow(section, name, rest)) ini_.EraseSection(section);
    // The loop matched only sections below the key, so its own section goes here.
    ini_.EraseSection(name);
    return true;
}

std::vector<std::string> TRegistryStore::GetKeyNames(const std::string& key) const
{
    const std::string name = NormalKey(key);
    std::vector<std::string> names;
    std::string rest;
    for (const std::string& section : ini_.ReadSections()) {
        if (!IsBelow(section, name, rest)) continue;
        // Deeper sections shrink to their first name: under "A", both "A\B" and "A\B\C" give "B",
        // which is listed once. Without a separator, find gives npos and substr keeps all of rest.
        const std::string child = rest.substr(0, rest.find(kSeparator));
        bool known = false;
        for (const std::string& n : names) known = known || SameTextUtf8(n, child);
        if (!known) names.push_back(child);
    }
    return names;
}

std::vector<std::string> TRegistryStore::GetValueNames(const std::string& key) const
{
    std::vector<std::string> names = ini_.ReadSection(NormalKey(key));
    for (std::string& n : names)
        if (n == kDefaultValueName) n.clear();
    return names;
}

bool TRegistryStore::ValueExists(const std::string& key, const std::string& name) const
{
    return ini_.ValueExists(NormalKey(key), EntryName(name));
}

std::optional<std::string> TRegistryStore::ReadString(const std::string& key, const std::string& name) const
{
    // Checked first because the empty default below could not tell a missing value from an empty
    // one.
    if (!ValueExists(key, name)) return std::nullopt;
    return ini_.ReadString(NormalKey(key), EntryName(name), "");
}

void TRegistryStore::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    CreateKey(key);
    ini_.WriteString(NormalKey(key), EntryName(name), value);
}

bool TRegistryStore::DeleteValue(const std::string& key, const std::string& name)
{
    if (!ValueExists(key, name)) return false;
    ini_.DeleteKey(NormalKey(key), EntryName(name));
    return true;
}

void TRegistryStore::EnsureFolder()
{
    const std::filesystem::path folder = std::filesystem::path(ini_.FileName()).parent_path();
    std::error_code error;
    // Folders that already exist are no error; a file name without a folder part needs none.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) throw EWriteError("Cannot create the folder \"" + folder.string() + "\": " + error.message());
}

}  // namespace ov
