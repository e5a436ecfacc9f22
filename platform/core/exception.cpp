// Exception: the base of every failure in Orvella.
#include "platform/core/exception.h"

#include <utility>

namespace ov {

Exception::Exception(std::string messageUtf8) : message_(std::move(messageUtf8))
{
}

const char* Exception::what() const noexcept
{
    return message_.c_str();
}

const std::string& Exception::Message() const noexcept
{
    return message_;
}

}  // namespace ov
