/*
 * Puts the shared design blocks into known starting states for tests. SetDisplayUnits looks unit
 * names up in a table and writes the factor and the name into the display block; the other
 * functions assign fixed values to the specification, circuit or analysis block. They change just
 * the fields they name, so the blocks must already be allocated and whatever else a test relies on
 * must be set by the test.
 */
#include "support/DesignSetup.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

#include "design/Netlist.h"

namespace corvane::testing {
namespace {

// One row of the table: the member pointers say which factor and which name field of DIMSET the
// unit belongs to, so one lookup serves all quantities.
struct KnownUnit {
    std::string_view name;
    double DIMSET::*factor;
    // Room for four characters and the terminator, which the longest names, such as "mOhm", fill
    // completely.
    char (DIMSET::*text)[5];
    // The direction depends on the quantity. Frequency and impedance hold base units per shown
    // unit (GHz is 1e9), while the others hold shown units per base unit (pF is 1e12). Length is
    // based on the inch, hence 25.4 for mm.
    double value;
};

// Every unit the display units dialog offers, as it stores them.
constexpr std::array<KnownUnit, 27> KnownUnits{{
    {"Rad", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 0.15915494307111402},
    {"Hz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1.0},
    {"KHz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1e3},
    {"MHz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1e6},
    {"GHz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1e9},
    {"Ohm", &DIMSET::ImpedanceFactor, &DIMSET::ImpedanceUnit, 1.0},
    {"Ohms", &DIMSET::ImpedanceFactor, &DIMSET::ImpedanceUnit, 1.0},
    {"mOhm", &DIMSET::ImpedanceFactor, &DIMSET::ImpedanceUnit, 1e-3},
    {"KOhm", &DIMSET::ImpedanceFactor, &DIMSET::ImpedanceUnit, 1e3},
    {"MOhm", &DIMSET::ImpedanceFactor, &DIMSET::ImpedanceUnit, 1e6},
    {"F", &DIMSET::CapacitanceFactor, &DIMSET::CapacitanceUnit, 1.0},
    {"mF", &DIMSET::CapacitanceFactor, &DIMSET::CapacitanceUnit, 1e3},
    {"uF", &DIMSET::CapacitanceFactor, &DIMSET::CapacitanceUnit, 1e6},
    {"pF", &DIMSET::CapacitanceFactor, &DIMSET::CapacitanceUnit, 1e12},
    {"H", &DIMSET::InductanceFactor, &DIMSET::InductanceUnit, 1.0},
    {"mH", &DIMSET::InductanceFactor, &DIMSET::InductanceUnit, 1e3},
    {"uH", &DIMSET::InductanceFactor, &DIMSET::InductanceUnit, 1e6},
    {"nH", &DIMSET::InductanceFactor, &DIMSET::InductanceUnit, 1e9},
    {"in", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 1.0},
    {"mil", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 1000.0},
    {"mm", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 25.4},
    {"cm", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 2.54},
    {"m", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 0.0254},
    {"sec", &DIMSET::TimeFactor, &DIMSET::TimeUnit, 1.0},
    {"msec", &DIMSET::TimeFactor, &DIMSET::TimeUnit, 1e3},
    {"uSec", &DIMSET::TimeFactor, &DIMSET::TimeUnit, 1e6},
    {"nSec", &DIMSET::TimeFactor, &DIMSET::TimeUnit, 1e9},
}};

} // namespace

void SetDisplayUnits(std::initializer_list<std::string_view> names)
{
    DIMSET& d = *DimBlock;
    for (const std::string_view name : names) {
        // The match is exact, including case: "mOhm" and "MOhm" differ by a factor of 1e9.
        const auto known = std::find_if(KnownUnits.begin(), KnownUnits.end(),
                                        [name](const KnownUnit& u) { return u.name == name; });
        if (known == KnownUnits.end()) {
            ADD_FAILURE() << "SetDisplayUnits: no unit " << name;
            // The failure is recorded and the remaining names are still applied.
            continue;
        }
        d.*(known->factor) = known->value;
        CopyText(d.*(known->text), known->name);
    }
}

// Leaves branches, terminations and reference frequency alone; SetLadder adds those.
void SetTwoPort(CIRCUIT& circuit)
{
    circuit.Form = CircuitForm::TwoPort;
    circuit.NetworkCount = 1;
    circuit.PortCount = 2;
    circuit.NetworkInPort[1] = 1;
    circuit.NetworkOutPort[1] = 2;
}

void SetLosslessElements()
{
    // Large but finite: a reactance of 50 ohms then loses 5e-14 ohm.
    AnaBlock->CapQ = 1e15;
    AnaBlock->IndQ = 1e15;
    AnaBlock->TLineQ = 1e15;
}

void SetCoupledLineBandpass(int designType)
{
    SPECDAT& s = *SpecBlock;
    s.DesignType = designType;
    s.FilterClass = 'B';
    s.CenterFrequency = 2.4e9;
    s.SystemImpedance = 50.0;
    s.InternalImpedance = 50.0;
    s.TransferType = TransferChebyshev;
    s.HairpinCouplingDb = 15.0;
    s.Order = 5;
    s.RippleDb = 0.1;
    // Equal to the ripple, so the bandwidth a test sets is measured at the ripple edge.
    s.BandwidthLevelDb = 0.1;
    s.TerminationRatio = 1.0;
}

// Design type, order, centre frequency, bandwidth and ripple keep what the block holds.
void SetRodBandpassStart()
{
    SetDisplayUnits({"MHz", "Ohm"});
    SPECDAT& s = *SpecBlock;
    s.FilterClass = 'B';
    s.InternalImpedance = 80.32;
    s.SystemImpedance = 50.0;
    s.ResonatorLengthDeg = 45.0;
    s.TransferType = TransferChebyshev;
    WriteTwoPortHeader(*CircuitBlock);
}

} // namespace corvane::testing
