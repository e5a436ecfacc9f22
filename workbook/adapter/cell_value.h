// TVariant: a cell's value as the record model hands it on.
#pragma once
#include <string>
#include <variant>

namespace ov::xlsrec {

// Empty, a Boolean, a number or a text; error codes come as their texts ("#DIV/0!").
using TVariant = std::variant<std::monostate, bool, double, std::u16string>;

}  // namespace ov::xlsrec
