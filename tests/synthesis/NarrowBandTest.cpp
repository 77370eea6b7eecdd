// The narrow-band coupling transform: the coupling letters it defines, the resonator
// frequency its mixture of couplings leads to, the zeros it places, and designs made
// through the narrow-band dialog and swept through the solver.

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Netlist.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"
#include "synthesis/EndMatch.h"
#include "synthesis/NarrowBand.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;
using testing::MeasureBand;

class NarrowBandTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH"});
        SPECDAT& s = *SpecBlock;
        CopyText(s.Title, "Narrow Band BandPass ");
        s.DesignType = 13;
        s.FilterClass = 'B';
        s.FirstElement = 'S';
        s.Order = 3;
        s.CenterFrequency = 100e6;
        s.Bandwidth = 4e6;
        s.BandwidthLevelDb = 0.1;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 50.0;
        s.TransferType = TransferChebyshev;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }

    static std::string Letters(const CouplingList& list, int m)
    {
        std::string s;
        for (int k = 1; k <= m && list[static_cast<size_t>(k)] != '\0'; ++k) {
            s += list[static_cast<size_t>(k)];
        }
        return s;
    }

    // "c,z" with ANSWER for the zero's frequency: refused with MESSAGE and asked for again
    // in its box, the answer shown there; Cancel then leaves the circuit as it was.
    void ExpectZeroAnswerRefused(const char* answer, const std::string& message)
    {
        SCOPED_TRACE(answer);
        ui.ClearMessages();
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        const auto circuit = Bytes(*CircuitBlock);
        const size_t offeredBefore = ui.OfferedTexts().size();
        ui.TypeNext("c,z");
        ui.TypeNext(answer);
        ui.TypeNext(std::nullopt);
        EXPECT_EQ(NarrowbandCouplingTransform(CouplingChoice::Mixed), 1);
        EXPECT_TRUE(ui.ScriptUsedUp());
        EXPECT_EQ(std::count_if(ui.Messages().begin(), ui.Messages().end(),
                                [&](const testing::ShownMessage& m) { return m.text == message; }),
                  1);
        ASSERT_EQ(ui.OfferedTexts().size(), offeredBefore + 3);
        EXPECT_EQ(ui.OfferedTexts().back(), answer);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }

    // fg and fg - fx of the band, as the transform's frequency slope needs them.
    static void Band(double& fg, double& step)
    {
        const SPECDAT& s = *SpecBlock;
        const double f1 = s.CenterFrequency - s.Bandwidth / 2, f2 = s.CenterFrequency + s.Bandwidth / 2;
        fg = std::sqrt(f1 * f2);
        const double b = f2 - f1;
        step = fg - ((f1 + f2) - std::sqrt(f1 * f2 + b * b));
    }
};

