// Converting a document into another format through the office suite installed on the system,
// run headless as "soffice" with a private profile.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/exception.h"

namespace ov {

// A conversion failed; the message says why, with the suite's own words where it gave some.
class EConvert : public Exception {
public:
    using Exception::Exception;
};
// There is no "soffice" on PATH (or it cannot be started).
class EConvertOONoInstalled : public EConvert {
public:
    using EConvert::EConvert;
};
class EConvertNotSupported : public EConvert {
public:
    using EConvert::EConvert;
};
// The suite could not read the source.
class EConvertInputNotSupported : public EConvertNotSupported {
public:
    using EConvertNotSupported::EConvertNotSupported;
};
// The suite read the source but wrote no result.
class EConvertOutputNotSupported : public EConvertNotSupported {
public:
    using EConvertNotSupported::EConvertNotSupported;
};

// How long a conversion may take before the suite (with everything it started) is ended.
inline constexpr int32_t kOfficeConvertTimeLimitMs = 120000;
// The private profile's folder below the per-user application-data folder, and the seed
// file of its setup (in the program folder) and where the seed goes inside the profile.
inline constexpr const char* kOfficeProfileSubFolder = "TALVO Software/OpenOfficeConverter";
inline constexpr const char* kOfficeSetupSubFolder = "user/registry/data/org/openoffice";
inline constexpr const char* kOfficeSetupSeed = "OOSetup.ucx";

// The folder of the private profile (it holds the suite's "user" folder).
std::string OfficeProfileFolder();
// A "file://" URL of an absolute path, every byte outside letters, digits, "-._~/" written
// as %XX of its UTF-8 byte.
std::string FileUrl(const std::string& absolutePath);

// Converts SourceFile into TargetFile in the format of the suite's export filter FilterName
// ("Rich Text Format", "MS Excel 97"), replacing TargetFile. The suite works in a private
// temporary folder, and one conversion at a time uses the profile (a later one waits for it
// within the time limit). Raises EConvertOONoInstalled when there is no suite,
// EConvertInputNotSupported when it cannot read the source, EConvertOutputNotSupported when it
// wrote nothing, EConvert when it took longer than timeLimitMs (it is then ended) or the
// result cannot be put in place. Nothing of the temporary folder is left behind.
// inputFilterName, when given, is the only import filter the suite may read the source with:
// without it, a source that none of its filters knows is read as text.
void ConvertViaOffice(const std::string& sourceFile, const std::string& targetFile, const std::string& filterName,
                      int32_t timeLimitMs = kOfficeConvertTimeLimitMs, const std::string& inputFilterName = {});

}  // namespace ov
