// The settings store: single values and byte blocks by section and key in the per-user INI file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ov {

// The INI file every store call reads and writes. Each program's start-up sets it to the
// per-user folder plus its own name with ".ini". Until then it holds the bare name
// "Talvo.sto", which like every relative name is taken inside the per-user folder, so that
// nothing lands anywhere else.
extern std::string SettingsFileName;

// The full path the store uses for SettingsFileName.
std::string SettingsFilePath();

// Every call opens the file, does one thing and lets it go: two programs may share it.
// Writes are on disk when they return; a failed write throws EWriteError (or EFOpenError)
// and leaves the file as it was.
void StoreWriteString(const std::string& value, const std::string& ident, const std::string& section);
void StoreWriteInteger(int32_t value, const std::string& ident, const std::string& section);
void StoreWriteBool(bool value, const std::string& ident, const std::string& section);

// The default when the file or the key is missing.
std::string StoreReadString(const std::string& ident, const std::string& section, const std::string& defaultValue);
bool StoreReadBool(const std::string& ident, const std::string& section, bool defaultValue);
// With nonNegative set, a negative stored value reads as 0.
int32_t StoreReadInteger(const std::string& ident, const std::string& section, int32_t defaultValue, bool nonNegative);

// A block of bytes in the hexadecimal form with a checksum. A failed write is reported
// by the exception, never dropped.
void StoreWriteStruct(const void* buffer, int32_t size, const std::string& ident, const std::string& section);
// The block of exactly Size bytes; empty when the key is missing, the block is damaged or
// its length is not Size.
std::optional<std::vector<uint8_t>> StoreReadStruct(int32_t size, const std::string& ident, const std::string& section);

}  // namespace ov
