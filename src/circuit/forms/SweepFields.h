#pragma once
// The sweep range and element Q fields that the sweep set-up and the power analysis
// dialogs share: read through one FieldReader, values kept in display units until the
// dialog's own checks across the fields have passed.

#include <QString>
#include <array>

#include "design/forms/EditNumbers.h"

class QLabel;
class QLineEdit;

namespace corvane {

struct SweepFieldWidgets {
    QLineEdit* start;
    QLineEdit* stop;
    QLineEdit* step;
    QLabel* startLabel;
    QLabel* stopLabel;
    std::array<QLineEdit*, 3> q; // capacitor, inductor, line
    std::array<QLabel*, 3> qLabel;
};

template <typename Form>
SweepFieldWidgets SweepFieldsOf(Form& form)
{
    return {form.StartF,
            form.StopF,
            form.StepF,
            form.StartLabel,
            form.StopLabel,
            {form.CapQ, form.IndQ, form.LineQ},
            {form.CapQLabel, form.IndQLabel, form.LineQLabel}};
}

struct SweepEntries {
    double start = 0; // display units
    double stop = 0;
    double step = 0;  // display units, or minus the number of intervals
    std::array<double, 3> q{}; // a typed 0 (no loss) already made 1e6
};

// Reads the six fields in screen order. The start may be 0 only where the analysis
// moves a point at 0 Hz off DC itself (`startMayBeZero`).
SweepEntries ReadSweepEntries(FieldReader& read, const SweepFieldWidgets& fields, bool startMayBeZero);

// A range of base values as the values shown (shown x `toBase` = base), so that a typed
// value is kept exactly as typed.
FieldRange InShownUnits(FieldRange range, double toBase);

// "Start Sweep" shown with its unit: "Start Sweep (MHz)".
QString WithUnit(const QLabel* label, const char* unit);

} // namespace corvane
