#include "approximation/forms/SpecFields.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "design/forms/FormFields.h"
#include "prototype/GValFile.h"
#include "prototype/Prototype.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

QString NameOf(const QLabel* label) { return label != nullptr ? LabelName(label) : QString(); }

} // namespace

std::string WidestShareRefusal(const char* message, const QString& bandwidthName, double share, double centre)
{
    return FormatText("%s %s must be at most %s %s", message, bandwidthName.toStdString().c_str(),
                      WidestShareText(share, centre).c_str(), FieldText(DimBlock->FrequencyUnit).c_str());
}

std::string NarrowestShareRefusal(const char* message, const QString& bandwidthName, double share, double centre)
{
    return FormatText("%s %s must be at least %s %s", message, bandwidthName.toStdString().c_str(),
                      NarrowestShareText(share, centre).c_str(), FieldText(DimBlock->FrequencyUnit).c_str());
}

std::string NarrowestShareText(double share, double centre)
{
    const double factor = DimBlock->FrequencyFactor;
    const auto within = [factor, share, centre](double shown) { return shown * factor / centre >= share; };
    return LimitText(share * centre / factor, Allowed::AtLeast, within);
}

std::string WidestShareText(double share, double centre)
{
    const double factor = DimBlock->FrequencyFactor;
    const auto within = [factor, share, centre](double shown) { return shown * factor / centre <= share; };
    return LimitText(share * centre / factor, Allowed::AtMost, within);
}

void CheckBandBelowTwiceCentre(FieldReader& read, QLineEdit* bandwidth, const QString& bandwidthName,
                               const QString& centreName, const SPECDAT& spec)
{
    // The band edges f0 -/+ bw/2 need a lower edge above DC.
    if (!read.Ok() || spec.Bandwidth < 2.0 * spec.CenterFrequency)
        return;
    read.Refuse(bandwidth, BandBelowTwiceCentreWords(bandwidthName, centreName, spec.CenterFrequency));
}

std::string BandBelowTwiceCentreWords(const QString& bandwidthName, const QString& centreName, double centre)
{
    const double factor = DimBlock->FrequencyFactor;
    const double twiceCentre = 2.0 * centre;
    // The limit as the field is read: the typed number times the unit's factor.
    const auto below = [factor, twiceCentre](double shown) { return shown * factor < twiceCentre; };
    return FormatText("%s must be below twice the %s: below %s %s", bandwidthName.toStdString().c_str(),
                      centreName.toStdString().c_str(),
                      OpenLimitText(twiceCentre / factor, Allowed::Below, below).c_str(),
                      FieldText(DimBlock->FrequencyUnit).c_str());
}

OrderRange OrdersOfTransfer(int transferType, int lowest, int highest, std::string message)
{
    if (GValSection(transferType).empty())
        return {lowest, highest, std::move(message)};
    // Without the file the lookup says so itself; its orders stop at MaxGValOrder still.
    const std::pair<int, int> held = GValOrderSpan(transferType).value_or(std::pair{MinPrototypeOrder, MaxGValOrder});
    const int low = std::max(lowest, held.first);
    const int high = std::min(highest, held.second);
    if (low > high || (low == lowest && high == highest))
        return {lowest, highest, std::move(message)};
    return {low, high, FormatText(TableOrderMessage, low, high)};
}

QString WidestBandBelowTwiceCentre(const QLineEdit& centre, const QLineEdit& bandwidth)
{
    bool centreRead = false;
    bool bandRead = false;
    const double f0 = centre.text().trimmed().toDouble(&centreRead);
    const double bw = bandwidth.text().trimmed().toDouble(&bandRead);
    if (!centreRead || !bandRead || !(f0 > 0.0) || !(bw >= 2.0 * f0) || !std::isfinite(bw))
        return {};
    // The constructions search their own band limits below this same edge.
    return QString::number(2.0 * f0 * (1.0 - 1e-6), 'g', 12);
}

