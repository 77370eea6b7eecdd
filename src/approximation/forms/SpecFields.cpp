/*
 * Reads the order, band, level, ripple and ratio fields of filter design dialogs into SPECDAT, and
 * words refusals that name a limit in the field's own unit. Before a shared rule names a limit,
 * RuleEndsFirst can try that limit by running the dialog's Calc on it, through JudgeRuleEnd and
 * PressWithFieldAt, and it refuses itself where Calc names a limit of its own or builds nothing.
 * The trials use the real fields and blocks, so both are saved before and put back after. From the
 * functions ending in First, true means a refusal was shown and false leaves the caller to go on.
 */
#include "approximation/forms/SpecFields.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/PressClock.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "design/forms/FormFields.h"
#include "prototype/EvenOrderRatio.h"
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
    // The test a typed number meets: times the unit's factor, over the centre. LimitText gets it
    // with the exact limit so that the rounded text still passes when typed back. A share of 0.1
    // at 10 GHz, shown in GHz, starts from 0.1 * 10e9 / 1e9 = 1.
    const auto within = [factor, share, centre](double shown) { return shown * factor / centre >= share; };
    return LimitText(share * centre / factor, Allowed::AtLeast, within);
}

std::string WidestShareText(double share, double centre)
{
    const double factor = DimBlock->FrequencyFactor;
    // Mirror of the test in NarrowestShareText: here rounding up could push the shown number past
    // the share. The same division by the centre is made in ReadBandFields, so the two must stay
    // alike.
    const auto within = [factor, share, centre](double shown) { return shown * factor / centre <= share; };
    return LimitText(share * centre / factor, Allowed::AtMost, within);
}

void CheckBandBelowTwiceCentre(FieldReader& read, QLineEdit* bandwidth, const QString& bandwidthName,
                               const QString& centreName, const SPECDAT& spec)
{
    // The band edges f0 -/+ bw/2 need a lower edge above DC.
    if (!read.Ok() || spec.Bandwidth < 2.0 * spec.CenterFrequency)
        return;
    // Reached only while no earlier field was refused, so the centre and bandwidth compared here
    // were both read.
    read.Refuse(bandwidth, BandBelowTwiceCentreWords(bandwidthName, centreName, spec.CenterFrequency));
}

std::string BandBelowTwiceCentreWords(const QString& bandwidthName, const QString& centreName, double centre)
{
    const double factor = DimBlock->FrequencyFactor;
    const double twiceCentre = 2.0 * centre;
    // The limit as the field is read: the typed number times the unit's factor.
    const auto below = [factor, twiceCentre](double shown) { return shown * factor < twiceCentre; };
    // The limit itself is refused, so it is worded as an open one: for a centre of 10 GHz a band
    // of exactly 20 GHz fails `below`, and the text must name a number under 20.
    return FormatText("%s must be below twice the %s: below %s %s", bandwidthName.toStdString().c_str(),
                      centreName.toStdString().c_str(),
                      OpenLimitText(twiceCentre / factor, Allowed::Below, below).c_str(),
                      FieldText(DimBlock->FrequencyUnit).c_str());
}

