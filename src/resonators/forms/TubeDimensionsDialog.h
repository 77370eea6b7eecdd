#pragma once
// The tubular mechanical dimensions dialog: the tube, slug and coil-form (or rod) frame
// of a coaxial tubular band-pass (18) or low-pass (21); Calc solves every slug, gap,
// rod and coil and lists the dimension report.

#include "design/forms/HatchedDialog.h"
#include <map>
#include <memory>
#include <string>

namespace Ui {
class TTubeDimens;
}

namespace corvane {

inline constexpr const char* TubeNotCalculatedMessage = "Tubular dimensions were not calculated!";

class TTubeDimens : public HatchedDialog {
    Q_OBJECT
public:
    explicit TTubeDimens(QWidget* owner = nullptr);
    ~TTubeDimens() override;

    // True when the last Calc dimensioned every branch.
    bool Solved() const { return solved_; }
    // True once Calc has been pressed.
    bool Calculated() const { return calculated_; }
    // The band-pass dialog's field the last Calc was refused at (design/RefusalField.h),
    // 0 for none: the window closes on it, the field being not its own.
    int RefusedOutside() const { return refusedOutside_; }

    // Calc: 0 when every branch is dimensioned, else SolveTubeDimensions' refusal (a
    // short rod names the slug diameter that mends it with `nameSlugDiameter`), or 1 for
    // a field holding no number.
    int Calc(bool nameSlugDiameter);
    // Calc's outcome alone: the fields read and the frame solved, without the cursor,
    // the shop's limits told or the listing.
    int Dimension(bool nameSlugDiameter);

public slots:
    void CalcClick();
    void CallHelpClick();

private:
    // Reads the edits, refreshes the limits and fields; false (and nothing written) when
    // a field holds no number in its range, said in a message when `report`.
    bool UpdateData(bool report);
    void FieldLeft();
    void ShowTubeLimits();
    void ShowTubeFields();
    bool ReadTubeEdits(bool report);
    // On opening in coil mode: rods instead when coils cannot be solved and rods can.
    void ProposeRealisation();
    void ProposeMakeableSlug();
    bool RodMode() const;
    bool TrySolve(bool* makeable = nullptr);
    int SolveOnFields(bool nameSlugDiameter);

    // What the proposals' solves gave, by frame.
    struct TrialVerdict {
        bool solved = false, makeable = false;
    };
    std::map<std::string, TrialVerdict> tried_;

    std::unique_ptr<::Ui::TTubeDimens> ui_;
    double halfWave_ = 0.0; // inches, in the sleeve dielectric
    bool solved_ = false;
    bool calculated_ = false;
    int refusedOutside_ = 0;
};

// Shows the dialog modally. 0 when a Calc dimensioned the design, RefusedAtBandwidth when
// the last Calc was refused at the band-pass dialog's bandwidth, 1 otherwise (a failed
// solve has shown its message; closing without Calc shows TubeNotCalculatedMessage).
int RunTubeDimens();

// What the window's Calc would give on the frame it opens with for the design in the
// blocks (the one they hold, or its proposal), nothing said and every block put back;
// with `judgeKept` a solve whose circuit keeps a part the buildable-part rule refuses is 1.
// `said`, where given, receives what the Calc would have said first (the part refused, in
// the rule's words, for a kept part), without its closing key prompt.
int OpeningCalcOutcome(bool judgeKept = false, std::string* said = nullptr);
// The same outcome judged by the window's solve of its opening frame alone (its Dimension,
// no listing, nothing said): the trial of a search over the design's fields.
int OpeningFrameDimensions(bool judgeKept = false);

} // namespace corvane