std::optional<std::string> RefusalAtField(QLineEdit& field, const QString& value, const std::function<int()>& calc)
{
    // Every field as typed: a Calc may write some back.
    std::vector<std::pair<QLineEdit*, QString>> typed;
    for (QLineEdit* edit : field.window()->findChildren<QLineEdit*>())
        typed.emplace_back(edit, edit->text());
    std::string said;
    bool atField = false;
    {
        const BlockSnapshot blocks;
        field.setText(value);
        field.clearFocus();
        int refused = 0;
        {
            const HeldMessages quiet(HeldMessages::Prompts::Hold);
            refused = calc();
            said = quiet.Last();
        }
        atField = refused != 0 && field.window()->focusWidget() == &field &&
                  said.find_first_of("0123456789") != std::string::npos;
        blocks.Restore();
        for (const auto& [edit, text] : typed)
            edit->setText(text);
    }
    if (!atField)
        return std::nullopt;
    return said;
}

bool ConstructionFirstAt(QLineEdit& field, const QString& inside, const std::function<int()>& calc)
{
    const std::optional<std::string> said = RefusalAtField(field, inside, calc);
    if (!said)
        return false;
    FieldReader read;
    read.Refuse(&field, *said);
    return true;
}

bool ConstructionBandFirst(const QLineEdit& centre, QLineEdit& bandwidth, const std::function<int()>& calc)
{
    const QString widest = WidestBandBelowTwiceCentre(centre, bandwidth);
    return !widest.isEmpty() && ConstructionFirstAt(bandwidth, widest, calc);
}

QString TableRatioInside(const QLineEdit& order, const QLineEdit& ratio, int transferType)
{
    bool orderRead = false;
    bool ratioRead = false;
    const int n = order.text().trimmed().toInt(&orderRead);
    const double typed = ratio.text().trimmed().toDouble(&ratioRead);
    if (!orderRead || !ratioRead || n % 2 != 0 || GValSection(transferType).empty() || !(typed > 0.0) ||
        !std::isfinite(typed)) {
        return {};
    }
    const double highest = 1.0 / GValEvenLowestRatio;
    if (typed < GValEvenLowestRatio) {
        return QString::number(GValEvenLowestRatio, 'g', 12);
    }
    return typed > highest ? QString::number(highest, 'g', 12) : QString();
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
    if (fields.order != nullptr) {
        const OrderRange orders =
            OrdersOfTransfer(fields.transferType, fields.lowestOrder, fields.highestOrder, fields.orderMessage);
        read.Whole(fields.order, NameOf(fields.orderLabel), orders.lowest, orders.highest, spec.Order, orders.message);
    }
    read.Number(fields.centre, NameOf(fields.centreLabel), FieldRanges::Frequency, frequencyFactor,
                spec.CenterFrequency);
    read.Number(fields.bandwidth, NameOf(fields.bandwidthLabel), FieldRanges::Frequency, frequencyFactor,
                spec.Bandwidth);
    if (fields.widestShare > 0.0 && fields.centre != nullptr && read.Ok() &&
        spec.Bandwidth / spec.CenterFrequency > fields.widestShare)
        read.Refuse(fields.bandwidth, WidestShareRefusal(fields.widestShareMessage, NameOf(fields.bandwidthLabel),
                                                         fields.widestShare, spec.CenterFrequency));
    if (fields.centre != nullptr && fields.bandwidth != nullptr)
        CheckBandBelowTwiceCentre(read, fields.bandwidth, NameOf(fields.bandwidthLabel), NameOf(fields.centreLabel),
                                  spec);
    read.Number(fields.cutoff, NameOf(fields.cutoffLabel), FieldRanges::Level, spec.BandwidthLevelDb);
    read.Number(fields.ripple, NameOf(fields.rippleLabel), FieldRanges::Ripple, spec.RippleDb);
}

} // namespace corvane
