#pragma once
// The order and band fields that the filter design dialogs read alike.

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "prototype/Prototype.h"

class QLabel;
class QString;
class QLineEdit;

namespace corvane {

// Each edit with the label that names it; a null edit is not read (a dialog without
// that field, or an order hidden by the pole placer).
struct BandFields {
    QLineEdit* order = nullptr;
    const QLabel* orderLabel = nullptr;
    QLineEdit* centre = nullptr;
    const QLabel* centreLabel = nullptr;
    QLineEdit* bandwidth = nullptr;
    const QLabel* bandwidthLabel = nullptr;
    QLineEdit* cutoff = nullptr;
    const QLabel* cutoffLabel = nullptr;
    QLineEdit* ripple = nullptr;
    const QLabel* rippleLabel = nullptr;
    // The orders the construction builds, and the message that names them.
    int lowestOrder = MinPrototypeOrder;
    int highestOrder = MaxPrototypeOrder;
    const char* orderMessage = PrototypeOrderMessage;
};

// Order (1 .. 23, with the prototype's own message, or the construction's own range), centre or cut-off frequency and
// bandwidth in display units, cut-off level and ripple in dB, into `spec`. A bandwidth
// of twice the centre or more is refused: the lower band edge would be at or below DC.
void ReadBandFields(FieldReader& read, const BandFields& fields, SPECDAT& spec);

// Refuses `bandwidth`, naming it and its limit, when the band of spec is twice its
// centre or wider; nothing when an earlier field was refused.
void CheckBandBelowTwiceCentre(FieldReader& read, QLineEdit* bandwidth, const QString& bandwidthName,
                               const QString& centreName, const SPECDAT& spec);

// The termination ratio field says what its construction takes: 0 for a single
// termination, or above 0 where the construction needs two resistive ends.
inline constexpr const char* SingleOrTwoEndsRatioLabel = "Term. Ratio (0 for Single)";
inline constexpr const char* TwoEndsRatioLabel = "Term. Ratio (above 0)";
// The refusal of 0 at a field of that label.
inline constexpr const char* TwoEndsRatioMessage =
    "This construction needs two terminations: Term. Ratio (above 0) must be above 0!";
void LabelRatioField(QLabel* label, bool needsTwoEnds);
// The ratio a dialog opens with: a single termination left by another construction is
// not carried where this one refuses it; equal ends stand in for it.
double CarriedRatio(double ratio, bool needsTwoEnds);
// The ratio from 0 to 1e6 into `ratio`; 0 refused, naming the label shown, where the
// construction needs two ends.
void ReadRatioField(FieldReader& read, QLineEdit* edit, const QLabel* label, bool needsTwoEnds, double& ratio);

} // namespace corvane
