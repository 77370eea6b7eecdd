#pragma once
// What an engine's refusal names, so that its dialog puts the cursor in that field: an
// engine returns 0 when built, 1 when refused naming no field its dialog shows, or one
// of these after a message that names the field.

namespace corvane {

enum RefusalField : int {
    RefusedAtLength = 2,            // Resonator Length (degs)
    RefusedAtBandwidth = 3,         // Bandwidth
    RefusedAtInternalImpedance = 4, // Internal Impedance
    RefusedAtExternalImpedance = 5, // External Impedance
    RefusedAtRatio = 6,             // Term. Ratio
    RefusedAtDielectric = 7,        // Dielectric Constant
    RefusedAtSlugDiameter = 8,      // Slug Diameter
    RefusedAtOrder = 9,             // the order (Number of Resonators)
};

} // namespace corvane
