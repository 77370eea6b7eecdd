#include "circuit/ForceValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "design/Blocks.h"
#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "circuit/NetworkTransforms.h"
#include "circuit/Solver.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

bool IsResonator(int kind) { return kind == BranchKind::PLC || kind == BranchKind::SLC; }

// One forcing run on a working copy of the circuit.
class Forcer {
public:
    Forcer(CIRCUIT& circuit, char type) : c_(circuit), inductors_(type == 'L') {}

    // Step 1: a pair of like resonators gets a Norton section of ratio 0.9 between them.
    bool SeparateResonatorPairs()
    {
        const int n = c_.BranchCount;
        for (int k = n - 1; k >= 2; --k) {
            const int kind = Kind(k);
            if (IsResonator(kind) && Kind(k + 1) == kind) {
                if (!Norton(k + 1, 0.9)) {
                    return false;
                }
                CombineBranches(k + 5, k + 7, &c_);
                CombineBranches(k + 4, k + 6, &c_);
            }
        }
        return true;
    }

    // Step 2: passes until the last ratio of a pass lies within 1e-7 of 1.
    bool Settle()
    {
        for (int pass = 0; pass < MaxForcePasses; ++pass) {
            changed_ = false;
            ratioComputed_ = false;
            if (!Pass()) {
                return false;
            }
            if (ratioComputed_ && std::abs(1.0 - r_) < 1e-7) {
                return true;
            }
            if (!changed_) {
                return false; // the next pass would be the same one again
            }
        }
        return false;
    }

    // Step 3: the impedance level that gives the first C (branch 1) or L (branch 2) the value.
    bool ScaleTo(double value)
    {
        const int reference = inductors_ ? 2 : 1;
        if (reference > c_.BranchCount) {
            return false;
        }
        const double v = ForcedElementValue(c_.Branch[reference], inductors_ ? 'L' : 'C');
        const double s = inductors_ ? value / v : v / value;
        if (!std::isfinite(s) || !(s > 0.0)) {
            return false;
        }
        ScaleImpedance(1, c_.BranchCount, s, &c_);
        return true;
    }

private:
    bool Pass()
    {
        int k = c_.BranchCount - 2;
        while (k > 2) {
            if (Series(k) == Series(k - 1)) {
                k -= 2;
            }
            if (!InRange(k - 2, k + 2)) {
                k -= 3;
                continue;
            }
            const bool sectionA = Series(k + 1) == Series(k - 2);
            const int outcome = sectionA ? SectionA(k) : SectionB(k);
            if (outcome == Failed) {
                return false;
            }
            if (outcome == Reworked) {
                Clamp(k);
            }
            k -= 3;
        }
        return true;
    }

    enum Outcome { Skipped, Reworked, Failed };

    // Like flags at k+1 and k-2 (step 2.2); leaves k as it is.
    Outcome SectionA(int k)
    {
        r_ = inductors_ ? Value(k + 2) / Value(k - 1) : Value(k - 2) / Value(k + 1);
        ratioComputed_ = true;
        if (r_ < 0.0) {
            return Skipped;
        }
        r_ = std::sqrt(r_);
        if (IsResonator(Kind(k))) {
            r_ = std::sqrt(r_);
        }
        if (std::abs((r_ - 1.0) / r_) < 1e-12) {
            return Skipped;
        }
        if (!Norton(k, r_)) {
            return Failed;
        }
        if (IsResonator(Kind(k + 2))) {
            CombineBranches(k + 4, k + 6, &c_);
            CombineBranches(k + 3, k + 5, &c_);
            CombineBranches(k - 1, k + 1, &c_);
            CombineBranches(k - 2, k, &c_);
        } else if (Kind(k + 1) == BranchKind::C) {
            CombineBranches(k + 2, k + 3, &c_);
            CombineBranches(k - 2, k, &c_);
        } else if (Kind(k + 1) == BranchKind::L) {
            CombineBranches(k + 4, k + 2, &c_);
            CombineBranches(k - 1, k, &c_);
        }
        return Reworked;
    }

    // Unlike flags at k+1 and k-2 (step 2.3); k moves down by one.
    Outcome SectionB(int& k)
    {
        if (!inductors_ && !InRange(k - 3, k + 2)) {
            return Skipped;
        }
        r_ = inductors_ ? Value(k + 2) / Value(k - 2) : Value(k - 3) / Value(k + 1);
        ratioComputed_ = true;
        if (r_ == 1.0 || !(r_ > 0.0)) { // a negative ratio has no Norton section
            return Skipped;
        }
        if (Kind(k + 1) == BranchKind::C) {
            if (Series(k) == 1) {
                if (!Norton(k, r_)) {
                    return Failed;
                }
                CombineBranches(k - 1, k, &c_);
                CombineBranches(k + 1, k + 2, &c_);
            } else {
                if (!Norton(k - 1, r_)) {
                    return Failed;
                }
                CombineBranches(k + 1, k + 2, &c_);
                CombineBranches(k - 3, k - 1, &c_);
            }
        } else if (Kind(k + 1) == BranchKind::L) {
            if (!Norton(k, r_)) {
                return Failed;
            }
            CombineBranches(k, k - 1, &c_);
            CombineBranches(k + 3, k + 1, &c_);
        }
        k -= 1;
        return Reworked;
    }

