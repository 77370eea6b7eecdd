#include "circuit/Sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "design/Blocks.h"
#include "platform/Ui.h"
#include "circuit/Traces.h"

namespace corvane {

std::array<ConnectionEntry, ConnectionTableSize> ConnectionTable{};
int32_t TotalPorts = 0;

namespace {

constexpr std::string_view UnconnectedPort = "Unconnected Port, Redo Multiplex Join!";
constexpr std::string_view CannotResolve = "Can Not Resolve Ports, Redo Multiplex Join!";
constexpr std::string_view TooManyConnections = "Too Many Connections! <* Any Key *>";
constexpr std::string_view TooManyPorts = "Too Many Ports! A multiplexer has 1 to 6 ports.";
constexpr std::string_view TooManyNetworks = "Too Many Networks!";
constexpr int MaxResolutionPasses = 101;
constexpr double LowestFrequency = 0.0001;

bool sweepRunning = false;
bool stopRequested = false;

class SweepRunningGuard {
public:
    SweepRunningGuard() { sweepRunning = true; }
    ~SweepRunningGuard()
    {
        sweepRunning = false;
        stopRequested = false;
    }
    SweepRunningGuard(const SweepRunningGuard&) = delete;
    SweepRunningGuard& operator=(const SweepRunningGuard&) = delete;
};

// The label bookkeeping of one resolution: junction entries are appended at `free`,
// new labels handed out from `next`; running past the table or the label range fails
// with the same message the final check would give.
class PortResolver {
public:
    PortResolver(int ports, int networks) : ports_(ports), networks_(networks) {}

    int Run(int& junctionCount, int& highestLabel);

private:
    auto& Table() { return ConnectionTable; }

    bool Fail(std::string_view message) {
        if (!failed_) ShowSystemMessage(message);
        failed_ = true;
        return false;
    }
    bool TakeLabel(int32_t& label) {
        if (next_ > MaxPortLabel) return Fail(TooManyConnections);
        label = next_++;
        return true;
    }
    bool FreeEntryExists() { return free_ < ConnectionTableSize || Fail(TooManyConnections); }

    bool ReadNetworks();
    bool ScanLabel(int label);
    void Recount();
    bool Resolved() const;

