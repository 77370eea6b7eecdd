// The field atlas: every dialog that reads numbers, driven through the main window's
// commands, gets letters, an empty field, 0, a negative number, "nan" and 1e308 in each
// of its number fields. Each bad entry must give exactly one message that names the
// field, keep the dialog open and leave every block as it was; Cancel afterwards too.
// Beside it: the designers that can replace the filter leave it alone when cancelled,
// and the views of an analysis say so when the design they showed is gone.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "prototype/PolePlacer.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/BandpassPlacerWindow.h"
#include "approximation/forms/EqualiserDialog.h"
#include "circuit/ForceValues.h"
#include "circuit/Sweep.h"
#include "circuit/Traces.h"
#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "desktop/forms/MainWindow.h"
#include "power/forms/PowerAnalysisDialog.h"
#include "power/forms/PulseAnalysisDialog.h"
#include "reports/forms/TextReportWindow.h"
#include "resonators/forms/CoaxResonatorDialog.h"
#include "resonators/forms/PuckResonatorDialog.h"
#include "reports/ReportRegistry.h"
#include "reports/TextPage.h"
#include "design/DesignTypes.h"
#include "design/TextFormat.h"
#include "support/DesignState.h"
#include "views/forms/AnalysisPlotWindow.h"
#include "views/forms/MarkerDialog.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

// Every block as bytes.
struct Blocks {
    std::vector<unsigned char> dim, spec, tem, ana, circuit, place, pulse, power;
    bool operator==(const Blocks&) const = default;
};
Blocks TakeBlocks()
{
    return {Bytes(*DimBlock),     Bytes(*SpecBlock),  Bytes(*TemBlock),   Bytes(*AnaBlock),
            Bytes(*CircuitBlock), Bytes(*PlaceBlock), Bytes(*PulseBlock), Bytes(*PowerBlock)};
}

const std::vector<std::string> BadEntries = {"abc", "", "0", "-5", "nan", "1e308"};

struct FieldCase {
    const char* edit;                   // object name of the edit (or editable combo box)
    std::string named;                  // what the one message must contain
    std::set<std::string> allowed = {}; // entries of BadEntries the field takes
    const char* label = nullptr;        // else: the message names the field as this label shows it
    const char* typed = nullptr;        // the answer to a value box an accepted entry leads to
};

struct DialogCase {
    const char* dialog;                      // object name of the dialog
    std::function<void()> setup;             // the design the command opens on
    std::function<void(TMain&)> command;     // opens the dialog
    std::function<void(QDialog&)> prepare;   // radio choices before typing
    const char* action;                      // the button that reads the fields
    std::vector<FieldCase> fields;
};

void SetType(int32_t type) { SpecBlock->DesignType = type; }

FieldCase labelled(const char* edit, const char* label, std::set<std::string> allowed = {})
{
    return {edit, "", std::move(allowed), label};
}

// The equaliser's panel with a valid band and section, in the delay designer's `mode`
// (-1: the amplitude designer), so that only the field under test can be refused.
std::function<void(QDialog&)> EqualiserPanel(int mode)
{
    return [mode](QDialog& d) {
        const auto type = [&d](const char* edit, const char* text) { d.findChild<QLineEdit*>(edit)->setText(text); };
        type("Edit1", "100");
        type("Edit2", "200");
        type("Edit3", "50");
        if (mode >= 0) {
            d.findChild<QComboBox*>("Edit4")->setCurrentIndex(mode);
            type("Edit5", "1");
            static_cast<TEQ_DES&>(d).UpdateData(); // shows the mode's panel
        }
        type("Edit5", mode == EqMode::Auto ? "2" : "1");
        if (mode == EqMode::Auto)
            return;
        type("Edit6", "150");
        type("Edit7", mode < 0 ? "3" : "5");
        type("Edit8", mode < 0 ? "20" : "2");
    };
}

// The tube dimensions window opens from Calc of the tubular band-pass design dialog.
void OpenTubeDimensions(TMain& w)
{
    static_cast<testing::ScriptedUi&>(CurrentUi()).OnDialog("NBB_Spec", [](QDialog& d) {
        d.findChild<QPushButton*>("Calc")->click();
        return IdCancel;
    });
    w.ModSpecExecute();
}
void ChooseTubeInductors(QDialog& d, const char* mode) { d.findChild<QComboBox*>("RL")->setCurrentText(mode); }

// A sweep of six points from 0 Hz with lossless elements, already run: the same
// entries (a start of 0 among them) sweep again to the same bytes.
void SweptSixPoints()
{
    ANAPARAM& ana = *AnaBlock;
    ana.StartFreq = 0;
    ana.StopFreq = 200e6;
    ana.StepFreq = 40e6;
    ana.PointCount = 6;
    ana.CapQ = ana.IndQ = ana.TLineQ = 1e6;
    ana.SpareFlag1 = ana.SpareFlag2 = 0;
    ASSERT_TRUE(SweepCircuit());
}

// The power set-up as the dialog leaves it once opened.
void PowerSettled() { TPower_Ana settle; }

void GridOfReturnLoss()
{
    AnaBlock->PlotKind = 1;
    AnaBlock->GridPerDiv[1] = 0;
}

void MarkersSet()
{
    const double markers[] = {1780e6, 1855e6, 1880e6, 1905e6, 1980e6};
    std::copy(std::begin(markers), std::end(markers), AnaBlock->MarkerFreq);
    AnaBlock->BandwidthLevel = 0;
}

void TracesSettled()
{
    if (AnaBlock->DefaultTraces != 0)
        SetDefaultTraces();
}
using testing::SetStandardPuckCavity;

// A TEM design whose dimensions window opens on `medium`.
void SetTemDesign(int32_t medium)
{
    SetType(7);
    SpecBlock->InternalImpedance = 60;
    SpecBlock->ResonatorLengthDeg = 45;
    CircuitBlock->RefFrequency = SpecBlock->CenterFrequency;
    TemBlock->dielectricConstant = 1;
    TemBlock->groundPlaneSpacing = 1;
    TemBlock->spacingsApplied = 0;
    TemBlock->medium = medium;
}

void Type(QDialog& d, const char* edit, const char* text) { d.findChild<QLineEdit*>(edit)->setText(text); }
void Click(QDialog& d, const char* button) { d.findChild<QAbstractButton*>(button)->click(); }

// Prepares a calculator: valid texts into the fields the design leaves empty or 0, then
// the structure chosen (a click that reads them).
std::function<void(QDialog&)> Enter(std::vector<std::pair<const char*, const char*>> texts, const char* structure)
{
    return [texts = std::move(texts), structure](QDialog& d) {
        for (const auto& [edit, text] : texts)
            Type(d, edit, text);
        Click(d, structure);
    };
}

