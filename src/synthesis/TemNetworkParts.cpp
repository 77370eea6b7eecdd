#include "synthesis/TemNetworkParts.h"

#include "circuit/BranchEdit.h"
#include "synthesis/EndMatch.h"

namespace corvane {

BranchRecord MakeBranch(int32_t kind, int32_t series, double v1, double v2, double v3, double qFrequency)
{
    BranchRecord r;
    r.Kind = kind;
    r.Series = series;
    r.Value1 = v1;
    r.Value2 = v2;
    r.Value3 = v3;
    r.RefFrequency = qFrequency;
    return r;
}

void AppendBranch(CIRCUIT* c, int32_t kind, int32_t series, double v1, double v2, double v3, double qFrequency)
{
    InsertBranch(c->BranchCount, MakeBranch(kind, series, v1, v2, v3, qFrequency), c);
}

double OpenStubLoadImpedance(const SPECDAT& s)
{
    const double* g = s.GValue;
    const int n = s.Order;
    if (s.TerminationRatio != 1.0) {
        return s.SystemImpedance * g[n + 1];
    }
    return s.SystemImpedance * g[0] * g[n - 1] / (g[2] * g[n + 1]);
}

double BandFraction(const SPECDAT& s)
{
    const double f1 = s.CenterFrequency - s.Bandwidth / 2.0;
    const double f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    return s.CenterFrequency * (f2 - f1) / (f1 * f2);
}

void MatchBothEnds(CIRCUIT* c, SPECDAT* s)
{
    int side = 0;
    while (side != -1) {
        side = ComputeEndMatch(side, MatchChoice::SeriesCap, c, s);
    }
}

} // namespace corvane
