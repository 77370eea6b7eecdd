// The netlist file (.net) of a CIRCUIT: header, sub-network ports, terminations and
// one line per branch from the scratch branch 0.

#include <memory>

#include "files/DesignFileFormat.h"
#include "files/DesignFiles.h"

namespace corvane {

using namespace filetext;

namespace {

// These limits must stay equal to the three count checks in ReadNetText, so that a file that can
// be written can also be read back. The counts also bound the array indices used while writing.
bool NetCountsFit(const CIRCUIT& c)
{
    return c.NetworkCount >= 0 && c.NetworkCount <= MaxNetworks && c.PortCount >= 0 && c.PortCount <= MaxNetPorts &&
           c.BranchCount >= 0 && c.BranchCount <= MaxBranches;
}

void ReadNetText(std::string_view text, CIRCUIT& target)
{
    FileReader in(text);
    // The copy starts from target, so whatever the file does not carry keeps its present value.
    // Since target is assigned after the last check, a read that stops part way leaves the circuit
    // as it was.
    const auto c = std::make_unique<CIRCUIT>(target);

    LineScanner head = in.NextLine();
    c->NetworkCount = head.Int();
    c->BranchCount = head.Int();
    c->HighestNode = head.Int();
    c->Form = head.Int();
    c->PortCount = head.Int();
    c->RefFrequency = head.Real();
    head.End();
    // The counts must be checked before the loops, which use them as the highest array index.
    Require(c->NetworkCount >= 0 && c->NetworkCount <= MaxNetworks, in, "network count outside 0..12");
    Require(c->PortCount >= 0 && c->PortCount <= MaxNetPorts, in, "port count outside 0..25");
    Require(c->BranchCount >= 0 && c->BranchCount <= MaxBranches, in, "branch count outside 0..200");

    for (int k = 1; k <= c->NetworkCount; ++k) {
        LineScanner line = in.NextLine();
        c->NetworkInPort[k] = line.Int();
        c->NetworkOutPort[k] = line.Int();
        line.End();
    }
    for (int p = 1; p <= c->PortCount; ++p) {
        LineScanner line = in.NextLine();
        // The two parts are read in separate statements because C++ leaves the evaluation order of
        // function arguments open, and the real part comes first in the line.
        const double re = line.Real();
        const double im = line.Real();
        line.End();
        c->Termination[p] = Complex(re, im);
    }
    // The scratch branch 0 is stored too, so a BranchCount of 3 means four lines.
    for (int b = 0; b <= c->BranchCount; ++b) {
        LineScanner line = in.NextLine();
        BranchRecord& r = c->Branch[b];
        // The order in these two lists is the column order of the file and must match the one in
        // NetFileText.
        for (int32_t* value : {&r.Kind, &r.Node1, &r.Node2, &r.Node3, &r.Node4, &r.Series})
            *value = line.Int();
        for (double* value : {&r.Value1, &r.Value2, &r.Value3, &r.Value4, &r.Value5, &r.Value6, &r.Value7,
                              &r.RefFrequency})
            *value = line.Real();
        r.LineQ = line.Quality();
        line.End();
    }
    // Leftover text has to be rejected before target is overwritten.
    in.ExpectEnd();
    target = *c;
}

} // namespace

// Any mode other than write or read touches nothing and returns 1.
int NetFileIO(int mode, CIRCUIT& circuit)
{
    if (mode == FileWrite)
        return designfile::WriteDesignFile(designfile::NetFileText(circuit, nullptr));
    if (mode == FileRead)
        return designfile::ReadDesignFile("NET", "NET file does not exist!",
                                          [&circuit](std::string_view text) { ReadNetText(text, circuit); });
    return 1;
}

namespace designfile {

// Returns no text when the counts are out of range, before any array is indexed with them.
std::optional<std::string> NetFileText(const CIRCUIT& c, std::string* unreadable)
{
    if (!NetCountsFit(c))
        return std::nullopt;
    FileWriter out;
    out << I{c.NetworkCount} << ' ' << I{c.BranchCount} << ' ' << I{c.HighestNode} << ' ' << I{c.Form} << ' '
        << I{c.PortCount} << ' ' << G{c.RefFrequency, "RefFrequency"} << '\n';
    for (int k = 1; k <= c.NetworkCount; ++k)
        out << I{c.NetworkInPort[k]} << ' ' << I{c.NetworkOutPort[k]} << '\n';
    for (int p = 1; p <= c.PortCount; ++p)
        out << G{c.Termination[p].real(), "Termination", p} << ' ' << G{c.Termination[p].imag(), "Termination", p}
            << '\n';
    for (int b = 0; b <= c.BranchCount; ++b) {
        const BranchRecord& r = c.Branch[b];
        out << I{r.Kind} << ' ' << I{r.Node1} << ' ' << I{r.Node2} << ' ' << I{r.Node3} << ' ' << I{r.Node4} << ' '
            << I{r.Series};
        for (double value : {r.Value1, r.Value2, r.Value3, r.Value4, r.Value5, r.Value6, r.Value7, r.RefFrequency})
            out << ' ' << G{value, "Branch", b};
        // LineQ is written with an extra flag and read through Quality instead of Real, so the two
        // sides must change together.
        out << ' ' << G{r.LineQ, "Branch", b, true} << '\n';
    }
    return out.Result(unreadable);
}

} // namespace designfile

} // namespace corvane
