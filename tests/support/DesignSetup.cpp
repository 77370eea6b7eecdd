#include "support/DesignSetup.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace corvane::testing {
namespace {

struct KnownUnit {
    std::string_view name;
    double DIMSET::*factor;
    char (DIMSET::*text)[5];
    double value;
};

constexpr std::array<KnownUnit, 12> KnownUnits{{
    {"Hz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1.0},
    {"KHz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1e3},
    {"MHz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1e6},
    {"GHz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1e9},
    {"Ohm", &DIMSET::ImpedanceFactor, &DIMSET::ImpedanceUnit, 1.0},
    {"Ohms", &DIMSET::ImpedanceFactor, &DIMSET::ImpedanceUnit, 1.0},
    {"pF", &DIMSET::CapacitanceFactor, &DIMSET::CapacitanceUnit, 1e12},
    {"nH", &DIMSET::InductanceFactor, &DIMSET::InductanceUnit, 1e9},
    {"in", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 1.0},
    {"mil", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 1000.0},
    {"mm", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 25.4},
    {"nSec", &DIMSET::TimeFactor, &DIMSET::TimeUnit, 1e9},
}};

} // namespace

void SetDisplayUnits(std::initializer_list<std::string_view> names)
{
    DIMSET& d = *DimBlock;
    for (const std::string_view name : names) {
        const auto known = std::find_if(KnownUnits.begin(), KnownUnits.end(),
                                        [name](const KnownUnit& u) { return u.name == name; });
        if (known == KnownUnits.end()) {
            ADD_FAILURE() << "SetDisplayUnits: no unit " << name;
            continue;
        }
        d.*(known->factor) = known->value;
        CopyText(d.*(known->text), known->name);
    }
}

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
    s.BandwidthLevelDb = 0.1;
    s.TerminationRatio = 1.0;
}

} // namespace corvane::testing
