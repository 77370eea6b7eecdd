// Equaliser designer window, driven by control name: its data sources (data file in
// display units, flat band), section editing and Delete, and what Finished and Cancel
// leave in the design blocks.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "approximation/forms/EqualiserDialog.h"
#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "support/DesignSetup.h"
#include "support/SeededDraw.h"
#include "support/DesignState.h"
#include "support/SparseFile.h"

namespace corvane {
namespace {

using testing::Bytes;

class EqualiserDialogTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "nSec"});
        SpecBlock->DesignType = DelayEqualizerType;
        SpecBlock->SystemImpedance = 50.0;
        SpecBlock->CenterFrequency = 150e6;
        CircuitBlock->RefFrequency = 150e6;
        AnaBlock->CapQ = AnaBlock->IndQ = 1e12;
    }

    // Runs the window; `script` drives it and the window's result is returned.
    int Run(const std::function<void(TEQ_DES&)>& script)
    {
        ui.OnDialog("EQ_DES", [script](QDialog& dialog) {
            auto& eq = dynamic_cast<TEQ_DES&>(dialog);
            script(eq);
            if (dialog.result() == 0)
                dialog.findChild<QPushButton*>("BitBtn1")->click();
            return dialog.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        return RunEqualiserDesigner(nullptr);
    }

    static void Type(QDialog& d, const char* edit, const char* text) { d.findChild<QLineEdit*>(edit)->setText(text); }
    static void Click(QDialog& d, const char* button) { d.findChild<QPushButton*>(button)->click(); }
    static void Source(QDialog& d, int item)
    {
        d.findChild<QRadioButton*>(QString("RadioGroup1Item%1").arg(item))->setChecked(true);
    }

    // Equaliser alone over 100..200 MHz.
    void LoadFlat(QDialog& d)
    {
        Source(d, 2);
        ui.TypeNext("100,200");
        Click(d, "Load");
    }

    std::string WriteFile(const char* name, const char* text)
    {
        std::ofstream(WorkFile(name)) << text;
        return WorkFile(name).string();
    }

    // Loading `path` over the flat data shows `message` and keeps the data as it was.
    void ExpectLoadRefused(const std::string& path, const std::string& message)
    {
        Run([&](TEQ_DES& eq) {
            LoadFlat(eq);
            const EqualiserDesign before = eq.Design();
            Source(eq, 1);
            ui.TypeNext(path);
            Click(eq, "Load");
            EXPECT_EQ(ui.LastMessage(), message);
            EXPECT_EQ(eq.Design().DataCount, before.DataCount);
            EXPECT_EQ(eq.Design().DataFreq, before.DataFreq);
            EXPECT_EQ(eq.Design().BandStart, before.BandStart);
        });
    }
};

TEST_F(EqualiserDialogTest, DataFileIsReadInDisplayUnits)
{
    const std::string path = WriteFile("delay.txt", "1880 2.5\n1890\t2.75\n\n1900 3.0\n");
    Run([&](TEQ_DES& eq) {
        Source(eq, 1);
        ui.TypeNext(path);
        Click(eq, "Load");
        const EqualiserDesign& d = eq.Design();
        ASSERT_EQ(d.DataCount, 3);
        EXPECT_DOUBLE_EQ(d.DataFreq[1], 1.88e9);
        EXPECT_DOUBLE_EQ(d.DataValue[1], 2.5e-9);
        EXPECT_DOUBLE_EQ(d.DataValue[2], 2.75e-9);
        EXPECT_DOUBLE_EQ(d.BandStart, 1.88e9);
        EXPECT_DOUBLE_EQ(d.BandStop, 1.9e9);
        EXPECT_EQ(eq.findChild<QLineEdit*>("Edit1")->text().trimmed(), "1880");
    });
    // Only the file name prompt was shown.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "FileName (8.3): File format is [MHz nSec]");
}

// A line whose first two words are not numbers is no point (a header, a comment, a
// decimal comma); a longer line gives its first two. Points in MHz and nSec.
TEST_F(EqualiserDialogTest, LinesThatAreNoPointAreSkippedAndFurtherColumnsIgnored)
{
    struct Case {
        const char* text;
        std::vector<std::pair<double, double>> points;
    };
    const Case cases[] = {
        {"Freq(MHz) Delay(nSec) Loss(dB)\n1880 2.5 -0.3\n1890\t2.75\t-0.2\n", {{1880, 2.5}, {1890, 2.75}}},
        {"# sweep\r\n1880 2.5\r\nabc\r\n1890 2,5\r\n1900 +3e0 x\r\n", {{1880, 2.5}, {1900, 3}}},
        {"1880 2.5\n1885\n1890 1e-999\n", {{1880, 2.5}, {1890, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = WriteFile("delay.txt", c.text);
        Run([&](TEQ_DES& eq) {
            Source(eq, 1);
            ui.TypeNext(path);
            Click(eq, "Load");
            const EqualiserDesign& d = eq.Design();
            ASSERT_EQ(d.DataCount, static_cast<int>(c.points.size()));
            for (size_t i = 0; i < c.points.size(); ++i) {
                EXPECT_DOUBLE_EQ(d.DataFreq[i + 1], c.points[i].first * 1e6);
                EXPECT_DOUBLE_EQ(d.DataValue[i + 1], c.points[i].second * 1e-9);
            }
        });
        EXPECT_EQ(ui.Messages().size(), 1u) << ui.LastMessage(); // the file name prompt only
        ui.ClearMessages();
    }
}

TEST_F(EqualiserDialogTest, UnreadableDataFileIsRefusedNamingTheLineAndKeepsTheData)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1880 2.5\n1890 inf\n", "Line 2 of the data file holds a number that is not finite: \"1890 inf\""},
        {"head\n1880 nan 1\n1890 2\n", "Line 2 of the data file holds a number that is not finite: \"1880 nan 1\""},
        {"1880 2.5\n1e999 2.6\n", "Line 2 of the data file holds a number that is not finite: \"1e999 2.6\""},
        {"1880 2.5\n1e303 2.6\n", "Line 2 of the data file holds a number that is not finite: \"1e303 2.6\""},
        {"1880 2.5\n1870 2.6\n", "Line 2 of the data file: frequencies must be above 0 and rise: \"1870 2.6\""},
        {"f d\n1880 2.5\n1890 2,5\n", "The data file holds fewer than 2 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.ClearMessages();
        ExpectLoadRefused(WriteFile("bad.txt", c.text), c.message);
    }
    // A missing file keeps its own message.
    Run([&](TEQ_DES& eq) {
        Source(eq, 1);
        ui.TypeNext(WorkFile("none.txt").string());
        Click(eq, "Load");
    });
    EXPECT_EQ(ui.LastMessage(), "Can not open requested file!");
}

TEST_F(EqualiserDialogTest, DataFileOverTheSizeLimitIsRefusedUnreadAndKeepsTheData)
{
    for (const std::uintmax_t bytes : {testing::JustOverTheFileLimit, testing::OneGigabyte}) {
        SCOPED_TRACE(bytes);
        ui.ClearMessages();
        ExpectLoadRefused(testing::MakeSparseFile(WorkFile("big.txt"), bytes).string(),
                          "The data file is larger than 64 MB");
    }
}

TEST_F(EqualiserDialogTest, EqualizerAloneGivesFiftyOneZeroPointsAndManualMode)
{
    Run([&](TEQ_DES& eq) {
        LoadFlat(eq);
        const EqualiserDesign& d = eq.Design();
        ASSERT_EQ(d.DataCount, 51);
        EXPECT_DOUBLE_EQ(d.DataFreq[1], 100e6);
        EXPECT_DOUBLE_EQ(d.DataFreq[26], 150e6);
        EXPECT_DOUBLE_EQ(d.DataFreq[51], 200e6);
        for (int i = 1; i <= 51; ++i) EXPECT_EQ(d.DataValue[i], 0.0);
        EXPECT_EQ(d.DelayMode, EqMode::Manual);
        EXPECT_EQ(eq.findChild<QComboBox*>("Edit4")->currentIndex(), 1);
        EXPECT_TRUE(eq.findChild<QLineEdit*>("Edit6")->isEnabled());
    });
}

// The equaliser alone builds any kind of amplitude section: the kind chosen stays
// through Calc and is the branch Finished writes.
TEST_F(EqualiserDialogTest, EqualizerAloneKeepsTheAmplitudeSectionKindChosen)
{
    SpecBlock->DesignType = AmplitudeEqualizerType;
    struct Kind {
        int32_t item;
        int32_t branch;
    };
    for (const Kind kind : {Kind{EqAmpKind::Series, BranchKind::AmpSeries}, Kind{EqAmpKind::Shunt, BranchKind::AmpShunt},
                            Kind{EqAmpKind::Constant, BranchKind::AmpCombo}}) {
        SCOPED_TRACE(kind.item);
        EXPECT_EQ(Run([&](TEQ_DES& eq) {
                      LoadFlat(eq);
                      auto* combo = eq.findChild<QComboBox*>("Edit4");
                      combo->setCurrentIndex(kind.item);
                      Type(eq, "Edit6", "150");
                      Type(eq, "Edit7", "3");
                      Type(eq, "Edit8", "20");
                      Click(eq, "Calc");
                      ASSERT_TRUE(eq.IsCalculated()) << ui.LastMessage();
                      EXPECT_EQ(combo->currentIndex(), kind.item);
                      EXPECT_EQ(eq.Design().SectionKind[1], kind.item);
                      eq.findChild<QRadioButton*>("OutPutItem1")->setChecked(true);
                      Click(eq, "Finished");
                  }),
                  IdOk);
        ASSERT_EQ(CircuitBlock->BranchCount, 1);
        EXPECT_EQ(CircuitBlock->Branch[1].Kind, kind.branch);
    }
}

TEST_F(EqualiserDialogTest, DeleteWithoutSelectionRemovesSectionOne)
{
    SpecBlock->DesignType = AmplitudeEqualizerType;
    Run([&](TEQ_DES& eq) {
        LoadFlat(eq);
        const double freqs[] = {110.0, 140.0, 170.0};
        const char* next[] = {"2", "3", "1"};
        for (int k = 0; k < 3; ++k) {
            Type(eq, "Edit6", QString::number(freqs[k]).toLatin1().constData());
            Type(eq, "Edit7", "2");
            Type(eq, "Edit8", "10");
            Type(eq, "Edit5", next[k]);
            eq.UpdateData();
        }
        ASSERT_EQ(eq.Design().SectionCount, 3);
        ASSERT_EQ(eq.ActiveSection(), 1);
        EXPECT_EQ(eq.findChild<QListWidget*>("ListBox1")->currentRow(), -1);
        Click(eq, "Delete");
        const EqualiserDesign& d = eq.Design();
        EXPECT_EQ(d.SectionCount, 2);
        EXPECT_DOUBLE_EQ(d.SectionFreq[1], 140e6);
        EXPECT_DOUBLE_EQ(d.SectionFreq[2], 170e6);
        // The panel now shows the section that moved into place 1.
        EXPECT_EQ(eq.findChild<QLineEdit*>("Edit6")->text().trimmed(), "140");
        // Deleting the shown, selected last section does not bring it back.
        Type(eq, "Edit5", "2");
        eq.UpdateData();
        eq.findChild<QListWidget*>("ListBox1")->setCurrentRow(1);
        Click(eq, "Delete");
        EXPECT_EQ(d.SectionCount, 1);
        EXPECT_DOUBLE_EQ(d.SectionFreq[1], 140e6);
    });
}

TEST_F(EqualiserDialogTest, SectionNumbersOutsideOneToTenAreRefused)
{
    Run([&](TEQ_DES& eq) {
        LoadFlat(eq);
        for (const char* typed : {"11", "0", "-3"}) {
            SCOPED_TRACE(typed);
            Type(eq, "Edit6", "150");
            Type(eq, "Edit7", "5");
            Type(eq, "Edit8", "2");
            Type(eq, "Edit5", typed);
            Click(eq, "Calc");
            EXPECT_EQ(eq.ActiveSection(), 1);
            EXPECT_LE(eq.Design().SectionCount, 10);
            EXPECT_FALSE(eq.IsCalculated());
        }
    });
    // After the start and stop prompt: one refusal per typed number.
    ASSERT_EQ(ui.Messages().size(), 4u);
    EXPECT_EQ(ui.Messages()[1].text, "Maximum of 10 sections allowed ");
    EXPECT_EQ(ui.Messages()[2].text, "Currently Active Sec. must be a whole number from 1 to 10");
    EXPECT_EQ(ui.Messages()[3].text, "Currently Active Sec. must be a whole number from 1 to 10");
    // Auto mode: the section count is bounded the same way.
    ui.ClearMessages();
    Run([&](TEQ_DES& eq) {
        LoadFlat(eq);
        eq.findChild<QComboBox*>("Edit4")->setCurrentIndex(EqMode::Auto);
        Source(eq, 0);
        Type(eq, "Edit5", "12");
        Click(eq, "Calc");
        EXPECT_LE(eq.Design().SectionCount, 10);
    });
    EXPECT_EQ(ui.LastMessage(), "Maximum of 10 sections allowed ");
}

// Leaving a field says nothing: a refused entry stays as typed and Calc names it; the
// band is taken on its own, so a new band needs no finished section.
TEST_F(EqualiserDialogTest, ARefusedEntryIsKeptAsTypedOnExitAndNamedOnCalc)
{
    Run([&](TEQ_DES& eq) {
        LoadFlat(eq);
        ui.ClearMessages();
        Type(eq, "Edit2", "90"); // below the start
        eq.UpdateFreq();
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_EQ(eq.findChild<QLineEdit*>("Edit2")->text(), "90");
        EXPECT_DOUBLE_EQ(eq.Design().BandStop, 200e6);
        Type(eq, "Edit6", "150");
        Type(eq, "Edit7", "5");
        Type(eq, "Edit8", "2");
        Click(eq, "Calc");
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), "Stop Frequency (MHz) must be above the start frequency");
        EXPECT_FALSE(eq.IsCalculated());
        EXPECT_EQ(eq.findChild<QLineEdit*>("Edit2")->selectedText(), "90");
    });
    SpecBlock->DesignType = AmplitudeEqualizerType;
    Run([&](TEQ_DES& eq) {
        LoadFlat(eq);
        ui.ClearMessages();
        Type(eq, "Edit1", "120"); // section 1 still all zero
        eq.UpdateFreq();
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_DOUBLE_EQ(eq.Design().BandStart, 120e6);
        Click(eq, "Calc");
        EXPECT_EQ(ui.LastMessage(), "Equalizer Freq (MHz) must be a number above 0 up to 1000000");
    });
}

