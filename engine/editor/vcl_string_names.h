// The names under which the localization store keeps the engine's texts.
#pragma once

#include <string_view>

#include "engine/model/vcl_strings.h"

namespace ov {

// The store's name of an engine text ("meReady"); empty for an index outside the table.
std::string_view VCLStringName(TWPVCLString index);

}  // namespace ov
