// The circuit file of a folded hair-pin, read back and swept by a nodal analysis of its
// own (every element a Y-matrix stamp, the network solved by elimination), against the
// program's chain-matrix sweep of the design: the file must describe the filter that
// is analysed.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "prototype/ProtoChoice.h"
#include "reports/CircuitExport.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"
#include "synthesis/EdgeCoupledNetwork.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;
constexpr double SpeedOfLight = 299792458.0;
constexpr double MetresPerMil = 25.4e-6;

// One element line of the file: its name, its nodes and its keyed values.
struct FileElement {
    std::string name;
    std::vector<int> nodes;
    std::map<std::string, double> values;
};

FileElement ParseElement(const std::string& line)
{
    FileElement e;
    std::istringstream in(line);
    in >> e.name;
    std::string word;
    while (in >> word) {
        const size_t equals = word.find('=');
        if (equals == std::string::npos) {
            if (word.find('^') == std::string::npos && !word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
                e.nodes.push_back(std::stoi(word));
            continue;
        }
        e.values[word.substr(0, equals)] = std::stod(word.substr(equals + 1));
    }
    return e;
}

// The lossless nodal analysis of the file's network at f between two ports of z0:
// the insertion loss in dB.
class FileNetwork {
public:
    explicit FileNetwork(const std::vector<std::string>& lines)
    {
        bool inCircuit = false;
        for (const std::string& line : lines) {
            if (line == "CKT") {
                inCircuit = true;
                continue;
            }
            if (line == "TERM")
                inCircuit = false;
            if (line.rfind(" Z0 =", 0) == 0)
                z0_ = std::stod(line.substr(5));
            if (!inCircuit || line.find_first_not_of(' ') == std::string::npos)
                continue;
            FileElement e = ParseElement(line);
            if (e.name == "DEF2P") {
                output_ = e.nodes.at(0);
                continue;
            }
            for (int node : e.nodes)
                highest_ = std::max(highest_, node);
            elements_.push_back(std::move(e));
        }
    }

    bool Complete() const { return output_ > 1 && z0_ > 0 && !elements_.empty(); }

    double LossDb(double f) const
    {
        const size_t n = static_cast<size_t>(highest_);
        std::vector<std::vector<Cx>> y(n + 1, std::vector<Cx>(n + 1));
        auto between = [&](int a, int b, Cx admittance) {
            y[static_cast<size_t>(a)][static_cast<size_t>(a)] += admittance;
            y[static_cast<size_t>(b)][static_cast<size_t>(b)] += admittance;
            y[static_cast<size_t>(a)][static_cast<size_t>(b)] -= admittance;
            y[static_cast<size_t>(b)][static_cast<size_t>(a)] -= admittance;
        };
        const double w = 2 * Pi * f;
        const Cx j(0, 1);
        for (const FileElement& e : elements_) {
            const int a = e.nodes.at(0), b = e.nodes.at(1);
            auto at = [&](const char* key) { return e.values.at(key); };
            if (e.name == "RES") {
                between(a, b, 1.0 / at("R"));
            } else if (e.name == "CAPQ") {
                between(a, b, j * w * at("C") * 1e-12);
            } else if (e.name == "INDQ") {
                between(a, b, 1.0 / (j * w * at("L") * 1e-9));
            } else {
                const double theta = w * std::sqrt(at("K")) * at("L") * MetresPerMil / SpeedOfLight;
                const double z = at("Z");
                if (e.name == "TLPOC") {
                    between(a, b, j * std::tan(theta) / z);
                } else if (e.name == "TLPSC") {
                    between(a, b, -j / (std::tan(theta) * z));
                } else if (e.name == "TLINP") {
                    // Line from a to b over ground: y11 = y22 = -j cot / Z, y12 = y21 = j csc / Z.
                    const Cx self = -j / (std::tan(theta) * z), mutual = j / (std::sin(theta) * z);
                    y[static_cast<size_t>(a)][static_cast<size_t>(a)] += self;
                    y[static_cast<size_t>(b)][static_cast<size_t>(b)] += self;
                    y[static_cast<size_t>(a)][static_cast<size_t>(b)] += mutual;
                    y[static_cast<size_t>(b)][static_cast<size_t>(a)] += mutual;
                } else {
                    ADD_FAILURE() << "element the sweep does not know: " << e.name;
                }
            }
        }
        // A source of 1 V behind z0 at node 1, a load of z0 at the output: S21 = 2 V(out).
        y[1][1] += 1.0 / z0_;
        y[static_cast<size_t>(output_)][static_cast<size_t>(output_)] += 1.0 / z0_;
        std::vector<Cx> current(n + 1);
        current[1] = 1.0 / z0_;
        const std::vector<Cx> v = Solve(y, current);
        return -20 * std::log10(std::abs(2.0 * v[static_cast<size_t>(output_)]));
    }

private:
    // Gaussian elimination with partial pivoting over nodes 1..n (node 0 is ground).
    static std::vector<Cx> Solve(std::vector<std::vector<Cx>> a, std::vector<Cx> b)
    {
        const size_t n = b.size() - 1;
        for (size_t k = 1; k <= n; ++k) {
            size_t pivot = k;
            for (size_t r = k + 1; r <= n; ++r)
                if (std::abs(a[r][k]) > std::abs(a[pivot][k]))
                    pivot = r;
            std::swap(a[k], a[pivot]);
            std::swap(b[k], b[pivot]);
            for (size_t r = k + 1; r <= n; ++r) {
                const Cx factor = a[r][k] / a[k][k];
                for (size_t c = k; c <= n; ++c)
                    a[r][c] -= factor * a[k][c];
                b[r] -= factor * b[k];
            }
        }
        std::vector<Cx> x(n + 1);
        for (size_t k = n; k >= 1; --k) {
            Cx sum = b[k];
            for (size_t c = k + 1; c <= n; ++c)
                sum -= a[k][c] * x[c];
            x[k] = sum / a[k][k];
        }
        return x;
    }

    std::vector<FileElement> elements_;
    int highest_ = 1;
    int output_ = 0;
    double z0_ = 0;
};

class FoldedHairpinExport : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        *DimBlock = {1, 1e12, 1e9, 1e6, 1000, 1e9, "Ohm", "pF", "nH", "MHz", "mil", "nSec"};
        testing::SetCoupledLineBandpass(10); // hair-pin
        SpecBlock->Bandwidth = 200e6;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        TemBlock->dielectricConstant = 1.0;
        // Lossless on both sides: the comparison is of the networks, not of loss models.
        testing::SetLosslessElements();
        AnaBlock->StartFreq = 2200e6;
        AnaBlock->StopFreq = 2600e6;
        AnaBlock->StepFreq = 10e6;
    }
};

