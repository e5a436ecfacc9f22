// TWPEditUnit: the units a measurement field shows its length in, and GlobalValueUnit, the one
// unit that the formatting dialogs share.
#pragma once

#include <cstdint>

namespace ov {

// euMultiple counts lines (240 twips each); euPercent and euStandard are plain numbers.
enum TWPEditUnit : uint8_t { euTwips, euInch, euCm, euPt, euPercent, euMultiple, euStandard };

// A set of units, one bit per unit (bit n for the unit of value n).
using TWPEditUnits = uint8_t;

constexpr TWPEditUnits EditUnitBit(TWPEditUnit unit)
{
    return TWPEditUnits(1u << unit);
}
constexpr bool HasEditUnit(TWPEditUnits units, TWPEditUnit unit)
{
    return (units & EditUnitBit(unit)) != 0;
}

// The dialogs' shared display unit: euCm until start-up or the user changes it. Written and
// read on the user-interface thread only.
TWPEditUnit GlobalValueUnit();
void SetGlobalValueUnit(TWPEditUnit unit);

}  // namespace ov
