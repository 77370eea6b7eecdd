/*
 * Checks that forcing a ladder's resonator capacitors or inductors to one value, or moving its
 * impedance level, leaves the frequency response alone, and that a refused or cancelled request
 * leaves the circuit alone. Each test loads branches into the shared CircuitBlock, keeps a copy,
 * then calls ForceValues directly or drives the dialog through a scripted run, and compares the
 * circuit with the copy. Elements count from Branch[1]; Branch[0] carries the dialog's result.
 * Because ForceValues and the dialog work on the shared design blocks, a ladder has to be loaded
 * and copied before the call under test.
 */
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <gtest/gtest.h>
#include <vector>

#include "circuit/ForceValues.h"
#include "circuit/Sweep.h"
#include "circuit/forms/ForcedValuesDialog.h"
#include "design/DefaultDesign.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"

namespace corvane::testing {
namespace {

using namespace BranchKind;

// Frequencies in Hz for ResponseChange: the 1 GHz that Load passes to SetLadder, with two points
// on either side, so a change away from the centre also shows.
constexpr std::initializer_list<double> Band{0.8e9, 0.95e9, 1e9, 1.05e9, 1.3e9};

// Capacitively coupled band-pass: shunt C and shunt L per resonator, series C between
// them; `resonatorC` and `resonatorL` per resonator, `coupling` between neighbours.
std::vector<BranchRecord> TopCoupled(const std::vector<double>& resonatorC, const std::vector<double>& resonatorL,
                                     const std::vector<double>& coupling)
{
    // For n resonators, `coupling` needs at least n - 1 entries and `resonatorL` at least n;
    // nothing is range-checked. The result has 3n - 1 branches. Once loaded from index 1, the
    // resonator capacitors sit at 1, 4, 7 and so on, the inductors at 2, 5, 8, and the couplings
    // at 3, 6.
    std::vector<BranchRecord> ladder;
    for (size_t i = 0; i < resonatorC.size(); ++i) {
        if (i > 0) {
            ladder.push_back(MakeBranch(C, 1, coupling[i - 1]));
        }
        ladder.push_back(MakeBranch(C, 0, resonatorC[i]));
        ladder.push_back(MakeBranch(L, 0, resonatorL[i]));
    }
    return ladder;
}

// Fixture with a 50 ohm design and fixed display units. Its helpers fill the shared circuit and
// compare it with a copy taken earlier.
class ForceValTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the values below are written on top of the state it
        // prepares.
        DesignStateTest::SetUp();
        SetDisplayUnits({"Ohm", "pF", "nH"});
        SpecBlock->InternalImpedance = 50;
        // The like-resonator separation applies to other types, so with this one the tests can
        // expect an unchanged branch count.
        SpecBlock->TransferType = 1;
    }

    // Returns a reference to the live circuit, so a "before" state must be a real copy, hence the
    // make_unique<CIRCUIT>(c()) in the tests.
    CIRCUIT& c() { return *CircuitBlock; }

    void Load(const std::vector<BranchRecord>& ladder)
    {
        // Starts from an empty ladder, so nothing of an earlier Load survives when a test loads
        // several ladders in a loop.
        SetLadder(c(), {}, 1e9, 50.0, 50.0);
        for (const BranchRecord& b : ladder) {
            // The increment comes before the indexing, so the first element lands in Branch[1] and
            // Branch[0] stays free for the dialog's result. There is no bounds check here; the
            // longest ladder used has 200 branches.
            c().Branch[++c().BranchCount] = b;
        }
    }

