// EGraphicsError: a canvas, font or picture operation that cannot be carried out.
#pragma once

#include "platform/core/exception.h"

namespace ov {

class EGraphicsError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ov