// 5 poles, 2400/200 MHz, every resonator folded.
TEST_F(FoldedHairpinExport, ExportedNetworkSweepsAsTheDesign)
{
    ui.OnDialog("ProtoInput", [](QDialog& d) {
        d.findChild<QPlainTextEdit*>("Memo1")->setPlainText("Line#1= Y\nLine#2= Y\nLine#3= Y\nLine#4= Y\nLine#5= Y\n");
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    ASSERT_EQ(BuildHairpinNetwork(), 0) << ui.LastMessage();
    int folds = 0;
    for (int i = 1; i <= CircuitBlock->BranchCount; ++i)
        folds += CircuitBlock->Branch[i].Kind == BranchKind::StubTriple ? 1 : 0;
    ASSERT_EQ(folds, 5);

    const FileNetwork file(CktNetlistLines(WorkFile("folded.ckt").string()));
    ASSERT_TRUE(file.Complete());
    // The pass band, where the fault read 1 dB: within 0.01 dB.
    for (double f = 2300e6; f <= 2500e6; f += 5e6)
        EXPECT_NEAR(file.LossDb(f), testing::SweptLossDb(f), 0.01) << f / 1e6 << " MHz";
    // The skirts: every line is a quarter wave at f0, written to five significant digits
    // (half a unit of the fifth, 5e-5, at most), which scales the file's response in
    // frequency by as much; within 0.01 dB of the program's over f (1 -/+ 5e-5).
    constexpr double LengthDigits = 5e-5;
    for (double f = 2200e6; f <= 2600e6; f += 5e6) {
        const double below = testing::SweptLossDb(f * (1 - LengthDigits));
        const double above = testing::SweptLossDb(f * (1 + LengthDigits));
        const double swept = file.LossDb(f);
        EXPECT_GE(swept, std::min(below, above) - 0.01) << f / 1e6 << " MHz";
        EXPECT_LE(swept, std::max(below, above) + 0.01) << f / 1e6 << " MHz";
    }
    // The pass band is there at all: both sweeps within the ripple at the centre.
    EXPECT_LT(file.LossDb(2400e6), 0.2);
}

} // namespace
} // namespace corvane