// Values typed with nine significant digits survive leaving the field (which shows
// them again), coming back, leaving again and Calc: the design holds what was typed.
TEST_F(EqualiserDialogTest, TypedValuesKeepTheirDigitsThroughFieldExitsAndCalc)
{
    struct Field {
        const char* edit;
        const char* text;
        std::function<double(const EqualiserDesign&)> stored;
        double base; // the typed value in base units
    };
    for (const int32_t type : {DelayEqualizerType, AmplitudeEqualizerType}) {
        SpecBlock->DesignType = type;
        const bool delay = type == DelayEqualizerType;
        std::vector<Field> fields = {
            {"Edit1", "100.123456", [](const EqualiserDesign& d) { return d.BandStart; }, 100.123456e6},
            {"Edit2", "199.876543", [](const EqualiserDesign& d) { return d.BandStop; }, 199.876543e6},
            {"Edit3", "50.1234567", [](const EqualiserDesign& d) { return d.SystemImpedance; }, 50.1234567},
            {"Edit6", "150.123457", [](const EqualiserDesign& d) { return d.SectionFreq[1]; }, 150.123457e6},
        };
        if (delay) {
            fields.push_back({"Edit7", "5.12345678", [](const EqualiserDesign& d) { return d.SectionValue[1]; },
                              5.12345678e-9});
        } else {
            fields.push_back({"Edit7", "3.14159265", [](const EqualiserDesign& d) { return d.SectionValue[1]; },
                              3.14159265});
            fields.push_back({"Edit8", "20.7182818", [](const EqualiserDesign& d) { return d.SectionBandwidth[1]; },
                              20.7182818e6});
        }
        Run([&](TEQ_DES& eq) {
            LoadFlat(eq);
            if (delay)
                eq.findChild<QComboBox*>("Edit4")->setCurrentIndex(1); // manual sections
            for (const Field& f : fields) {
                Type(eq, f.edit, f.text);
                for (int exits = 0; exits < 2; ++exits)
                    emit eq.findChild<QLineEdit*>(f.edit)->editingFinished();
            }
            Click(eq, "Calc");
            for (const Field& f : fields)
                EXPECT_NEAR(f.stored(eq.Design()), f.base, 1e-9 * f.base)
                    << f.edit << " shows " << eq.findChild<QLineEdit*>(f.edit)->text().toStdString();
        });
    }
}

