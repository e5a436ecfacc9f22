// TWPPageListReader: the page list a user types for printing ("3,1-2,7-5"), read item by item
// so that the pages of the items before a bad one are printed before its error is raised.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/exception.h"

namespace ov {

// A page list item that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class TWPPageListReader {
public:
    explicit TWPPageListReader(std::string_view list) : list_(list) { }

    // The next range to print, From <= To: an item "n" prints page n when n > 0; an item
    // "a-b" the pages between a and b when either is above 0. Items that print nothing are
    // passed over; False at the end of the list. EConvertError for an item that is not a
    // number or two numbers around a dash (no space before the dash: "2 -4" is refused,
    // "2- 4" is 2 to 4).
    bool Next(int32_t& from, int32_t& to);

private:
    std::string_view list_;
    size_t pos_ = 0;
};

}  // namespace ov
