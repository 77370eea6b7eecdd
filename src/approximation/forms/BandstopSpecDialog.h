#pragma once
// Specification dialog of the band-stop and ceramic designs (types 16 and 27 to 31):
// order, centre and bandwidth, cut-off and ripple, terminations, two per-type controls
// (dielectric and resonator size, input element, notch section, desired inductor or
// resonator impedance and length) and the transfer function. Calc reads the values,
// checks the ceramic limits, makes the prototype and runs the type's realisation.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <string>
#include <vector>

#include "synthesis/forms/BuildableCalc.h"

namespace Ui {
class TBandStop;
}

class QButtonGroup;

namespace corvane {

struct BandFields;

inline constexpr const char* BandStopRippleMessage = "Ripple(dB) must be <= Cutoff(dB)!";
inline constexpr const char* CeramicBandwidthMessage = "Max Bandwidth for this package is 32%!";
inline constexpr const char* CeramicMinOrderMessage = "Minimum filter order is 2 poles!";
inline constexpr const char* CeramicMaxOrderMessage = "Filter order too high!\n Call factory for assistance.";

class TBandStop : public HatchedDialog {
    Q_OBJECT
public:
    explicit TBandStop(QWidget* owner = nullptr);
    ~TBandStop() override;

    void Setup();
    // Reads the controls and, when the ripple check passes, writes them into the
    // blocks. 0 accepted, 1 refused after its message (the blocks untouched).
    int ReadBandStopInputs();

public slots:
    void CalcClick();
    void CallHelpClick();

private:
    void SetupCeramic();
    void SetupEmbeddedNotch();
    void SetupDesiredInductor();
    void SetupLoadedResonator();
    void SetupInputElement();
    void ShowTransferType(int code);
    int CheckedTransferType() const;
    // The line notches' spacing lines take the system impedance: one no line can be made
    // of, where no way of building taps the notch in parts that can be made, is refused at
    // the external impedance naming the nearest that does; false after that refusal.
    bool SystemImpedanceTappable();
    // The hybrid's lines take each end's impedance: ends so far apart that some line
    // cannot be made, at every step of them, are refused at the ratio naming the nearest
    // ratio whose lines can; false after that refusal.
    bool RatioSpacingBuilds();
    // A line notch tapped at no band, ratio or length: refused at the loaded line's
    // impedance or the external impedance, naming the nearest value at which it taps at
    // some ratio or length (and, `builds`, the Calc keeps it in parts that build); false
    // where none does.
    bool RefusedAtTappingImpedance(bool builds);
    // The ratio field refuses ends so far apart that the ceramic or loaded line taps no
    // resonator where equal ends would, naming the ratio nearest that does.
    bool EndsTappable();
    // The order and band fields as this construction reads them.
    BandFields OrderAndBandFields() const;
    // The design as Calc makes it; a trial of a value (`nameWidestBand` false) does not
    // look for the widest band a notch refused at its band holds.
    int Design(bool nameWidestBand = true);
    // The fields read and the checks before the realisation; 0 passed, else as Design.
    int CheckedInputs();
    // A notch's band (not the ceramic's) at twice the centre or beyond, where the band the
    // Calc names just below it is narrower: true after that refusal.
    bool NotchBandRuleFirst();
    // The Calc up to the design it keeps, refused where a kept part cannot be made
    // (naming the field that builds it): 0 kept.
    int DesignWithBuildableParts();
    // A notch's ratio beyond the ranges the field names, where the construction's own
    // rule on the ratio refuses the nearest ratio they take: true after its refusal.
    bool NotchRatioRuleFirst();
    // A notch of an even order from the g-value table with its ratio beyond the table's
    // rows, where the Calc at the nearest row's ratio is refused at no field (no tap, in
    // the construction's own words): the ratio is refused naming no value, as that end
    // builds nothing. True after that refusal.
    bool TableRatioEndUntapped();
    // An even order's equal ripple refusing the ratio, judged first at the ends it names
    // (the whole Calc with its part rule at each): true after a refusal.
    bool EvenOrderRatioEndsFirst();
    std::vector<MovingField> FieldsMoving(const UnbuildablePart& part) const;
    // The loaded line's length against the lengths its taps realise at this stop band;
    // false after the refusal at the length field.
    bool LineLengthTappable();
    // The ceramic package's limits; false after the refusal at the field it names.
    bool CeramicSpecAccepted();
    // A ceramic notch's band beyond its package, judged by the whole Calc at the
    // package's widest band: true after the refusal naming the narrower band its
    // resonators hold there, or saying that the package's end builds nothing.
    bool ResonatorsBindBeforePackage();

    // What the Calc keeps with `edit` at `value` (display units) and every other field as
    // typed, run quietly as the trial of a value, the blocks put back: whether every part
    // it keeps builds, and where a kept part does not, that part as a refusal tells it;
    // where it refuses, whether at a field other than `edit` (one that names its own
    // limit), not at no field in the construction's own words.
    struct TrialOutcome {
        bool builds = false;
        std::string unbuildablePart;
        bool refusedAtAnotherField = false;
    };
    TrialOutcome CalcWith(QLineEdit* edit, double value);
    // What the Calc itself, its limits named, says with `edit` at `value` (display units)
    // and every other field as typed, run quietly within half a press, every block and
    // field put back: where a trial refuses at no field, whether the Calc then names what
    // to change at a field, or fails in the construction's own words.
    enum class EndVerdict { Leads, Fails, RanOut };
    EndVerdict CalcAtRangeEnd(QLineEdit* edit, double value);
    // Whether `edit` at `value` is one the Calc keeps and builds, where the Calc names
    // limits (its trials name none, and judge only their own construction's rules).
    bool BuildsWith(QLineEdit* edit, double value);
    // Refuses the impedance `edit` at `limit` (display units, `larger`: at least), the
    // nearest value at which the notch builds, saying why a hundredth beyond it does not:
    // a kept part that does not build, else `otherwise` (the lines' or the taps' reason).
    void RefuseNamedImpedance(QLineEdit* edit, const QString& label, bool larger, const std::string& limit,
                              const std::string& otherwise);

    std::unique_ptr<::Ui::TBandStop> ui_;
    QButtonGroup* transfer_ = nullptr;
    // Set while the Calc itself runs (not the trial of a value): its limit searches then
    // judge the whole outcome of each value they name.
    bool namingLimits_ = false;
    // The processor time of the longest trial of a value in the Calc under way.
    double longestTrialSeconds_ = 0.0;
    // Set where a trial of a value was skipped for the press's time: a search that saw
    // none build may not say that none does.
    bool trialSkipped_ = false;
};

// 0 when the ceramic specification is acceptable (or the design is not ceramic),
// otherwise the number of the message shown.
int CheckCeramicCoaxSpec();

// Shows the dialog modally over the current design; returns its modal result.
int RunBandStopSpec(QWidget* owner);

} // namespace corvane
