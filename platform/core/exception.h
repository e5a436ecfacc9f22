// Exception: the base of every failure in Orvella, and the platform layer's own descendants.
#pragma once

#include <exception>
#include <string>

namespace ov {

// The base of all our exceptions; the message is UTF-8 and meant for the user.
class Exception : public std::exception {
public:
    explicit Exception(std::string messageUtf8);
    const char* what() const noexcept override;
    const std::string& Message() const noexcept;

private:
    std::string message_;
};

// A stream operation failed (e.g. a seek before the start).
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// Fewer bytes could be read than were asked for.
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// Fewer bytes could be written than were given, or a flush or rename failed.
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A file cannot be opened or created; the message names the path and the reason.
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A text conversion cannot be done at all (e.g. an unsupported code page).
class EEncodingError : public Exception {
public:
    using Exception::Exception;
};

// An index out of range in a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ov
