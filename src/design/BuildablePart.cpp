#include "design/BuildablePart.h"

#include <cmath>

#include "design/Blocks.h"
#include "design/TextFormat.h"

namespace corvane {

namespace {

// A value within a hundred-thousandth of a limit (a construction that builds up to
// it, a tuner that stops at it) is at the limit, not beyond.
constexpr double Rounding = 1e-5;

class Judge {
public:
    Judge(const CIRCUIT& c, double zsys, LineModel lines) : c_(c), zsys_(zsys), lines_(lines) {}

    void Branch(int i)
    {
        const BranchRecord& b = c_.Branch[i];
        branch_ = i;
        shunt_ = b.Series == 0;
        // An equaliser section's own frequency is only its loss reference, which its
        // model does not read: its parts stand at the circuit's f0.
        const bool section = b.Kind >= BranchKind::AllPass1 && b.Kind <= BranchKind::AmpCombo;
        const bool ownFrequency = b.RefFrequency > 0.0 && !(section && c_.RefFrequency > 0.0);
        const double fq = ownFrequency ? b.RefFrequency : c_.RefFrequency;
        w_ = 2.0 * M_PI * fq;
        degScale_ = c_.RefFrequency > 0.0 && fq > 0.0 ? c_.RefFrequency / fq : 1.0;
        const bool equivalent = lines_ != LineModel::Physical;
        switch (b.Kind) {
        case BranchKind::C: Capacitor(b.Value1, true); break;
        case BranchKind::L: Inductor(b.Value1, true); break;
        // LC pairs, and the equaliser sections by the parts their models are made of:
        // the coupled coil of an all-pass counts once, at its whole inductance (the
        // negative inductance of its T equivalent is the coupling); resistors are not
        // judged.
        case BranchKind::PLC:
        case BranchKind::SLC:
        case BranchKind::AllPass1:
        case BranchKind::AmpSeries:
        case BranchKind::AmpShunt: Resonator(b.Value1, b.Value2); break;
        case BranchKind::AllPass2Lo:
        case BranchKind::AllPass2Hi:
            Resonator(b.Value1, b.Value2);
            Resonator(b.Value3, b.Value4);
            break;
        case BranchKind::AmpCombo:
            Resonator(b.Value1, b.Value2);
            Resonator(b.Value4, b.Value5);
            break;
        case BranchKind::CLC:
        case BranchKind::CCL:
            Capacitor(b.Value1, false);
            Capacitor(b.Value2, false);
            Inductor(b.Value3, false);
            break;
        case BranchKind::LCL:
        case BranchKind::CLL:
            Inductor(b.Value1, false);
            Capacitor(b.Value2, false);
            Inductor(b.Value3, false);
            break;
        case BranchKind::TLine:
        case BranchKind::ShortStub:
        case BranchKind::OpenStub: Line(b.Value1, b.Value2, equivalent); break;
        case BranchKind::TLineC:
            Line(b.Value1, b.Value3, equivalent);
            Capacitor(b.Value2, false);
            break;
        case BranchKind::NotchStub:
            Capacitor(b.Value1, false);
            Capacitor(b.Value2, false);
            Line(b.Value3, b.Value4, false);
            break;
        case BranchKind::CoupledLines:
            // The pair's own lines: its even- and odd-mode impedances.
            Line(b.Value1, b.Value4, false);
            Line(b.Value2, b.Value4, false);
            break;
        case BranchKind::StubLineStub:
            // A coupled pair: its conductors are built, by their self impedances at the
            // ends; the mutual impedance between is their gap.
            Line(b.Value1, b.Value4, false);
            Line(b.Value3, b.Value4, false);
            break;
        case BranchKind::StubTriple: Line(b.Value3, b.Value4, true); break;
        case BranchKind::InverterPi:
        case BranchKind::InverterTee:
        case BranchKind::Xformer: Finite(b.Value1); break;
        default: break;
        }
    }

    // A rod of the TEM tables by its own impedance (ohms).
    void Rod(int rod, double ohms)
    {
        branch_ = 0;
        rod_ = rod;
        if (!(std::isfinite(ohms) && ohms > 0.0)) {
            Add(PartFault::NotFinite, false, ohms);
        } else if (ohms < LeastLineOhms * (1.0 - Rounding)) {
            Add(PartFault::LowLine, false, ohms);
        } else if (ohms > MostLineOhms * (1.0 + Rounding)) {
            Add(PartFault::HighLine, false, ohms);
        }
    }