OrderRange OrdersOfTransfer(int transferType, int lowest, int highest, std::string message)
{
    // An empty section means that this transfer type does not come from the g-value table, so the
    // construction's own range and message stand.
    if (GValSection(transferType).empty())
        return {lowest, highest, std::move(message)};
    // Without the file the lookup says so itself; its orders stop at MaxGValOrder still.
    const std::pair<int, int> held = GValOrderSpan(transferType).value_or(std::pair{MinPrototypeOrder, MaxGValOrder});
    // The orders both sides allow: a construction of 3 to 15 with a table of 2 to 9 gives 3 to 9.
    const int low = std::max(lowest, held.first);
    const int high = std::min(highest, held.second);
    // With no common order, or with a table that narrows nothing, the construction's own range and
    // message are kept and fromTable stays false, which also decides the words OrderEndFirst uses.
    if (low > high || (low == lowest && high == highest))
        return {lowest, highest, std::move(message)};
    return {low, high, FormatText(TableOrderMessage, low, high), true};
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

namespace {

// A refusal of a search that stopped on the press's clock.
bool RanOutOfPress(const std::string& said) { return said.find("within the time a Calc has") != std::string::npos; }

// The words of the even-order ratio rule, naming none of its ends.
constexpr const char* EvenOrderRatioWords =
    "an even order's equal ripple takes equal ends, or ends beyond the ripple's limits, only";
constexpr const char* BandBelowTwiceCentreRuleWords = "a band must lie below twice the centre";

std::string JoinedEnds(const std::vector<std::string>& ends)
{
    std::string joined;
    // Two ends "0.5" and "2" become "0.5 and at 2"; the caller supplies the first "at".
    for (const std::string& end : ends)
        joined += (joined.empty() ? "" : " and at ") + end;
    return joined;
}

} // namespace

PressAt PressWithFieldAt(QLineEdit& field, const QString& value, const std::function<int()>& calc)
{
    // Every field as typed: a Calc may write some back.
    std::vector<std::pair<QLineEdit*, QString>> typed;
    // The list takes in `field` itself, so its typed text comes back in the same loop as the
    // others.
    for (QLineEdit* edit : field.window()->findChildren<QLineEdit*>())
        typed.emplace_back(edit, edit->text());
    PressAt press;
    {
        const BlockSnapshot blocks;
        field.setText(value);
        // The cursor where the user left it is no verdict: only a refusal that puts it in
        // a field names that field.
        QWidget* const cursor = field.window()->focusWidget();
        // Without this, a Calc that refuses without moving the cursor would seem to have refused
        // at the field the user was last in.
        if (cursor != nullptr)
            cursor->clearFocus();
        {
            // Holds messages and prompts for this scope only; the last message has to be read
            // before `quiet` ends.
            const HeldMessages quiet(HeldMessages::Prompts::Hold);
            press.refused = calc();
            press.said = quiet.Last();
        }
        // Asked right after the Calc, so that it tells whether this trial used up the press.
        press.outOfTime = !PressTimeLeft();
        const QWidget* focused = field.window()->focusWidget();
        press.atField = focused == &field;
        // With no focused widget, or one that is not a line edit such as a button, both flags stay
        // false: the refusal names no field.
        press.atOtherField = !press.atField && qobject_cast<const QLineEdit*>(focused) != nullptr;
        // Puts the cursor back where it was. Where nothing had it before, the focus the Calc set
        // is cleared instead.
        if (cursor != nullptr)
            cursor->setFocus();
        else if (QWidget* moved = field.window()->focusWidget())
            moved->clearFocus();
        blocks.Restore();
        for (const auto& [edit, text] : typed)
            edit->setText(text);
    }
    return press;
}

RuleEndJudged JudgeRuleEnd(QLineEdit& field, const QString& value, const std::function<int()>& calc)
{
    const PressAt at = PressWithFieldAt(field, value, calc);
    // The order of these tests matters. A kept design counts as built even if the clock ran out
    // after it, and a limit named at the field counts even then too.
    if (at.refused == 0)
        return {RuleEnd::Builds, at.said};
    // A value is taken as named when the message holds any digit: "at most 9" at this field is the
    // construction's own limit, while "cannot be built" is not and goes on to the later tests.
    if (at.atField && at.namesValue())
        return {RuleEnd::NamesHere, at.said};
    if (at.atOtherField)
        return {RuleEnd::OtherSpeaks, at.said};
    // Time may run out in two ways: none is left after the Calc, or its search gave up and said
    // so. The second is known by its wording alone, so a change to that message has to be made in
    // RanOutOfPress as well.
    if (at.outOfTime || RanOutOfPress(at.said))
        return {RuleEnd::Undecided, at.said};
    // A prompt held unanswered, or a limit named without a field, is no verdict on the end.
    if (at.said.empty() || at.namesValue())
        return {RuleEnd::OtherSpeaks, at.said};
    // What remains is a message without a digit, given in time, with the cursor in this field or
    // in no line edit.
    return {RuleEnd::Fails, at.said};
}

std::optional<std::string> RefusalAtField(QLineEdit& field, const QString& value, const std::function<int()>& calc)
{
    const RuleEndJudged judged = JudgeRuleEnd(field, value, calc);
    if (judged.verdict != RuleEnd::NamesHere)
        return std::nullopt;
    return judged.said;
}

bool ConstructionFirstAt(QLineEdit& field, const QString& inside, const std::function<int()>& calc)
{
    const std::optional<std::string> said = RefusalAtField(field, inside, calc);
    if (!said)
        return false;
    // The trial's message was held and the fields put back, so the refusal is made afresh here,
    // with the user's own text in the field again.
    FieldReader read;
    read.Refuse(&field, *said);
    return true;
}

bool TableRatioFirst(QLineEdit& ratio, const QLabel* label, const QString& inside, const std::function<int()>& calc)
{
    const std::string words = FormatText("an even order's g-value table holds termination ratios of %g to %g only",
                                         GValEvenLowestRatio, 1.0 / GValEvenLowestRatio);
    // Only one end is judged, so it is also the nearest, and a limit the construction names there
    // is shown in place of the table's.
    return RuleEndsFirst(ratio, label, words, {inside}, calc);
}

std::string RuleEndsFailMessage(const QString& fieldName, const std::string& words,
                                const std::vector<std::string>& fails, const std::vector<std::string>& undecided)
{
    // With fails {"0.5"} and undecided {"2"} the text runs: name, words, "and at 0.5, the nearest,
    // this construction does not build at these values; at 2, the nearest, no design of this
    // construction was found within the time a Calc has: change the design!"
    std::string text = fieldName.toStdString() + ": " + words;
    if (!fails.empty())
        text += ", and at " + JoinedEnds(fails) + ", the nearest, this construction does not build at these values";
    if (!undecided.empty())
        text += (fails.empty() ? ", and at " : "; at ") + JoinedEnds(undecided) +
                ", the nearest, no design of this construction was found within the time a Calc has";
    return text + ": change the design!";
}

bool RuleEndsFirst(QLineEdit& field, const QLabel* label, const std::string& words, const std::vector<QString>& ends,
                   const std::function<int()>& calc, const std::string& unit)
{
    std::vector<std::string> fails;
    std::vector<std::string> undecided;
    for (const QString& end : ends) {
        const RuleEndJudged judged = JudgeRuleEnd(field, end, calc);
        // The construction's own limit of this field binds before the rule's nearest end.
        if (judged.verdict == RuleEnd::NamesHere && &end == &ends.front()) {
            FieldReader read;
            read.Refuse(&field, judged.said);
            return true;
        }
        const std::string shown = end.toStdString() + (unit.empty() ? "" : " " + unit);
        if (judged.verdict == RuleEnd::Fails)
            fails.push_back(shown);
        else if (judged.verdict == RuleEnd::Undecided)
            undecided.push_back(shown);
    }
    // No end failed or was left open, so the rule may name its ends as usual.
    if (fails.empty() && undecided.empty())
        return false;
    FieldReader read;
    read.Refuse(&field, RuleEndsFailMessage(NameOf(label), words, fails, undecided));
    return true;
}

bool ConstructionBandFirst(const QLineEdit& centre, QLineEdit& bandwidth, const QLabel* label,
                           const std::function<int()>& calc)
{
    const QString widest = WidestBandBelowTwiceCentre(centre, bandwidth);
    // An empty text means the band is not too wide or did not read as a number; the Calc is then
    // not run at all.
    return !widest.isEmpty() && RuleEndsFirst(bandwidth, label, BandBelowTwiceCentreRuleWords, {widest}, calc,
                                              FieldText(DimBlock->FrequencyUnit));
}

std::vector<QString> EvenOrderRatioEndsNamed(const SPECDAT& spec, const TakenRatios& taken)
{
    const double typed = spec.TerminationRatio;
    const bool equalRipple = spec.TransferType == TransferChebyshev && spec.RippleDb > 0.0;
    const bool evenOrder = spec.Order >= MinPrototypeOrder && spec.Order <= MaxPrototypeOrder && spec.Order % 2 == 0;
    // A cut-off level below the ripple is refused before the ends are looked at.
    if (!equalRipple || !evenOrder || spec.BandwidthLevelDb < spec.RippleDb || !(typed > 0.0) || typed == 1.0 ||
        !std::isfinite(typed))
        return {};
    const double limit = EvenChebyshevRatioLimit(spec.RippleDb);
    // Ratios above 1 are folded to their reciprocal, since r and 1/r are judged alike. With a
    // limit of 0.2, a typed 4 folds to 0.25, lies above the limit and is refused, so ends are
    // listed; a typed 8 folds to 0.125 and is taken.
    if (!((typed > 1.0 ? 1.0 / typed : typed) > limit))
        return {};
    const EvenOrderRatioEnds named = EvenOrderRatioEndTexts(limit, taken);
    // Equal ends are always offered; the ends beyond the ripple's limits join them only where
    // EvenOrderRatioEndTexts gives a text.
    std::vector<std::string> ends{"1"};
    for (const std::string& end : {named.below, named.above}) {
        if (!end.empty())
            ends.push_back(end);
    }
    // Nearness is by factor, not by difference. For a typed 1.5 the ends 1 and 2 differ by 0.5
    // each, yet 2 is nearer: ln(2/1.5) = 0.29 against ln(1.5) = 0.41. RuleEndsFirst relies on this
    // order, as it treats the first end specially.
    const auto distance = [typed](const std::string& end) { return std::abs(std::log(std::stod(end) / typed)); };
    std::stable_sort(ends.begin(), ends.end(),
                     [&distance](const std::string& a, const std::string& b) { return distance(a) < distance(b); });
    std::vector<QString> texts;
    for (const std::string& end : ends)
        texts.push_back(QString::fromStdString(end));
    return texts;
}

bool EvenOrderRatioFirst(QLineEdit& ratio, const QLabel* label, const std::function<int()>& read,
                         const std::function<int()>& calc, const TakenRatios& taken)
{
    std::vector<QString> ends;
    {
        // `read` writes the typed values into SpecBlock, so the blocks are saved first; the ends
        // have to be worked out before Restore takes those values away again.
        const BlockSnapshot blocks;
        QWidget* const cursor = ratio.window()->focusWidget();
        {
            const HeldMessages quiet(HeldMessages::Prompts::Hold);
            // A failed read leaves `ends` empty and its message held, so false is returned and the
            // caller's own Calc can report that field.
            if (read() == 0)
                ends = EvenOrderRatioEndsNamed(*SpecBlock, taken);
        }
        if (cursor != nullptr)
            cursor->setFocus();
        blocks.Restore();
    }
    return !ends.empty() && RuleEndsFirst(ratio, label, EvenOrderRatioWords, ends, calc);
}

QString TableRatioInside(const QLineEdit& order, const QLineEdit& ratio, int transferType)
{
    bool orderRead = false;
    bool ratioRead = false;
    const int n = order.text().trimmed().toInt(&orderRead);
    const double typed = ratio.text().trimmed().toDouble(&ratioRead);
    // A ratio of 0, the single termination, is not judged here, and neither is an odd order.
    if (!orderRead || !ratioRead || n % 2 != 0 || GValSection(transferType).empty() || !(typed > 0.0) ||
        !std::isfinite(typed)) {
        return {};
    }
    // The table's range is symmetric about 1: a lowest ratio of 0.25 would make the highest 4.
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

// A 0 becomes 1 only where two ends are needed; any other ratio, and a 0 where one end will do,
// passes unchanged.
double CarriedRatio(double ratio, bool needsTwoEnds) { return needsTwoEnds && ratio == 0.0 ? 1.0 : ratio; }

void ReadRatioField(FieldReader& read, QLineEdit* edit, const QLabel* label, bool needsTwoEnds, double& ratio)
{
    // Read into a copy, so that a refusal, including that of 0 below, leaves the caller's ratio as
    // it was.
    double typed = ratio;
    const QString name = NameOf(label);
    // Beyond its range the field names the ratios it takes: 0 only where one end builds.
    constexpr FieldRange TwoEnds{0.0, FieldRanges::Ratio.high, false, true};
    // The field is checked against the range that includes 0 even where two ends are needed, so
    // that 0 gets its own explanation below; only the message for other values names the narrower
    // range.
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

OrderRange OrdersRead(const BandFields& fields)
{
    return OrdersOfTransfer(fields.transferType, fields.lowestOrder, fields.highestOrder, fields.orderMessage);
}

bool OrderEndFirst(const BandFields& fields, const std::function<int()>& calc)
{
    if (fields.order == nullptr) {
        return false;
    }
    bool read = false;
    const int typed = fields.order->text().trimmed().toInt(&read);
    const OrderRange orders = OrdersRead(fields);
    if (!read || (typed >= orders.lowest && typed <= orders.highest)) {
        return false;
    }
    // With orders of 3 to 15, a typed 30 is judged at 15 and a typed 1 at 3.
    const int end = typed > orders.highest ? orders.highest : orders.lowest;
    const std::string words = FormatText(orders.fromTable ? TableOrderWords : OwnOrderWords, orders.lowest, orders.highest);
    return RuleEndsFirst(*fields.order, fields.orderLabel, words, {QString::number(end)}, calc);
}

void ReadBandFields(FieldReader& read, const BandFields& fields, SPECDAT& spec)
{
    const double frequencyFactor = DimBlock->FrequencyFactor;
    if (fields.order != nullptr) {
        // The same range OrderEndFirst judges by, so that both agree on which orders are refused.
        const OrderRange orders = OrdersRead(fields);
        read.Whole(fields.order, NameOf(fields.orderLabel), orders.lowest, orders.highest, spec.Order, orders.message);
    }
    read.Number(fields.centre, NameOf(fields.centreLabel), FieldRanges::Frequency, frequencyFactor,
                spec.CenterFrequency);
    read.Number(fields.bandwidth, NameOf(fields.bandwidthLabel), FieldRanges::Frequency, frequencyFactor,
                spec.Bandwidth);
    // The construction's own share goes first: once it refuses, read.Ok() is false and the check
    // against twice the centre stays silent. A band of 6 GHz at 10 GHz is a share of 0.6, refused
    // where widestShare is 0.5. Whoever sets widestShare must set widestShareMessage too, as it is
    // formatted as a string.
    if (fields.widestShare > 0.0 && fields.centre != nullptr && read.Ok() &&
        spec.Bandwidth / spec.CenterFrequency > fields.widestShare)
        read.Refuse(fields.bandwidth, WidestShareRefusal(fields.widestShareMessage, NameOf(fields.bandwidthLabel),
                                                         fields.widestShare, spec.CenterFrequency));
    // Dialogs with only one of the two fields, such as a cut-off frequency alone, have no band
    // edges to check.
    if (fields.centre != nullptr && fields.bandwidth != nullptr)
        CheckBandBelowTwiceCentre(read, fields.bandwidth, NameOf(fields.bandwidthLabel), NameOf(fields.centreLabel),
                                  spec);
    read.Number(fields.cutoff, NameOf(fields.cutoffLabel), FieldRanges::Level, spec.BandwidthLevelDb);
    read.Number(fields.ripple, NameOf(fields.rippleLabel), FieldRanges::Ripple, spec.RippleDb);
}

} // namespace corvane