    // Values that ran away are pinned, so that later ratios stay finite.
    void Clamp(int k)
    {
        for (int i = std::min(k, c_.BranchCount); i >= 1; --i) {
            double& v = c_.Branch[i].Value1;
            const double pinned = std::abs(v) > 1e20 ? 1e24 : std::abs(v) < 1e-20 ? 1e-24 : v;
            if (pinned != v) {
                v = pinned;
                changed_ = true;
            }
        }
    }

    // A Norton section that was refused (branch limit) ends the run.
    bool Norton(int pos, double k)
    {
        const int before = c_.BranchCount;
        NortonTransform(pos, k, &c_);
        changed_ = true;
        return c_.BranchCount > before;
    }

    bool InRange(int lo, int hi) const { return lo >= 1 && hi <= c_.BranchCount; }
    int Kind(int i) const { return i >= 1 && i <= c_.BranchCount ? c_.Branch[i].Kind : -1; }
    int Series(int i) const { return i >= 1 && i <= c_.BranchCount ? c_.Branch[i].Series : -1; }
    double Value(int i) const { return c_.Branch[i].Value1; }

    CIRCUIT& c_;
    bool inductors_;
    double r_ = 0.0;
    bool ratioComputed_ = false;
    bool changed_ = false;
};

// Frequencies the forced ladder is compared at: two octaves each side of its reference,
// eight to the octave, so every pass band and the skirts beside it are seen.
constexpr int ResponsePoints = 33;
using Response = std::array<TwoPortMatrix, ResponsePoints>;

double ResponseFrequency(const CIRCUIT& circuit, int i)
{
    const double reference = circuit.RefFrequency > 0.0 ? circuit.RefFrequency : 1e9;
    return reference * std::exp2((i - ResponsePoints / 2) / 8.0);
}

// The S-parameters of `circuit` through the network analysis, with lossless capacitors
// and inductors: a Norton section is exact only for lossless elements.
Response LosslessResponse(CIRCUIT& circuit)
{
    Response response{};
    CIRCUIT* const design = CircuitBlock;
    const double capQ = AnaBlock->CapQ;
    const double indQ = AnaBlock->IndQ;
    CircuitBlock = &circuit;
    AnaBlock->CapQ = AnaBlock->IndQ = std::numeric_limits<double>::infinity();
    NetworkResultArray results{};
    for (int i = 0; i < ResponsePoints; ++i) {
        if (AnalyzeAtFrequency(results, ResponseFrequency(circuit, i), circuit.Termination[2],
                               circuit.Termination[1]) == 0)
            response[static_cast<size_t>(i)] = results[0];
    }
    CircuitBlock = design;
    AnaBlock->CapQ = capQ;
    AnaBlock->IndQ = indQ;
    return response;
}

// Every step of the forcing is an exact equivalence, so what it builds answers as the
// ladder it started from; the tolerance is rounding through a few hundred sections. A
// merge of two unlike branches or a pinned runaway value shows here.
bool SameResponse(const Response& before, const Response& after)
{
    constexpr double Tolerance = 1e-6;
    for (size_t i = 0; i < before.size(); ++i) {
        const TwoPortMatrix& a = before[i];
        const TwoPortMatrix& b = after[i];
        for (const auto& [x, y] : {std::pair{a.M11, b.M11}, {a.M12, b.M12}, {a.M21, b.M21}, {a.M22, b.M22}}) {
            if (!(std::abs(std::abs(x) - std::abs(y)) <= Tolerance))
                return false;
        }
    }
    return true;
}

} // namespace

double ForcedElementValue(const BranchRecord& branch, char type)
{
    const bool inductor = type == 'L';
    switch (branch.Kind) {
    case BranchKind::C:
        return inductor ? 0.0 : branch.Value1;
    case BranchKind::L:
        return inductor ? branch.Value1 : 0.0;
    case BranchKind::PLC:
    case BranchKind::SLC:
        return inductor ? branch.Value2 : branch.Value1;
    default:
        return 0.0;
    }
}

bool ForceValues(char type, double value)
{
    if (CircuitBlock == nullptr || SpecBlock == nullptr || AnaBlock == nullptr) {
        return false;
    }
    auto work = std::make_unique<CIRCUIT>(*CircuitBlock);
    bool done = false;
    std::string cause;
    {
        // A merge that finds nothing to merge leaves an equivalent ladder; whether the
        // run as a whole kept the circuit is what the user is told, with a cause (the
        // branch limit) where the run met one.
        const HeldMessages quiet;
        Forcer forcer(*work, type);
        done = (SpecBlock->TransferType <= 2 || forcer.SeparateResonatorPairs()) && forcer.Settle() &&
               forcer.ScaleTo(value);
        if (quiet.First() != NothingToCombineMessage)
            cause = quiet.First();
    }
    if (!done || !SameResponse(LosslessResponse(*CircuitBlock), LosslessResponse(*work))) {
        if (!done && !cause.empty())
            ShowSystemMessage(cause);
        ShowSystemMessage(NotForcedMessage);
        return false;
    }
    *CircuitBlock = *work;
    return true;
}

} // namespace corvane
