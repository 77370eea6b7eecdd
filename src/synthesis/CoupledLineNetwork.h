#pragma once
// Coupled-rod TEM band-pass networks (combline, interdigital): the rod tables of TEMDAT
// become shorted stubs, coupling elements, loading capacitors and end couplings in
// CIRCUIT, for the tapped, transformer, open-stub and capacitor-loaded ends.

namespace corvane {

inline constexpr const char* CapLoadedSpreadMessage = "Decrease resonator length to use this loading method.";

// Rebuilds CircuitBlock from TemBlock and SpecBlock. The tap angles in TEMDAT stay in
// radians; the tapped list converts them to degrees for its own use. True where the
// capacitor-loaded end resonators, matched, carry loading too far from the inner ones'
// for the method; CapLoadedSpreadMessage says so unless `spread` is Quiet (the caller
// tells it).
enum class SpreadNotice { Tell, Quiet };
bool BuildCoupledLineNetwork(SpreadNotice spread = SpreadNotice::Tell);

} // namespace corvane