    int ports_;
    int networks_;
    int count_[MaxPortLabel + 1] = {};
    int highest_ = 0;
    int32_t next_ = 0;
    int first_ = 0;
    int last_ = 0;
    int free_ = 0;
    bool failed_ = false;
};

bool PortResolver::ReadNetworks() {
    const CIRCUIT& circuit = *CircuitBlock;
    for (int k = 1; k <= networks_; ++k) {
        const int32_t in = circuit.NetworkInPort[k];
        const int32_t out = circuit.NetworkOutPort[k];
        if (in < 1 || out < 1) return Fail(UnconnectedPort);
        if (in > MaxPortLabel || out > MaxPortLabel) return Fail(TooManyConnections);
        Table()[k] = {0, in, out};
        ++count_[in];
        ++count_[out];
        highest_ = std::max({highest_, in, out});
    }
    for (int p = 1; p <= ports_; ++p) ++count_[p];
    // An external port that no sub-network reaches is as unconnected as a dangling label.
    for (int label = 1; label <= std::max(highest_, ports_); ++label)
        if (count_[label] == 1) return Fail(UnconnectedPort);
    return true;
}

// One label of a round: every end carrying the label beyond the first pair is split off
// through a three-way junction.
bool PortResolver::ScanLabel(int label) {
    auto& table = Table();
    for (int e = first_; e <= last_; ++e) {
        if (e == last_ && label == 1) continue;
        if (!FreeEntryExists()) return false;
        if (table[free_].z == -1 && table[free_].x == label) {
            table[free_].x = table[e].x;
            if (!TakeLabel(table[e].x)) return false;
            table[free_].z = table[e].x;
            ++free_;
            if (!FreeEntryExists()) return false;
        }
        const bool onX = table[e].x == label;
        if (!onX && !(table[e].y == label && table[e].x == 0)) continue;
        int32_t link = 0;
        if (!TakeLabel(link)) return false;
        table[free_] = {label, link, -1};
        (onX ? table[e].x : table[e].y) = link;
        int partner = 0;
        for (int j = 1; j <= last_ && partner == 0; ++j)
            if (table[j].x == label || table[j].y == label) partner = j;
        if (partner == 0) return true; // the junction stays open for a later round
        if (!TakeLabel(link)) return false;
        (table[partner].x == label ? table[partner].x : table[partner].y) = link;
        table[free_].z = link;
        ++free_;
        e = partner;
    }
    return true;
}

void PortResolver::Recount() {
    std::fill(std::begin(count_), std::end(count_), 0);
    for (int p = 1; p <= ports_; ++p) ++count_[p];
    for (int e = 1; e < free_; ++e) {
        const ConnectionEntry& entry = Table()[e];
        ++count_[entry.x];
        ++count_[entry.y];
        if (entry.z != -1) ++count_[entry.z];
    }
}

bool PortResolver::Resolved() const {
    for (int label = 1; label < next_; ++label)
        if (count_[label] != 2) return false;
    return true;
}

int PortResolver::Run(int& junctionCount, int& highestLabel) {
    Table().fill(ConnectionEntry{});
    if (!ReadNetworks()) return 1;
    int scanLimit = highest_;
    next_ = highest_ + 1;
    first_ = count_[1] < 3 ? 2 : 1;
    last_ = networks_;
    free_ = networks_ + 1;
    int passes = 0;
    for (;;) {
        for (int label = 1; label <= scanLimit; ++label) {
            if (!ScanLabel(label)) return 1;
            Recount();
            if (Resolved()) {
                junctionCount = free_ - 1 - networks_;
                highestLabel = next_ - 1;
                TotalPorts = 2 * networks_ + 3 * junctionCount;
                if (TotalPorts > MaxComponentPorts || TotalPorts - ports_ > MaxInternalPorts) {
                    Fail(TooManyConnections);
                    return 1;
                }
                return 0;
            }
            if (++passes > MaxResolutionPasses) {
                Fail(CannotResolve);
                return 1;
            }
        }
        scanLimit = next_ - 1;
        first_ = last_ + 1;
        last_ = free_;
    }
}

// Matrix index held by each port of each table entry: slot 0 the junction's x end, slot 1
// the y end (a sub-network's input), slot 2 the z end (a sub-network's output).
using SlotTable = std::array<std::array<int, 3>, ConnectionTableSize>;

void FindPortSlot(int index, int entries, const SlotTable& slots, int& entry, int& slot) {
    for (int e = 1; e <= entries; ++e)
        for (int s = 0; s < 3; ++s)
            if (slots[e][s] == index) {
                entry = e;
                slot = s;
                return;
            }
}

void SwapRowsOrColumns(BgMatrx& m, int i, int j, bool rows) {
    for (int k = 1; k <= TotalPorts; ++k) {
        if (rows)
            std::swap(m[i][k], m[j][k]);
        else
            std::swap(m[k][i], m[k][j]);
    }
}

// Moves the port in (entry, slot) to matrix index `index`, exchanging it with the port
// that held that index.
void MovePort(BgMatrx& m, SlotTable& slots, int entries, int entry, int slot, int index) {
    const int from = slots[entry][slot];
    int otherEntry = entry;
    int otherSlot = slot;
    FindPortSlot(index, entries, slots, otherEntry, otherSlot);
    SwapRowsOrColumns(m, index, from, true);
    SwapRowsOrColumns(m, index, from, false);
    slots[otherEntry][otherSlot] = from;
    slots[entry][slot] = index;
}

// Table entry and slot of external port p: port 1 at a junction's x or a sub-network's
// input, every other port at an output (z) label.
bool FindExternalPort(int p, int entries, int& entry, int& slot) {
    for (int e = 1; e <= entries; ++e) {
        const ConnectionEntry& c = ConnectionTable[e];
        slot = (c.x == 1 && p == 1) ? 0 : (c.y == 1 && p == 1) ? 1 : (c.z == p) ? 2 : -1;
        if (slot >= 0) {
            entry = e;
            return true;
        }
    }
    return false;
}

void PlaceComponents(BgMatrx& m, const NetworkResultArray& results, int networks, int junctions, SlotTable& slots) {
    const Complex diagonal(-1.0 / 3.0, 0.0);
    const Complex offDiagonal(2.0 / 3.0, 0.0);
    for (int j = 0; j < junctions; ++j) {
        const int entry = networks + 1 + j;
        for (int s = 0; s < 3; ++s) slots[entry][s] = 3 * j + 1 + s;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[3 * j + 1 + r][3 * j + 1 + c] = r == c ? diagonal : offDiagonal;
    }
    for (int k = 1; k <= networks; ++k) {
        const int a = 3 * junctions + 2 * k - 1;
        const int b = a + 1;
        slots[k] = {0, a, b};
        const TwoPortMatrix& s = results[k - 1];
        m[a][a] = s.M11;
        m[a][b] = s.M12;
        m[b][a] = s.M21;
        m[b][b] = s.M22;
    }
}

} // namespace

bool SweepRunning() { return sweepRunning; }

void RequestSweepStop()
{
    if (sweepRunning) stopRequested = true;
}

void ReduceMultiport(BgMatrx& m, const NetworkResultArray& results, int junctionCount, int highestLabel) {
    const int n = CircuitBlock->NetworkCount;
    const int ports = CircuitBlock->PortCount;
    const int total = TotalPorts;
    const int entries = n + junctionCount;
    for (int r = 1; r <= total; ++r)
        for (int c = 1; c <= total; ++c) m[r][c] = Complex{};
    SlotTable slots{};
    PlaceComponents(m, results, n, junctionCount, slots);

    // External ports to the front, in port order.
    for (int p = 1; p <= ports; ++p) {
        int entry = 0;
        int slot = 0;
        if (FindExternalPort(p, entries, entry, slot)) MovePort(m, slots, entries, entry, slot, p);
    }
    // The two ends of each internal connection to indices ports + i and total + 1 - i.
    int low = ports + 1;
    int high = total;
    for (int t = ports + 1; t <= highestLabel; ++t) {
        for (int e = 1; e <= entries; ++e) {
            const ConnectionEntry& c = ConnectionTable[e];
            const int slot = c.z == t ? 2 : (c.y == t && c.x != 0) ? 1 : -1;
            if (slot < 0) continue;
            MovePort(m, slots, entries, e, slot, low++);
            for (int e2 = 1; e2 <= entries; ++e2) {
                const ConnectionEntry& d = ConnectionTable[e2];
                const int slot2 = d.x == t ? 0 : d.y == t ? 1 : -1;
                if (slot2 < 0) continue;
                MovePort(m, slots, entries, e2, slot2, high--);
                break;
            }
        }
    }

    // G - S_ii: the anti-diagonal of the internal block joins the two ends of each link.
    const int internal = total - ports;
    for (int r = ports + 1; r <= total; ++r)
        for (int c = ports + 1; c <= total; ++c) m[r][c] = c == total + ports + 1 - r ? Complex(1.0, 0.0) : -m[r][c];
    if (internal <= 0) return;
    InvertComplexBlock(m, ports + 1, ports + 1, internal, internal);

    // S_ext = S_ee + S_ei (G - S_ii)^-1 S_ie.
    Complex p[MaxPorts + 1][MaxInternalPorts + 1] = {};
    for (int r = 1; r <= ports; ++r)
        for (int j = 1; j <= internal; ++j)
            for (int k = 1; k <= internal; ++k) {
                const Complex a = m[r][ports + k];
                const Complex b = m[ports + k][ports + j];
                if (!IsZero(a) && !IsZero(b)) p[r][j] += ComplexProduct(a, b);
            }
    for (int r = 1; r <= ports; ++r)
        for (int c = 1; c <= ports; ++c) {
            Complex q{};
            for (int k = 1; k <= internal; ++k) {
                const Complex a = p[r][k];
                const Complex b = m[ports + k][c];
                if (!IsZero(a) && !IsZero(b)) q += ComplexProduct(a, b);
            }
            m[r][c] += q;
        }
}

int ResolveMultiplexPorts(int& junctionCount, int& highestLabel) {
    const CIRCUIT& circuit = *CircuitBlock;
    if (circuit.PortCount < 1 || circuit.PortCount > MaxPorts) {
        ShowSystemMessage(TooManyPorts);
        return 1;
    }
    if (circuit.NetworkCount < 1) {
        ShowSystemMessage(UnconnectedPort);
        return 1;
    }
    if (circuit.NetworkCount > MaxNetworks) {
        ShowSystemMessage(TooManyNetworks);
        return 1;
    }
    return PortResolver(circuit.PortCount, circuit.NetworkCount).Run(junctionCount, highestLabel);
}

namespace {

void StoreTwoPort(SweepPoint& point, const TwoPortMatrix& s) {
    point.S[1][1] = s.M11;
    point.S[1][2] = s.M12;
    point.S[2][1] = s.M21;
    point.S[2][2] = s.M22;
}

void StoreMultiPort(SweepPoint& point, const BgMatrx& m, int ports) {
    for (int r = 1; r <= ports; ++r)
        for (int c = 1; c <= ports; ++c) point.S[r][c] = m[r][c];
}

// "n/N" about every 16 ms, with the message loop run then, and at the last point of a
// sweep that showed any; a shorter sweep touches the window not at all.
void ShowPointProgress(ProgressPacer& pacer, int n, int last, int count) {
    const bool due = pacer.Due();
    if (!due && !(n == last && pacer.Reported())) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", n, count);
    ShowProgress(text);
    if (due) PumpMessages();
}

} // namespace

bool SweepCircuit() {
    if (sweepRunning) return false;
    const SweepRunningGuard running;
    stopRequested = false;
    ANAPARAM& ana = *AnaBlock;
    const CIRCUIT& circuit = *CircuitBlock;
    // The points are about to be replaced: whatever they held no longer describes a
    // finished analysis until the caller marks the new one valid.
    ana.AnalysisValid = 0;
    const Complex portOne = circuit.Termination[1];
    const Complex portTwo = circuit.Termination[2];
    // Traces made for a read file of another port count do not fit the circuit.
    const int measuredPorts = MeasuredPortCount(ana);
    MarkSwept(ana);
    if (ana.DefaultTraces != 0 || (measuredPorts != 0 && measuredPorts != TracePortLimit())) SetDefaultTraces();

    const bool multiport = circuit.Form != CircuitForm::TwoPort;
    int junctions = 0;
    int highestLabel = 0;
    std::unique_ptr<BgMatrx> m;
    if (multiport) {
        if (ResolveMultiplexPorts(junctions, highestLabel) != 0) return false;
        m = std::make_unique<BgMatrx>();
    }

    const int count = std::min(ana.PointCount, MaxSweepPoints);
    ProgressPacer pacer;
    for (int n = 1; n <= count; ++n) {
        ShowPointProgress(pacer, n, count, ana.PointCount);
        if (stopRequested) return false; // asked for while the messages ran
        double f = (n - 1) * ana.StepFreq + ana.StartFreq;
        if (!(f > LowestFrequency)) f = LowestFrequency;
        if (AnalyzeAtFrequency(NetworkResults, f, portTwo, portOne) != 0) return false;
        SweepPoint& point = ana.Point[n];
        point.Frequency = f;
        if (multiport) {
            ReduceMultiport(*m, NetworkResults, junctions, highestLabel);
            StoreMultiPort(point, *m, circuit.PortCount);
        } else {
            StoreTwoPort(point, NetworkResults[0]);
        }
        EvalTraces(n);
    }
    return true;
}

} // namespace corvane
