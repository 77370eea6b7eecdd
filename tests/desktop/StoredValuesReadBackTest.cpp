// A spec dialog opened on a stored design shows every value with the digits that read
// it back, in any display unit: its own reader, as Calc runs it on the fields left as
// shown, gives back the design stored, not one the display unit rounded.

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include "approximation/forms/AttenuatorSpecDialog.h"
#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/BandstopSpecDialog.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "approximation/forms/DirectSynthesisSpecDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/DefaultDesign.h"
#include "design/forms/FormFields.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

struct Unit {
    double factor;
    const char* name;
};
// Every unit the display units dialog offers for frequencies and impedances.
constexpr Unit FrequencyUnits[] = {{0.15915494307111402, "Rad"}, {1, "Hz"}, {1000, "KHz"}, {1e6, "MHz"}, {1e9, "GHz"}};
constexpr Unit ImpedanceUnits[] = {{0.001, "mOhm"}, {1, "Ohm"}, {1000, "KOhm"}, {1e6, "MOhm"}};

// Values no five decimals of every unit spell.
struct StoredBand {
    double centre;
    double bandwidth;
};
constexpr StoredBand Bands[] = {{10.90795e6, 0.565667283e6}, {1234.56789e6, 10.90795e6}};
constexpr double RippleDb = 0.0123456789;
constexpr double LevelDb = 3.01029996;
constexpr double Ratio = 1.23456789;

// A dialog opened on the design in the blocks, its fields read back as its Calc reads
// them: 0 where they were taken.
struct SpecDialogCase {
    const char* name;
    int designType;
    double system;   // ohms
    double internal; // ohms, or 0 where the dialog shows none
    std::function<int()> openAndRead;
    bool showsBandwidth = true;
    bool showsLevel = true;
    // Above this many display units the dialog opens with its own internal impedance.
    double mostShownInternal = INFINITY;
};

// A part in 1e9: far below any digit a user types.
void ExpectReadBack(double read, double stored, const char* field)
{
    EXPECT_NEAR(read, stored, 1e-9 * std::fabs(stored)) << field;
}

class StoredValuesReadBack : public testing::DesignStateTest {
protected:
    static void ShowIn(const Unit& frequency, const Unit& impedance)
    {
        DimBlock->FrequencyFactor = frequency.factor;
        std::strncpy(DimBlock->FrequencyUnit, frequency.name, sizeof DimBlock->FrequencyUnit - 1);
        DimBlock->ImpedanceFactor = impedance.factor;
        std::strncpy(DimBlock->ImpedanceUnit, impedance.name, sizeof DimBlock->ImpedanceUnit - 1);
    }

    static SPECDAT Store(const SpecDialogCase& dialog, const StoredBand& band)
    {
        SPECDAT& spec = *SpecBlock;
        spec.DesignType = dialog.designType;
        spec.TransferType = TransferChebyshev;
        spec.Order = 5;
        spec.CenterFrequency = band.centre;
        spec.Bandwidth = band.bandwidth;
        spec.RippleDb = RippleDb;
        spec.BandwidthLevelDb = LevelDb;
        spec.SystemImpedance = dialog.system;
        spec.InternalImpedance = dialog.internal;
        spec.TerminationRatio = Ratio;
        return spec;
    }

    // Each dialog, in each unit, on each stored band.
    void ExpectEveryUnitReadsBack(const SpecDialogCase& dialog)
    {
        for (const StoredBand& band : Bands)
            for (const Unit& frequency : FrequencyUnits)
                for (const Unit& impedance : ImpedanceUnits) {
                    SCOPED_TRACE(std::string(dialog.name) + " in " + frequency.name + " and " + impedance.name +
                                 " at " + std::to_string(band.centre) + " Hz");
                    LoadDefaultDesign();
                    ShowIn(frequency, impedance);
                    const SPECDAT stored = Store(dialog, band);
                    ui.ClearMessages();
                    ASSERT_EQ(dialog.openAndRead(), 0) << ui.LastMessage();
                    const SPECDAT& read = *SpecBlock;
                    ExpectReadBack(read.CenterFrequency, stored.CenterFrequency, "centre");
                    if (dialog.showsBandwidth)
                        ExpectReadBack(read.Bandwidth, stored.Bandwidth, "bandwidth");
                    ExpectReadBack(read.RippleDb, stored.RippleDb, "ripple");
                    if (dialog.showsLevel)
                        ExpectReadBack(read.BandwidthLevelDb, stored.BandwidthLevelDb, "level");
                    ExpectReadBack(read.SystemImpedance, stored.SystemImpedance, "external impedance");
                    if (dialog.internal > 0.0 && dialog.internal / impedance.factor <= dialog.mostShownInternal)
                        ExpectReadBack(read.InternalImpedance, stored.InternalImpedance, "internal impedance");
                    ExpectReadBack(read.TerminationRatio, stored.TerminationRatio, "ratio");
                }
    }
};

