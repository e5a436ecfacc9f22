// The settings store over TIniFile, one open per call.
#include "suite/store.h"

#include "platform/core/ini_file.h"
#include "suite/paths.h"

#include <span>

namespace ov {

// Turns each typed read or write into one call on a temporary TIniFile, whose path
// SettingsFilePath works out afresh, so a changed SettingsFileName counts from the next call.
// Arguments here run key then section, while TIniFile takes the section first; both are strings,
// so a swap would still compile.
std::string SettingsFileName = "Talvo.sto";

std::string SettingsFilePath()
{
    // The empty test must come first, because front() on an empty string is undefined.
    if (!SettingsFileName.empty() && SettingsFileName.front() == '/') return SettingsFileName;
    return GetSettingsPath(CSIDL_APPDATA, SettingsFileName);
}

void StoreWriteString(const std::string& value, const std::string& ident, const std::string& section)
{
    TIniFile(SettingsFilePath()).WriteString(section, ident, value);
}

void StoreWriteInteger(int32_t value, const std::string& ident, const std::string& section)
{
    TIniFile(SettingsFilePath()).WriteInteger(section, ident, value);
}

void StoreWriteBool(bool value, const std::string& ident, const std::string& section)
{
    TIniFile(SettingsFilePath()).WriteBool(section, ident, value);
}

std::string StoreReadString(const std::string& ident, const std::string& section, const std::string& defaultValue)
{
    return TIniFile(SettingsFilePath()).ReadString(section, ident, defaultValue);
}

bool StoreReadBool(const std::string& ident, const std::string& section, bool defaultValue)
{
    return TIniFile(SettingsFilePath()).ReadBool(section, ident, defaultValue);
}

int32_t StoreReadInteger(const std::string& ident, const std::string& section, int32_t defaultValue, bool nonNegative)
{
    const int32_t value = TIniFile(SettingsFilePath()).ReadInteger(section, ident, defaultValue);
    // The clamp follows the read, so it covers the default too: a missing key with default -1
    // gives 0.
    return nonNegative && value < 0 ? 0 : value;
}

void StoreWriteStruct(const void* buffer, int32_t size, const std::string& ident, const std::string& section)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // A null buffer or a size of -4 becomes an empty span; cast directly, -4 would be a huge
    // length.
    const size_t count = size > 0 && bytes != nullptr ? static_cast<size_t>(size) : 0;
    TIniFile(SettingsFilePath()).WriteBlock(section, ident, std::span<const uint8_t>(bytes, count));
}

std::optional<std::vector<uint8_t>> StoreReadStruct(int32_t size, const std::string& ident, const std::string& section)
{
    if (size < 0) return std::nullopt;
    std::optional<std::vector<uint8_t>> block = TIniFile(SettingsFilePath()).ReadBlock(section, ident);
    // Size 0 accepts an empty block, returning an empty vector rather than nullopt.
    if (!block || block->size() != static_cast<size_t>(size)) return std::nullopt;
    return block;
}

}  // namespace ov
