// The version of the programs, as the build gives it.
#pragma once

#include <string>

namespace ov {

// The project's version in four parts, "major.minor.patch.tweak" ("0.1.0.0").
std::string ProgramVersion();

}  // namespace ov