TEST_F(EqualiserDialogTest, CancelAndFinishedWithoutCalcChangeNothing)
{
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    // A calculated design, then Cancel, with a new impedance typed.
    EXPECT_EQ(Run([&](TEQ_DES& eq) {
                  LoadFlat(eq);
                  Type(eq, "Edit3", "75");
                  Type(eq, "Edit6", "150");
                  Type(eq, "Edit7", "5");
                  Type(eq, "Edit8", "2");
                  Click(eq, "Calc");
                  ASSERT_TRUE(eq.IsCalculated());
                  EXPECT_EQ(eq.Design().SystemImpedance, 75.0);
                  Click(eq, "BitBtn1");
              }),
              IdCancel);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    // Finished before any Calc is a Cancel.
    EXPECT_EQ(Run([&](TEQ_DES& eq) {
                  LoadFlat(eq);
                  Type(eq, "Edit3", "75");
                  eq.UpdateData();
                  Click(eq, "Finished");
              }),
              IdCancel);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

TEST_F(EqualiserDialogTest, NewNetworkReplacesTheCircuitAndRecordsTheSections)
{
    CircuitBlock->BranchCount = 2;
    CircuitBlock->Branch[1].Kind = BranchKind::C;
    CircuitBlock->Branch[2].Kind = BranchKind::L;
    EXPECT_EQ(Run([&](TEQ_DES& eq) {
                  LoadFlat(eq);
                  Type(eq, "Edit3", "75");
                  Type(eq, "Edit6", "150");
                  Type(eq, "Edit7", "5");
                  Type(eq, "Edit8", "2");
                  Click(eq, "Calc");
                  eq.findChild<QRadioButton*>("OutPutItem1")->setChecked(true);
                  Click(eq, "Finished");
              }),
              IdOk);
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 1);
    EXPECT_EQ(c.Branch[1].Kind, BranchKind::AllPass2Hi); // Q = pi 150 MHz 5 ns / 2 = 1.18
    EXPECT_DOUBLE_EQ(c.RefFrequency, 150e6);            // band centre
    EXPECT_EQ(c.Termination[1], Complex(75.0));
    EXPECT_EQ(SpecBlock->SystemImpedance, 75.0);
    EXPECT_EQ(SpecBlock->DelayEqPresent, 1);
    EXPECT_EQ(SpecBlock->DesignType, DelayEqualizerType);
    EXPECT_DOUBLE_EQ(SpecBlock->EqCenterFreq[0], 150e6);
    EXPECT_DOUBLE_EQ(SpecBlock->EqDelayOrLoss[0], 5e-9);
    EXPECT_EQ(SpecBlock->EqCenterFreq[1], 0.0);
}