std::vector<DialogCase> Atlas()
{
    const auto modSpec = [](TMain& w) { w.ModSpecExecute(); };
    const auto none = [](QDialog&) {};
    const auto badLoad = [](QDialog& d) { d.findChild<QLineEdit*>("Zout")->setText("x"); };
    const auto badBScale = [](QDialog& d) { d.findChild<QLineEdit*>("B_Scale")->setText("x"); };
    const std::string order = "Order must be from 1 to 23!";
    const FieldCase centre{"FO", "Center Frequency"};
    const FieldCase bandwidth{"BW", "Bandwidth"};
    const FieldCase cutoff{"BWC", "Bandwidth Cutoff"};
    const FieldCase ripple{"RP", "Rip", {"0"}}; // 0 dB ripple is Butterworth
    const FieldCase ratio{"T", "Ratio", {"0"}}; // 0: a single termination
    const FieldCase twoEndRatio{"T", "Ratio"};     // rods, cavities and narrow-band resonators need two ends
    const FieldCase external{"ZE", "External Impedance"};
    const FieldCase internal{"ZI", "Internal Impedance"};
    return {
        {"LCB_Spec", [] { SetType(12); }, modSpec, none, "Calc",
         {{"N", order}, centre, bandwidth, cutoff, ripple, internal, external, ratio}},
        {"LCB_Spec", [] { SetType(10); }, modSpec, none, "Calc", {{"ZI", "Inter-Rod Coupling"}}},
        {"LCLH_Spec", [] { SetType(20); }, modSpec, none, "Calc",
         {{"N", order}, {"FC", "Cutoff Frequency"}, cutoff, ripple, external, ratio}},
        {"LCLH_Spec",
         [] {
             SetType(22);
             SpecBlock->HiZ = 100;
             SpecBlock->LoZ = 20;
         },
         modSpec, none, "Calc",
         {{"HIZ", "High Impedance", {"0"}}, {"LOZ", "Low Impedance"}}},
        {"LCLH_Spec", [] { SetType(25); }, modSpec, none, "Calc", {{"HIZ", "Line Length"}}},
        // The coupled resonators name the orders they take.
        {"NBB_Spec", [] { SetType(13); }, modSpec, none, "Calc",
         {{"N", "Order of coupled resonators must be from 2 to 23!"}, centre, bandwidth, cutoff, ripple, internal,
          external, twoEndRatio}},
        {"BandStop", [] { SetType(27); }, modSpec, none, "Calc",
         {{"N", order}, centre, bandwidth, cutoff, ripple, external, ratio}},
        {"CavDes",
         [] {
             SetType(7);
             SpecBlock->ResonatorLengthDeg = 45;
         },
         modSpec, none, "Calc",
         {{"N", "Number of resonators must be from 2 to 23!"},
          centre,
          bandwidth,
          cutoff,
          ripple,
          {"DEG", "Resonator length must be above 0 and below 88 degrees!"},
          internal,
          external,
          twoEndRatio}},
        {"DSB_Spec", [] { SetType(19); }, modSpec, none, "Calc",
         {centre, {"BW", "Ripple Bandwidth"}, ripple, ratio, external, internal}},
        {"ATTEN_Spec", [] { SetType(32); }, modSpec, none, "Calc",
         {{"ZE", "External Impedance must be above 0!"},
          {"T", "Term. Ratio must be above 0 and not above 1!"},
          {"Atten", "Attenuation"}}}, // below the ends' least loss: how much it takes
        {"AutoSelct", [] { SetType(1); }, modSpec, none, "Calc",
         {{"D1", "", {}, "L1"}, {"D2", "", {}, "L2"}, {"Cutoff", "", {}, "LL"}, {"Ripple", "", {"0"}, "RippleL"}}},
        {"CapIndDes", [] {}, [](TMain& w) { w.CapDesign1Click(); }, none, "Calc",
         {{"Edit1", "Capactance Value"},
          {"Edit2", "Width of Plate"},
          {"Edit3", "Thickness of Plate"},
          {"Edit4", "Dielectric Constant"}}},
        {"CapIndDes", [] {}, [](TMain& w) { w.InductorDesign1Click(); }, none, "Calc",
         {{"Edit1", "Inductance Value"}, {"Edit2", "Diameter of Form"}, {"Edit3", "Frequency for Q"}}},
        {"Coax", [] {}, [](TMain& w) { w.CoaxDesignExecute(); }, none, "Calc",
         {{"Freq", "Frequency is invalid"}, {"Degs", "Length in degrees is invalid"}}},
        {"Coax", [] {}, [](TMain& w) { w.CoaxDesignExecute(); },
         [](QDialog& d) { d.findChild<QRadioButton*>("CalcvalItem0")->setChecked(true); }, "Calc",
         {{"Length", "Length in mil is invalid"}}},
        // tube dimensions: opened by Calc of the coaxial tubular band-pass. Numbers the
        // window replaces by its defaults (coil forms at or below the slug length, a form
        // diameter outside 0.1 to 1 slug diameter, a gauge outside 0.9 to 75, a rod
        // diameter outside 0.002 to 1/3 slug diameter; a rod of 0 asks each rod) are taken.
        {"TubeDimens", [] { SetType(18); }, OpenTubeDimensions, [](QDialog& d) { ChooseTubeInductors(d, "Induc"); },
         "Calc",
         {{"IDT", "Inner Diameter"},
          {"DielKT", "Dielectric Constant"},
          {"SDT", "Slug Diameter"},
          {"SLT", "Slug Length"},
          {"EFT", "End Coilform Length", {"0", "-5"}},
          {"CFT", "Center Coilform Length", {"0", "-5"}},
          {"FDT", "Coilform Diameter", {"0", "-5", "1e308"}},
          {"AWGT", "Wire Gauge (AWG)", {"0", "-5", "1e308"}}}},
        {"TubeDimens", [] { SetType(18); }, OpenTubeDimensions, [](QDialog& d) { ChooseTubeInductors(d, "Rod"); },
         "Calc",
         {{"EFT", "Rod Dia", {"0", "-5", "1e308"}}}},
        // analysis dialogs
        {"Sweep_Setup", SweptSixPoints, [](TMain& w) { w.SparamExecute(); }, none, "OK",
         {{"StartF", "Start Sweep", {"0"}}, // a point at 0 Hz is analysed just off DC
          {"StopF", "Stop Sweep"},
          {"StepF", "Step Freq", {"-5"}}, // minus the number of intervals
          {"CapQ", "Cap Q", {"0"}},       // 0: no loss
          {"IndQ", "Ind Q", {"0"}},
          {"LineQ", "TLine Q", {"0"}}}},
        // An unreadable load impedance stops the accepted entries short of a run.
        {"Power_Ana", PowerSettled, [](TMain& w) { w.PowerExecute(); }, badLoad, "Load",
         {{"StartF", "Start Sweep", {"0"}}, // a point at 0 Hz is analysed just off DC
          {"StopF", "Stop Sweep"},
          {"StepF", "Step Freq", {"-5"}},
          {"CapQ", "Cap Q", {"0"}},
          {"IndQ", "Ind Q", {"0"}},
          {"LineQ", "TLine Q", {"0"}},
          {"Power", "Power Level"},
          {"Zin", "Source Z"},
          {"Zout", "Load Z"}}},
        {"Power_Ana", PowerSettled, [](TMain& w) { w.PowerExecute(); }, none, "Rotate",
         {{"Mismatch", "MisMatch"}, {"Phase", "Phase Step"}}},
        {"FourAna", [] { TFourAna settle; }, [](TMain& w) { w.PulseExecute(); }, none, "Calc",
         {{"Edit1", "Carrier Frequency"},
          {"Edit2", "Pulse Width"},
          {"Edit3", "Number of Pulses"},
          {"Edit4", "Interpulse Spacing"},
          {"Edit5", "Signal to Noise"}}},
        // A refused box leaves a later one unread: the boxes are taken all or none.
        {"Grid", GridOfReturnLoss, [](TMain& w) { w.GridSetExecute(); }, badBScale, "OK",
         {{"A_REF", "", {"0", "-5"}, "A_REFLabel"},
          {"A_Scale", "", {"0"}, "A_ScaleLabel"}, // 0: the plot's own scale
          {"B_REF", "", {"0", "-5"}, "B_REFLabel"}}},
        {"Grid", GridOfReturnLoss, [](TMain& w) { w.GridSetExecute(); }, none, "OK",
         {{"B_Scale", "", {"0"}, "B_ScaleLabel"}}},
        {"MarkerDef", MarkersSet, [](TMain& w) { w.SetupMarkers1Click(); }, none, "OK_But",
         {{"Edit1", "Marker 1"},
          {"Edit2", "Marker 2"},
          {"Edit3", "Marker 3"},
          {"Edit4", "Marker 4"},
          {"Edit5", "Marker 5"},
          {"Edit6", "Bandwidth", {"0"}}}}, // the level of the peak itself
        {"Trace", TracesSettled, [](TMain& w) { w.TraceDefExecute(); }, none, "OKBtn", {{"Param", "Parameter"}}},
        {"ForceVal", [] { CircuitBlock->Branch[0] = BranchRecord{}; }, [](TMain&) { RunForceValDialog(); }, none,
         "Calc", {{"VAL", "Force to"}}},
        // resonator calculators
        // A board of 10 mil: the default 1.4-mil strip under the default cover of twice the
        // board stands clear of the cover.
        {"TLineDes", [] {}, [](TMain& w) { w.TlineExecute(); },
         Enter({{"Edit1", "10.0"}, {"Edit2", "2.2"}, {"Edit4", "50"}, {"Edit5", "90"}}, "SelectMicrostrip"), "Calc",
         {{"Edit1", "", {}, "Panel1"},
          {"Edit2", "", {}, "Panel2"},
          {"Edit3", "", {}, "Panel3"},
          {"Edit4", "", {}, "Panel4"},
          {"Edit5", "", {}, "Panel5"},
          {"Edit6", "", {"0"}, "Panel6"}, // 0: the structure's default thickness
          {"Edit7", "", {"0"}, "Panel7"}}},
        {"ClineDes", [] {}, [](TMain& w) { w.ClineExecute(); },
         Enter({{"Edit1", "1.0"}, {"Edit2", "2.2"}, {"Edit5", "36"}, {"Edit6", "70"}, {"Edit7", "90"}},
               "SelectMicrostrip"),
         "Calc",
         {{"Edit1", "", {}, "Panel1"},
          {"Edit2", "", {}, "Panel2"},
          {"Edit3", "", {}, "Panel3"},
          {"Edit5", "", {}, "Panel5"},
          {"Edit6", "", {}, "Panel6"},
          {"Edit7", "", {}, "Panel7"},
          {"Edit8", "", {"0"}, "Panel8"},
          {"Edit9", "", {"0"}, "Panel9"}}},
        {"ClineDes", [] {}, [](TMain& w) { w.ClineExecute(); },
         [](QDialog& d) {
             Enter({{"Edit1", "1.0"}, {"Edit2", "1"}, {"Edit5", "50"}, {"Edit7", "90"}}, "SelectRod")(d);
             d.findChild<QComboBox*>("Edit4")->setCurrentIndex(1); // the coupling in dB
         },
         "Calc", {{"Edit6", "Coupling (dB)"}}},
        {"UnloadedQCalc", [] {}, [](TMain& w) { w.UnloadedQExecute(); }, none, "Calc",
         // 0 leaves its step out
         {{"VSWRLO", "", {"0"}, "VSWRLOLabel"},
          {"VSWRFO", "", {"0"}, "VSWRFOLabel"},
          {"VSWRHI", "", {"0"}, "VSWRHILabel"},
          {"Q_LO", "", {"0"}, "Q_LOLabel"},
          {"Q_HI", "", {"0"}, "Q_HILabel"}}},
        {"TEMDimens", [] { SetTemDesign(TemMedium::RoundRod); }, [](TMain& w) { w.RoundRod1Click(); }, none, "Calc",
         {{"GPST", "Ground Plane Spacing"},
          {"BarDiaT", "Rod Diameter"},
          {"SpacWallT", "Spacing, end rod to wall"},
          {"DielKT", "Dielectric Constant"}}},
        {"TEMDimens", [] { SetTemDesign(TemMedium::RectBar); }, [](TMain& w) { w.RectBar1Click(); }, none, "Calc",
         {{"BarThkT", "Rod Thickness"}}},
        {"TEMDimens", [] { SetTemDesign(TemMedium::Microstrip); }, [](TMain& w) { w.Microstrip1Click(); }, none,
         "Calc", {{"GPST", "Board Height"}, {"BarThkT", "Metal Thickness"}, {"SpacWallT", "Cover Height"}}},
        {"Puck", SetStandardPuckCavity, [](TMain& w) { w.PuckDesignExecute(); }, none, "Calc",
         {{"PuckDia", "Puck Diameter spec is invalid!"},
          {"PuckHt", "Puck Height spec is invalid!"},
          {"PuckID", "Puck ID spec is invalid!", {"0"}}, // no hole
          {"DK", "Dielectric Constant", {"-5"}, nullptr, "10000"}, // a typed K counts by its size; its Qd
          {"MMat", "Mount Material spec is invalid!"},
          {"NumModes", "# of Modes must be 1 to 16!"},
          {"CavDia", "Cavity Diameter spec is invalid!"},
          {"CavHt", "Cavity Height spec is invalid!"},
          {"PuckFlr", "Puck to Floor spec is invalid!"},
          {"PuckTP", "Puck to Tuning Disk", {"0"}}, // the puck against the disk
          {"CoreMat", "Core Material (er)", {"0"}}}}, // 1 or less: no core
        {"Puck", SetStandardPuckCavity, [](TMain& w) { w.PuckDesignExecute(); },
         [](QDialog& d) { Type(d, "CoreMat", "10"); }, "Calc",
         {{"CoreHt", "Core Height (Length)", {"0"}}, {"CoreOff", "Core Offset", {"0", "-5"}}}},
        {"Puck", SetStandardPuckCavity, [](TMain& w) { w.PuckDesignExecute(); },
         [](QDialog& d) { Click(d, "Calcval1"); }, "Calc", // a puck diameter for the entered frequency
         {{"Freq", "Frequency spec is invalid!"}}},
        // approximation windows
        {"EQ_DES", [] { SetType(DelayEqualizerType); }, modSpec, EqualiserPanel(EqMode::Manual), "Calc",
         {labelled("Edit1", "Panel1", {"0"}), // a band from DC
          labelled("Edit2", "Panel2"), labelled("Edit3", "Panel3"), labelled("Edit5", "Panel5"),
          labelled("Edit6", "Panel6", {"0"}), // 0 leaves the section as it is
          labelled("Edit7", "Panel7"), labelled("Edit8", "Panel8")}},
        {"EQ_DES", [] { SetType(DelayEqualizerType); }, modSpec, EqualiserPanel(EqMode::Auto), "Calc",
         {labelled("Edit5", "Panel5")}},
        {"EQ_DES", [] { SetType(AmplitudeEqualizerType); }, modSpec, EqualiserPanel(-1), "Calc",
         {labelled("Edit5", "Panel5"), labelled("Edit6", "Panel6"), labelled("Edit7", "Panel7"),
          labelled("Edit8", "Panel8")}},
        {"MultiplexJoin", [] {}, [](TMain& w) { w.MultiplxJnExecute(); }, none, "LoadButt",
         {labelled("NCirc", "Panel1"), labelled("NPorts", "Panel2"), labelled("CPZ", "Panel3"),
          labelled("OPZ", "Panel4")}},
    };
}

