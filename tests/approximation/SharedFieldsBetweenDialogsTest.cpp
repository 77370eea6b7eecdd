// A construction chosen after another, as the user goes from one dialog to the next:
// a field the two share shows the value of the one before only where both give it the
// same meaning and unit; otherwise the new dialog shows its own starting value, one it
// can build.

#include <cmath>
#include <string>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassChoiceDialog.h"
#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/BandstopChoiceDialog.h"
#include "approximation/forms/BandstopSpecDialog.h"
#include "design/DefaultDesign.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

int Item(const int* types, size_t count, int type)
{
    for (size_t i = 0; i < count; ++i)
        if (types[i] == type)
            return static_cast<int>(i);
    return -1;
}

class SharedFieldsBetweenDialogs : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // 1.88 GHz, 50 MHz wide, shown in MHz, nH and ohms
    }

    // The user picks `type` in the band-pass or band-stop choice dialog.
    void Choose(int type)
    {
        const bool bandpass = Item(BandpassChoiceTypes, std::size(BandpassChoiceTypes), type) >= 0;
        const int item = bandpass ? Item(BandpassChoiceTypes, std::size(BandpassChoiceTypes), type)
                                  : Item(BandstopChoiceTypes, std::size(BandstopChoiceTypes), type);
        ASSERT_GE(item, 0) << type;
        ui.OnDialog(bandpass ? "BPSelect" : "BSSelect", [item](QDialog& d) {
            d.findChild<QRadioButton*>(QString("RadioGroup1Item%1").arg(item))->click();
            d.findChild<QPushButton*>("OK")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        ASSERT_TRUE(bandpass ? RunBandpassChoice(nullptr) : RunBandstopChoice(nullptr));
        ASSERT_EQ(SpecBlock->DesignType, type);
    }

    static double Shown(const QString& text) { return text.trimmed().toDouble(); }
    static double ShownStop(TBandStop& d, const char* combo) { return Shown(d.findChild<QComboBox*>(combo)->currentText()); }
};

// What the band-stop dialog of the second construction shows after the first one's
// values: its desired inductor (nH) or its line (ohms, degrees).
TEST_F(SharedFieldsBetweenDialogs, NotchFieldsTakeOnlyTheirOwnMeaning)
{
    const double f0 = 1.88e9;
    const double startInductorNh = 500.0 / (6.283185308 * f0) * 1e9;
    struct Row {
        int before;
        double impedance;  // as the construction before stored it
        double degrees;
        int after;
        double shownDk;    // what the next dialog shows
        double shownProfile;
    };
    const Row rows[] = {
        // A 15.3774 ohm line is no 15.3774 nH inductor, nor the reverse.
        {31, 15.3774, 45, 29, startInductorNh, NAN},
        {29, 15.3774e-9, 89.9, 31, 80.32, 60},
        // The built-in ladder's 89.9 degrees is no notch line.
        {12, 50, 89.9, 31, 80.32, 60},
        // A ceramic notch's computed line is no loaded line.
        {30, 15.37744, 89.9, 31, 80.32, 60},
        // Its own kind keeps what it had; so does a combline's resonator line.
        {31, 15.3774, 45, 31, 15.3774, 45},
        {29, 15.3774e-9, 0, 29, 15.3774, NAN},
        {7, 66, 40, 31, 66, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.before) + " then " + std::to_string(row.after));
        LoadDefaultDesign();
        SpecBlock->DesignType = row.before;
        SpecBlock->InternalImpedance = row.impedance;
        SpecBlock->ResonatorLengthDeg = row.degrees;
        Choose(row.after);
        TBandStop d;
        EXPECT_NEAR(ShownStop(d, "DK"), row.shownDk, 1e-4 * row.shownDk);
        if (!std::isnan(row.shownProfile)) {
            EXPECT_NEAR(ShownStop(d, "Profile"), row.shownProfile, 1e-9);
        }
    }
}

// The LC band-pass after a notch shows its own internal impedance and first element.
TEST_F(SharedFieldsBetweenDialogs, LadderAfterANotchShowsItsOwnStart)
{
    struct Row {
        int before;
        double impedance;
        char first;
        double shownZi;
        const char* shownInput;
    };
    const Row rows[] = {
        {30, 15.37744, 'S', 50, "Parallel"},
        {31, 15.3774, 'S', 50, "Parallel"},
        {29, 15.3774e-9, 'S', 50, "Parallel"},
        // Another ladder's level and first element mean the same.
        {13, 333, 'S', 333, "Series"},
        {12, 75, 'S', 75, "Series"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        LoadDefaultDesign();
        SpecBlock->DesignType = row.before;
        SpecBlock->InternalImpedance = row.impedance;
        SpecBlock->FirstElement = row.first;
        Choose(12);
        TLCB_Spec d;
        EXPECT_NEAR(Shown(d.findChild<QLineEdit*>("ZI")->text()), row.shownZi, 1e-9);
        EXPECT_EQ(d.findChild<QComboBox*>("INPUT")->currentText().toStdString(), row.shownInput);
    }
}

// Opened straight after the built-in design, the loaded-line notch builds with what
// it shows.
TEST_F(SharedFieldsBetweenDialogs, LoadedLineAfterTheBuiltInDesignBuildsWhatItShows)
{
    Choose(31);
    ui.OnDialog("BandStop", [](QDialog& d) {
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_EQ(RunBandStopSpec(nullptr), IdOk) << ui.LastMessage();
}

} // namespace
} // namespace corvane
