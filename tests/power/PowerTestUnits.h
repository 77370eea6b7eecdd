#pragma once
// The display units the power tests read their listings in: ohms, pF, nH and MHz.

#include <cstring>

#include "design/Blocks.h"

namespace corvane::testing {

inline void UsePowerTestUnits()
{
    DIMSET& d = *DimBlock;
    d.ImpedanceFactor = 1;
    d.CapacitanceFactor = 1e12;
    d.InductanceFactor = 1e9;
    d.FrequencyFactor = 1e6;
    std::strcpy(d.ImpedanceUnit, "Ohm");
    std::strcpy(d.CapacitanceUnit, "pF");
    std::strcpy(d.InductanceUnit, "nH");
    std::strcpy(d.FrequencyUnit, "MHz");
}

} // namespace corvane::testing