TEST_F(NarrowBandTest, DefineCouplingsFollowsTheChoiceAndTheTypedList)
{
    struct Row {
        const char* what;
        int transfer;
        int order;
        int choice;
        const char* typed; // answer to "Define Couplings", nullptr when not asked
        int m;
        const char* letters;
        bool refusedZero;
    };
    const Row rows[] = {
        {"capacitive", TransferChebyshev, 3, CouplingChoice::Capacitive, nullptr, 2, "CC", false},
        {"inductive", TransferChebyshev, 3, CouplingChoice::Inductive, nullptr, 2, "LL", false},
        {"typed lower case with commas", TransferChebyshev, 4, CouplingChoice::Mixed, "c,z,d", 3, "CZD", false},
        {"typed with blanks", TransferChebyshev, 4, CouplingChoice::Mixed, "c z  d", 3, "CZD", false},
        {"other characters skipped", TransferBessel, 5, CouplingChoice::Mixed, "1x L;q c", 4, "LC", false},
        {"even elliptic", TransferElliptic, 4, CouplingChoice::Capacitive, nullptr, 1, "C", false},
        {"zero refused for elliptic", TransferElliptic, 4, CouplingChoice::Mixed, "z", 1, "A", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.ClearMessages();
        SpecBlock->TransferType = row.transfer;
        SpecBlock->Order = row.order;
        if (row.typed != nullptr) {
            ui.TypeNext(row.typed);
        }
        CouplingList list{};
        EXPECT_EQ(DefineCouplings(list, row.choice), row.m);
        EXPECT_EQ(Letters(list, row.m), row.letters);
        EXPECT_EQ(ui.Showed(ZeroWithDesignedMessage), row.refusedZero);
        EXPECT_TRUE(ui.ScriptUsedUp());
    }
    // An odd elliptic prototype has no couplings: nothing is asked, the list stays.
    SpecBlock->TransferType = TransferElliptic;
    SpecBlock->Order = 5;
    CouplingList list{};
    list[1] = 'X';
    EXPECT_EQ(DefineCouplings(list, CouplingChoice::Mixed), 0);
    EXPECT_EQ(list[1], 'X');
}

TEST_F(NarrowBandTest, ResonatorFrequencyMovesWithTheMixtureOfCouplings)
{
    // All-capacitive couplings (M = 1) pull a series-first design's response down, so
    // its resonators sit above fg by fg - fx; shunt-first and inductive turn the sign.
    double fg = 0, step = 0;
    Band(fg, step);
    struct Row {
        char first;
        int choice;
        double sign;
    };
    for (const Row& row : {Row{'S', CouplingChoice::Capacitive, 1.0}, Row{'P', CouplingChoice::Capacitive, -1.0},
                           Row{'S', CouplingChoice::Inductive, -1.0}, Row{'P', CouplingChoice::Inductive, 1.0}}) {
        SCOPED_TRACE(std::string(1, row.first) + std::to_string(row.choice));
        SpecBlock->FirstElement = row.first;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        ASSERT_EQ(NarrowbandCouplingTransform(row.choice), 0);
        EXPECT_NEAR(CircuitBlock->RefFrequency, fg + row.sign * step, 1e-6);
        EXPECT_EQ(SpecBlock->FirstElement, row.first); // only the transform's copy changes
    }
}

TEST_F(NarrowBandTest, ZeroCouplingIsCountedAgainstTheNewResonatorFrequency)
{
    // "C,Z" with the zero below the band (two bandwidths, as near as a zero may be):
    // against the new resonator frequency the zero coupling of a series-first design is
    // inductive, so the mixture is even (M = 0) and the resonators stay at fg. A
    // previous design at 50 MHz must not count it as capacitive.
    double fg = 0, step = 0;
    Band(fg, step);
    CircuitBlock->RefFrequency = 50e6;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ui.TypeNext("C,Z");
    ui.TypeNext("90");
    ASSERT_EQ(NarrowbandCouplingTransform(CouplingChoice::Mixed), 0);
    EXPECT_NEAR(CircuitBlock->RefFrequency, fg, 1e-6);
    EXPECT_TRUE(ui.ScriptUsedUp());
}

// Resonance frequencies (Hz) of the two-element resonator branches, from branch 1 on.
std::vector<double> ZeroBranches()
{
    std::vector<double> zeros;
    const CIRCUIT& c = *CircuitBlock;
    for (int k = 1; k <= c.BranchCount; ++k) {
        const BranchRecord& b = c.Branch[k];
        if (b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC) {
            zeros.push_back(1.0 / (6.283185308 * std::sqrt(b.Value1 * b.Value2)));
        }
    }
    return zeros;
}

TEST_F(NarrowBandTest, EachZeroCouplingKeepsTheFrequencyEnteredForIt)
{
    struct Row {
        char first;
        const char* z1;
        const char* z3;
    };
    for (const Row& row : {Row{'S', "90", "115"}, Row{'S', "112", "88"}, Row{'P', "89", "111"}, Row{'P', "110", "88"}}) {
        SCOPED_TRACE(std::string(1, row.first) + row.z1 + "/" + row.z3);
        SpecBlock->Order = 4;
        SpecBlock->FirstElement = row.first;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        ui.TypeNext("z,c,z");
        ui.TypeNext(row.z1);
        ui.TypeNext(row.z3);
        ASSERT_EQ(NarrowbandCouplingTransform(CouplingChoice::Mixed), 0);
        EXPECT_TRUE(ui.ScriptUsedUp());
        const std::vector<double> zeros = ZeroBranches();
        ASSERT_EQ(zeros.size(), 2u);
        EXPECT_NEAR(zeros[0], std::stod(row.z1) * 1e6, 1.0);
        EXPECT_NEAR(zeros[1], std::stod(row.z3) * 1e6, 1.0);
        // The swept response has its notches there.
        for (double fz : zeros) {
            EXPECT_GT(testing::SweptLossDb(fz), 60.0) << fz;
        }
    }
}

TEST_F(NarrowBandTest, AZeroFrequencyThatIsNoFrequencyStopsTheTransform)
{
    for (const char* answer : {"abc", "0", " ", "inf", "1e999"})
        ASSERT_NO_FATAL_FAILURE(ExpectZeroAnswerRefused(answer, NoZeroFreqMessage));
}

// A zero nearer the band than two bandwidths: its coupling's reactance runs through
// the band faster than the resonators beside it can make up; refused, naming how near
// a zero may be, the circuit as it was.
TEST_F(NarrowBandTest, AZeroNearerThanTwoBandwidthsIsRefused)
{
    const std::string tooNear = "Zero Freq must lie 2 bandwidths (8 MHz) or more outside the band!";
    for (const char* answer : {"97", "103", "109.9"})
        ASSERT_NO_FATAL_FAILURE(ExpectZeroAnswerRefused(answer, tooNear));
}

// The nearest a zero may lie is named as a field takes it in every unit: in hertz with
// no exponent, and with the digits of an awkward bandwidth.
TEST_F(NarrowBandTest, TheZeroDistanceIsNamedInFixedNotation)
{
    testing::SetDisplayUnits({"Hz", "Ohm", "pF", "nH"});
    ASSERT_NO_FATAL_FAILURE(ExpectZeroAnswerRefused(
        "103000000", "Zero Freq must lie 2 bandwidths (8000000 Hz) or more outside the band!"));
    testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH"});
    SpecBlock->Bandwidth = 0.565667283e6;
    ASSERT_NO_FATAL_FAILURE(ExpectZeroAnswerRefused(
        "100.5", "Zero Freq must lie 2 bandwidths (1.131334566 MHz) or more outside the band!"));
}

// A refused zero frequency is asked for again in its box, the refused answer shown for
// the correction: the corrected one is the zero built; the same refused answer typed
// again ends the asking after the one message, the circuit as it was.
TEST_F(NarrowBandTest, ARefusedZeroFrequencyIsAskedAgainInItsBox)
{
    const std::string tooNear = "Zero Freq must lie 2 bandwidths (8 MHz) or more outside the band!";
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ui.ClearMessages();
    ui.TypeNext("c,z");
    ui.TypeNext("103");
    ui.TypeNext("120");
    ASSERT_EQ(NarrowbandCouplingTransform(CouplingChoice::Mixed), 0) << ui.LastMessage();
    EXPECT_TRUE(ui.ScriptUsedUp());
    EXPECT_TRUE(ui.Showed(tooNear));
    ASSERT_GE(ui.OfferedTexts().size(), 2u);
    EXPECT_EQ(ui.OfferedTexts().back(), "103");
    const std::vector<double> zeros = ZeroBranches();
    ASSERT_EQ(zeros.size(), 1u);
    EXPECT_NEAR(zeros[0], 120e6, 1.0);

    ASSERT_EQ(MakeLowpassPrototype(), 0);
    const auto circuit = Bytes(*CircuitBlock);
    ui.ClearMessages();
    ui.TypeNext("c,z");
    ui.TypeNext("abc");
    ui.TypeNext("abc");
    EXPECT_EQ(NarrowbandCouplingTransform(CouplingChoice::Mixed), 1);
    EXPECT_TRUE(ui.ScriptUsedUp());
    EXPECT_EQ(std::count_if(ui.Messages().begin(), ui.Messages().end(),
                            [](const testing::ShownMessage& m) { return m.text == NoZeroFreqMessage; }),
              1);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

// Swept against the asked band: N 5 at a 1 % band with the second coupling's zero 2.5
// widths above the band (an edge 40 % of the width in and 3.2 dB in the band before
// the resonators beside it were tuned); the tuned band holds 2 % of the width and
// 0.1 dB, the zero stays where it was asked.
TEST_F(NarrowBandTest, ResonatorsBesideAZeroAreTunedToTheAskedBand)
{
    SPECDAT& s = *SpecBlock;
    s.Order = 5;
    s.CenterFrequency = 1e9;
    s.Bandwidth = 10e6;
    s.FirstElement = 'P';
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ui.TypeNext("C,Z,C,C");
    ui.TypeNext("1030");
    ASSERT_EQ(NarrowbandCouplingTransform(CouplingChoice::Mixed), 0);
    const auto band = MeasureBand(980e6, 1020e6, 8001, 0.1 * 1.0001);
    EXPECT_NEAR((band.lowerEdge - 995e6) / 10e6, 0.0, 0.02);
    EXPECT_NEAR((band.upperEdge - 1005e6) / 10e6, 0.0, 0.02);
    EXPECT_NEAR(band.peakLossDb, 0.1, 0.1);
    EXPECT_GT(testing::SweptLossDb(1030e6), 60.0);
}

TEST_F(NarrowBandTest, OddEllipticGetsNoInverter)
{
    SpecBlock->TransferType = TransferElliptic;
    SpecBlock->Order = 3;
    // A stand-in elliptic prototype: the ladder holds its own resonator pairs.
    SpecBlock->GValue[0] = 1.0;
    SpecBlock->GValue[1] = 1.0;
    SpecBlock->GValue[2] = 1.0;
    SpecBlock->GValue[3] = 1.0;
    SpecBlock->GValue[4] = 1.0;
    ASSERT_EQ(NarrowbandCouplingTransform(CouplingChoice::Mixed), 0);
    EXPECT_TRUE(ui.ScriptUsedUp()); // no letters asked
    const CIRCUIT& c = *CircuitBlock;
    for (int k = 1; k <= c.BranchCount; ++k) {
        EXPECT_GT(c.Branch[k].Value1, 0.0) << k; // an inverter leaves negative arms
    }
}

// Built or refused, never negative: across the bandwidths the dialog takes (up to three
// times the centre, where the lower edge is negative), orders and couplings, with and
// without a zero three widths above the band, every element is positive and finite, or
// the design is refused with one message naming the bandwidth and its limit and the
// circuit stays as it was; the band at that limit builds.
TEST_F(NarrowBandTest, EveryAcceptedBandIsBuiltOfPositiveElementsOrRefused)
{
    SPECDAT& s = *SpecBlock;
    s.CenterFrequency = 1e9;
    const auto realisable = [] {
        for (int k = 1; k <= CircuitBlock->BranchCount; ++k) {
            const BranchRecord& b = CircuitBlock->Branch[k];
            const bool pair = b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC;
            if (!(b.Value1 > 0.0 && std::isfinite(b.Value1)) || (pair && !(b.Value2 > 0.0 && std::isfinite(b.Value2)))) {
                return false;
            }
        }
        return CircuitBlock->BranchCount > 0;
    };
    struct Couplings {
        int choice;
        const char* letters; // typed for the mixed choice, one per coupling in turn
    };
    const Couplings couplings[] = {{CouplingChoice::Capacitive, nullptr}, {CouplingChoice::Inductive, nullptr},
                                   {CouplingChoice::Mixed, "D"},          {CouplingChoice::Mixed, "CZ"}};
    const std::regex refusal("Bandwidth \\(MHz\\) must be ([0-9.e+]+) MHz or less for these couplings: a wider band "
                             "needs negative elements!");
    int refused = 0;
    for (const int order : {3, 8}) {
        for (const double width : {0.01, 0.6, 3.0}) {
            for (const char first : {'P', 'S'}) {
                for (const Couplings& c : couplings) {
                    const std::string name = "N " + std::to_string(order) + ", " + std::to_string(width) + " f0, " +
                                             first + ", " + (c.letters != nullptr ? c.letters : "C or L");
                    SCOPED_TRACE(name);
                    const auto design = [&](double bandwidth) {
                        s.Order = order;
                        s.Bandwidth = bandwidth;
                        s.FirstElement = first;
                        EXPECT_EQ(MakeLowpassPrototype(), 0);
                        ui.ClearMessages();
                        std::string list;
                        for (int k = 1; k < order && c.letters != nullptr; ++k) {
                            list += c.letters[(k - 1) % std::strlen(c.letters)];
                            list += ',';
                        }
                        if (c.letters != nullptr) {
                            ui.TypeNext(list.c_str());
                        }
                        for (char letter : list) {
                            if (letter == 'Z') {
                                ui.TypeNext(std::to_string((1e9 + 3.0 * bandwidth) / 1e6).c_str());
                            }
                        }
                        return NarrowbandCouplingTransform(c.choice);
                    };
                    const auto before = Bytes(*CircuitBlock);
                    if (design(width * 1e9) == 0) {
                        EXPECT_TRUE(realisable());
                        continue;
                    }
                    ++refused;
                    std::smatch limit;
                    const std::string message = ui.LastMessage();
                    ASSERT_TRUE(std::regex_match(message, limit, refusal)) << message;
                    EXPECT_EQ(std::count_if(ui.Messages().begin(), ui.Messages().end(),
                                            [](const auto& m) { return m.caption == "System Message"; }),
                              1);
                    EXPECT_EQ(Bytes(*CircuitBlock), before);
                    const double widest = std::stod(limit[1].str()) * 1e6;
                    EXPECT_LT(widest, width * 1e9);
                    EXPECT_EQ(design(widest), 0) << ui.LastMessage();
                    EXPECT_TRUE(realisable());
                }
            }
        }
    }
    EXPECT_GT(refused, 0);
}

// --------------------------------------------------------------- dialog

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
QRadioButton* Radio(QDialog& d, const char* name) { return d.findChild<QRadioButton*>(name); }
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

class NarrowbandDialogTest : public NarrowBandTest {
protected:
    void SetUp() override
    {
        NarrowBandTest::SetUp();
        ui.OnDialog("ForceVal", [](QDialog&) { return IdCancel; });
        // An even Chebyshev ladder ends in another impedance: an ideal transformer
        // matches it without touching the response.
        ui.OnDialog("Shunt_Match", [](QDialog&) { return int{MatchChoice::Transformer}; });
        ui.OnDialog("Series_Match", [](QDialog&) { return int{MatchChoice::Transformer}; });
    }

    int Design(int type, int order, const char* coupling, const char* first)
    {
        SpecBlock->DesignType = type;
        ui.OnDialog("NBB_Spec", [&](QDialog& d) {
            Edit(d, "N")->setText(QString::number(order));
            Edit(d, "FO")->setText("100");
            Edit(d, "BW")->setText("4");
            Edit(d, "BWC")->setText("0.1");
            Edit(d, "RP")->setText("0.1");
            Edit(d, "ZE")->setText("50");
            Edit(d, "ZI")->setText("50");
            if (first != nullptr && d.findChild<QComboBox*>("INPUT")->isEnabled()) {
                d.findChild<QComboBox*>("INPUT")->setCurrentText(first);
            }
            if (Radio(d, coupling)->isEnabled()) {
                Radio(d, coupling)->click();
            }
            d.findChild<QPushButton*>("Calc")->click();
            return Outcome(d);
        });
        return RunNBBSpec(nullptr);
    }
};

TEST_F(NarrowbandDialogTest, DesignsSweepToThePrototypeRippleAndEdges)
{
    // Chebyshev 0.1 dB at the 0.1 dB cut-off: the swept pass band must reach 0.1 dB
    // at its peaks and cross it at 98 and 102 MHz. The inverters are exact only at the
    // resonator frequency; across a 4 % band their slope moves the edges by a fraction
    // of the fractional bandwidth, so the edges are held to 1 % of the bandwidth and the
    // ripple to 0.05 dB.
    struct Row {
        int type;
        int order;
        const char* coupling;
        const char* first;
    };
    const Row rows[] = {
        {13, 3, "CoupTypeItem0", "Series"}, {13, 5, "CoupTypeItem1", "Parallel"}, {13, 4, "CoupTypeItem0", "Parallel"},
        {14, 3, "CoupTypeItem0", nullptr},  {15, 5, "CoupTypeItem1", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " N" + std::to_string(row.order) + " " + row.coupling);
        ASSERT_EQ(Design(row.type, row.order, row.coupling, row.first), IdOk);
        const auto band = MeasureBand(90e6, 110e6, 8001, 0.1 * 1.0001);
        EXPECT_TRUE(band.analysed);
        EXPECT_NEAR(band.lowerEdge, 98e6, 0.01 * 4e6);
        EXPECT_NEAR(band.upperEdge, 102e6, 0.01 * 4e6);
        EXPECT_NEAR(band.peakLossDb, 0.1, 0.05);
        EXPECT_GT(testing::SweptLossDb(90e6), 20.0);
    }
}

TEST_F(NarrowbandDialogTest, DoubleHelixSplitsEveryShuntInductor)
{
    ASSERT_EQ(Design(13, 3, "CoupTypeItem0", "Parallel"), IdOk);
    const CIRCUIT single = *CircuitBlock;
    ASSERT_EQ(Design(14, 3, "CoupTypeItem0", nullptr), IdOk);
    const CIRCUIT& helix = *CircuitBlock;
    int shuntL = 0, helixShuntL = 0;
    for (int k = 1; k <= single.BranchCount; ++k) {
        shuntL += single.Branch[k].Kind == BranchKind::L && single.Branch[k].Series == 0;
    }
    for (int k = 1; k <= helix.BranchCount; ++k) {
        helixShuntL += helix.Branch[k].Kind == BranchKind::L && helix.Branch[k].Series == 0;
    }
    EXPECT_GT(shuntL, 0);
    EXPECT_EQ(helixShuntL, 2 * shuntL);
    EXPECT_EQ(helix.BranchCount, single.BranchCount + shuntL);
    EXPECT_EQ(SpecBlock->FirstElement, 'P');
}

TEST_F(NarrowbandDialogTest, SetupFixesWhatTheTypeCannotChange)
{
    struct Row {
        int type;
        bool couplingEnabled;
        const char* first;
        bool inputEnabled;
        int transferAfter;
    };
    const Row rows[] = {
        {13, true, "Series", true, TransferElliptic}, {14, false, "Parallel", false, TransferChebyshev},
        {15, true, "Parallel", false, TransferChebyshev}, {17, true, "Series", false, TransferChebyshev},
        {18, false, "Series", false, TransferChebyshev},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        SpecBlock->DesignType = row.type;
        SpecBlock->TransferType = TransferElliptic;
        TNBB_Spec d;
        EXPECT_EQ(d.objectName().toStdString(), "NBB_Spec");
        EXPECT_EQ(SpecBlock->TransferType, row.transferAfter);
        EXPECT_EQ(d.findChild<QWidget*>("CoupType")->isEnabled(), row.couplingEnabled);
        EXPECT_TRUE(Radio(d, "CoupTypeItem0")->isChecked());
        EXPECT_EQ(d.findChild<QComboBox*>("INPUT")->currentText().toStdString(), row.first);
        EXPECT_EQ(d.findChild<QComboBox*>("INPUT")->isEnabled(), row.inputEnabled);
        EXPECT_EQ(Radio(d, "ELLIP")->isEnabled(), row.type == 13);
        EXPECT_EQ(Radio(d, row.transferAfter == TransferElliptic ? "ELLIP" : "CHEBBUT")->isChecked(), true);
        EXPECT_EQ(d.findChild<QLabel*>("CenterFreq")->text().toStdString(), "Center Frequency (MHz):");
        EXPECT_EQ(Edit(d, "FO")->text().toStdString(), " 100.00000");
    }
}

TEST_F(NarrowbandDialogTest, RefusalsKeepTheDesignAndTheDialogOpen)
{
    ASSERT_EQ(Design(13, 3, "CoupTypeItem0", "Series"), IdOk);
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    struct Row {
        const char* what;
        const char* ripple;
        const char* order;
        const char* message;
    };
    const Row rows[] = {
        {"ripple above cut-off", "0.5", "3", "Ripple(dB) must be <= Cutoff(dB)!"},
        // Both ends of the orders the coupled resonators take named by one message.
        {"order beyond the tables", "0.1", "30", CoupledOrderMessage},
        {"a single pole", "0.1", "1", CoupledOrderMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.ClearMessages();
        ui.OnDialog("NBB_Spec", [&](QDialog& d) {
            Edit(d, "RP")->setText(row.ripple);
            Edit(d, "N")->setText(row.order);
            d.findChild<QPushButton*>("Calc")->click();
            EXPECT_EQ(Outcome(d), IdCancel);
            EXPECT_EQ(Edit(d, "RP")->text().toStdString(), row.ripple);
            d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        EXPECT_EQ(RunNBBSpec(nullptr), IdCancel);
        EXPECT_EQ(ui.LastMessage(), row.message);
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }
}

// In the dialog too the refusal of a zero frequency is said before its box asks again,
// so that the user reads why; the corrected zero is the design's.
TEST_F(NarrowbandDialogTest, ARefusedZeroIsExplainedBeforeItsBoxAsksAgain)
{
    const std::string tooNear = "Zero Freq must lie 2 bandwidths (8 MHz) or more outside the band!";
    ui.TypeNext("c,z");
    ui.TypeNext("103");
    ui.TypeNext("120");
    ASSERT_EQ(Design(13, 3, "CoupTypeItem2", "Series"), IdOk) << ui.LastMessage();
    EXPECT_TRUE(ui.ScriptUsedUp());
    const auto& shown = ui.Messages();
    const auto refusal = std::find_if(shown.begin(), shown.end(),
                                      [&](const testing::ShownMessage& m) { return m.text == tooNear; });
    ASSERT_NE(refusal, shown.end());
    ASSERT_NE(refusal + 1, shown.end());
    EXPECT_EQ((refusal + 1)->caption, ZeroFreqCaption); // the box asked again after it
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const testing::ShownMessage& m) { return m.text == tooNear; }),
              1);
}

TEST_F(NarrowbandDialogTest, ClickingThePolesLabelDesignsWithoutClosing)
{
    int shown = 0;
    ui.OnDialog("NBB_Spec", [&](QDialog& d) {
        Edit(d, "N")->setText("5");
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(d.findChild<QLabel*>("POLES"), &release);
        shown = CircuitBlock->BranchCount;
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.findChild<QPushButton*>("Cancel")->click();
        return Outcome(d);
    });
    EXPECT_EQ(RunNBBSpec(nullptr), IdCancel);
    EXPECT_EQ(SpecBlock->Order, 5);
    EXPECT_GT(shown, 0);
}

TEST_F(NarrowbandDialogTest, HelpPageFollowsTheDesignType)
{
    struct Row {
        int type;
        const char* page;
    };
    for (const Row& row : {Row{13, "/html/corv2ep8.htm"}, Row{14, "/html/corv2ep8.htm"}, Row{15, "/html/corv2rho.htm"},
                           Row{17, "/html/corv3u76.htm"}, Row{18, "/html/corv3u76.htm"}}) {
        SpecBlock->DesignType = row.type;
        TNBB_Spec d;
        d.findChild<QPushButton*>("CallHelp")->click();
        ASSERT_FALSE(ui.OpenedUrls().empty());
        EXPECT_TRUE(ui.OpenedUrls().back().ends_with(row.page)) << ui.OpenedUrls().back();
    }
}

} // namespace
} // namespace corvane
