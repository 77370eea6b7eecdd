#pragma once
// Where a design dialog keeps the circuit its Calc built: the buildable-part rule, with
// a part the rule refuses named and refused at the field that moves it, the limit named
// found on the dialog's own Calc with everything else as typed.

#include <QString>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/BuildablePart.h"
#include "platform/LayeredUi.h"

class QLineEdit;

namespace corvane {

// The field whose value moves a refused part, and the way it builds.
struct MovingField {
    QLineEdit* edit = nullptr; // none: the construction needs the part at any value
    QString name;              // as the dialog names it ("Bandwidth (MHz)")
    int towards = +1;          // +1: a larger value builds; -1: a smaller one
    double low = 0.0;          // the field's own range, display units
    double high = HUGE_VAL;
};

// The dialog's own Calc with its fields as they now read, quiet, every block put back:
// true when it keeps a circuit whose every part builds.
using TrialCalc = std::function<bool()>;

// What the user answered while a Calc ran (the match and forced-value dialogs, the
// questions and value boxes), recorded while this lives, every prompt still shown. The
// Calc's own notices (a box with Ok alone, outside a dialog it opened) are held for
// Tell, or until a value box asks: a design the rule then refuses says only why.
class PromptRecord final : public LayeredUi {
public:
    int MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    int RunModal(QDialog& dialog) override;

    // The answers in the order given: each dialog's result, each question's button,
    // each value box's text.
    struct Answers {
        std::vector<int> dialogs;
        std::vector<int> questions;
        std::vector<std::optional<std::string>> values;
    };
    const Answers& Given() const { return answers_; }
    // Gives the Ui back to the one this was made over (the destructor does so too).
    void Stop() { Lift(); }
    // Shows the notices held, in order, through the Ui this was made over.
    void Tell() const;

private:
    struct Notice {
        std::string caption, text;
    };
    Answers answers_;
    std::vector<Notice> notices_;
    int openDialogs_ = 0; // a dialog the Calc opened says its own notices at once
};

// The trial of a dialog whose Calc is `design` (true when it keeps a circuit): run
// quietly, no dialog opened, the user's answers to the Calc replayed in order, from the
// blocks as the Calc found them (`start`; as they stand without one), every block put
// back.
TrialCalc QuietTrial(std::function<bool()> design, const PromptRecord::Answers& answers = {},
                     std::shared_ptr<const BlockSnapshot> start = nullptr);

// The fields that move a part, the likeliest first; none where the construction needs
// the part whatever is typed.
using FieldsMovingPart = std::function<std::vector<MovingField>(const UnbuildablePart&)>;

// After a Calc kept CircuitBlock: the idle parts left out; true when every part builds.
// Otherwise false after one message naming the part and what to change (ChangeThatBuilds
// with the fields that move it; `trialSeconds`: what a trial may be expected to take),
// that field selected. The caller puts the blocks back.
bool KeptPartsBuild(const FieldsMovingPart& fieldsOf, const TrialCalc& trial, double trialSeconds = 0.0);

// A dialog's Calc: `calc` (0 when it keeps a circuit) with the user's answers recorded,
// then KeptPartsBuild with `trial` (the same design, no dialog of its own opened) run on
// those answers, all within one press's processor time (the press's clock starts here).
// True when the design stands; the caller puts the blocks back else.
bool CalcKeepingBuildableParts(const std::function<int()>& calc, const std::function<int()>& trial,
                               const FieldsMovingPart& fieldsOf);

// What to change where a kept part does not build: the field to select, and the words
// that say so ("Bandwidth (MHz) must be at least 0.1234").
struct FieldChange {
    const MovingField* field = nullptr;
    std::string text;
    bool valued = false; // the text names a value that builds
};

// The search of `fields` in turn for the value nearest the typed one, on each one's side
// `towards`, at which `trial` builds with everything else as typed, within the running
// press's processor time (design/PressClock): the first field with such a value, the
// value named (rounded inward, so that it builds typed back); where none builds, the
// first field told that none does; where the press runs out of time, the field searched
// last, told to change without a value (one found then would depend on the machine's
// speed). The bracket is a fixed grid of decades down from each field's top, walked
// outwards from the typed value, so that every typed value on the same side of an edge
// names the same value. Where values between typed and that edge build all the same,
// the nearest that builds is named; where values beyond it are refused again, it is
// named as the nearest value that builds, no edge claimed ("Bandwidth (MHz) 142 is the
// nearest value that builds it (not every one beyond it does)"). Where the values a user
// tries next past the one found, beyond the typed one, build (the typed value lies in a
// run refused between values that build), the nearest on each side is named ("Bandwidth
// (MHz) must be at most 141 or at least 142"), or, where the other side's is not found,
// the one found with no edge claimed. An edge bisected against the typed value is found
// again between fixed points, so that every typed value in the run names the same. The
// fields' texts are put back.
FieldChange ChangeThatBuilds(const std::vector<MovingField>& fields, const TrialCalc& trial, double trialSeconds = 0.0);

} // namespace corvane
