#pragma once
// The order and band fields that the filter design dialogs read alike.

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"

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
};

// Order (1 .. 23, with the prototype's own message), centre or cut-off frequency and
// bandwidth in display units, cut-off level and ripple in dB, into `spec`. A bandwidth
// of twice the centre or more is refused: the lower band edge would be at or below DC.
void ReadBandFields(FieldReader& read, const BandFields& fields, SPECDAT& spec);

// Refuses `bandwidth`, naming it and its limit, when the band of spec is twice its
// centre or wider; nothing when an earlier field was refused.
void CheckBandBelowTwiceCentre(FieldReader& read, QLineEdit* bandwidth, const QString& bandwidthName,
                               const QString& centreName, const SPECDAT& spec);

} // namespace corvane
