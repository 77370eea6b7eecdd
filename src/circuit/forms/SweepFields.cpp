#include "circuit/forms/SweepFields.h"

#include <QLabel>
#include <QLineEdit>

#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "design/forms/FormFields.h"

namespace corvane {
namespace {

// Unloaded Q: 0 stands for no loss; a negative Q would be a gain. Sweeps meant to be
// lossless are often given Q's of 1e15, far above any part but harmless to the solver.
constexpr FieldRange UnloadedQ{0.0, 1e15};
constexpr double Lossless = 1e6;

} // namespace

FieldRange InShownUnits(FieldRange range, double toBase)
{
    range.low /= toBase;
    range.high /= toBase;
    return range;
}

QString WithUnit(const QLabel* label, const char* unit)
{
    return QStringLiteral("%1 (%2)").arg(LabelName(label), QString::fromLatin1(unit));
}

SweepEntries ReadSweepEntries(FieldReader& read, const SweepFieldWidgets& fields, bool startMayBeZero)
{
    const DIMSET& dim = *DimBlock;
    const double factor = dim.FrequencyFactor;
    FieldRange startRange = InShownUnits(FieldRanges::Frequency, factor);
    startRange.lowIncluded = startMayBeZero;
    const FieldRange stopRange = InShownUnits(FieldRanges::Frequency, factor);
    // A negative step counts intervals; the dialogs' own checks refuse 0 and -1 < step < 0.
    const FieldRange stepRange{-stopRange.high, stopRange.high};
    const std::string stepMessage =
        FormatText("Step Freq (- # of pts) must be a step in %s above 0 up to %s, or minus the number of intervals",
                   dim.FrequencyUnit, LimitText(stopRange.high, Allowed::AtMost).c_str());
    SweepEntries entries;
    read.Number(fields.start, WithUnit(fields.startLabel, dim.FrequencyUnit), startRange, entries.start)
        .Number(fields.stop, WithUnit(fields.stopLabel, dim.FrequencyUnit), stopRange, entries.stop)
        .Number(fields.step, "Step Freq", stepRange, entries.step, stepMessage);
    for (size_t k = 0; k < entries.q.size(); ++k) {
        const QString name = LabelName(fields.qLabel[k]);
        read.Number(fields.q[k], name, UnloadedQ, entries.q[k], RangeMessage(name, UnloadedQ) + " (0 for no loss)");
        if (entries.q[k] == 0)
            entries.q[k] = Lossless;
    }
    return entries;
}

} // namespace corvane
