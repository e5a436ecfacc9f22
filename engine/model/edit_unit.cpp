// The dialogs' shared display unit.
#include "engine/model/edit_unit.h"

namespace ov {

namespace {

TWPEditUnit& Stored()
{
    static TWPEditUnit unit = euCm;
    return unit;
}

}  // namespace

TWPEditUnit GlobalValueUnit()
{
    return Stored();
}

void SetGlobalValueUnit(TWPEditUnit unit)
{
    Stored() = unit;
}

}  // namespace ov
