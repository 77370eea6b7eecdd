#include "approximation/forms/SpecFields.h"

#include <QLabel>

#include "prototype/Prototype.h"
#include "design/forms/FormFields.h"

namespace corvane {

namespace {

QString NameOf(const QLabel* label) { return label != nullptr ? LabelName(label) : QString(); }

} // namespace

void ReadBandFields(FieldReader& read, const BandFields& fields, SPECDAT& spec)
{
    const double frequencyFactor = DimBlock->FrequencyFactor;
    if (fields.order != nullptr)
        read.Whole(fields.order, NameOf(fields.orderLabel), MinPrototypeOrder, MaxPrototypeOrder, spec.Order,
                   PrototypeOrderMessage);
    read.Number(fields.centre, NameOf(fields.centreLabel), FieldRanges::Frequency, frequencyFactor,
                spec.CenterFrequency);
    read.Number(fields.bandwidth, NameOf(fields.bandwidthLabel), FieldRanges::Frequency, frequencyFactor,
                spec.Bandwidth);
    read.Number(fields.cutoff, NameOf(fields.cutoffLabel), FieldRanges::Level, spec.BandwidthLevelDb);
    read.Number(fields.ripple, NameOf(fields.rippleLabel), FieldRanges::Ripple, spec.RippleDb);
}

} // namespace corvane
