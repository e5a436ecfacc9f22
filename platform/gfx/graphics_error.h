// EGraphicsError: a canvas, font or picture operation that cannot be carried out.
#pragma once

#include "platform/core/exception.h"

namespace ov {

class EGraphicsError : public Exception {
public:
    using Exception::Exception;
};

// Picture data that cannot be read: a damaged or unsupported file, or one claiming a picture
// larger than we decode.
class EInvalidGraphic : public EGraphicsError {
public:
    using EGraphicsError::EGraphicsError;
};

}  // namespace ov
