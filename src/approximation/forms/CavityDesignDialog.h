#pragma once
// The design dialog of the TEM rod band-passes (6 TEM cavity, 7 combline,
// 8 interdigital): shows SPECDAT in display units, reads it back, checks it, builds the
// low-pass prototype and the rod network of the type.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <string>
#include <vector>

#include "synthesis/CombInterdigital.h"
#include "synthesis/forms/BuildableCalc.h"

namespace Ui {
class TCavDes;
}

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace corvane {

inline constexpr const char* ComblineTooLongMessage = "Combline resonators must be < 88 degrees long!";
inline constexpr const char* CavityTooWideMessage = "Bandwidth too wide for this design, use Combline!";
inline constexpr const char* StubTooNarrowMessage = "Bandwidth too narrow for this matching technique!";
inline constexpr const char* TransformerTooWideMessage = "Bandwidth too wide for this matching technique!";
inline constexpr const char* LengthRangeMessage = "Resonator length must be above 0 and below 180 degrees!";
// The same range where rods stop short of the half wave, filled with their own end
// ("below 88", "at most 90").
inline constexpr const char* RodLengthRangeMessage = "Resonator length must be above 0 and %s degrees!";
inline constexpr const char* CapLoadedLengthMessage = "Cap Loaded resonators must be < 90 degrees long!";
inline constexpr const char* InterdigitalTooLongMessage = "Interdigital resonators must be <= 90 degrees long!";
inline constexpr const char* ResonatorCountMessage = "Number of resonators must be from %d to %d!";
// A range rule whose end builds no rods, and where no other field named builds them: the
// rule told without promising its end. Filled with the field's label, the rule, and that
// end as the field takes it.
inline constexpr const char* RodRuleEndFailsMessage =
    "%s: %s, and at %s, the nearest, these rods do not build at these values: change the design!";
// After a range rule's refusal where the rods do not build at its end and the search for
// another value at which they do ran out of the press's time: it names no value it did
// not find.
inline constexpr const char* RodRuleSearchStoppedMessage =
    "No value at which these rods build was found within the time a Calc has!";

// An even order's ratio rule told without its limits, where the rods do not build at its
// end: followed by the ratio, or the internal impedance, at which they do.
inline constexpr const char* RodEvenRatioWords =
    "For an even order the termination ratio must be 1 or lie beyond the ripple's limits!";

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
    QString MatchingBandEdge() const;
    int Realise();
    int FocusNamedField(int refused);
    int Design();
    bool RodRuleFirstAt(QLineEdit& field, const QString& edge, RodRuleField which);
    // What the search at a rule's end found, or the rule's words alone where it ran out.
    struct RodRuleSearch {
        std::string text;
        bool outOfTime = false;
        QLineEdit* named = nullptr; // the field whose value the text names
    };
    RodRuleSearch RodValueThatBuilds(QLineEdit& field, const QString& edge, RodRuleField which);
    std::string RodRuleWords(RodRuleField which) const;
    QLineEdit* RodRuleEdit(RodRuleField which) const;
    std::string RodRuleEndFails(const QLineEdit& field, const QString& edge, RodRuleField which) const;
    QString OrderEdge() const;
    QString LengthEdge() const;
    std::string LengthRuleMessage() const;
    const QLabel* LabelOf(const QLineEdit& field) const;
    QString EvenRatioEnd();
    std::vector<MovingField> FieldsMoving(const UnbuildablePart& part) const;

    std::unique_ptr<::Ui::TCavDes> ui_;
    QButtonGroup* loading_ = nullptr;
    QButtonGroup* transfer_ = nullptr;
};

// Shows the dialog modally; IdOk when a design was calculated and accepted, else IdCancel.
int RunCavDes(QWidget* owner);

} // namespace corvane
