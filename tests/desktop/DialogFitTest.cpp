// Every dialog of the program keeps its buttons on the screen of a small laptop (1366 x
// 768 at scale 1) and of a full-HD screen at scale 1.5 (1920 x 1080, 1280 x 720 logical
// pixels): its opening size, in logical pixels, fits the screen less a taskbar and the
// window's own frame. Each dialog is opened in the states that change its rows (the
// design types that share it, the media and element kinds). Opened as the program opens
// it, every field shows its whole number in every display unit.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "approximation/forms/AllpassChoiceDialog.h"
#include "approximation/forms/AttenuatorSpecDialog.h"
#include "approximation/forms/AutoSelectDialog.h"
#include "approximation/forms/BandpassChoiceDialog.h"
#include "approximation/forms/BandpassPlacerWindow.h"
#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/BandstopChoiceDialog.h"
#include "approximation/forms/BandstopSpecDialog.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "approximation/forms/DirectSynthesisSpecDialog.h"
#include "approximation/forms/EqualiserDialog.h"
#include "approximation/forms/HighpassChoiceDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "approximation/forms/PolePlacerWindow.h"
#include "approximation/forms/PrototypeEntryDialog.h"
#include "circuit/forms/ForcedValuesDialog.h"
#include "circuit/forms/SweepSetupDialog.h"
#include "circuit/forms/TouchstoneReaderDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/TemBlock.h"
#include "desktop/forms/AboutBox.h"
#include "desktop/forms/ColorSetDialog.h"
#include "desktop/forms/DisplayUnitsDialog.h"
#include "desktop/forms/SendMailDialog.h"
#include "outline/forms/PackageSelectDialog.h"
#include "platform/QtUi.h"
#include "power/forms/PowerAnalysisDialog.h"
#include "power/forms/PulseAnalysisDialog.h"
#include "prototype/AutoSelect.h"
#include "resonators/forms/CapacitorInductorCalculator.h"
#include "resonators/forms/CoaxResonatorDialog.h"
#include "resonators/forms/CoupledLineCalculator.h"
#include "resonators/forms/PuckResonatorDialog.h"
#include "resonators/forms/TemDimensionsDialog.h"
#include "resonators/forms/TransmissionLineCalculator.h"
#include "resonators/forms/TubeDimensionsDialog.h"
#include "resonators/forms/UnloadedQCalculator.h"
#include "support/CaptionFit.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "synthesis/forms/MultiplexerJoinDialog.h"
#include "synthesis/forms/SeriesMatchDialog.h"
#include "synthesis/forms/ShuntMatchDialog.h"
#include "views/forms/GridDialog.h"
#include "views/forms/MarkerDialog.h"
#include "views/forms/TraceDialog.h"

