/*
 * Walks the branches with two counters, the branch number and the table row, which advance at
 * different rates.
 */
#include "circuit/HairpinSections.h"

#include <algorithm>

namespace corvane {

std::vector<int> HairpinSectionRows(const CIRCUIT& c)
{
    constexpr int LastRow = 30;
    std::vector<int> sections;
    int row = 1;
    const int branches = std::clamp(c.BranchCount, 0, MaxBranches);
    for (int b = 1; b <= branches && row <= LastRow;) {
        const int32_t kind = c.Branch[b].Kind;
        if (kind == BranchKind::OpenStub) {
            sections.push_back(row++);
            b += 3;
        } else {
            // Other kinds take no row: stub, two branches, triple, stub gives rows 1, 3.
            row += kind == BranchKind::StubTriple ? 1 : 0;
            b += 1;
        }
    }
    return sections;
}

} // namespace corvane
