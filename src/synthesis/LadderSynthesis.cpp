#include "synthesis/LadderSynthesis.h"

#include "prototype/Prototype.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double TwoPi = 6.283185308;

enum class Mapping { Lowpass, Highpass };

// Element values of prototype element k in a series or shunt position: the kind and
// Value1/Value2 (C first, L second for the combined kinds).
struct ElementValues {
    int32_t kind;
    double value1;
    double value2;
};

ElementValues LowpassElement(bool series, double g, double s, double wc, double z)
{
    if (series) {
        const double l = z * g / wc;
        return s != 0.0 ? ElementValues{BranchKind::PLC, s / (wc * z), l} : ElementValues{BranchKind::L, l, 0.0};
    }
    const double c = g / (wc * z);
    return s != 0.0 ? ElementValues{BranchKind::SLC, c, z * s / wc} : ElementValues{BranchKind::C, c, 0.0};
}

ElementValues HighpassElement(bool series, double g, double s, double wc, double z)
{
    if (series) {
        const double c = 1.0 / (wc * z * g);
        return s != 0.0 ? ElementValues{BranchKind::PLC, c, z / (wc * s)} : ElementValues{BranchKind::C, c, 0.0};
    }
    const double l = z / (wc * g);
    return s != 0.0 ? ElementValues{BranchKind::SLC, 1.0 / (wc * z * s), l} : ElementValues{BranchKind::L, l, 0.0};
}

// With 'P' element N is always shunt, with any other letter always series.
bool FirstElementSeries(const SPECDAT& spec)
{
    const bool odd = spec.Order % 2 == 1;
    return spec.FirstElement == 'P' ? !odd : odd;
}

void BuildLadder(CIRCUIT* circuit, SPECDAT* spec, double fc, Mapping mapping)
{
    if (!LadderOrderAccepted(*spec))
        return;
    const int n = spec->Order;
    const double z = spec->InternalImpedance;
    const double wc = TwoPi * fc;

    circuit->BranchCount = 0;
    circuit->HighestNode = 1;
    circuit->Termination[2] = Complex(z, 0.0);
    circuit->Termination[1] = Complex(z, 0.0);
    circuit->RefFrequency = fc;

    bool series = FirstElementSeries(*spec);
    int node = 1;
    for (int k = 1; k <= n; ++k, series = !series) {
        const double g = spec->GValue[k];
        const double s = spec->GValueZero[k];
        const ElementValues e = mapping == Mapping::Lowpass ? LowpassElement(series, g, s, wc, z)
                                                            : HighpassElement(series, g, s, wc, z);
        BranchRecord rec{};
        rec.Kind = e.kind;
        rec.Node1 = node;
        rec.Node2 = series ? node + 1 : 0;
        rec.Series = series ? 1 : 0;
        rec.Value1 = e.value1;
        rec.Value2 = e.value2;
        rec.RefFrequency = fc;
        circuit->Branch[k] = rec;
        if (series)
            ++node;
    }
    circuit->BranchCount = n;
    circuit->HighestNode = node;

    // g(N+1) is a resistance after a shunt element and a conductance after a series
    // one; the elliptic and pole-placed prototypes state it the other way round.
    const bool lastShunt = circuit->Branch[n].Series == 0;
    const bool reversed = spec->TransferType == TransferElliptic || spec->TransferType == TransferPolePlaced;
    const bool multiply = lastShunt != reversed;
    const double gLoad = spec->GValue[n + 1];
    // The ideal end stands in as every ladder's does; the prototype's level there is z.
    const double load = gLoad == IdealEndGValue ? IdealEndOhms(multiply ? IdealEnd::Open : IdealEnd::Short, z, z, n, spec->RippleDb)
                        : multiply             ? z * gLoad
                                               : z / gLoad;
    circuit->Termination[1] = Complex(load, 0.0);
}

} // namespace

bool LadderOrderAccepted(const SPECDAT& spec)
{
    if (spec.Order >= MinPrototypeOrder && spec.Order <= MaxPrototypeOrder)
        return true;
    ShowSystemMessage(PrototypeOrderMessage);
    return false;
}

void SynthesizeLowpassLadder(CIRCUIT* circuit, SPECDAT* spec, double fc)
{
    BuildLadder(circuit, spec, fc, Mapping::Lowpass);
}

void SynthesizeHighpassLadder(CIRCUIT* circuit, SPECDAT* spec, double fc)
{
    BuildLadder(circuit, spec, fc, Mapping::Highpass);
}

} // namespace corvane
