// Designs made through the low-pass dialog as a user makes them, saved with File > Save
// and opened with File > Open into fresh blocks: every value the set carries comes back
// bit for bit, whatever transfer function, order, ratio and ripple made it, and the
// prototype read back is the textbook one.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "approximation/forms/BandpassChoiceDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "desktop/MainWindowRoad.h"
#include "files/DesignFiles.h"
#include "support/DesignFileTestKit.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;

constexpr int LumpedLowpassType = 20;
constexpr int TemCavityType = 6;

// Item of `type` in a choice dialog's list.
template <size_t N>
int ChoiceItem(const int (&types)[N], int type)
{
    int item = 0;
    while (types[item] != type)
        ++item;
    return item;
}


void TypeFields(QDialog& d, std::initializer_list<std::pair<const char*, std::string>> fields)
{
    for (const auto& [field, text] : fields)
        d.findChild<QLineEdit*>(field)->setText(QString::fromStdString(text));
}

// Calc; a refusal cancels the dialog.
int CalcOrCancel(QDialog& d, bool& accepted)
{
    d.findChild<QPushButton*>("Calc")->click();
    accepted = d.result() == QDialog::Accepted;
    if (!accepted)
        d.reject();
    return accepted ? IdOk : IdCancel;
}

struct LowpassCase {
    const char* transfer; // radio button of the transfer function
    int order;
    double ratio;
    double rippleDb;
    double cutoffDb;
};

