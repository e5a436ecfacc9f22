// Fuzz target: parsing an INI file of any content, then reading every value and block.
#include "platform/core/exception.h"
#include "platform/core/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/ov_fuzz_ini_" + std::to_string(::getpid()) + ".ini";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        const ov::TIniFile ini(path);
        for (const std::string& section : ini.ReadSections()) {
            for (const std::string& key : ini.ReadSection(section)) {
                (void)ini.ReadString(section, key, "");
                (void)ini.ReadInteger(section, key, 0);
                (void)ini.ReadBool(section, key, false);
                (void)ini.ReadBlock(section, key);
            }
            (void)ini.ReadSectionValues(section);
        }
    } catch (const ov::Exception&) {
        // A file that cannot be read is a clean failure.
    }
    std::remove(path.c_str());
    return 0;
}