namespace corvane::testing {
namespace {

// A screen in logical pixels. What a window may take of it: the height less a taskbar
// (48) and the window's title bar and borders (32 + 8), the width less its borders (16),
// all scaling with the screen.
struct Screen {
    const char* name;
    int width;
    int height;
};
constexpr Screen Screens[] = {{"1366 x 768 at scale 1", 1366, 768}, {"1920 x 1080 at scale 1.5", 1280, 720}};
constexpr int TaskbarAndFrameHeight = 48 + 32 + 8;
constexpr int FrameWidth = 16;

struct DialogCase {
    std::string name;
    std::function<void()> setup;
    std::function<std::unique_ptr<QDialog>()> open;
};

template <typename Dialog>
std::function<std::unique_ptr<QDialog>()> Open()
{
    return [] { return std::make_unique<Dialog>(); };
}

// The type as a choice dialog takes it, with the values it starts from.
std::function<void()> Type(int type)
{
    return [type] { TakeDesignType(*SpecBlock, type); };
}

std::vector<DialogCase> EveryDialog()
{
    std::vector<DialogCase> cases;
    const auto add = [&cases](std::string name, std::function<void()> setup,
                              std::function<std::unique_ptr<QDialog>()> open) {
        cases.push_back({std::move(name), std::move(setup), std::move(open)});
    };
    const auto none = [] {};
    for (int type : {6, 7, 8})
        add("CavDes type " + std::to_string(type), Type(type), Open<TCavDes>());
    for (int type : {9, 10, 12})
        add("LCB_Spec type " + std::to_string(type), Type(type), Open<TLCB_Spec>());
    for (int type : {20, 21, 22, 24, 25, 26})
        add("LCLH_Spec type " + std::to_string(type), Type(type), Open<TLCLH_Spec>());
    for (int type : {13, 14, 15, 17, 18})
        add("NBB_Spec type " + std::to_string(type), Type(type), Open<TNBB_Spec>());
    for (int type : {16, 27, 28, 29, 30, 31})
        add("BandStop type " + std::to_string(type), [type] {
            TakeDesignType(*SpecBlock, type);
            SpecBlock->FilterClass = 'N';
        }, Open<TBandStop>());
    add("DSB_Spec", Type(19), Open<TDSB_Spec>());
    add("ATTEN_Spec", Type(32), Open<TATTEN_Spec>());
    for (int type : {33, 34})
        add("EQ_DES type " + std::to_string(type), Type(type), Open<TEQ_DES>());
    for (int type : {1, 2, 3, 4})
        add("AutoSelct type " + std::to_string(type), Type(type),
            [] { return std::make_unique<TAutoSelct>(nullptr, [](int) { return true; }); });
    for (int transfer : {5, 6, 0, -1})
        add("ProtoInput transfer " + std::to_string(transfer), [transfer] {
            SpecBlock->TransferType = transfer;
            SpecBlock->Order = 24;
        }, Open<TProtoInput>());
    for (int medium : {TemMedium::RoundRod, TemMedium::RectBar, TemMedium::Stripline, TemMedium::Microstrip})
        add("TEMDimens medium " + std::to_string(medium), [medium] {
            SpecBlock->DesignType = 7;
            TemBlock->medium = medium;
        }, Open<TTEMDimens>());
    for (int type : {18, 21})
        add("TubeDimens type " + std::to_string(type), Type(type), Open<TTubeDimens>());
    for (int type : {7, 12, 16, 21, 35, 36})
        add("Pack_Select type " + std::to_string(type), Type(type), Open<TPack_Select>());
    add("BPSelect", none, Open<TBPSelect>());
    add("BSSelect", none, Open<TBSSelect>());
    add("LPSelect", none, Open<TLPSelect>());
    add("HPSelect", none, Open<THPSelect>());
    add("APSelect", none, Open<TAPSelect>());
    add("Placer", none, Open<TPlacer>());
    add("BPPlacer", none, Open<TBPPlacer>());
    add("ForceVal", none, Open<TTForceVal>());
    add("Sweep_Setup", none, Open<TSweep_Setup>());
    add("S_PReader", none, Open<TS_PReader>());
    add("Series_Match", none, Open<TSeries_Match>());
    add("Shunt_Match", none, Open<TShunt_Match>());
    add("MultiplexJoin", none, Open<TMultiplexJoin>());
    add("Power_Ana", none, Open<TPower_Ana>());
    add("FourAna", none, Open<TFourAna>());
    add("TLineDes", none, Open<TTLineDes>());
    add("ClineDes", none, Open<TClineDes>());
    add("CapIndDes", none, Open<TCapIndDes>());
    add("UnloadedQCalc", none, Open<TUnloadedQCalc>());
    add("Coax", none, Open<TCoax>());
    add("Puck", none, Open<TPuck>());
    add("Colors", none, Open<TColors>());
    add("Email", none, Open<TEmail>());
    add("Dimens", none, Open<TDimens>());
    add("AboutBox", none, Open<TAboutBox>());
    add("Grid", none, Open<TGrid>());
    add("Trace", none, Open<TTrace>());
    add("MarkerDef", none, Open<TMarkerDef>());
    return cases;
}

// The size a dialog opens at: what its layout asks for, or its fixed size.
QSize OpeningSize(QDialog& dialog)
{
    dialog.ensurePolished();
    if (dialog.layout())
        dialog.layout()->activate();
    return dialog.sizeHint().expandedTo(dialog.minimumSize()).expandedTo(dialog.minimumSizeHint());
}

class DialogFitTest : public DesignStateTest {};

TEST_F(DialogFitTest, EveryDialogFitsTheSmallScreens)
{
    for (const DialogCase& c : EveryDialog()) {
        SCOPED_TRACE(c.name);
        LoadDefaultDesign();
        c.setup();
        const std::unique_ptr<QDialog> dialog = c.open();
        const QSize size = OpeningSize(*dialog);
        std::printf("%-28s %4d x %4d\n", c.name.c_str(), size.width(), size.height());
        for (const Screen& screen : Screens) {
            EXPECT_LE(size.height(), screen.height - TaskbarAndFrameHeight) << c.name << " on " << screen.name;
            EXPECT_LE(size.width(), screen.width - FrameWidth) << c.name << " on " << screen.name;
        }
    }
}

// The window as the program opens it on the screen: through the platform's modal run,
// which lines up the captions of the field panels and so narrows the edits beside them.
::testing::AssertionResult TextsShownWholeOnScreen(QDialog& dialog)
{
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << dialog.objectName().toStdString()
                                                                     << " never opened";
    QTimer::singleShot(0, &dialog, [&dialog, &shown] {
        shown = TextsShownWhole(dialog);
        dialog.reject();
    });
    QtUi().RunModal(dialog);
    return shown;
}

// A number the program prints into a field is read whole at the opening size, in every
// frequency and length unit the display units dialog offers, the default design's
// 1.88 GHz and ten times it: no digits scrolled away.
TEST_F(DialogFitTest, EveryFieldShowsItsWholeNumberInEveryUnit)
{
    struct Units {
        std::string_view frequency;
        std::string_view length;
        double centreScale;
    };
    for (const DialogCase& c : EveryDialog())
        for (const Units& u : {Units{"Hz", "mil", 1.0}, Units{"KHz", "mm", 1.0}, Units{"MHz", "in", 1.0},
                               Units{"GHz", "mil", 1.0}, Units{"Hz", "mm", 10.0}}) {
            SCOPED_TRACE(c.name + " in " + std::string(u.frequency) + ", " + std::string(u.length) + " x" +
                         std::to_string(u.centreScale));
            LoadDefaultDesign();
            SpecBlock->CenterFrequency *= u.centreScale;
            SpecBlock->Bandwidth *= u.centreScale;
            SetDisplayUnits({u.frequency, u.length});
            c.setup();
            const std::unique_ptr<QDialog> dialog = c.open();
            EXPECT_TRUE(TextsShownWholeOnScreen(*dialog));
        }
}

// The window as the program opens it, then shrunk to the least size its layout allows
// (a window tiled small): every field still shows its whole text.
::testing::AssertionResult TextsShownWholeAtLeastSize(QDialog& dialog)
{
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << dialog.objectName().toStdString()
                                                                     << " never opened";
    QTimer::singleShot(0, &dialog, [&dialog, &shown] {
        dialog.resize(dialog.minimumSizeHint());
        dialog.layout()->activate();
        shown = TextsShownWhole(dialog);
        dialog.reject();
    });
    QtUi().RunModal(dialog);
    return shown;
}

// The band-stop's value boxes (a loaded line's resonator impedance and length, a hybrid's
// inductor) print the design's value in the display unit: the resonator impedance of
// 61.4 ohm reads 0.0614101 KOhm and 6.14101e-05 MOhm. In every impedance unit, at the
// opening size and shrunk to the least size, no digit is scrolled away.
TEST_F(DialogFitTest, TheBandStopValueBoxesShowTheirWholeNumberInEveryImpedanceUnit)
{
    for (const int type : {29, 31})
        for (const std::string_view unit : {"mOhm", "Ohm", "KOhm", "MOhm"}) {
            SCOPED_TRACE("BandStop type " + std::to_string(type) + " in " + std::string(unit));
            LoadDefaultDesign();
            TakeDesignType(*SpecBlock, type);
            SpecBlock->FilterClass = 'N';
            SpecBlock->InternalImpedance = 61.4101399;
            SetDisplayUnits({unit});
            const std::unique_ptr<QDialog> opened = std::make_unique<TBandStop>();
            EXPECT_TRUE(TextsShownWholeOnScreen(*opened));
            const std::unique_ptr<QDialog> shrunk = std::make_unique<TBandStop>();
            EXPECT_TRUE(TextsShownWholeAtLeastSize(*shrunk));
        }
}

// Every caption, button and group title of the dialog as the program opens it.
std::vector<QString> CaptionsOnScreen(QDialog& dialog)
{
    std::vector<QString> captions;
    QTimer::singleShot(0, &dialog, [&dialog, &captions] {
        captions.push_back(dialog.windowTitle());
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            captions.push_back(label->text());
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            captions.push_back(button->text());
        for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
            captions.push_back(group->title());
        dialog.reject();
    });
    QtUi().RunModal(dialog);
    return captions;
}

// A unit in a caption reads "(Hz)", "(KHz)", "(mil)": in every unit the display units
// dialog offers, no caption holds a parenthesis padded on the inside or an empty one.
TEST_F(DialogFitTest, EveryCaptionNamesItsUnitInPlainParentheses)
{
    using Units = std::initializer_list<std::string_view>;
    const Units unitSets[] = {{"Rad", "mOhm", "F", "H", "in", "sec"},
                              {"Hz", "Ohm", "mF", "mH", "mil", "msec"},
                              {"KHz", "KOhm", "uF", "uH", "mm", "uSec"},
                              {"MHz", "MOhm", "pF", "nH", "cm", "nSec"},
                              {"GHz", "Ohm", "pF", "nH", "m", "nSec"}};
    static const QRegularExpression padded(R"(\(\s|\s\)|\(\))");
    for (const DialogCase& c : EveryDialog())
        for (const Units& units : unitSets) {
            SCOPED_TRACE(c.name + " in " + std::string(*units.begin()) + ", " + std::string(*(units.end() - 2)));
            LoadDefaultDesign();
            SetDisplayUnits(units);
            c.setup();
            const std::unique_ptr<QDialog> dialog = c.open();
            for (const QString& caption : CaptionsOnScreen(*dialog))
                EXPECT_FALSE(caption.contains(padded)) << '"' << caption.toStdString() << '"';
        }
}

} // namespace
} // namespace corvane::testing