std::string Text(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Name(const LowpassCase& c)
{
    return std::string(c.transfer) + " N " + std::to_string(c.order) + " T " + Text(c.ratio) + " ripple " +
           Text(c.rippleDb) + " cut-off " + Text(c.cutoffDb);
}

// g1 of the equal-ripple ladder between equal ends (Matthaei, Young and Jones, eq.
// 4.05-(2)): 2 a1 / gamma with beta = ln coth(Ar / 17.37), gamma = sinh(beta / 2N), its
// ripple edge at the normalised frequency 1.
double TextbookChebyshevG1(int order, double rippleDb)
{
    const double x = rippleDb / (40.0 / std::log(10.0));
    const double beta = std::log(std::cosh(x) / std::sinh(x));
    const double gamma = std::sinh(beta / (2.0 * order));
    return 2.0 * std::sin(std::numbers::pi / (2.0 * order)) / gamma;
}

// On the built-in design, in MHz and ohms, with a main window.
class DesignedSetReopens : public testing::MainWindowRoad {
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        fs::copy_file(fs::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat", WorkFile("gval.dat"));
        MatchEndsByTransformer();
    }

    // The choice dialog `form` takes the construction at `item` of its list.
    void PickInChoiceDialog(const char* form, int item)
    {
        ui.OnDialog(form, [item](QDialog& d) {
            d.findChild<QAbstractButton*>(("RadioGroup1Item" + std::to_string(item)).c_str())->click();
            d.findChild<QPushButton*>("OK")->click();
            return IdOk;
        });
    }

    // Design > Lowpass > LC, the case typed into its design dialog and Calc;
    // false when the dialog refused it (and was cancelled).
    bool Design(const LowpassCase& c)
    {
        PickInChoiceDialog("LPSelect", ChoiceItem(LowpassChoiceTypes, LumpedLowpassType));
        bool accepted = false;
        ui.OnDialog("LCLH_Spec", [&](QDialog& d) {
            d.findChild<QAbstractButton*>(c.transfer)->click();
            TypeFields(d, {{"N", std::to_string(c.order)}, {"FC", "1000"}, {"BWC", Text(c.cutoffDb)},
                           {"RP", Text(c.rippleDb)}, {"T", Text(c.ratio)}, {"ZE", "50"}});
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
            return CalcOrCancel(d, accepted);
        });
        window_->LowpassExecute();
        return accepted;
    }

    // Design > Bandpass > TEM cavity, tapped, N 5 at 1000 MHz, 30 MHz wide, 45 degrees.
    bool DesignCavity(double rippleDb, double cutoffDb)
    {
        PickInChoiceDialog("BPSelect", ChoiceItem(BandpassChoiceTypes, TemCavityType));
        bool accepted = false;
        ui.OnDialog("CavDes", [&](QDialog& d) {
            d.findChild<QAbstractButton*>("CHEBBUT")->click();
            TypeFields(d, {{"N", "5"}, {"FO", "1000"}, {"BW", "30"}, {"BWC", Text(cutoffDb)}, {"RP", Text(rippleDb)},
                           {"DEG", "45"}, {"ZI", "80.32"}, {"ZE", "50"}, {"T", "1"}});
            d.findChild<QAbstractButton*>("TAP")->click();
            return CalcOrCancel(d, accepted);
        });
        window_->BPFILExecute();
        return accepted;
    }

    // File > Save (naming the set the first time), then fresh blocks and File > Open;
    // the set read back, written again, gives the same files byte for byte.
    void SaveAndReopen()
    {
        const std::string path = WorkFile("lowpass.spc").string();
        if (DesignBaseName[0] == '\0')
            ui.ChooseFileNext(path);
        window_->FileSave1Execute();
        AllocateDesignBlocks();
        ui.ChooseFileNext(path);
        window_->FileOpen1Execute();
        const std::string opened(DesignBaseName);
        CopyText(DesignBaseName, WorkFile("again").string());
        ASSERT_TRUE(DesignFileSetIO(FileWrite));
        CopyText(DesignBaseName, opened);
        // The .ana is left out: the opened circuit window fills in the default traces.
        for (const char* extension : {".spc", ".tem", ".net", ".dim"})
            EXPECT_EQ(ReadText(WorkFile(std::string("again") + extension)),
                      ReadText(WorkFile(std::string("lowpass") + extension)))
                << extension;
    }

};

// The fields the set carries, by value: the prototype, the edges, the termination,
// every branch and the ports of the circuit.
::testing::AssertionResult SameCarriedValues(const SPECDAT& a, const CIRCUIT& ca, const SPECDAT& b, const CIRCUIT& cb)
{
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    for (int k = 0; k <= a.Order + 1; ++k)
        if (!same(a.GValue[k], b.GValue[k]) || !same(a.GValueZero[k], b.GValueZero[k]) ||
            !same(a.KQValue[k], b.KQValue[k]))
            return ::testing::AssertionFailure() << "prototype entry " << k << ": " << a.GValue[k] << " "
                                                 << a.KQValue[k] << " read back as " << b.GValue[k] << " "
                                                 << b.KQValue[k];
    for (const auto& [name, x, y] :
         {std::tuple{"NormEdge3dB", a.NormEdge3dB, b.NormEdge3dB},
          std::tuple{"NormRippleEdge", a.NormRippleEdge, b.NormRippleEdge},
          std::tuple{"TerminationRatio", a.TerminationRatio, b.TerminationRatio},
          std::tuple{"RippleDb", a.RippleDb, b.RippleDb}, std::tuple{"CenterFrequency", a.CenterFrequency, b.CenterFrequency}})
        if (!same(x, y))
            return ::testing::AssertionFailure() << name << " " << x << " read back as " << y;
    if (a.Order != b.Order || a.TransferType != b.TransferType || a.DesignType != b.DesignType)
        return ::testing::AssertionFailure() << "order, transfer or design type differ";
    if (ca.BranchCount != cb.BranchCount)
        return ::testing::AssertionFailure() << ca.BranchCount << " branches read back as " << cb.BranchCount;
    for (int k = 1; k <= ca.BranchCount; ++k)
        if (std::memcmp(&ca.Branch[k], &cb.Branch[k], sizeof ca.Branch[k]) != 0)
            return ::testing::AssertionFailure() << "branch " << k << " differs";
    for (int p = 1; p <= 2; ++p)
        if (ca.Termination[p] != cb.Termination[p])
            return ::testing::AssertionFailure() << "port " << p << " termination differs";
    return ::testing::AssertionSuccess();
}

// Every double of SPECDAT is a number: nothing the engine computed
// for the design is NaN or infinite.
std::string FirstNonFiniteSpecValue(const SPECDAT& s)
{
    for (int k = 0; k <= 24; ++k)
        if (!std::isfinite(s.GValue[k]) || !std::isfinite(s.GValueZero[k]) || !std::isfinite(s.KQValue[k]))
            return "prototype entry " + std::to_string(k);
    for (const auto& [name, value] : {std::pair{"NormEdge3dB", s.NormEdge3dB}, std::pair{"NormRippleEdge", s.NormRippleEdge}})
        if (!std::isfinite(value))
            return name;
    return "";
}

// The issue's own road: LC low-pass, N 5, 1000 MHz, a ripple at or past the 3-dB point.
TEST_F(DesignedSetReopens, ChebyshevPastThreeDbReopensWithItsPrototype)
{
    for (const double ripple : {3.0, 3.5, 10.0, 50.0}) {
        const LowpassCase c{"CHEBBUT", 5, 1.0, ripple, ripple};
        SCOPED_TRACE(Name(c));
        ui.ClearMessages();
        ASSERT_TRUE(Design(c)) << ui.LastMessage();
        EXPECT_EQ(FirstNonFiniteSpecValue(*SpecBlock), "");
        const auto designed = std::make_unique<SPECDAT>(*SpecBlock);
        const auto circuit = std::make_unique<CIRCUIT>(*CircuitBlock);
        SaveAndReopen();
        EXPECT_TRUE(SameCarriedValues(*designed, *circuit, *SpecBlock, *CircuitBlock)) << ui.LastMessage();
        // The cut-off level typed equals the ripple: the ripple edge lies at 1.
        EXPECT_NEAR(SpecBlock->GValue[1], TextbookChebyshevG1(5, ripple), 1e-6 * TextbookChebyshevG1(5, ripple));
        for (const auto& m : ui.Messages())
            EXPECT_EQ(m.text.find("not read"), std::string::npos) << m.text;
    }
}

// The TEM cavity builds from the same prototype (and its classic network from the two
// edges): past 3 dB of ripple it builds or refuses in numbers, and what it builds reopens.
TEST_F(DesignedSetReopens, CavityPastThreeDbReopens)
{
    for (const auto& [ripple, cutoff] : {std::pair{3.5, 3.5}, std::pair{10.0, 12.0}}) {
        SCOPED_TRACE(std::to_string(ripple) + " dB ripple, cut-off " + std::to_string(cutoff) + " dB");
        ui.ClearMessages();
        const bool made = DesignCavity(ripple, cutoff);
        RecordProperty("cavity " + std::to_string(ripple) + (made ? " made" : " refused"), ui.LastMessage());
        for (const auto& m : ui.Messages())
            EXPECT_TRUE(m.text.find("nan") == std::string::npos && m.text.find("inf") == std::string::npos) << m.text;
        if (!made) {
            EXPECT_FALSE(ui.Messages().empty());
            continue;
        }
        EXPECT_EQ(FirstNonFiniteSpecValue(*SpecBlock), "");
        for (int k = 1; k <= CircuitBlock->BranchCount; ++k)
            for (const double v : {CircuitBlock->Branch[k].Value1, CircuitBlock->Branch[k].Value2})
                EXPECT_TRUE(std::isfinite(v)) << "branch " << k;
        const auto designed = std::make_unique<SPECDAT>(*SpecBlock);
        const auto circuit = std::make_unique<CIRCUIT>(*CircuitBlock);
        SaveAndReopen();
        EXPECT_TRUE(SameCarriedValues(*designed, *circuit, *SpecBlock, *CircuitBlock)) << ui.LastMessage();
    }
}

// Transfer functions, orders even and odd, ratios and ripples below, at and past the
// 3-dB point: every design the dialog makes reopens bit for bit.
TEST_F(DesignedSetReopens, EveryLowpassTheDialogMakesReopens)
{
    std::vector<LowpassCase> cases;
    for (const int order : {1, 2, 5, 8})
        for (const double ratio : {1.0, 0.5, 0.0}) {
            for (const auto& [ripple, cutoff] : {std::pair{0.0, 3.0}, std::pair{0.1, 3.0}, std::pair{1.0, 1.0},
                                                 std::pair{2.99, 3.0}, std::pair{3.0, 3.0}, std::pair{3.5, 3.5},
                                                 std::pair{3.5, 6.0}, std::pair{10.0, 10.0}, std::pair{50.0, 60.0}})
                cases.push_back({"CHEBBUT", order, ratio, ripple, cutoff});
            for (const char* transfer : {"BESS", "G_6", "G_12"})
                cases.push_back({transfer, order, ratio, 0.1, 3.0});
        }
    int designed = 0;
    int reopened = 0;
    int pastThreeDb = 0;
    for (const LowpassCase& c : cases) {
        SCOPED_TRACE(Name(c));
        ui.ClearMessages();
        if (!Design(c))
            continue;
        ++designed;
        EXPECT_EQ(FirstNonFiniteSpecValue(*SpecBlock), "");
        const auto spec = std::make_unique<SPECDAT>(*SpecBlock);
        const auto circuit = std::make_unique<CIRCUIT>(*CircuitBlock);
        SaveAndReopen();
        const bool same = SameCarriedValues(*spec, *circuit, *SpecBlock, *CircuitBlock);
        EXPECT_TRUE(same) << ui.LastMessage();
        reopened += same ? 1 : 0;
        pastThreeDb += same && c.rippleDb >= 3.0 ? 1 : 0;
    }
    RecordProperty("designed", designed);
    RecordProperty("reopened", reopened);
    RecordProperty("pastThreeDb", pastThreeDb);
    EXPECT_EQ(reopened, designed);
    // Odd orders at every ripple and ratio, even ones where their ends can be had.
    EXPECT_GE(reopened, 90);
    EXPECT_GE(pastThreeDb, 20);
}

} // namespace
} // namespace corvane
