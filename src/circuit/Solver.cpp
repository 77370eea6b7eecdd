#include "circuit/Solver.h"

#include <algorithm>
#include <cmath>

#include "design/Blocks.h"
#include "circuit/ElementModels.h"
#include "platform/Ui.h"

namespace corvane {

NetworkResultArray NetworkResults{};

void InitNetworkResults() { NetworkResults.fill(TwoPortMatrix{}); }

namespace {

TwoPortMatrix Cascade(const TwoPortMatrix& left, const TwoPortMatrix& right) {
    TwoPortMatrix out;
    MultiplyTwoPort(out, left, right);
    return out;
}

TwoPortMatrix Admittance(const TwoPortMatrix& chain) {
    TwoPortMatrix y;
    AbcdToY(y, chain);
    return y;
}

// A cross-coupled section: a coupling path bridging a run of later branches of the same
// sub-network. Positions are branch numbers; the record at p names start s = p + Node1 - 1
// and end e = p + Node2 - 1: branches up to s precede the bridge, s + 1 .. e - 2 are
// bridged, e - 1 follows it inside the section.
class CrossCouplingSection {
public:
    bool Active() const { return state_ != State::Inactive; }
    bool Bridging() const { return state_ == State::Bridging; }

    void Start(const BranchRecord& record, int position, double f, double fq) {
        TwoPortMatrix path;
        CrossCouplingPathMatrix(path, record, f, fq);
        couplingY_ = Admittance(path);
        start_ = position + record.Node1 - 1;
        end_ = position + record.Node2 - 1;
        state_ = State::BeforeBridge;
    }

    void CascadeBridged(const TwoPortMatrix& element) { bridged_ = Cascade(bridged_, element); }

    // Moves the section on after the branch at `position` has been placed.
    void Advance(int position, TwoPortMatrix& chain) {
        if (state_ == State::BeforeBridge && position >= start_) {
            bridged_ = IdentityTwoPort();
            state_ = State::Bridging;
        }
        if (state_ == State::Bridging && position >= end_ - 2) Join(chain);
        if (state_ == State::AfterBridge && position >= end_ - 1) state_ = State::Inactive;
    }

    // Ends a section cut short by a separator or the last branch: a bridge already
    // collecting branches is joined with what it holds; a bridge not yet begun is dropped.
    void Finish(TwoPortMatrix& chain) {
        if (state_ == State::Bridging) Join(chain);
        state_ = State::Inactive;
    }

private:
    enum class State { Inactive, BeforeBridge, Bridging, AfterBridge };

    void Join(TwoPortMatrix& chain) {
        TwoPortMatrix y;
        AddTwoPort(y, couplingY_, Admittance(bridged_));
        TwoPortMatrix joined;
        YToAbcd(joined, y);
        chain = Cascade(chain, joined);
        state_ = State::AfterBridge;
    }

    State state_ = State::Inactive;
    TwoPortMatrix couplingY_;
    TwoPortMatrix bridged_;
    int start_ = 0;
    int end_ = 0;
};

// Joins every sub-network opened by a NetSeparator in parallel with the one before it,
// in order, by adding admittance matrices; the joined groups move to the front of
// results and the entries they vacate become the identity. Returns the last entry in use.
int FoldParallelSubNetworks(NetworkResultArray& results, int last, const bool (&opensParallel)[NetworkResultCount]) {
    TwoPortMatrix groupY[NetworkResultCount];
    bool joined[NetworkResultCount] = {};
    int groups = 0;
    for (int j = 0; j <= last; ++j) {
        if (j > 0 && opensParallel[j]) {
            const int g = groups - 1;
            if (!joined[g]) groupY[g] = Admittance(results[g]);
            joined[g] = true;
            AddTwoPort(groupY[g], groupY[g], Admittance(results[j]));
        } else {
            results[groups++] = results[j];
        }
    }
    for (int g = 0; g < groups; ++g)
        if (joined[g]) YToAbcd(results[g], groupY[g]);
    for (int j = groups; j <= last; ++j) results[j] = IdentityTwoPort();
    return groups - 1;
}

bool IsSeparator(int32_t kind) { return kind == BranchKind::NetSeparator || kind == BranchKind::MuxJunction; }

} // namespace

int AnalyzeAtFrequency(NetworkResultArray& results, double f, Complex portTwoTermination,
                       Complex portOneTermination) {
    const CIRCUIT& circuit = *CircuitBlock;
    const int branchCount = std::clamp(circuit.BranchCount, 0, MaxBranches);
    bool opensParallel[NetworkResultCount] = {};
    CrossCouplingSection section;
    int k = 0;
    results[0] = IdentityTwoPort();

    for (int i = 1; i <= branchCount; ++i) {
        if (!section.Active()) {
            i = CascadeElementRun(results[k], circuit.Branch, i, branchCount, f, circuit.RefFrequency);
            if (i > branchCount) break;
        }
        const BranchRecord& r = circuit.Branch[i];
        const double fq = BranchQFrequency(r, circuit.RefFrequency);
        if (IsSeparator(r.Kind)) {
            section.Finish(results[k]);
            ++k;
            if (k > MaxSubNetworkIndex) {
                ShowSystemMessage("Too Many Networks!");
                return 1;
            }
            results[k] = IdentityTwoPort();
            opensParallel[k] = r.Kind == BranchKind::NetSeparator;
            continue;
        }
        if (r.Kind == BranchKind::CrossCoupling) {
            // A second coupling record inside an active section adds nothing.
            if (!section.Active()) {
                section.Start(r, i, f, fq);
                section.Advance(i, results[k]);
            }
            continue;
        }
        TwoPortMatrix element;
        if (!BranchChainMatrix(element, r, f, fq)) continue;
        if (section.Bridging())
            section.CascadeBridged(element);
        else
            results[k] = Cascade(results[k], element);
        if (section.Active()) section.Advance(i, results[k]);
    }
    section.Finish(results[k]);

    k = FoldParallelSubNetworks(results, k, opensParallel);
    for (int j = 0; j <= k; ++j) AbcdToS(results[j], results[j], portOneTermination, portTwoTermination);
    return 0;
}

double CircuitLossDb(double f)
{
    const CIRCUIT& c = *CircuitBlock;
    if (AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]) != 0) {
        return std::nan("");
    }
    return -10.0 * std::log10(std::norm(NetworkResults[0].M21));
}

LosslessAnalysis::LosslessAnalysis() : cap_(AnaBlock->CapQ), ind_(AnaBlock->IndQ), line_(AnaBlock->TLineQ)
{
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
}

LosslessAnalysis::~LosslessAnalysis()
{
    AnaBlock->CapQ = cap_;
    AnaBlock->IndQ = ind_;
    AnaBlock->TLineQ = line_;
}

double LosslessLossDb(double f)
{
    const LosslessAnalysis lossless;
    return CircuitLossDb(f);
}

} // namespace corvane
