/*
 * Checks that the units dialog reads the shared DimBlock when it is built and writes the chosen
 * factors and names back on OK. The tests first load a known unit set, then pick list items by
 * their text and compare DimBlock with the expected pair. Selection runs from factor to item, so a
 * second dialog built on the stored values shows whether the round trip holds. The last test goes
 * through the modal run instead and expects Cancel to leave the units alone.
 */
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>

#include "desktop/forms/DisplayUnitsDialog.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class DimensDialog : public DesignStateTest {
protected:
    void SetDefaultUnits()
    {
        DIMSET& d = *DimBlock;
        // The factors stand in the same order as the names: impedance, capacitance, inductance,
        // frequency, length, time. Frequency and impedance factors are base units per display unit
        // (1e6 Hz in a MHz); the others are display units per base unit (1e12 pF in a farad, 1000
        // mil in an inch).
        d = {1, 1e12, 1e9, 1e6, 1000, 1e9, "Ohm", "pF", "nH", "MHz", "mil", "nSec"};
    }
    static QComboBox* Box(TDimens& dialog, const char* name)
    {
        auto* box = dialog.findChild<QComboBox*>(name);
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
};

TEST_F(DimensDialog, DefaultFactorsSelectTheDefaultUnits)
{
    SetDefaultUnits();
    TDimens dialog;
    EXPECT_EQ(dialog.objectName(), "Dimens");
    EXPECT_EQ(dialog.windowTitle(), "Set Global Dimensions");
    const std::pair<const char*, const char*> expected[] = {{"FreqBox", "MHz"}, {"CapBox", "pF"},
                                                            {"IndBox", "nH"},   {"ResBox", "Ohm"},
                                                            {"LenBox", "mil"},  {"TimeBox", "nSec"}};
    for (const auto& [box, item] : expected)
        EXPECT_EQ(Box(dialog, box)->currentText().toStdString(), item) << box;
}

// Items whose stored name differs from the list text: the name stored is the unit's
// own spelling; reopening selects by factor, so the same items come back.
TEST_F(DimensDialog, StoredNamesAndReselectionByFactor)
{
    SetDefaultUnits();
    struct Case {
        const char* box;
        const char* item;
        double DIMSET::*factor;
        // Five characters hold four letters and the terminator, so "KOhm" and "nSec" fill the
        // field.
        char (DIMSET::*name)[5];
        double storedFactor;
        const char* storedName;
    };
    const Case cases[] = {
        {"LenBox", "M", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 0.0254, "m"},
        {"TimeBox", "Sec", &DIMSET::TimeFactor, &DIMSET::TimeUnit, 1, "sec"},
        {"TimeBox", "mSec", &DIMSET::TimeFactor, &DIMSET::TimeUnit, 1000, "msec"},
        {"FreqBox", "Rad", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 0.15915494307111402, "Rad"},
        {"FreqBox", "GHz", &DIMSET::FrequencyFactor, &DIMSET::FrequencyUnit, 1e9, "GHz"},
        {"CapBox", "uF", &DIMSET::CapacitanceFactor, &DIMSET::CapacitanceUnit, 1e6, "uF"},
        {"IndBox", "mH", &DIMSET::InductanceFactor, &DIMSET::InductanceUnit, 1000, "mH"},
        {"ResBox", "KOhm", &DIMSET::ImpedanceFactor, &DIMSET::ImpedanceUnit, 1000, "KOhm"},
        {"LenBox", "mm", &DIMSET::LengthFactor, &DIMSET::LengthUnit, 25.4, "mm"},
    };
    // Units are not reset between rows, so each row checks only the pair its own box sets.
    for (const Case& c : cases) {
        {
            TDimens dialog;
            Box(dialog, c.box)->setCurrentText(c.item);
            dialog.OKClick();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        EXPECT_EQ(DimBlock->*c.factor, c.storedFactor) << c.item;
        EXPECT_STREQ(DimBlock->*c.name, c.storedName) << c.item;
        TDimens reopened;
        EXPECT_EQ(Box(reopened, c.box)->currentText().toStdString(), c.item);
    }
}

// 1/(2 pi) written with six significant digits and read back matches no item: the
// list opens empty and OK keeps the loaded pair.
TEST_F(DimensDialog, RoundedFactorSelectsNothingAndOkKeepsIt)
{
    SetDefaultUnits();
    // The listed Rad factor is 0.15915494307111402; this one is about 6e-8 larger, which is
    // already too far off to select the item.
    DimBlock->FrequencyFactor = 0.159155;
    CopyText(DimBlock->FrequencyUnit, "Rad");
    TDimens dialog;
    EXPECT_EQ(Box(dialog, "FreqBox")->currentIndex(), -1);
    // A change in another box shows that OK does store units while the unmatched frequency pair
    // stays.
    Box(dialog, "CapBox")->setCurrentText("F");
    dialog.OKClick();
    EXPECT_EQ(DimBlock->FrequencyFactor, 0.159155);
    EXPECT_STREQ(DimBlock->FrequencyUnit, "Rad");
    EXPECT_EQ(DimBlock->CapacitanceFactor, 1);
    EXPECT_STREQ(DimBlock->CapacitanceUnit, "F");
}

TEST_F(DimensDialog, CancelLeavesUnitsAlone)
{
    SetDefaultUnits();
    // A copy, not a reference: DimBlock itself is what the dialog could change.
    const DIMSET before = *DimBlock;
    TDimens dialog;
    Box(dialog, "FreqBox")->setCurrentText("Hz");
    Box(dialog, "LenBox")->setCurrentText("cm");
    // Registered before RunModal, which hands the dialog to this handler; the handler's return
    // value is the modal result checked below.
    ui.OnDialog("Dimens", [](QDialog& d) {
        d.findChild<QPushButton*>("Cancel")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_EQ(CurrentUi().RunModal(dialog), IdCancel);
    EXPECT_EQ(DimBlock->FrequencyFactor, before.FrequencyFactor);
    EXPECT_EQ(DimBlock->LengthFactor, before.LengthFactor);
    EXPECT_STREQ(DimBlock->LengthUnit, before.LengthUnit);
}

} // namespace
} // namespace corvane
