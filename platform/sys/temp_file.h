// Creating a new, empty temporary file with a unique name.
#pragma once

#include <string>

namespace ov {

// Creates an empty file "<folder>/<first three characters of prefix><six random
// characters>.tmp" that did not exist before (mode 0600) and returns its full path.
// EOSError when it cannot be created.
std::string CreateTempFile(const std::string& folder, const std::string& prefix);

}  // namespace ov
