#pragma once
// The design dialog of the TEM rod band-passes (6 TEM cavity, 7 combline,
// 8 interdigital): shows SPECDAT in display units, reads it back, checks it, builds the
// low-pass prototype and the rod network of the type.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <string>
#include <vector>

#include "synthesis/forms/BuildableCalc.h"

namespace Ui {
class TCavDes;
}

class QButtonGroup;

namespace corvane {

struct CavityBandReach;

inline constexpr const char* ComblineTooLongMessage = "Combline resonators must be < 88 degrees long!";
inline constexpr const char* CavityTooWideMessage = "Bandwidth too wide for this design, use Combline!";
// The cavity's widest band with a pass band at the asked edges, its search cut short by
// the press's time: where it stopped, and the widest band found kept before.
inline constexpr const char* CavityBandSearchStoppedMessage =
    "%s: the widest band with a pass band at the asked edges at these values was not found within the time a "
    "Calc has; the search stopped at %s %s%s: type a narrower band!";
inline constexpr const char* CavityBandKeptBeforeStop = ", and %s %s keeps one";
// Follows a cavity that shows no pass band at the asked edges, within the rule's band.
inline constexpr const char* CavityKeptBandMessage =
    "%s must be at most %s %s for a pass band at the asked edges at these values!";
inline constexpr const char* StubTooNarrowMessage = "Bandwidth too narrow for this matching technique!";
inline constexpr const char* TransformerTooWideMessage = "Bandwidth too wide for this matching technique!";
inline constexpr const char* LengthRangeMessage = "Resonator length must be above 0 and below 180 degrees!";
// The same range where rods stop short of the half wave, filled with their own end
// ("below 88", "at most 90").
inline constexpr const char* RodLengthRangeMessage = "Resonator length must be above 0 and %s degrees!";
inline constexpr const char* CapLoadedLengthMessage = "Cap Loaded resonators must be < 90 degrees long!";
inline constexpr const char* InterdigitalTooLongMessage = "Interdigital resonators must be <= 90 degrees long!";
inline constexpr const char* ResonatorCountMessage = "Number of resonators must be from %d to %d!";

class TCavDes : public HatchedDialog {
    Q_OBJECT
public:
    explicit TCavDes(QWidget* owner = nullptr);
    ~TCavDes() override;

    // Reads the controls into SpecBlock and checks them; 0 accepted, 1 refused.
    int SetSpec();

public slots:
    void CalcClick();
    void CallHelpClick();

private:
    void Setup();
    int CheckedLoading() const;
    int CheckedTransfer() const;
    std::string CavityTooWideRefusal() const;
    int NarrowerKeptBand(double buildSeconds) const;
    std::string BandSearchStopped(const CavityBandReach& reach) const;
    int Realise();
    int FocusNamedField(int refused);
    int Design();
    std::vector<MovingField> FieldsMoving(const UnbuildablePart& part) const;

    std::unique_ptr<::Ui::TCavDes> ui_;
    QButtonGroup* loading_ = nullptr;
    QButtonGroup* transfer_ = nullptr;
};

// Shows the dialog modally; IdOk when a design was calculated and accepted, else IdCancel.
int RunCavDes(QWidget* owner);

} // namespace corvane