TEST_F(EqualiserDialogTest, JoinPutsTheSectionsInFrontAsAJoinedTwoPort)
{
    CircuitBlock->BranchCount = 1;
    CircuitBlock->Branch[1].Kind = BranchKind::R;
    CircuitBlock->Branch[1].Series = 1;
    CircuitBlock->Branch[1].Value1 = 10.0;
    EXPECT_EQ(Run([&](TEQ_DES& eq) {
                  LoadFlat(eq);
                  Type(eq, "Edit6", "150");
                  Type(eq, "Edit7", "0.5");
                  Type(eq, "Edit8", "1");
                  Type(eq, "Edit5", "2");
                  eq.UpdateData();
                  Type(eq, "Edit6", "120");
                  Type(eq, "Edit7", "0.5");
                  Type(eq, "Edit8", "1");
                  Click(eq, "Calc");
                  ASSERT_TRUE(eq.IsCalculated());
                  Click(eq, "Finished");
              }),
              IdOk);
    ASSERT_EQ(CircuitBlock->BranchCount, 3);
    EXPECT_EQ(CircuitBlock->Branch[1].Kind, BranchKind::AllPass1);
    EXPECT_EQ(CircuitBlock->Branch[2].Kind, BranchKind::AllPass1);
    EXPECT_EQ(CircuitBlock->Branch[3].Kind, BranchKind::R);
    EXPECT_EQ(SpecBlock->DesignType, 100);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// The readouts over a seeded sample of single sections, in band and far outside it,
// from a microsecond to a thousandth of a picosecond and a fraction of a dB: every number
// in fixed notation; the scale a tenth of the curve's spread, or one unit a division on
// a curve flat to the arithmetic's noise.
// In the smallest frequency unit the band edges and sections read in fixed notation,
// and typed back they are the band the window holds.
TEST_F(EqualiserDialogTest, FieldsInHertzAreFixedAndReadBack)
{
    testing::SetDisplayUnits({"Hz"});
    AnaBlock->StartFreq = 1.78e9;
    AnaBlock->StopFreq = 1.98e9;
    for (int type : {AmplitudeEqualizerType, DelayEqualizerType}) {
        SCOPED_TRACE(type);
        SpecBlock->DesignType = type;
        Run([](TEQ_DES& d) {
            for (const char* name : {"Edit1", "Edit2", "Edit6", "Edit8"}) {
                const std::string text = d.findChild<QLineEdit*>(name)->text().toStdString();
                EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << name << " " << text;
            }
            EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text().trimmed().toStdString(), "1780000000");
            EXPECT_EQ(d.findChild<QLineEdit*>("Edit2")->text().trimmed().toStdString(), "1980000000");
        });
    }
}