    void ExpectUnchanged(const CIRCUIT& before)
    {
        // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from
        // comparing branches that no longer correspond.
        ASSERT_EQ(c().BranchCount, before.BranchCount);
        // Starts at 1 because the dialog clears or fills Branch[0] even when the circuit itself
        // must stay as it was; tests that care check that entry themselves.
        for (int k = 1; k <= c().BranchCount; ++k) {
            EXPECT_EQ(c().Branch[k].Kind, before.Branch[k].Kind) << k;
            EXPECT_EQ(c().Branch[k].Series, before.Branch[k].Series) << k;
            EXPECT_EQ(c().Branch[k].Value1, before.Branch[k].Value1) << k;
        }
        EXPECT_EQ(c().Termination[1], before.Termination[1]);
        EXPECT_EQ(c().Termination[2], before.Termination[2]);
    }
};

// Runs the dialog through its entry function with a script that picks `choice`,
// types `text` (unless null) and presses `button`.
int RunScripted(ScriptedUi& ui, const char* choice, const char* text, const char* button)
{
    ui.OnDialog("ForceVal", [=](QDialog& d) {
        // The choice has to be clicked before the text is typed: selecting a quantity rewrites VAL
        // with the circuit's present value and would overwrite the entry.
        d.findChild<QRadioButton*>(choice)->click();
        if (text != nullptr) {
            d.findChild<QLineEdit*>("VAL")->setText(text);
        }
        d.findChild<QPushButton*>(button)->click();
        // A refused value leaves the dialog open and not accepted, so the script reports IdCancel
        // for it, just as for a press of Cancel.
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    return RunForceValDialog();
}

TEST_F(ForceValTest, ForcingKeepsTheResponseAndEqualisesTheForcedElements)
{
    struct Case {
        const char* what;
        char type;
        double value;
        std::vector<BranchRecord> ladder;
    };
    const std::vector<Case> cases{
        {"three resonators, C", 'C', 3e-12, TopCoupled({4.2e-12, 3.9e-12, 4.2e-12}, {5e-9, 5e-9, 5e-9}, {0.6e-12, 0.6e-12})},
        {"five resonators, C", 'C', 2e-12,
         TopCoupled({4.4e-12, 3.7e-12, 3.6e-12, 3.8e-12, 4.5e-12}, {5e-9, 5.2e-9, 5.3e-9, 5.1e-9, 4.9e-9},
                    {0.7e-12, 0.5e-12, 0.45e-12, 0.65e-12})},
        {"four resonators, L", 'L', 8e-9,
         TopCoupled({4.2e-12, 3.9e-12, 4e-12, 4.1e-12}, {5e-9, 4e-9, 6e-9, 5.5e-9}, {0.6e-12, 0.5e-12, 0.55e-12})},
    };
    for (const Case& t : cases) {
        Load(t.ladder);
        const auto before = std::make_unique<CIRCUIT>(c());
        ASSERT_TRUE(ForceValues(t.type, t.value)) << t.what;
        EXPECT_LT(ResponseChange(*before, c(), Band), 1e-9) << t.what;
        EXPECT_EQ(c().BranchCount, before->BranchCount) << t.what;
        // Every resonator element of the forced kind ends at the value; the passes
        // stop at ratios within 1e-7 of 1, hence the tolerance.
        const int kind = t.type == 'C' ? C : L;
        // Only shunt branches of the forced kind are resonator elements here. The series coupling
        // capacitors have the same kind C and take whatever values the equivalences give them.
        for (int k = 1; k <= c().BranchCount; ++k) {
            if (c().Branch[k].Kind == kind && c().Branch[k].Series == 0) {
                EXPECT_NEAR(c().Branch[k].Value1 / t.value, 1.0, 1e-6) << t.what << " branch " << k;
            }
        }
        // The first resonator's element, branch 1 for C and 2 for L, is held to a much tighter
        // bound than the others, which the passes only approach.
        EXPECT_NEAR(c().Branch[t.type == 'C' ? 1 : 2].Value1 / t.value, 1.0, 1e-12) << t.what;
    }
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

// |S11| and |S21| of the design's circuit swept by the program's own sweep over
// `start`..`stop`, lossless (a Norton section is exact only for lossless elements).
std::vector<std::pair<double, double>> SweptResponse(double start, double stop)
{
    // These settings stay in AnaBlock after the return, but each call writes them all again, so
    // the sweeps before and after a forcing use the same grid.
    AnaBlock->CapQ = AnaBlock->IndQ = 1e300;
    AnaBlock->StartFreq = start;
    AnaBlock->StopFreq = stop;
    AnaBlock->PointCount = 201;
    // 201 points enclose 200 intervals, so both ends are swept: 0.7 to 1.3 GHz gives steps of 3
    // MHz.
    AnaBlock->StepFreq = (stop - start) / 200;
    EXPECT_TRUE(SweepCircuit());
    std::vector<std::pair<double, double>> response;
    // Points and S-parameter indices both count from 1, while the returned vector counts from 0.
    for (int i = 1; i <= AnaBlock->PointCount; ++i)
        response.emplace_back(std::abs(AnaBlock->Point[i].S[1][1]), std::abs(AnaBlock->Point[i].S[2][1]));
    return response;
}

// Series L-C pairs in the series arms, shunt capacitors between them.
std::vector<BranchRecord> SeriesPairs(const std::vector<double>& seriesL, const std::vector<double>& seriesC,
                                      const std::vector<double>& shuntC)
{
    // Needs one shunt capacitor fewer than there are pairs. Three pairs give 8 branches, with the
    // shunt capacitors at 3 and 6 once loaded.
    std::vector<BranchRecord> ladder;
    for (size_t i = 0; i < seriesL.size(); ++i) {
        if (i > 0)
            ladder.push_back(MakeBranch(C, 0, shuntC[i - 1]));
        ladder.push_back(MakeBranch(L, 1, seriesL[i]));
        ladder.push_back(MakeBranch(C, 1, seriesC[i]));
    }
    return ladder;
}

// Forcing either keeps what the circuit does, swept by the program before and after, or
// is refused with its message and the circuit as it was, byte for byte. Ladders of the
// kinds the synthesis builds: the built-in design's (shunt resonators as C and L, series
// L-C pairs between), shunt resonators coupled by capacitors or inductors, series pairs,
// a band-stop of resonator branches, each with capacitors and inductors forced at several
// values. The coupled shunt resonators, the kind the forcing is made for, are forced.
TEST_F(ForceValTest, ForcingKeepsTheSweptResponseOrLeavesTheCircuit)
{
    struct Ladder {
        const char* what;
        // Stored as a function because a successful forcing alters the circuit, so the ladder must
        // be built afresh for each forced value.
        std::function<void()> load;
        double start, stop;
        bool forces = false; // the coupled-resonator kinds the forcing is made for
    };
    const double w0 = 2 * std::numbers::pi * 1e9;
    // The resonance condition is symmetric in L and C, so the same function also gives the
    // capacitor for an inductor: 1 pF yields about 25.3 nH, and 40 nH yields about 0.63 pF.
    const auto resonantL = [w0](double c) { return 1 / (w0 * w0 * c); };
    const std::vector<Ladder> ladders{
        {"built-in design", [] { LoadDefaultDesign(); }, 1.7e9, 2.06e9},
        {"top-coupled shunt resonators",
         [&] { Load(TopCoupled({4.2e-12, 3.9e-12, 4.2e-12}, {5e-9, 5e-9, 5e-9}, {0.6e-12, 0.6e-12})); }, 0.7e9, 1.3e9, true},
        {"inductively coupled shunt resonators",
         [&] {
             Load({MakeBranch(C, 0, 4.2e-12), MakeBranch(L, 0, 5e-9), MakeBranch(L, 1, 40e-9), MakeBranch(C, 0, 3.9e-12),
                   MakeBranch(L, 0, 5.5e-9), MakeBranch(L, 1, 40e-9), MakeBranch(C, 0, 4.2e-12), MakeBranch(L, 0, 5e-9)});
         },
         0.7e9, 1.3e9, true},
        {"series pairs",
         [&] {
             Load(SeriesPairs({40e-9, 45e-9, 40e-9}, {resonantL(40e-9), resonantL(45e-9), resonantL(40e-9)},
                              {3e-12, 3e-12}));
         },
         0.7e9, 1.3e9},
        {"band-stop resonator branches",
         [&] {
             Load({MakeBranch(PLC, 1, 1e-12, resonantL(1e-12)), MakeBranch(SLC, 0, 0.8e-12, resonantL(0.8e-12)),
                   MakeBranch(PLC, 1, 1.5e-12, resonantL(1.5e-12)), MakeBranch(SLC, 0, 0.8e-12, resonantL(0.8e-12)),
                   MakeBranch(PLC, 1, 1e-12, resonantL(1e-12))});
         },
         0.5e9, 1.5e9},
    };
    const struct {
        char type;
        // Each quantity spans a factor of 100, so the requests lie both well below and well above
        // many of the ladders' own values.
        double value;
    } forcings[] = {{'L', 0.2e-9}, {'L', 2e-9}, {'L', 20e-9}, {'C', 0.5e-12}, {'C', 5e-12}, {'C', 50e-12}};
    // Counts the successes among 5 x 6 = 30 combinations for the test report. The two ladders
    // marked `forces` must account for 12 of them.
    int kept = 0;
    for (const Ladder& ladder : ladders) {
        for (const auto& forcing : forcings) {
            const std::string what = std::string(ladder.what) + " " + forcing.type + " " + std::to_string(forcing.value);
            SCOPED_TRACE(what);
            ladder.load();
            const auto before = SweptResponse(ladder.start, ladder.stop);
            // Taken after the first sweep and directly before the forcing, so the byte comparison
            // covers what ForceValues does and nothing the sweep may write.
            const auto circuit = Bytes(c());
            ui.ClearMessages();
            if (!ForceValues(forcing.type, forcing.value)) {
                // Refusal is a valid outcome except for the ladders marked `forces`. Elsewhere it
                // must come with the message and an untouched circuit.
                EXPECT_FALSE(ladder.forces);
                EXPECT_EQ(ui.LastMessage(), NotForcedMessage);
                EXPECT_EQ(Bytes(c()), circuit);
                continue;
            }
            ++kept;
            EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
            EXPECT_NEAR(ForcedElementValue(c().Branch[forcing.type == 'C' ? 1 : 2], forcing.type) / forcing.value, 1.0, 1e-9);
            const auto after = SweptResponse(ladder.start, ladder.stop);
            // Keeps the largest difference in |S11| or |S21| over all points, so a deviation at a
            // single frequency is enough to fail.
            double change = 0;
            for (size_t i = 0; i < before.size(); ++i)
                change = std::max({change, std::abs(before[i].first - after[i].first),
                                   std::abs(before[i].second - after[i].second)});
            // Exact equivalences: what remains is rounding.
            EXPECT_LT(change, 1e-6);
        }
    }
    RecordProperty("forced", kept);
}

// Eight branches go in and ten come out, so the separating section adds two. The shunt and series
// PLC branches at the front make sure it is placed between the resonators and not among the arms
// before them.
TEST_F(ForceValTest, LikeResonatorPairsAreSeparatedFirst)
{
    // Beyond Chebyshev and Bessel types a pair of like resonators gets a Norton section
    // of ratio 0.9 between them before the passes.
    SpecBlock->TransferType = 7;
    Load({MakeBranch(C, 0, 4e-12), MakeBranch(PLC, 0, 1e-12, 20e-9), MakeBranch(PLC, 1, 0.5e-12, 30e-9),
          MakeBranch(C, 0, 3.6e-12), MakeBranch(L, 0, 5e-9), MakeBranch(C, 1, 0.6e-12), MakeBranch(C, 0, 4.1e-12),
          MakeBranch(L, 0, 5e-9)});
    const auto before = std::make_unique<CIRCUIT>(c());
    ASSERT_TRUE(ForceValues('C', 3e-12));
    EXPECT_EQ(c().BranchCount, 10) << "the front arms stay beside the first resonator";
    EXPECT_LT(ResponseChange(*before, c(), Band), 1e-9);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

// Success is reported although nothing needs doing, and the values are compared exactly, so even a
// rescaling by a factor that rounds to almost 1 would fail.
TEST_F(ForceValTest, AlreadyForcedLadderStaysAsItWas)
{
    Load(TopCoupled({3e-12, 3e-12, 3e-12}, {5e-9, 6e-9, 5e-9}, {0.6e-12, 0.6e-12}));
    const auto before = std::make_unique<CIRCUIT>(c());
    ASSERT_TRUE(ForceValues('C', 3e-12));
    ExpectUnchanged(*before);
}

TEST_F(ForceValTest, LadderThatCannotBeForcedIsLeftAsItWas)
{
    struct Case {
        const char* what;
        std::vector<BranchRecord> ladder;
        // Expected number of messages. The full ladder gives two, and in each case the last one
        // must be NotForcedMessage.
        size_t messages;
    };
    // In the negative case the neighbouring capacitors 3, -3 and 4 pF give ratios of -1 and -0.75,
    // so no usable ratio is left.
    std::vector<Case> cases{
        {"four branches compute no ratio", {MakeBranch(C, 0, 3e-12), MakeBranch(L, 0, 5e-9), MakeBranch(C, 1, 1e-12),
                                             MakeBranch(C, 0, 3e-12)}, 1},
        {"every ratio negative", TopCoupled({3e-12, -3e-12, 4e-12}, {5e-9, 5e-9, 5e-9}, {0.6e-12, 0.6e-12}), 1},
        {"forced value 0", TopCoupled({3e-12, 3.5e-12, 4e-12}, {5e-9, 5e-9, 5e-9}, {0.6e-12, 0.6e-12}), 1},
    };
    // A ladder at the branch limit has no room for the first Norton section.
    std::vector<double> cs(67, 4e-12), ls(67, 5e-9), ks(66, 0.6e-12);
    // Makes resonator 61 differ from its neighbours, so there is a ratio to correct and a section
    // to insert. The 67 resonators and 66 couplings already fill 2 x 67 + 66 = 200 branches.
    cs[60] = 3e-12;
    cases.push_back({"no room at 200 branches", TopCoupled(cs, ls, ks), 2});
    for (const Case& t : cases) {
        ui.ClearMessages();
        Load(t.ladder);
        const auto before = std::make_unique<CIRCUIT>(c());
        // The zero case is picked out by its description, so that text must match the table entry;
        // the other cases are forced to 2 pF.
        EXPECT_FALSE(ForceValues('C', std::string(t.what) == "forced value 0" ? 0.0 : 2e-12)) << t.what;
        EXPECT_EQ(ui.Messages().size(), t.messages) << t.what;
        EXPECT_EQ(ui.LastMessage(), NotForcedMessage) << t.what;
        ExpectUnchanged(*before);
    }
}

TEST_F(ForceValTest, DialogShowsValuesInDisplayUnits)
{
    // The two resonators have different values, so the expected 4.2 pF and 5.5 nH can only come
    // from the first one.
    Load(TopCoupled({4.2e-12, 3.9e-12}, {5.5e-9, 5e-9}, {0.6e-12}));
    TTForceVal dialog;
    EXPECT_EQ(dialog.objectName(), "ForceVal");
    EXPECT_EQ(dialog.windowTitle(), "Force Circuit Values");
    auto* val = dialog.findChild<QLineEdit*>("VAL");
    // Values are padded to ten characters with five decimals, hence the leading blanks.
    EXPECT_EQ(val->text(), "   4.20000");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("CalcvalCapacitance")->isChecked());
    EXPECT_EQ(dialog.findChild<QLabel*>("CAPDIM")->text(), "Capacitance in pF");
    EXPECT_EQ(dialog.findChild<QLabel*>("INDDIM")->text(), "Inductance in nH");
    EXPECT_EQ(dialog.findChild<QLabel*>("IMPDIM")->text(), "Impedance in Ohm");
    dialog.findChild<QRadioButton*>("CalcvalInductance")->click();
    EXPECT_EQ(val->text(), "   5.50000");
    dialog.findChild<QRadioButton*>("CalcvalImpedance")->click();
    EXPECT_EQ(val->text(), "  50.00000");
    dialog.findChild<QRadioButton*>("CalcvalNone")->click();
    // Choosing None leaves the last shown number in the field, here the impedance.
    EXPECT_EQ(val->text(), "  50.00000");
}

// Going from 50 to 100 ohm scales impedances by 2: capacitors halve, 4.2 to 2.1 pF, and inductors
// double, 5.5 to 11 nH. The terminations must move too, or the response would change.
TEST_F(ForceValTest, ImpedanceMovesTheWholeCircuitToTheNewLevel)
{
    Load(TopCoupled({4.2e-12, 3.9e-12}, {5.5e-9, 5e-9}, {0.6e-12}));
    const auto before = std::make_unique<CIRCUIT>(c());
    EXPECT_EQ(RunScripted(ui, "CalcvalImpedance", "100", "Calc"), IdOk);
    EXPECT_DOUBLE_EQ(c().Branch[1].Value1, 2.1e-12);
    EXPECT_DOUBLE_EQ(c().Branch[2].Value1, 11e-9);
    EXPECT_EQ(c().Termination[1], Complex(100, 0));
    EXPECT_EQ(c().Termination[2], Complex(100, 0));
    EXPECT_EQ(SpecBlock->InternalImpedance, 100);
    EXPECT_EQ(c().Branch[0].Kind, R);
    EXPECT_EQ(c().Branch[0].Value1, 100);
    EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12);
}

// A transformer inside the circuit stands between two parts that both move to the new
// level: it keeps its ratio, and the circuit its response.
TEST_F(ForceValTest, ImpedanceKeepsTheTransformersOfTheCircuit)
{
    std::vector<BranchRecord> ladder = TopCoupled({4.2e-12, 3.9e-12}, {5.5e-9, 5e-9}, {0.6e-12});
    // Placed after the first resonator's two elements, so it becomes Branch[3], ahead of the
    // coupling capacitor. Its ratio has no dimension and must not be scaled with the impedances.
    ladder.insert(ladder.begin() + 2, MakeBranch(Xformer, 0, 1.4));
    Load(ladder);
    const auto before = std::make_unique<CIRCUIT>(c());
    EXPECT_EQ(RunScripted(ui, "CalcvalImpedance", "100", "Calc"), IdOk);
    EXPECT_DOUBLE_EQ(c().Branch[3].Value1, 1.4);
    EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12);
}

TEST_F(ForceValTest, CapacitanceForcesAndReportsInDisplayUnits)
{
    Load(TopCoupled({4.2e-12, 3.9e-12, 4.2e-12}, {5e-9, 5e-9, 5e-9}, {0.6e-12, 0.6e-12}));
    // The leading blank checks that padding in the field, like that of the dialog's own text, is
    // accepted.
    EXPECT_EQ(RunScripted(ui, "CalcvalCapacitance", " 3", "Calc"), IdOk);
    EXPECT_NEAR(c().Branch[1].Value1, 3e-12, 1e-24);
    // Taking the first capacitor from 4.2 to 3 pF raises the impedance level by 4.2 / 3 = 1.4, so
    // 50 ohm becomes 70.
    EXPECT_NEAR(SpecBlock->InternalImpedance, 50 * 4.2 / 3, 1e-9);
    EXPECT_EQ(c().Branch[0].Kind, C);
    // The result entry is in display units, 3.0 for pF, while Branch[1] above holds farads.
    EXPECT_NEAR(c().Branch[0].Value1, 3.0, 1e-12);
}

TEST_F(ForceValTest, NoneOnlyClearsTheResult)
{
    Load(TopCoupled({4.2e-12, 3.9e-12}, {5.5e-9, 5e-9}, {0.6e-12}));
    // A made-up earlier result, so the zero checks below prove that it was cleared and not merely
    // never set.
    c().Branch[0] = MakeBranch(L, 0, 7.0);
    const auto before = std::make_unique<CIRCUIT>(c());
    TTForceVal dialog;
    dialog.findChild<QRadioButton*>("CalcvalNone")->click();
    dialog.findChild<QPushButton*>("Calc")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(c().Branch[0].Kind, 0);
    EXPECT_EQ(c().Branch[0].Value1, 0.0);
    ExpectUnchanged(*before);
    EXPECT_EQ(SpecBlock->InternalImpedance, 50);
}

TEST_F(ForceValTest, CancelChangesNothingAndLeavesNoStaleResult)
{
    Load(TopCoupled({4.2e-12, 3.9e-12}, {5.5e-9, 5e-9}, {0.6e-12}));
    c().Branch[0] = MakeBranch(C, 0, 3.0); // what an earlier showing left
    const auto before = std::make_unique<CIRCUIT>(c());
    // A new choice and value are entered before Cancel, so the test shows that neither reaches the
    // design.
    EXPECT_EQ(RunScripted(ui, "CalcvalImpedance", "100", "Cancel"), IdCancel);
    ExpectUnchanged(*before);
    EXPECT_EQ(SpecBlock->InternalImpedance, 50);
    // The old result is cleared on Cancel as well; otherwise a caller reading Branch[0] could take
    // the earlier 3.0 for a new one.
    EXPECT_EQ(c().Branch[0].Kind, 0);
    EXPECT_EQ(ui.ShownDialogs(), std::vector<std::string>{"ForceVal"});
}

// A value that is no number above 0 of the chosen quantity is refused with one message
// naming the field; the dialog stays open and the design is left alone.
TEST_F(ForceValTest, BadValuesLeaveTheDesignAlone)
{
    Load(TopCoupled({4.2e-12, 3.9e-12, 4.2e-12}, {5e-9, 5e-9, 5e-9}, {0.6e-12, 0.6e-12}));
    // One copy serves all 18 runs, because no refused value may alter the circuit for the next.
    const auto before = std::make_unique<CIRCUIT>(c());
    // The limits are in display units: 1000000000000 pF is 1 F, and 999999999999 nH is just under
    // 1000 H.
    const struct {
        const char* choice;
        const char* message;
    } choices[] = {{"CalcvalCapacitance", "Force to (pF) must be a number above 0 up to 1000000000000"},
                   {"CalcvalInductance", "Force to (nH) must be a number above 0 up to 999999999999"},
                   {"CalcvalImpedance", "Force to (Ohm) must be a number above 0 up to 1000000"}};
    for (const auto& choice : choices) {
        // "nan" and "1e308" can both be read as floating-point numbers, so a parse check alone
        // would let them through; the range has to be tested too.
        for (const char* text : {"0", "-5", "abc", "", "nan", "1e308"}) {
            ui.ClearMessages();
            EXPECT_EQ(RunScripted(ui, choice.choice, text, "Calc"), IdCancel) << choice.choice << " " << text;
            // An ASSERT because LastMessage below means something only if this run produced
            // exactly one message.
            ASSERT_EQ(ui.Messages().size(), 1u) << choice.choice << " " << text;
            EXPECT_EQ(ui.LastMessage(), choice.message) << text;
            ExpectUnchanged(*before);
            EXPECT_EQ(SpecBlock->InternalImpedance, 50) << choice.choice;
            EXPECT_EQ(c().Branch[0].Kind, 0) << choice.choice;
        }
    }
}

} // namespace
} // namespace corvane::testing
