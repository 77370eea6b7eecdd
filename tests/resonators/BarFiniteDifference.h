#pragma once
// A second field solution of one rectangular bar centred between two grounded planes,
// sharing nothing with the calculator's boundary elements: finite differences (the
// five-point finite-volume form) on a tensor mesh graded towards the bar's corner, over
// a quarter of the section (the two mid-lines are planes of symmetry), the capacitance
// from the field energy. What the tests hold the bars the calculator sizes against.

#include <Eigen/Sparse>
#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::testing {

namespace bardetail {

// Mesh lines over [0, length] measured from the fine end: steps from `first` growing by
// `ratio` up to `largest`, the last ones stretched to end on `length`.
inline std::vector<double> GradedSteps(double length, double first, double ratio, double largest)
{
    std::vector<double> steps;
    double covered = 0.0;
    double step = std::min(first, length);
    while (covered + step < length * (1.0 - 1e-9)) {
        steps.push_back(step);
        covered += step;
        step = std::min(step * ratio, largest);
    }
    if (steps.empty() || length - covered > 0.5 * step) {
        steps.push_back(length - covered);
    } else {
        steps.back() += length - covered;
    }
    return steps;
}

// Lines from `start` to `end` (ascending), graded towards `end` when `fineAtEnd`.
inline void AppendLines(std::vector<double>& lines, double start, double end, bool fineAtEnd, double first,
                        double ratio, double largest)
{
    std::vector<double> steps = GradedSteps(end - start, first, ratio, largest);
    if (fineAtEnd)
        std::reverse(steps.begin(), steps.end());
    double at = start;
    for (double s : steps) {
        at += s;
        lines.push_back(at);
    }
    lines.back() = end;
}

} // namespace bardetail

// Impedance (ohms) of a bar w wide and t thick (t may be 0: a strip) centred between
// planes b apart in a dielectric er. `fineness` divides the mesh's steps.
inline double FiniteDifferenceBarImpedance(double w, double b, double t, double er, double fineness = 1.0)
{
    using bardetail::AppendLines;
    constexpr double WaveImpedance = 376.730313668; // ohms, mu0 c
    constexpr double Ratio = 1.2;                  // growth of the steps away from the corner
    constexpr double OpenSpacings = 2.5;           // the field beyond falls as exp(-pi x / b)
    const double halfW = w / 2.0, top = b / 2.0, face = (b - t) / 2.0;
    const double feature = std::min({halfW, face, t > 0.0 ? t / 2.0 : b, b / 20.0});
    const double first = feature / (50.0 * fineness);
    const double largest = b / (8.0 * fineness);

    // x: 0 .. halfW (fine at the corner) .. halfW + 3b (fine at the corner).
    std::vector<double> xs{0.0};
    AppendLines(xs, 0.0, halfW, true, first, Ratio, b / (2.0 * fineness)); // a uniform field far in
    AppendLines(xs, halfW, halfW + OpenSpacings * b, false, first, Ratio, largest);
    // y: 0 (ground) .. face (fine at the corner) .. b/2 (the mid-plane).
    std::vector<double> ys{0.0};
    AppendLines(ys, 0.0, face, true, first, Ratio, largest);
    if (t > 0.0)
        AppendLines(ys, face, top, false, first, Ratio, largest);
    const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());

    // Node potentials: 0 on the ground plane and the far side, 1 on the bar; the rest free.
    const auto onBar = [&](int i, int j) { return xs[i] <= halfW * (1.0 + 1e-12) && ys[j] >= face * (1.0 - 1e-12); };
    const auto fixed = [&](int i, int j) { return j == 0 || i == nx - 1 || onBar(i, j); };
    std::vector<int> index(static_cast<size_t>(nx * ny), -1);
    int unknowns = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (!fixed(i, j))
                index[static_cast<size_t>(i * ny + j)] = unknowns++;
    const auto fixedValue = [&](int i, int j) { return onBar(i, j) ? 1.0 : 0.0; };
    // The half-width of a node's cell across a line set (half cells on the mirror lines).
    const auto dual = [](const std::vector<double>& lines, int k) {
        const double before = k > 0 ? lines[k] - lines[k - 1] : 0.0;
        const double after = k + 1 < static_cast<int>(lines.size()) ? lines[k + 1] - lines[k] : 0.0;
        return (before + after) / 2.0;
    };
    // Each mesh edge: its two nodes and its conductance (cell face over edge length).
    struct Edge {
        int i0, j0, i1, j1;
        double g;
    };
    std::vector<Edge> edges;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            if (i + 1 < nx)
                edges.push_back({i, j, i + 1, j, dual(ys, j) / (xs[i + 1] - xs[i])});
            if (j + 1 < ny)
                edges.push_back({i, j, i, j + 1, dual(xs, i) / (ys[j + 1] - ys[j])});
        }
    }
    std::vector<Eigen::Triplet<double>> entries;
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(unknowns);
    for (const Edge& e : edges) {
        const int a = index[static_cast<size_t>(e.i0 * ny + e.j0)], c = index[static_cast<size_t>(e.i1 * ny + e.j1)];
        if (a >= 0)
            entries.emplace_back(a, a, e.g);
        if (c >= 0)
            entries.emplace_back(c, c, e.g);
        if (a >= 0 && c >= 0) {
            entries.emplace_back(a, c, -e.g);
            entries.emplace_back(c, a, -e.g);
        } else if (a >= 0) {
            rhs[a] += e.g * fixedValue(e.i1, e.j1);
        } else if (c >= 0) {
            rhs[c] += e.g * fixedValue(e.i0, e.j0);
        }
    }
    Eigen::SparseMatrix<double> matrix(unknowns, unknowns);
    matrix.setFromTriplets(entries.begin(), entries.end());
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(matrix);
    if (solver.info() != Eigen::Success)
        return std::nan("");
    const Eigen::VectorXd phi = solver.solve(rhs);
    const auto potential = [&](int i, int j) {
        const int k = index[static_cast<size_t>(i * ny + j)];
        return k >= 0 ? phi[k] : fixedValue(i, j);
    };
    // Energy of the quarter at 1 V: C / eps0 of the whole section is four times it.
    double quarter = 0.0;
    for (const Edge& e : edges) {
        const double drop = potential(e.i0, e.j0) - potential(e.i1, e.j1);
        quarter += e.g * drop * drop;
    }
    return WaveImpedance / (std::sqrt(er) * 4.0 * quarter);
}

} // namespace corvane::testing