class FieldAtlas : public DesignStateTest {
protected:
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesignStateTest::TearDown();
    }
    TMain& Start()
    {
        window_ = std::make_unique<TMain>();
        return *window_;
    }
    static QLineEdit* EditOf(QDialog& d, const char* name)
    {
        if (auto* edit = d.findChild<QLineEdit*>(name))
            return edit;
        auto* combo = d.findChild<QComboBox*>(name);
        return combo != nullptr ? combo->lineEdit() : nullptr;
    }

    std::unique_ptr<TMain> window_;
};

TEST_F(FieldAtlas, EveryBadEntryGetsOneMessageNamingItsFieldAndChangesNothing)
{
    TMain& w = Start();
    // Whatever an accepted entry leads on to is left unanswered.
    for (const char* nested : {"BPPlacer", "Shunt_Match", "Series_Match", "ProtoInput", "TubeDimens", "ForceVal"})
        ui.OnDialog(nested, [](QDialog&) { return IdCancel; });
    int checked = 0;
    for (const DialogCase& dialog : Atlas()) {
        for (const FieldCase& field : dialog.fields) {
            for (const std::string& entry : BadEntries) {
                const std::string where = std::string(dialog.dialog) + "." + field.edit + " = \"" + entry + "\"";
                dialog.setup();
                const Blocks before = TakeBlocks();
                bool shown = false;
                ui.OnDialog(dialog.dialog, [&](QDialog& d) {
                    shown = true;
                    dialog.prepare(d);
                    const Blocks opened = TakeBlocks();
                    QLineEdit* edit = EditOf(d, field.edit);
                    if (edit == nullptr) {
                        ADD_FAILURE() << where << ": no such field";
                        return IdCancel;
                    }
                    std::string fieldName = field.named;
                    if (field.label != nullptr) {
                        fieldName = d.findChild<QLabel*>(field.label)->text().trimmed().toStdString();
                        if (!fieldName.empty() && fieldName.back() == ':')
                            fieldName.pop_back();
                    }
                    edit->setText(QString::fromStdString(entry));
                    ui.ClearMessages();
                    d.findChild<QPushButton*>(dialog.action)->click();
                    bool named = false;
                    for (const auto& message : ui.Messages())
                        named = named || message.text.find(fieldName) != std::string::npos;
                    if (field.allowed.count(entry) != 0) {
                        EXPECT_FALSE(named) << where << ": " << ui.LastMessage();
                    } else {
                        EXPECT_EQ(ui.Messages().size(), 1u) << where << ": " << ui.LastMessage();
                        EXPECT_TRUE(named) << where << ": " << ui.LastMessage();
                        EXPECT_TRUE(opened == TakeBlocks()) << where;
                        EXPECT_TRUE(d.result() != QDialog::Accepted) << where;
                        EXPECT_TRUE(edit->hasSelectedText() || edit->text().isEmpty()) << where;
                    }
                    d.reject(); // the close box, as a window that restores on it sees it
                    return IdCancel;
                });
                if (field.allowed.count(entry) != 0) {
                    ui.AnswerNext(IdNo); // "Equal Inductors?" of a lumped ladder designed
                    if (field.typed != nullptr)
                        ui.TypeNext(field.typed);
                }
                dialog.command(w);
                EXPECT_TRUE(shown) << where;
                // Cancel leaves every block as the command found it.
                EXPECT_TRUE(before == TakeBlocks()) << where;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 300);
}

TEST_F(FieldAtlas, NoNaNOrInfinityReachesTheSpecification)
{
    TMain& w = Start();
    SetType(12);
    for (const char* entry : {"nan", "inf", "-inf", "1e999", "0x1p3", "1,5", "12abc"}) {
        ui.OnDialog("LCB_Spec", [&](QDialog& d) {
            d.findChild<QLineEdit*>("FO")->setText(entry);
            ui.ClearMessages();
            d.findChild<QPushButton*>("Calc")->click();
            EXPECT_EQ(ui.Messages().size(), 1u) << entry;
            EXPECT_NE(ui.LastMessage().find("Center Frequency"), std::string::npos) << entry;
            EXPECT_EQ(SpecBlock->CenterFrequency, 1.88e9) << entry;
            return IdCancel;
        });
        w.ModSpecExecute();
    }
}

// ---------------------------------------------------------------- approximation windows

// The placers read their fields when the user leaves one (quietly: a refused entry stays
// as typed) and when Run is pressed (the one message; no run starts, no wait is answered).
TEST_F(FieldAtlas, PlacerFieldsGetOneMessageNamingTheFieldAndStartNothing)
{
    struct PlacerCase {
        const char* dialog;
        std::function<int()> open;
        const char* mode;
        std::vector<std::pair<const char*, const char*>> valid;
        std::vector<FieldCase> fields;
    };
    const auto bandpass = [] { return RunBPPlacer(nullptr); };
    const auto lowpass = [] { return RunPolePlacer('L'); };
    const std::vector<PlacerCase> cases = {
        {"BPPlacer", bandpass, "ModeItem0", {{"Edit1", "1,1"}, {"Edit2", "2,2"}, {"Edit3", "0.1"}},
         {labelled("Edit1", "Panel1", {"0"}), labelled("Edit2", "Panel2", {"0"}), labelled("Edit3", "Panel15", {"0"})}},
        {"BPPlacer", bandpass, "ModeItem1", {{"Edit1", "1"}, {"Edit2", "2,2"}, {"Edit3", "0.1"}},
         {labelled("Edit1", "Panel1", {"0"})}},
        {"Placer", lowpass, "ModeItem0", {{"Edit1", "2"}, {"Edit2", "3"}, {"Edit3", "0.1"}},
         {labelled("Edit1", "Panel1", {"0"}), labelled("Edit2", "Panel2", {"0"}), labelled("Edit3", "Panel15", {"0"})}},
        {"Placer", lowpass, "ModeItem1", {{"Edit1", "2"}, {"Edit2", "3"}, {"Edit3", "0.1"}},
         {labelled("Edit1", "Panel1", {"0"})}},
    };
    SetType(19);
    int checked = 0;
    for (const PlacerCase& c : cases) {
        for (const FieldCase& field : c.fields) {
            for (const std::string& entry : BadEntries) {
                const std::string where = std::string(c.dialog) + "/" + c.mode + "." + field.edit + " = \"" + entry + "\"";
                const bool allowed = field.allowed.count(entry) != 0;
                ui.OnDialog(c.dialog, [&](QDialog& d) {
                    d.findChild<QRadioButton*>(c.mode)->click();
                    for (const auto& [name, text] : c.valid)
                        d.findChild<QLineEdit*>(name)->setText(text);
                    const std::string fieldName = LabelName(d.findChild<QLabel*>(field.label)).toStdString();
                    QLineEdit* edit = d.findChild<QLineEdit*>(field.edit);
                    const Blocks opened = TakeBlocks();
                    bool closed = false;
                    QObject::connect(&d, &QDialog::finished, [&closed] { closed = true; });
                    ui.ClearMessages();
                    edit->setText(QString::fromStdString(entry));
                    emit edit->editingFinished(); // leaving the field
                    EXPECT_TRUE(ui.Messages().empty()) << where << ": " << ui.LastMessage();
                    if (allowed)
                        return IdCancel;
                    EXPECT_EQ(edit->text().toStdString(), entry) << where; // kept as typed
                    EXPECT_TRUE(opened == TakeBlocks()) << where;
                    d.findChild<QPushButton*>("Run")->click();
                    EXPECT_EQ(ui.Messages().size(), 1u) << where << ": " << ui.LastMessage();
                    EXPECT_NE(ui.LastMessage().find(fieldName), std::string::npos) << where << ": " << ui.LastMessage();
                    EXPECT_TRUE(opened == TakeBlocks()) << where;
                    EXPECT_FALSE(closed) << where;
                    EXPECT_TRUE(edit->hasSelectedText() || edit->text().isEmpty()) << where;
                    return IdCancel;
                });
                c.open();
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 48);
}

// A stop band against the pass band: a mask step inside the pass band (or a stop band
// crossing it), each value fine alone. The band-pass placer's Run gives its own one
// refusal, starts nothing and keeps the window open, the mask as typed and the design
// as it was. The low-pass placer moves a step at or below the cut-off above it (to
// 1.1 times the cut-off or the step before, 10 dB above the step before) as soon as the
// memo is read, and shows the mask it will use: no step inside the pass band reaches
// a run.
TEST_F(FieldAtlas, StopBandInsideThePassBandIsRefusedOrMovedOutOfIt)
{
    struct MaskCase {
        const char* dialog;
        std::function<int()> open;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* mask;
        std::string refusal; // empty: the mask is moved out of the pass band
        std::vector<std::string> kept; // values the mask shows after Run
    };
    const auto bandpass = [] { return RunBPPlacer(nullptr); };
    const auto lowpass = [] { return RunPolePlacer('L'); };
    const std::vector<std::pair<const char*, const char*>> bandpassFields = {{"Edit1", "1,1"}, {"Edit2", "2,2"}, {"Edit3", "0.1"}};
    // Pass band 950 to 1050 MHz; low-pass cut-off 100 MHz.
    const MaskCase cases[] = {
        {"BPPlacer", bandpass, bandpassFields, "Lower Stopband\n1) 980, 40\nUpper Stopband\n2) 1100, 40\n", BadMaskMessage,
         {"980", "1100"}},
        {"BPPlacer", bandpass, bandpassFields, "Lower Stopband\n1) 900, 40\nUpper Stopband\n2) 1020, 40\n", BadMaskMessage,
         {"900", "1020"}},
        // The lower stop band above the whole pass band.
        {"BPPlacer", bandpass, bandpassFields, "Lower Stopband\n1) 1100, 40\nUpper Stopband\n2) 1200, 40\n", BadMaskMessage,
         {"1100", "1200"}},
        {"Placer", lowpass, {{"Edit1", "1"}, {"Edit2", "3"}, {"Edit3", "0.1"}}, "1) 50, 40", "", {"1) 110     , 10"}},
        {"Placer", lowpass, {{"Edit1", "2"}, {"Edit2", "3"}, {"Edit3", "0.1"}}, "1) 150, 40\n2) 50, 60", "",
         {"1) 150     , 40", "2) 165     , 50"}},
    };
    SetType(19);
    DimBlock->FrequencyFactor = 1e6;
    CopyText(DimBlock->FrequencyUnit, "MHz");
    for (const MaskCase& c : cases) {
        const std::string where = std::string(c.dialog) + " " + c.mask;
        SpecBlock->CenterFrequency = std::string(c.dialog) == "Placer" ? 100e6 : 1000e6;
        SpecBlock->Bandwidth = 100e6;
        SpecBlock->FilterClass = std::string(c.dialog) == "Placer" ? 'L' : 'B';
        SpecBlock->RippleDb = 0.1;
        bool shown = false;
        ui.OnDialog(c.dialog, [&](QDialog& d) {
            shown = true;
            d.findChild<QRadioButton*>("ModeItem0")->click();
            for (const auto& [name, text] : c.typed)
                d.findChild<QLineEdit*>(name)->setText(text);
            auto* memo = d.findChild<QPlainTextEdit*>("Edit4");
            memo->setPlainText(c.mask);
            const std::vector<unsigned char> spec = Bytes(*SpecBlock), circuit = Bytes(*CircuitBlock);
            bool closed = false;
            QObject::connect(&d, &QDialog::finished, [&closed] { closed = true; });
            d.findChild<QRadioButton*>("Load")->setChecked(true);
            ui.ClearMessages();
            const bool refused = !c.refusal.empty();
            if (!refused)
                ui.TypeNext(std::nullopt); // the run starts: no fixed zeros
            d.findChild<QPushButton*>("Run")->click();
            EXPECT_FALSE(closed) << where;
            const std::string shownMask = memo->toPlainText().toStdString();
            for (const std::string& value : c.kept)
                EXPECT_NE(shownMask.find(value), std::string::npos) << where << ": " << shownMask;
            if (refused) {
                EXPECT_EQ(ui.Messages().size(), 1u) << where << ": " << ui.LastMessage();
                EXPECT_EQ(ui.LastMessage(), c.refusal) << where;
                EXPECT_TRUE(d.findChild<QAbstractButton*>("Load")->isChecked()) << where;
                EXPECT_TRUE(spec == Bytes(*SpecBlock)) << where;
                EXPECT_TRUE(circuit == Bytes(*CircuitBlock)) << where;
            } else {
                for (int k = 1; k <= PlaceBlock->MaskPointsAbove; ++k)
                    EXPECT_GT(PlaceBlock->MaskFrequency[k], 1.0) << where << " step " << k;
                EXPECT_TRUE(ui.ScriptUsedUp()) << where;
            }
            return IdCancel;
        });
        c.open();
        EXPECT_TRUE(shown) << where;
    }
}

// The prototype entry reads one value per memo line, named by the line's label.
TEST_F(FieldAtlas, PrototypeLinesGetOneMessageNamingTheLineAndChangeNothing)
{
    struct LineCase {
        int32_t list;        // TransferType while the dialog is made
        std::string before;  // the lines above the one under test
        std::string label;   // the line's label
        std::string after;   // what follows the entry on its line, then the lines below
        std::string named;
        std::set<std::string> allowed = {};
    };
    const std::vector<LineCase> cases = {
        {TransferUserG, "G0= 1\n", "G1=", "\nG2= 1\n", "G1"},
        {TransferUserG, "G0= 1\n", "G1= 1,", "\nG2= 1\n", "G1 second value", {"0"}},
        {TransferUserKQ, "Q(0)= 1\n", "K12=", "\nQ(n)= 1\n", "K12"},
        {-1, "", "Dia[1]=", "\nDia[2]= 0.1\n", "Dia[1]"},
        {HighZImpedanceList, "Z[1]= 80\n", "Z[2]=", "\n", "Z[2]"},
    };
    Start(); // the display units of the built-in design
    for (const LineCase& c : cases) {
        for (const std::string& entry : BadEntries) {
            const std::string where = c.label + " " + entry;
            SpecBlock->TransferType = c.list;
            SpecBlock->Order = c.list == TransferUserKQ ? 2 : 1;
            SpecBlock->SteppedLineValues[0] = 2;
            const Blocks before = TakeBlocks();
            const bool allowed = c.allowed.count(entry) != 0;
            ui.OnDialog("ProtoInput", [&](QDialog& d) {
                auto* memo = d.findChild<QPlainTextEdit*>("Memo1");
                memo->setPlainText(QString::fromStdString(c.before + c.label + " " + entry + c.after));
                ui.ClearMessages();
                d.findChild<QPushButton*>("Calc")->click();
                if (allowed) {
                    EXPECT_TRUE(ui.Messages().empty()) << where << ": " << ui.LastMessage();
                    EXPECT_EQ(d.result(), QDialog::Accepted) << where;
                    return IdOk;
                }
                EXPECT_EQ(ui.Messages().size(), 1u) << where << ": " << ui.LastMessage();
                EXPECT_NE(ui.LastMessage().find(c.named), std::string::npos) << where << ": " << ui.LastMessage();
                EXPECT_NE(d.result(), QDialog::Accepted) << where;
                EXPECT_TRUE(before == TakeBlocks()) << where;
                const QString selected = memo->textCursor().selectedText();
                EXPECT_TRUE(selected.contains(QString::fromStdString(entry))) << where;
                return IdCancel;
            });
            RunProtoInputDialog();
            if (!allowed) {
                EXPECT_TRUE(before == TakeBlocks()) << where;
            }
        }
    }
}

// ---------------------------------------------------------------- reading numbers

TEST(ParseNumber, TakesOnlyAWholeFiniteNumberInTheCLocale)
{
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    const Case cases[] = {
        {"1880", true, 1880},   {" 1880.00000 ", true, 1880}, {"+2.5e3", true, 2500}, {"-0.25", true, -0.25},
        {"", false, 0},         {"   ", false, 0},            {"abc", false, 0},      {"12abc", false, 0},
        {"1,5", false, 0},      {"nan", false, 0},            {"inf", false, 0},      {"1e999", false, 0},
        {"++1", false, 0},      {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        double value = -7;
        EXPECT_EQ(ParseNumber(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : -7) << c.text;
    }
}

TEST(RangeMessage, NamesTheFieldAndItsRangeInDisplayUnits)
{
    EXPECT_EQ(RangeMessage("Bandwidth (MHz)", FieldRanges::Frequency, 1e6),
              "Bandwidth (MHz) must be a number above 0 up to 1000000");
    EXPECT_EQ(RangeMessage("Ripple (dB)", FieldRanges::Ripple), "Ripple (dB) must be a number from 0 to 100");
}

// ---------------------------------------------------------------- designers and Cancel

class DesignerCancel : public FieldAtlas {
protected:
    // The built-in filter with a valid analysis and its commands as a sweep leaves them.
    TMain& StartSwept()
    {
        TMain& w = Start();
        ui.OnDialog("Sweep_Setup", [](QDialog&) { return IdOk; });
        AnaBlock->ShowRetLoss = 1;
        w.SparamExecute();
        w.ViewCircuitExecute();
        return w;
    }
    std::vector<bool> Commands(TMain& w) const
    {
        std::vector<bool> allowed;
        for (QAction* command : {w.Sparam, w.Pulse, w.Power, w.ViewCircuit, w.ViewKQData, w.ReturnLossAtten1})
            allowed.push_back(TMain::IsAllowed(command));
        return allowed;
    }
};

TEST_F(DesignerCancel, ResonatorDesignersLeaveTheFilterUnlessTheirResonatorIsKept)
{
    struct Case {
        const char* dialog;
        std::function<void(TMain&)> command;
        int32_t type;
        std::function<bool(QDialog&)> designed;
        std::function<void()> setup;
    };
    const Case cases[] = {
        {"Coax", [](TMain& w) { w.CoaxDesign->trigger(); }, 36,
         [](QDialog& d) { return static_cast<TCoax&>(d).Designed(); }, [] {}},
        {"Puck", [](TMain& w) { w.PuckDesign->trigger(); }, 35,
         [](QDialog& d) { return static_cast<TPuck&>(d).DesignStored(); }, SetStandardPuckCavity},
    };
    for (const Case& c : cases) {
        for (const int answer : {IdNo, IdYes}) {
            TMain& w = StartSwept();
            c.setup();
            ASSERT_EQ(AnaBlock->AnalysisValid, 1);
            const Blocks before = TakeBlocks();
            const std::vector<bool> commands = Commands(w);
            bool calculated = false;
            ui.OnDialog(c.dialog, [&](QDialog& d) {
                d.findChild<QPushButton*>("Calc")->click();
                calculated = c.designed(d);
                return IdCancel;
            });
            ui.AnswerNext(answer);
            c.command(w);
            EXPECT_TRUE(calculated) << c.dialog << ": " << ui.LastMessage();
            EXPECT_TRUE(ui.ScriptUsedUp()) << c.dialog; // the question was asked
            if (answer == IdNo) {
                EXPECT_TRUE(before == TakeBlocks()) << c.dialog;
                EXPECT_EQ(Commands(w), commands) << c.dialog;
                EXPECT_NE(CircuitView, nullptr) << c.dialog;
            } else {
                EXPECT_EQ(SpecBlock->DesignType, c.type) << c.dialog;
                EXPECT_FALSE(TMain::IsAllowed(w.Sparam)) << c.dialog;
                EXPECT_FALSE(TMain::IsAllowed(w.ViewCircuit)) << c.dialog;
                EXPECT_EQ(AnaBlock->AnalysisValid, 0) << c.dialog;
            }
            window_.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(DesignerCancel, AResonatorDesignerClosedWithoutCalcAsksNothingAndChangesNothing)
{
    for (const char* dialog : {"Coax", "Puck"}) {
        TMain& w = StartSwept();
        const Blocks before = TakeBlocks();
        const std::vector<bool> commands = Commands(w);
        ui.OnDialog(dialog, [](QDialog&) { return IdCancel; });
        (std::string(dialog) == "Coax" ? w.CoaxDesign : w.PuckDesign)->trigger();
        EXPECT_TRUE(before == TakeBlocks()) << dialog;
        EXPECT_EQ(Commands(w), commands) << dialog;
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DesignerCancel, FilterDialogsCancelledAfterCalcLeaveEveryBlock)
{
    struct Case {
        const char* dialog;
        int32_t type;
    };
    const Case cases[] = {{"LCB_Spec", 12}, {"LCLH_Spec", 20}, {"NBB_Spec", 13},
                          {"BandStop", 27}, {"ATTEN_Spec", 32}};
    for (const Case& c : cases) {
        TMain& w = StartSwept();
        SetType(c.type);
        SpecBlock->StopbandDb = 20; // the pad's attenuation
        const Blocks before = TakeBlocks();
        const std::vector<bool> commands = Commands(w);
        for (const char* nested : {"Shunt_Match", "Series_Match", "ForceVal"})
            ui.OnDialog(nested, [](QDialog&) { return IdCancel; });
        ui.AnswerNext(IdNo); // "Equal Inductors?" of the lumped ladders
        bool designed = false;
        ui.OnDialog(c.dialog, [&](QDialog& d) {
            d.findChild<QPushButton*>("Calc")->click();
            designed = d.result() == QDialog::Accepted;
            return IdCancel; // the close box
        });
        w.ModSpecExecute();
        EXPECT_TRUE(designed) << c.dialog << ": " << ui.LastMessage();
        EXPECT_TRUE(before == TakeBlocks()) << c.dialog;
        EXPECT_EQ(Commands(w), commands) << c.dialog;
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DesignerCancel, AChoiceFollowedByACancelledSpecificationLeavesEveryBlock)
{
    TMain& w = StartSwept();
    const Blocks before = TakeBlocks();
    ui.OnDialog("BPSelect", [](QDialog&) {
        SpecBlock->DesignType = 13;
        return IdOk;
    });
    ui.OnDialog("NBB_Spec", [](QDialog& d) {
        d.findChild<QLineEdit*>("FO")->setText("1976.229");
        d.findChild<QPushButton*>("Calc")->click();
        return IdCancel;
    });
    for (const char* nested : {"Shunt_Match", "Series_Match", "ForceVal"})
        ui.OnDialog(nested, [](QDialog&) { return IdCancel; });
    w.BPFILExecute();
    EXPECT_TRUE(before == TakeBlocks());
}

// ---------------------------------------------------------------- views follow the design

TEST_F(DesignerCancel, ANewDesignLeavesNoStaleCurvesAndRebuildsTheKAndQListing)
{
    TMain& w = StartSwept();
    ASSERT_NE(RetLossPlot, nullptr);
    auto* plot = static_cast<TPlot*>(RetLossPlot);
    std::vector<DrawnText> texts;
    plot->TextLog = &texts;
    int builds = 0;
    RegisterReportBuilder(ReportKQValues, [&](TextPage& page) {
        WriteLine(page, "build %d", ++builds);
        page.LastLine = page.NextLine - 1;
    });
    w.ViewKQDataExecute();
    ASSERT_NE(KQListing, nullptr);
    ui.OnDialog("LCB_Spec", [](QDialog& d) {
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    SetType(12);
    ui.AnswerNext(IdNo); // "Equal Inductors?"
    w.ModSpecExecute();
    ASSERT_EQ(AnaBlock->AnalysisValid, 0);
    EXPECT_EQ(static_cast<TTabOut*>(KQListing)->Lines().first(), "build 2");
    // The plot still open says that it no longer holds, and draws no trace legend.
    ASSERT_NE(RetLossPlot, nullptr);
    plot->grab(); // paints although the main window is not on a screen
    bool notValid = false;
    for (const DrawnText& text : texts)
        notValid = notValid || text.text == PlotNotValidText;
    EXPECT_TRUE(notValid);
    plot->TextLog = nullptr;
    RegisterReportBuilder(ReportKQValues, {});
}


// The user's road: an LC band-pass designed, its K and Q listing viewed and closed, then a
// narrow-band band-pass designed through the real dialogs and the listing viewed again.
TEST_F(DesignerCancel, TheKAndQListingShowsTheDesignOfTheMomentAfterAnotherRoad)
{
    TMain& w = Start();
    for (const char* nested : {"Shunt_Match", "Series_Match", "ForceVal", "ProtoInput"})
        ui.OnDialog(nested, [](QDialog&) { return IdCancel; });
    const auto design = [&](const char* choice, const char* dialog) {
        ui.OnDialog("BPSelect", [=](QDialog& d) {
            d.findChild<QRadioButton*>(choice)->setChecked(true);
            d.findChild<QPushButton*>("OK")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        bool designed = false;
        ui.OnDialog(dialog, [&](QDialog& d) {
            d.findChild<QPushButton*>("Calc")->click();
            designed = d.result() == QDialog::Accepted;
            return designed ? IdOk : IdCancel;
        });
        w.BPFILExecute();
        EXPECT_TRUE(designed) << dialog << ": " << ui.LastMessage();
    };
    const auto listing = [&] {
        w.ViewKQDataExecute();
        EXPECT_NE(KQListing, nullptr);
        return KQListing != nullptr ? static_cast<TTabOut*>(KQListing)->Lines().join('\n').toStdString()
                                    : std::string();
    };
    ui.AnswerNext(IdNo); // "Equal Inductors?"
    design("RadioGroup1Item1", "LCB_Spec");
    const std::string lumped = listing();
    KQListing->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(KQListing, nullptr);

    SpecBlock->Order = 3; // the narrow-band dialog opens on the design's order
    design("RadioGroup1Item2", "NBB_Spec");
    ASSERT_EQ(SpecBlock->DesignType, 13);
    const std::string narrow = listing();
    // Built from the narrow-band design: its own title and its own g-values.
    char name[80] = "";
    DesignTypeName(13, name);
    EXPECT_NE(narrow.find(FieldText(name)), std::string::npos) << narrow;
    EXPECT_NE(lumped.find("Lowpass -> BandPass"), std::string::npos) << lumped;
    EXPECT_EQ(narrow.find("Lowpass -> BandPass"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find(FormatText("%-8.4f", SpecBlock->GValue[1])), std::string::npos) << narrow;
    EXPECT_EQ(narrow.find(FormatText("%3d      ", SpecBlock->Order + 2)), std::string::npos) << narrow;
}

// Entries each fine alone that cannot stand together: a band of twice the centre or
// more (its lower edge at or below DC), a cut-off level below the ripple, a hair-pin
// order whose lines the design cannot keep. One message naming the field (and its
// limit), the dialog open, every block as it was: no NaN reaches a block.
TEST_F(FieldAtlas, CrossFieldEntriesGetOneMessageNamingTheFieldAndChangeNothing)
{
    TMain& w = Start();
    for (const char* nested : {"BPPlacer", "Shunt_Match", "Series_Match", "ProtoInput", "TubeDimens", "ForceVal"})
        ui.OnDialog(nested, [](QDialog&) { return IdCancel; });
    struct Case {
        const char* dialog;
        int32_t type;
        std::vector<std::pair<const char*, const char*>> typed;
        std::vector<std::string> named; // what the one message must contain
    };
    const std::vector<std::string> wideBand = {"Bandwidth", "below twice the Center Freq", "below 3760 MHz"};
    const std::string cutoffBelowRipple = "Ripple(dB) must be <= Cutoff(dB)!";
    const Case cases[] = {
        {"LCB_Spec", 12, {{"FO", "1880"}, {"BW", "4000"}}, wideBand},
        {"LCB_Spec", 12, {{"FO", "1880"}, {"BW", "3760"}}, wideBand},
        // The couplings', lines' and rods' own widest band binds before twice the centre.
        {"LCB_Spec", 9, {{"FO", "1880"}, {"BW", "3760"}}, {"Bandwidth", "MHz or less for these lines"}},
        {"NBB_Spec", 13, {{"FO", "1880"}, {"BW", "4000"}}, {"Bandwidth", "MHz or less for these couplings"}},
        {"BandStop", 27, {{"FO", "1880"}, {"BW", "4000"}}, wideBand},
        {"CavDes", 7, {{"FO", "1880"}, {"BW", "4000"}}, {"Bandwidth", "MHz or less for these rods"}},
        {"DSB_Spec", 19, {{"FO", "1880"}, {"BW", "4000"}}, {"Ripple Bandwidth", "below 3760 MHz"}},
        {"AutoSelct", 3, {{"D1", "1880"}, {"D2", "4000"}}, wideBand},
        {"LCB_Spec", 12, {{"BWC", "0.05"}, {"RP", "0.1"}}, {cutoffBelowRipple}},
        {"NBB_Spec", 13, {{"BWC", "0.05"}, {"RP", "0.1"}}, {cutoffBelowRipple}},
        {"BandStop", 27, {{"BWC", "0.05"}, {"RP", "0.1"}}, {cutoffBelowRipple}},
        {"LCLH_Spec", 20, {{"BWC", "0.05"}, {"RP", "0.1"}}, {cutoffBelowRipple}},
        // An order whose 2N + 2 lines the design cannot keep (and so could not save).
        {"LCB_Spec", 10, {{"N", "14"}}, {"Order of a hair-pin must be from 1 to 13!"}},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.dialog) + " " + std::to_string(c.type) + " " + c.typed[0].first;
        SetType(c.type);
        SpecBlock->ResonatorLengthDeg = 45;
        const Blocks before = TakeBlocks();
        bool shown = false;
        ui.OnDialog(c.dialog, [&](QDialog& d) {
            shown = true;
            const Blocks opened = TakeBlocks(); // the command has named the design
            for (const auto& [edit, text] : c.typed)
                Type(d, edit, text);
            ui.ClearMessages();
            d.findChild<QPushButton*>("Calc")->click();
            EXPECT_EQ(ui.Messages().size(), 1u) << where << ": " << ui.LastMessage();
            for (const std::string& part : c.named)
                EXPECT_NE(ui.LastMessage().find(part), std::string::npos) << where << ": " << ui.LastMessage();
            EXPECT_TRUE(d.result() != QDialog::Accepted) << where;
            EXPECT_TRUE(opened == TakeBlocks()) << where;
            d.reject();
            return IdCancel;
        });
        w.ModSpecExecute();
        EXPECT_TRUE(shown) << where;
        EXPECT_TRUE(before == TakeBlocks()) << where;
    }
}

// The plot's "Define Bandwidth" asks again after each refused answer, with one message
// naming the level and the level untouched; an accepted answer is stored.
TEST_F(FieldAtlas, DefineBandwidthAsksAgainAfterEachRefusedAnswer)
{
    const std::set<std::string> allowed = {"0"}; // the level of the pass band's top
    for (const std::string& entry : BadEntries) {
        AnaBlock->BandwidthLevel = 3;
        ui.ClearMessages();
        ui.TypeNext(entry);
        if (allowed.count(entry) != 0) {
            DefineBandwidthLevel();
            EXPECT_EQ(AnaBlock->BandwidthLevel, 0) << entry;
            EXPECT_EQ(ui.Messages().size(), 1u) << entry; // asked once
            continue;
        }
        ui.TypeNext("7");
        DefineBandwidthLevel();
        ASSERT_EQ(ui.Messages().size(), 3u) << entry; // asked, refused, asked again
        EXPECT_EQ(ui.Messages()[0].caption, "Define Bandwidth") << entry;
        EXPECT_NE(ui.Messages()[1].text.find("Bandwidth (dB)"), std::string::npos) << ui.Messages()[1].text;
        EXPECT_EQ(ui.Messages()[2].text, "Current Bandwidth:     3 dB") << entry; // untouched
        EXPECT_EQ(AnaBlock->BandwidthLevel, 7) << entry;
    }
    EXPECT_TRUE(ui.ScriptUsedUp());
}

} // namespace
} // namespace corvane
