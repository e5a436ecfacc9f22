// EOSError: a call to the operating system failed; carries the system's error number.
#pragma once

#include "platform/core/exception.h"

#include <string>

namespace ov {

class EOSError : public Exception {
public:
    EOSError(std::string messageUtf8, int errorCode);
    int ErrorCode() const noexcept;

private:
    int errorCode_;
};

// The system's text for an error number (strerror), as UTF-8.
std::string SysErrorMessage(int errorCode);

}  // namespace ov