    std::vector<UnbuildablePart> parts;

private:
    void Add(PartFault fault, bool capacitor, double value, bool open = false)
    {
        parts.push_back({branch_, rod_, fault, capacitor, value, open});
    }
    void Finite(double v)
    {
        if (!std::isfinite(v)) {
            Add(PartFault::NotFinite, false, v);
        }
    }
    void Reactance(double ohms, bool capacitor, double value, bool alone)
    {
        if (ohms > MostReactanceRatio * zsys_) {
            Add(PartFault::LargeReactance, capacitor, value, alone && shunt_);
        } else if (ohms < LeastReactanceRatio * zsys_) {
            Add(PartFault::SmallReactance, capacitor, value);
        }
    }
    void Capacitor(double farads, bool alone)
    {
        if (!(std::isfinite(farads) && farads > 0.0)) {
            Add(PartFault::NotFinite, true, farads);
        } else if (farads < LeastCapacitance) {
            Add(PartFault::SmallCapacitor, true, farads, alone && shunt_);
        } else {
            Reactance(1.0 / (w_ * farads), true, farads, alone);
        }
    }
    // A capacitor and an inductor together, neither alone where it stands.
    void Resonator(double farads, double henries)
    {
        Capacitor(farads, false);
        Inductor(henries, false);
    }
    void Inductor(double henries, bool alone)
    {
        if (!(std::isfinite(henries) && henries > 0.0)) {
            Add(PartFault::NotFinite, false, henries);
        } else {
            Reactance(w_ * henries, false, henries, alone);
        }
    }
    // A line of impedance ohms and length degrees (at its own reference); an
    // equivalent's impedance stands for a gap and is judged for being finite only.
    void Line(double ohms, double degrees, bool equivalent)
    {
        const double atF0 = degrees * degScale_;
        if (!(std::isfinite(ohms) && ohms > 0.0 && std::isfinite(atF0) && atF0 > 0.0)) {
            Add(PartFault::NotFinite, false, std::isfinite(ohms) ? atF0 : ohms);
        } else if (!equivalent && ohms < LeastLineOhms * (1.0 - Rounding)) {
            Add(PartFault::LowLine, false, ohms);
        } else if (!equivalent && ohms > MostLineOhms * (1.0 + Rounding)) {
            Add(PartFault::HighLine, false, ohms);
        } else if (atF0 > LongestLineDeg * (1.0 + Rounding)) {
            Add(PartFault::LongLine, false, atF0);
        }
    }

    const CIRCUIT& c_;
    double zsys_;
    LineModel lines_;
    int branch_ = 0;
    int rod_ = 0;
    bool shunt_ = false;
    double w_ = 0.0;
    double degScale_ = 1.0;
};

} // namespace

std::vector<UnbuildablePart> UnbuildableParts(const CIRCUIT& c, double zsys, LineModel lines, const TEMDAT* rods)
{
    Judge judge(c, zsys, lines);
    for (int i = 1; i <= c.BranchCount && i <= MaxBranches; ++i) {
        judge.Branch(i);
    }
    if (rods != nullptr && lines == LineModel::RodEquivalents) {
        for (int k = 1; k <= rods->rodCount && k <= 30; ++k) {
            judge.Rod(k, rods->rodSelfZ[k]);
        }
    }
    return judge.parts;
}

std::optional<UnbuildablePart> FirstUnbuildablePart(const CIRCUIT& c, double zsys, LineModel lines,
                                                    const TEMDAT* rods)
{
    std::vector<UnbuildablePart> parts = UnbuildableParts(c, zsys, lines, rods);
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts.front();
}

namespace {

double Factor(double f, double fallback) { return f != 0.0 ? f : fallback; }

std::string Where(const UnbuildablePart& p)
{
    return p.rod != 0 ? FormatText("rod %d", p.rod) : FormatText("branch %d", p.branch);
}

} // namespace

std::string UnbuildablePartText(const UnbuildablePart& p)
{
    const DIMSET& d = *DimBlock;
    // Display units, or where none is set, the units such parts are read in.
    const bool units = d.CapacitanceUnit[0] != '\0' && d.InductanceUnit[0] != '\0' && d.ImpedanceUnit[0] != '\0';
    const std::string cu = units ? FieldText(d.CapacitanceUnit) : "fF";
    const std::string lu = units ? FieldText(d.InductanceUnit) : "nH";
    const std::string zu = units ? FieldText(d.ImpedanceUnit) : "Ohm";
    const double cf = units ? Factor(d.CapacitanceFactor, 1e12) : 1e15;
    const double lf = units ? Factor(d.InductanceFactor, 1e9) : 1e9;
    const double zf = units ? Factor(d.ImpedanceFactor, 1.0) : 1.0;
    const std::string where = Where(p);
    // A part far below the floor (a collapsed tap) is still read in fixed notation.
    const auto shown = [](double value) { return SignificantText(value, 6, ReadTextSmallest); };
    const auto part = [&] {
        return p.capacitor ? FormatText("a capacitor of %s %s", shown(p.value * cf).c_str(), cu.c_str())
                           : FormatText("an inductor of %s %s", shown(p.value * lf).c_str(), lu.c_str());
    };
    const auto line = [&] {
        return FormatText("a line of %s %s", shown(p.value / zf).c_str(), zu.c_str());
    };
    switch (p.fault) {
    case PartFault::SmallCapacitor:
        return FormatText("%s, %s, is below the %s %s any capacitor can be made to (the stray capacitance of its own "
                          "connections)",
                          where.c_str(), part().c_str(), SignificantText(LeastCapacitance * cf, 4).c_str(), cu.c_str());
    case PartFault::LargeReactance:
        return FormatText("%s, %s, has a reactance above a million times the system impedance (an open)",
                          where.c_str(), part().c_str());
    case PartFault::SmallReactance:
        return FormatText("%s, %s, has a reactance below a millionth of the system impedance (a short)",
                          where.c_str(), part().c_str());
    case PartFault::LowLine:
        return FormatText("%s, %s, is below the %s %s a line can be made to", where.c_str(), line().c_str(),
                          SignificantText(LeastLineOhms / zf, 4).c_str(), zu.c_str());
    case PartFault::HighLine:
        return FormatText("%s, %s, is above the %s %s a line can be made to", where.c_str(), line().c_str(),
                          SignificantText(MostLineOhms / zf, 4).c_str(), zu.c_str());
    case PartFault::LongLine:
        return FormatText("%s, a line of %s degrees, is longer than a wave (%s degrees) at the center frequency",
                          where.c_str(), SignificantText(p.value, 6).c_str(), SignificantText(LongestLineDeg, 3).c_str());
    case PartFault::NotFinite:
    default: return FormatText("%s has a value that is not a finite positive number", where.c_str());
    }
}

} // namespace corvane
