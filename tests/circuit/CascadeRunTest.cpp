// The specialised cascade of the network walk against the general one: every branch
// kind, series and shunt, its element matrix from BranchChainMatrix and the full 2x2
// product. The two must agree to the last bit (signed zeros aside), so that the faster
// walk changes no result the program showed before.
#include <complex>
#include <gtest/gtest.h>
#include <vector>

#include "circuit/ElementModels.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

class CascadeRunTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        AnaBlock->CapQ = 2500.0;
        AnaBlock->IndQ = 650.0;
        AnaBlock->TLineQ = 400.0;
    }
};

BranchRecord Record(int32_t kind, int32_t series, std::vector<double> values, double refFrequency = 0.0)
{
    BranchRecord r;
    r.Kind = kind;
    r.Series = series;
    double* slots[] = {&r.Value1, &r.Value2, &r.Value3, &r.Value4, &r.Value5, &r.Value6, &r.Value7};
    for (size_t i = 0; i < values.size(); ++i)
        *slots[i] = values[i];
    r.RefFrequency = refFrequency;
    return r;
}

// Every kind the walk meets, with the edge values the models treat specially.
std::vector<BranchRecord> EveryKind()
{
    using namespace BranchKind;
    std::vector<BranchRecord> records;
    records.push_back(Record(R, 1, {0.0})); // a series short: the identity
    for (int32_t series : {0, 1}) {
        records.push_back(Record(R, series, {75.0}));
        records.push_back(Record(C, series, {0.0}));   // open for practical purposes
        records.push_back(Record(C, series, {2.2e-12}, 1.5e9));
        records.push_back(Record(L, series, {0.0}));
        records.push_back(Record(L, series, {8.2e-9}));
        records.push_back(Record(PLC, series, {5e-12, 5e-9}));
        records.push_back(Record(SLC, series, {2e-12, 12e-9}));
        records.push_back(Record(ShortStub, series, {60.0, 40.0}));
        records.push_back(Record(OpenStub, series, {45.0, 25.0}));
    }
    records.push_back(Record(TLine, 0, {55.0, 33.0}));
    records.push_back(Record(Xformer, 0, {1.7}));
    records.push_back(Record(CLC, 1, {1e-12, 3e-12, 4e-9}));
    records.push_back(Record(LCL, 0, {3e-9, 2e-12, 6e-9}));
    records.push_back(Record(CLL, 1, {2e-9, 1e-12, 9e-9}));
    records.push_back(Record(CCL, 0, {1.5e-12, 2.5e-12, 7e-9}));
    records.push_back(Record(InverterPi, 0, {4e-9}));
    records.push_back(Record(InverterTee, 0, {-2e-12}));
    records.push_back(Record(AllPass1, 0, {3e-12, 7e-9}));
    records.push_back(Record(17, 0, {}));                   // no model: a through connection
    return records;
}

void ExpectSameBits(const TwoPortMatrix& fast, const TwoPortMatrix& general, size_t step)
{
    EXPECT_EQ(fast.M11, general.M11) << "after record " << step;
    EXPECT_EQ(fast.M12, general.M12) << "after record " << step;
    EXPECT_EQ(fast.M21, general.M21) << "after record " << step;
    EXPECT_EQ(fast.M22, general.M22) << "after record " << step;
}

TEST_F(CascadeRunTest, EveryKindCascadesExactlyAsTheGeneralProduct)
{
    const std::vector<BranchRecord> records = EveryKind();
    constexpr double circuitRef = 1e9;
    for (double f : {1e6, 0.9e9, 1.88e9, 7e9}) {
        // Start from the identity (zeros in the chain) and from a chain with no zero.
        for (bool fromIdentity : {true, false}) {
            TwoPortMatrix general = IdentityTwoPort();
            if (!fromIdentity)
                general = {{1.1, 0.2}, {3.0, -4.0}, {0.01, 0.02}, {0.9, -0.1}};
            TwoPortMatrix fast = general;
            for (size_t i = 0; i < records.size(); ++i) {
                TwoPortMatrix element;
                BranchChainMatrix(element, records[i], f, BranchQFrequency(records[i], circuitRef));
                MultiplyTwoPort(general, general, element);
                EXPECT_EQ(CascadeElementRun(fast, &records[i], 0, 0, f, circuitRef), 1);
                ExpectSameBits(fast, general, i);
            }
        }
    }
}

TEST_F(CascadeRunTest, StopsAtTheRecordsTheWalkHandlesItself)
{
    using namespace BranchKind;
    for (int32_t stop : {NetSeparator, MuxJunction, CrossCoupling}) {
        const std::vector<BranchRecord> records = {Record(L, 1, {5e-9}), Record(C, 0, {2e-12}), Record(stop, 0, {}),
                                                   Record(L, 1, {5e-9})};
        TwoPortMatrix general = IdentityTwoPort();
        for (int i = 0; i < 2; ++i) {
            TwoPortMatrix element;
            BranchChainMatrix(element, records[i], 1e9, 1e9);
            MultiplyTwoPort(general, general, element);
        }
        TwoPortMatrix fast = IdentityTwoPort();
        EXPECT_EQ(CascadeElementRun(fast, records.data(), 0, 3, 1e9, 1e9), 2) << stop;
        ExpectSameBits(fast, general, 2);
    }
}

} // namespace
} // namespace corvane
