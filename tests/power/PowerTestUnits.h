#pragma once
// The display units the power tests read their listings in: ohms, pF, nH and MHz.

#include "support/DesignSetup.h"

namespace corvane::testing {

inline void UsePowerTestUnits()
{
    SetDisplayUnits({"MHz", "Ohm", "pF", "nH"});
}

} // namespace corvane::testing
