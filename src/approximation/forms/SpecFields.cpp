#include "approximation/forms/SpecFields.h"

#include <QLabel>

#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "design/forms/FormFields.h"
#include "prototype/Prototype.h"

namespace corvane {

namespace {

QString NameOf(const QLabel* label) { return label != nullptr ? LabelName(label) : QString(); }

} // namespace

void CheckBandBelowTwiceCentre(FieldReader& read, QLineEdit* bandwidth, const QString& bandwidthName,
                               const QString& centreName, const SPECDAT& spec)
{
    // The band edges f0 -/+ bw/2 need a lower edge above DC.
    if (!read.Ok() || spec.Bandwidth < 2.0 * spec.CenterFrequency)
        return;
    const double factor = DimBlock->FrequencyFactor;
    const double twiceCentre = 2.0 * spec.CenterFrequency;
    // The limit as the field is read: the typed number times the unit's factor.
    const auto below = [factor, twiceCentre](double shown) { return shown * factor < twiceCentre; };
    read.Refuse(bandwidth, FormatText("%s must be below twice the %s: below %s %s", bandwidthName.toStdString().c_str(),
                                      centreName.toStdString().c_str(),
                                      OpenLimitText(twiceCentre / factor, Allowed::Below, below).c_str(),
                                      FieldText(DimBlock->FrequencyUnit).c_str()));
}

void LabelRatioField(QLabel* label, bool needsTwoEnds)
{
    label->setText(needsTwoEnds ? TwoEndsRatioLabel : SingleOrTwoEndsRatioLabel);
}

double CarriedRatio(double ratio, bool needsTwoEnds) { return needsTwoEnds && ratio == 0.0 ? 1.0 : ratio; }

void ReadRatioField(FieldReader& read, QLineEdit* edit, const QLabel* label, bool needsTwoEnds, double& ratio)
{
    double typed = ratio;
    const QString name = NameOf(label);
    // Beyond its range the field names the ratios it takes: 0 only where one end builds.
    constexpr FieldRange TwoEnds{0.0, FieldRanges::Ratio.high, false, true};
    if (!read.Number(edit, name, FieldRanges::Ratio, typed, RangeMessage(name, needsTwoEnds ? TwoEnds : FieldRanges::Ratio))
             .Ok())
        return;
    if (needsTwoEnds && typed == 0.0) {
        read.Refuse(edit, FormatText("This construction needs two terminations: %s must be above 0!",
                                     name.toStdString().c_str()));
        return;
    }
    ratio = typed;
}

void ReadBandFields(FieldReader& read, const BandFields& fields, SPECDAT& spec)
{
    const double frequencyFactor = DimBlock->FrequencyFactor;
    if (fields.order != nullptr)
        read.Whole(fields.order, NameOf(fields.orderLabel), fields.lowestOrder, fields.highestOrder, spec.Order,
                   fields.orderMessage);
    read.Number(fields.centre, NameOf(fields.centreLabel), FieldRanges::Frequency, frequencyFactor,
                spec.CenterFrequency);
    read.Number(fields.bandwidth, NameOf(fields.bandwidthLabel), FieldRanges::Frequency, frequencyFactor,
                spec.Bandwidth);
    if (fields.centre != nullptr && fields.bandwidth != nullptr)
        CheckBandBelowTwiceCentre(read, fields.bandwidth, NameOf(fields.bandwidthLabel), NameOf(fields.centreLabel),
                                  spec);
    read.Number(fields.cutoff, NameOf(fields.cutoffLabel), FieldRanges::Level, spec.BandwidthLevelDb);
    read.Number(fields.ripple, NameOf(fields.rippleLabel), FieldRanges::Ripple, spec.RippleDb);
}

} // namespace corvane
