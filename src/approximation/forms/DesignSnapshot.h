#pragma once
// The design blocks a specification dialog puts back when a calculation is refused or
// fails, so that the dialog stays open over the design as it was.

#include "design/Blocks.h"
#include "design/TemBlock.h"

namespace corvane {

struct DesignSnapshot {
    SPECDAT spec = *SpecBlock;
    CIRCUIT circuit = *CircuitBlock;
    TEMDAT tem = *TemBlock;
    void Restore() const
    {
        *SpecBlock = spec;
        *CircuitBlock = circuit;
        *TemBlock = tem;
    }
};

} // namespace corvane