TEST_F(EqualiserDialogTest, ReadoutsAreFixedAndTheScaleSpansTheCurve)
{
    const QRegularExpression exponent("[0-9.][eE][-+]?[0-9]");
    const QRegularExpression number("[-+]?[0-9]+(\\.[0-9]+)?");
    const auto shown = [&](QDialog& d, const char* label) {
        const QString text = d.findChild<QLabel*>(label)->text();
        EXPECT_FALSE(exponent.match(text).hasMatch()) << label << ": " << text.toStdString();
        return number.match(text).captured(0).toDouble();
    };
    testing::SeededDraw draw(72);
    for (int design = 0; design < 40; ++design) {
        const bool delay = draw.Chance(0.5);
        SpecBlock->DesignType = delay ? DelayEqualizerType : AmplitudeEqualizerType;
        const std::string f = std::to_string(150.0 * draw.LogUniform(1e-3, 1e4));
        const std::string value = std::to_string(delay ? draw.LogUniform(1e-6, 1e3) : draw.LogUniform(1e-6, 30.0));
        const std::string bandwidth = std::to_string(draw.LogUniform(1e-3, 1e3));
        SCOPED_TRACE("design " + std::to_string(design) + (delay ? " delay" : " amplitude") + " at " + f + ", " +
                     value + (delay ? "" : ", bandwidth " + bandwidth));
        Run([&](TEQ_DES& eq) {
            LoadFlat(eq);
            if (delay)
                eq.findChild<QComboBox*>("Edit4")->setCurrentIndex(1); // manual sections
            Type(eq, "Edit6", f.c_str());
            Type(eq, "Edit7", value.c_str());
            Type(eq, "Edit8", delay ? "2" : bandwidth.c_str());
            Click(eq, "Calc");
            for (const char* label : {"Start", "Stop"})
                shown(eq, label);
            const double scale = shown(eq, "Scale");
            const double spread = shown(eq, "Var");
            shown(eq, "Max");
            if (spread == 0.0)
                EXPECT_EQ(scale, 1.0);
            else // three digits of the spread against five of the scale
                EXPECT_NEAR(10.0 * scale / spread, 1.0, 6e-3) << "scale " << scale << ", spread " << spread;
        });
    }
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// The parts of the kept sections as the circuit model reads them (the capacitor and
// inductor slots of each section kind), judged at the circuit's own reference frequency:
// a capacitor under half a femtofarad, an inductor whose reactance is above a million
// times the system impedance, or either one a short (a millionth of it).
std::vector<std::string> SectionPartsNoShopBuilds(const CIRCUIT& c, double zs)
{
    struct Slots {
        int32_t kind;
        std::vector<int> capacitors, inductors;
    };
    const Slots sections[] = {
        {BranchKind::AllPass1, {1}, {2}},         {BranchKind::AllPass2Lo, {1, 3}, {2, 4}},
        {BranchKind::AllPass2Hi, {1, 3}, {2, 4}}, {BranchKind::AmpSeries, {1}, {2}},
        {BranchKind::AmpShunt, {1}, {2}},         {BranchKind::AmpCombo, {1, 4}, {2, 5}},
    };
    const auto slot = [](const BranchRecord& b, int i) {
        const double values[] = {b.Value1, b.Value2, b.Value3, b.Value4, b.Value5, b.Value6, b.Value7};
        return values[i - 1];
    };
    const double w = 2.0 * M_PI * c.RefFrequency;
    std::vector<std::string> found;
    for (int k = 1; k <= c.BranchCount; ++k) {
        const BranchRecord& b = c.Branch[k];
        for (const Slots& s : sections) {
            if (s.kind != b.Kind)
                continue;
            for (const int i : s.capacitors) {
                const double farads = slot(b, i);
                if (!(farads >= 0.5e-15) || 1.0 / (w * farads) < 1e-6 * zs)
                    found.push_back(FormatText("branch %d value %d: capacitor %g F", k, i, farads));
            }
            for (const int i : s.inductors) {
                const double x = w * slot(b, i);
                if (!(x > 1e-6 * zs && x <= 1e6 * zs))
                    found.push_back(FormatText("branch %d value %d: inductor of %g ohm", k, i, x));
            }
        }
    }
    return found;
}

// Sections the dialog accepts whose parts no shop can make: Calc refuses them, naming
// the part and the field that moves it, and keeps nothing; the value it names, typed
// back, builds a circuit every part of which the walk above passes.
TEST_F(EqualiserDialogTest, SectionsWithPartsBeyondTheRuleAreRefusedAtTheFieldThatMovesThem)
{
    struct Case {
        const char* what;
        int32_t type;
        int combo;                     // delay: mode; amplitude: section kind
        const char* band;              // start,stop (MHz)
        const char* zs;                // ohms
        const char* edit5;             // section count (Auto) or active section
        const char *f, *value, *third; // MHz; nSec or dB; order or MHz
        const char* edit;              // the field named
        const char* name;
    };
    const Case cases[] = {
        {"a first-order section of 1e-5 nSec: a 0.2 fF capacitor", DelayEqualizerType, EqMode::Manual, "100,200",
         "50", "1", "150", "0.00001", "1", "Edit7", "Delay (nSec)"},
        {"a second-order section of 10 ms: a 9e-3 aF capacitor, inductors of 6e7 and 4e-5 ohm", DelayEqualizerType,
         EqMode::Manual, "100,200", "50", "1", "150", "10000000", "2", "Edit7", "Delay (nSec)"},
        {"a second-order section at its least delay, 20 GHz, 1000 ohm: a 0.034 fF capacitor", DelayEqualizerType,
         EqMode::Manual, "10000,30000", "1000", "1", "20000", "0.018379", "2", "Edit7", "Delay (nSec)"},
        {"Auto, one section, 1 Mohm: a 0.005 fF capacitor", DelayEqualizerType, EqMode::Auto, "100,200", "1000000",
         "1", "0", "0", "0", "Edit3", "Impedance (Ohm)"},
        {"a series section of 6 dB over 1 kHz: a 0.2 fF capacitor", AmplitudeEqualizerType, EqAmpKind::Series,
         "100,200", "50", "1", "150", "6", "0.001", "Edit8", "Equalizer BW(MHz)"},
        {"a shunt section of 1e-6 dB over 100 MHz: a 0.0016 fF capacitor", AmplitudeEqualizerType, EqAmpKind::Shunt,
         "100,200", "50", "1", "150", "0.000001", "100", "Edit7", "Equalizer dB"},
        {"a constant-resistance section of 300 dB over 10 MHz: a 1e-4 fF capacitor", AmplitudeEqualizerType,
         EqAmpKind::Constant, "100,200", "50", "1", "150", "300", "10", "Edit7", "Equalizer dB"},
    };
    const auto design = [this](const Case& c, const char* edit, const std::string& typed) {
        return Run([&](TEQ_DES& eq) {
            Source(eq, 2);
            ui.TypeNext(c.band);
            Click(eq, "Load");
            // The flat data stays; the mode or section kind is kept.
            Source(eq, 0);
            eq.findChild<QComboBox*>("Edit4")->setCurrentIndex(c.combo);
            Type(eq, "Edit3", c.zs);
            Type(eq, "Edit5", c.edit5);
            Type(eq, "Edit6", c.f);
            Type(eq, "Edit7", c.value);
            Type(eq, "Edit8", c.third);
            if (edit != nullptr)
                Type(eq, edit, typed.c_str());
            Click(eq, "Calc");
            eq.findChild<QRadioButton*>("OutPutItem1")->setChecked(true);
            Click(eq, "Finished");
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpecBlock->DesignType = c.type;
        const auto circuit = Bytes(*CircuitBlock);
        ui.ClearMessages();
        if (design(c, nullptr, {}) == IdOk) {
            const std::vector<std::string> parts = SectionPartsNoShopBuilds(*CircuitBlock, SpecBlock->SystemImpedance);
            for (const std::string& part : parts)
                ADD_FAILURE() << "kept without a word: " << part;
            continue;
        }
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
        const std::string message = ui.LastMessage();
        EXPECT_EQ(message.rfind("Element values out of range: branch 1, a", 0), 0u) << message;
        const std::string asked = std::string(c.name) + " must be at ";
        const std::size_t at = message.find(asked);
        ASSERT_NE(at, std::string::npos) << message;
        const std::string rest = message.substr(at + asked.size());
        const std::string limit = rest.substr(rest.find(' ') + 1, rest.find('!') - rest.find(' ') - 1);
        SCOPED_TRACE(message);
        ui.ClearMessages();
        ASSERT_EQ(design(c, c.edit, limit), IdOk) << ui.LastMessage();
        const CIRCUIT& kept = *CircuitBlock;
        EXPECT_TRUE(SectionPartsNoShopBuilds(kept, SpecBlock->SystemImpedance).empty());
        EXPECT_GE(kept.BranchCount, 1);
        // 1 % beyond the limit is refused again.
        const double beyond = std::stod(limit) * (rest.rfind("least", 0) == 0 ? 0.99 : 1.01);
        *CircuitBlock = *std::make_unique<CIRCUIT>();
        ui.ClearMessages();
        EXPECT_EQ(design(c, c.edit, FormatText("%.6g", beyond)), IdCancel);
        EXPECT_EQ(ui.LastMessage().rfind("Element values out of range: branch 1, a", 0), 0u) << ui.LastMessage();
    }
}

// The sections Finished keeps are judged as they then stand: a section changed after a
// Calc whose sections built is refused at Finished, naming the part and its field.
TEST_F(EqualiserDialogTest, FinishedRefusesSectionsChangedBeyondTheRuleAfterCalc)
{
    const auto circuit = Bytes(*CircuitBlock);
    EXPECT_EQ(Run([&](TEQ_DES& eq) {
                  LoadFlat(eq);
                  Type(eq, "Edit6", "150");
                  Type(eq, "Edit7", "0.5");
                  Type(eq, "Edit8", "1");
                  Click(eq, "Calc");
                  ASSERT_TRUE(eq.IsCalculated());
                  Type(eq, "Edit7", "0.00001"); // a 0.2 fF capacitor
                  eq.UpdateData();
                  ui.ClearMessages();
                  Click(eq, "Finished");
                  EXPECT_EQ(eq.result(), 0); // still open
                  EXPECT_EQ(ui.LastMessage().rfind("Element values out of range: branch 1, a capacitor of 0.2 fF", 0),
                            0u)
                      << ui.LastMessage();
                  EXPECT_NE(ui.LastMessage().find("Delay (nSec) must be at least"), std::string::npos);
              }),
              IdCancel);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

} // namespace
} // namespace corvane