TEST_F(StoredValuesReadBack, NarrowbandBandpass)
{
    ExpectEveryUnitReadsBack({"narrow-band", 13, 50.0, 0.0614101, [] {
                                  TNBB_Spec dialog;
                                  return ReadNbbInputs(dialog);
                              }});
}

TEST_F(StoredValuesReadBack, LumpedBandstop)
{
    ExpectEveryUnitReadsBack({"band-stop", 27, 0.0614101, 0.0, [] {
                                  TBandStop dialog;
                                  return dialog.ReadBandStopInputs();
                              }});
}

// The loaded notch shows its resonator's impedance and length in its own two boxes.
TEST_F(StoredValuesReadBack, CapacitivelyLoadedNotch)
{
    ExpectEveryUnitReadsBack({"loaded notch", 31, 50.0, 15.37744321, [] {
                                  SpecBlock->ResonatorLengthDeg = 45.123456789;
                                  TBandStop dialog;
                                  const int refused = dialog.ReadBandStopInputs();
                                  ExpectReadBack(SpecBlock->ResonatorLengthDeg, 45.123456789, "resonator length");
                                  return refused;
                              }});
}

TEST_F(StoredValuesReadBack, LumpedBandpass)
{
    ExpectEveryUnitReadsBack({"band-pass", 12, 0.0614101, 1234.56789, [] {
                                  TLCB_Spec dialog;
                                  return dialog.ReadSpec();
                              }});
}

TEST_F(StoredValuesReadBack, SteppedLowpass)
{
    SpecDialogCase stepped{"stepped low-pass", 22, 50.0, 0.0, [] {
                               SpecBlock->HiZ = 123.456789;
                               SpecBlock->LoZ = 10.90795;
                               TLCLH_Spec dialog;
                               const int refused = dialog.ReadSpec();
                               ExpectReadBack(SpecBlock->HiZ, 123.456789, "high impedance");
                               ExpectReadBack(SpecBlock->LoZ, 10.90795, "low impedance");
                               return refused;
                           }};
    stepped.showsBandwidth = false;
    ExpectEveryUnitReadsBack(stepped);
}

TEST_F(StoredValuesReadBack, CoupledRods)
{
    SpecDialogCase rods{"combline", 7, 50.0, 67.8901234, [] {
                            SpecBlock->ResonatorLengthDeg = 45.123456789;
                            TCavDes dialog;
                            const int refused = dialog.SetSpec();
                            ExpectReadBack(SpecBlock->ResonatorLengthDeg, 45.123456789, "resonator length");
                            return refused;
                        }};
    rods.mostShownInternal = 250.0;
    ExpectEveryUnitReadsBack(rods);
}

TEST_F(StoredValuesReadBack, DirectSynthesis)
{
    SpecDialogCase direct{"direct synthesis", 19, 0.0614101, 1234.56789, [] {
                              TDSB_Spec dialog;
                              return dialog.ReadSpec();
                          }};
    direct.showsLevel = false;
    ExpectEveryUnitReadsBack(direct);
}

// The pad keeps its ends and loss as its Calc reads them.
TEST_F(StoredValuesReadBack, Attenuator)
{
    constexpr double PadRatio = 0.8123456789; // a pad's ratio is at most 1
    for (const Unit& impedance : ImpedanceUnits) {
        SCOPED_TRACE(impedance.name);
        LoadDefaultDesign();
        ShowIn(FrequencyUnits[3], impedance);
        SpecBlock->DesignType = 32;
        SpecBlock->SystemImpedance = 0.0614101;
        SpecBlock->TerminationRatio = PadRatio;
        SpecBlock->StopbandDb = 10.90795432;
        TATTEN_Spec dialog;
        dialog.findChild<QPushButton*>("Calc")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << ui.LastMessage();
        ExpectReadBack(SpecBlock->SystemImpedance, 0.0614101, "external impedance");
        ExpectReadBack(SpecBlock->TerminationRatio, PadRatio, "ratio");
        ExpectReadBack(SpecBlock->StopbandDb, 10.90795432, "attenuation");
    }
}

// A value five decimals spell keeps that look; one they do not is spelled out in fixed
// notation down to a part in 1e15 of the unit.
TEST(FieldNumber, FiveDecimalsWhereTheyReadBackElseTheDigitsNeeded)
{
    EXPECT_EQ(FieldNumber(100.0).toStdString(), " 100.00000");
    EXPECT_EQ(FieldNumber(0.01090795).toStdString(), "0.01090795");
    EXPECT_EQ(FieldNumber(6.14101e-8).toStdString(), "0.0000000614101");
    EXPECT_EQ(FieldNumber(1234567.89).toStdString(), "1234567.89000");
}

} // namespace
} // namespace corvane
