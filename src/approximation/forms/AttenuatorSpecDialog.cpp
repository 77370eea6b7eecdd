#include "approximation/forms/AttenuatorSpecDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <string>

#include "approximation/forms/SpecFields.h"
#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "circuit/BranchEdit.h"
#include "platform/Ui.h"
#include "ui_AttenuatorSpecDialog.h"

namespace corvane {

namespace {

constexpr int AttenuatorPadType = 32;
constexpr const char* HelpPage = "\\corv7stg.htm";

// What Calc reads, before it is committed to SPECDAT.
struct PadInput {
    char letter;      // 'S' Tee, 'P' Pi
    double z1;        // ohms, port-1 side
    double ratio;     // Z1 / Z2
    double attenDb;
};

// Least attenuation of a resistive pad matching z1 to z2 >= z1 (dB).
double MinimumAttenuationDb(double z1, double z2)
{
    const double r = z2 / z1;
    const double root = std::sqrt(r) + std::sqrt(r - 1.0);
    return 10.0 * std::log10(root * root);
}

struct PadResistors {
    double first;  // branch 1 (the Z2 end)
    double middle; // branch 2
    double last;   // branch 3 (the Z1 end)
};

// Matching pads between unequal resistances; K is the power ratio 10^(A/10).
PadResistors PadValues(char letter, double z1, double z2, double attenDb)
{
    const double k = std::pow(10.0, attenDb / 10.0);
    const double f = (k + 1.0) / (k - 1.0);
    if (letter == 'P') {
        const double rs = (k - 1.0) / 2.0 * std::sqrt(z1 * z2 / k);
        const double rp1 = 1.0 / (f / z1 - 1.0 / rs);
        const double rp2 = 1.0 / (f / z2 - 1.0 / rs);
        return {rp2, rs, rp1};
    }
    const double r3 = 2.0 * std::sqrt(k * z1 * z2) / (k - 1.0);
    return {f * z2 - r3, r3, f * z1 - r3};
}

void AppendResistor(CIRCUIT& circuit, double ohms, bool series, double refFrequency)
{
    BranchRecord rec{};
    rec.Kind = BranchKind::R;
    rec.Series = series ? 1 : 0;
    rec.Node1 = 1;
    rec.Node2 = series ? 2 : 0;
    rec.Value1 = ohms;
    rec.RefFrequency = refFrequency;
    InsertBranch(circuit.BranchCount, rec, &circuit);
}

// The refusal of input no pad can realise, or an empty text.
constexpr FieldRange PadRatio{0.0, 1.0, false, true};
constexpr FieldRange AnyLevel{-FieldRanges::Level.high, FieldRanges::Level.high};

std::string RefusalOf(const PadInput& in)
{
    if (!std::isfinite(in.z1) || in.z1 <= 0.0) {
        return PadImpedanceMessage;
    }
    if (!(in.ratio > 0.0 && in.ratio <= 1.0)) {
        return PadRatioMessage;
    }
    if (!std::isfinite(in.attenDb)) {
        return PadAttenuationMessage;
    }
    const double amin = MinimumAttenuationDb(in.z1, in.z1 / in.ratio);
    if (in.attenDb < amin) {
        constexpr int Figures = 3;
        const auto possible = [amin](double typed) { return typed >= amin; };
        return FormatText(MinimumAttenuationFormat, LimitText(amin, Allowed::AtLeast, possible, Figures).c_str());
    }
    if (in.attenDb <= 0.0) {
        return PadAttenuationMessage;
    }
    return {};
}

} // namespace

int RunAttenSpec(QWidget* owner)
{
    TATTEN_Spec dialog(owner);
    return CurrentUi().RunModal(dialog);
}

TATTEN_Spec::TATTEN_Spec(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TATTEN_Spec>())
{
    ui_->setupUi(this);
    connect(ui_->Calc, &QPushButton::clicked, this, &TATTEN_Spec::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TATTEN_Spec::CallHelpClick);
    Setup();
}

TATTEN_Spec::~TATTEN_Spec() = default;

void TATTEN_Spec::Setup()
{
    const SPECDAT& spec = *SpecBlock;
    ui_->ZE->setText(FieldNumber(spec.SystemImpedance / DimBlock->ImpedanceFactor));
    ui_->CONFIG->setCurrentIndex(spec.FirstElement == 'S' ? 0 : 1);
    // A pad matches two resistive ends: a single termination left by another design opens as equal ends.
    ui_->T->setText(FieldNumber(CarriedRatio(spec.TerminationRatio, true)));
    ui_->Atten->setText(FieldNumber(spec.StopbandDb));
}

void TATTEN_Spec::CalcClick()
{
    SPECDAT& spec = *SpecBlock;
    CIRCUIT& circuit = *CircuitBlock;
    PadInput in{ui_->CONFIG->currentIndex() == 0 ? 'S' : 'P', spec.SystemImpedance, spec.TerminationRatio,
                spec.StopbandDb};
    // Input the formulas cannot take is refused before anything changes, and the
    // dialog stays open for a correction.
    FieldReader read;
    read.Number(ui_->ZE, LabelName(ui_->ZEL), FieldRanges::Impedance, DimBlock->ImpedanceFactor, in.z1,
                PadImpedanceMessage);
    read.Number(ui_->T, LabelName(ui_->TL), PadRatio, in.ratio, PadRatioMessage);
    // Below the least loss of the ends the pad's own message says how much it takes.
    read.Number(ui_->Atten, LabelName(ui_->AttenL), AnyLevel, in.attenDb, PadAttenuationMessage);
    if (!read.Ok()) {
        return;
    }
    if (const std::string refusal = RefusalOf(in); !refusal.empty()) {
        read.Refuse(ui_->Atten, refusal);
        return;
    }

    spec.SystemImpedance = in.z1;
    spec.FirstElement = in.letter;
    spec.TerminationRatio = in.ratio;
    spec.StopbandDb = in.attenDb;
    circuit.BranchCount = 0;

    const double z1 = in.z1;
    const double z2 = z1 / in.ratio;
    const PadResistors r = PadValues(in.letter, z1, z2, in.attenDb);
    const bool tee = in.letter == 'S';
    AppendResistor(circuit, r.first, tee, spec.CenterFrequency);
    AppendResistor(circuit, r.middle, !tee, spec.CenterFrequency);
    AppendResistor(circuit, r.last, tee, spec.CenterFrequency);
    circuit.Termination[1] = Complex(z1, 0.0);
    circuit.Termination[2] = Complex(z2, 0.0);
    circuit.Form = CircuitForm::TwoPort;
    spec.DesignType = AttenuatorPadType;
    accept();
}

void TATTEN_Spec::CallHelpClick() { OpenHelpPage(HelpPage); }

} // namespace corvane
