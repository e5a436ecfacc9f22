// EOSError and the system's error texts.
#include "platform/sys/os_error.h"

#include <cstring>

namespace ov {

EOSError::EOSError(std::string messageUtf8, int errorCode) : Exception(std::move(messageUtf8)), errorCode_(errorCode)
{
}

int EOSError::ErrorCode() const noexcept
{
    return errorCode_;
}

std::string SysErrorMessage(int errorCode)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return strerror_r(errorCode, buffer, sizeof buffer);
}

}  // namespace ov
