// The version compiled in from the build's project version.
#include "platform/sys/program_version.h"

namespace ov {

std::string ProgramVersion()
{
    return OV_VERSION;
}

}  // namespace ov
