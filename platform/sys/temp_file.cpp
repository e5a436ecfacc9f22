// Unique temporary files through mkstemps.
#include "platform/sys/temp_file.h"

#include "platform/sys/os_error.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace ov {

// Lets mkstemps choose a free name and create the file in one step, then closes it, leaving an
// empty file for the caller.
std::string CreateTempFile(const std::string& folder, const std::string& prefix)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += prefix.substr(0, 3) + "XXXXXX.tmp";
    // The 4 is the length of ".tmp", which follows the replaced X's.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        throw EOSError("Cannot create a temporary file in \"" + folder + "\": " + SysErrorMessage(errno), errno);
    close(fd);
    return path;
}

}  // namespace ov
