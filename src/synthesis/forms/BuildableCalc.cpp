#include "synthesis/forms/BuildableCalc.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "platform/Ui.h"
#include "synthesis/KeptBuildable.h"

namespace corvane {

namespace {

// The bracket is a fixed grid of decades down from the field's top (twelve decades deep
// where the field runs down to zero), each split by three halvings; the bisection
// narrows it to a tenth of the last of the four digits named. Each trial is a whole
// Calc: the grid costs a trial a decade where no value builds (and the halvings of the
// decade typed in), the bisection some eighteen.
constexpr int GridDecades = 12;
constexpr int DecadeSplits = 4; // a decade and its three halvings
constexpr double Resolution = PartFieldResolution;
constexpr int NamedDigits = PartFieldDigits;

// Every digit of a trial value: the bisection steps below the named digits.
QString TrialText(double value) { return QString::fromStdString(FormatText("%.17g", value)); }

// The verdicts of a press's trials, by field and value: fields that share an edit (a
// value searched both ways) and the printed limit meet the same ones. A trial is begun
// only where the longest so far would still end within the press's time.
struct TrialVerdicts {
    std::map<std::pair<const QLineEdit*, double>, bool> known;
    double longestSeconds = 0.0;
};

class FieldTrial {
public:
    FieldTrial(const MovingField& field, const TrialCalc& trial, TrialVerdicts& verdicts)
        : field_(field), trial_(trial), verdicts_(verdicts), typed_(field.edit->text())
    {
    }
    ~FieldTrial() { field_.edit->setText(typed_); }
    FieldTrial(const FieldTrial&) = delete;
    FieldTrial& operator=(const FieldTrial&) = delete;

    // Each value is tried once; none once the press is out of time (the search then
    // names nothing, so a refusal is false only for a search that is thrown away).
    bool Builds(double value)
    {
        if (!(value >= field_.low && value <= field_.high)) {
            return false;
        }
        const auto key = std::make_pair(static_cast<const QLineEdit*>(field_.edit), value);
        if (const auto known = verdicts_.known.find(key); known != verdicts_.known.end()) {
            return known->second;
        }
        if (!PressTimeLeft(verdicts_.longestSeconds)) {
            outOfTime_ = true;
            return false;
        }
        field_.edit->setText(TrialText(value));
        const double start = ThreadProcessorSeconds();
        const bool builds = trial_();
        verdicts_.longestSeconds = std::max(verdicts_.longestSeconds, ThreadProcessorSeconds() - start);
        return verdicts_.known[key] = builds;
    }
    bool OutOfTime() const { return outOfTime_; }
    // A value strictly between `a` and `b` already tried that did not build; none when
    // every one tried there built.
    std::optional<double> KnownRefusedBetween(double a, double b) const
    {
        const double lo = std::min(a, b), hi = std::max(a, b);
        for (const auto& [key, builds] : verdicts_.known) {
            if (key.first == field_.edit && !builds && key.second > lo && key.second < hi) {
                return key.second;
            }
        }
        return std::nullopt;
    }

private:
    const MovingField& field_;
    const TrialCalc& trial_;
    TrialVerdicts& verdicts_;
    QString typed_;
    bool outOfTime_ = false;
};

// The grid the bracket walks: the decades down from the field's top, each split by
// halvings (top, top/2, top/4, top/8, top/10, ...), inside the field's ends (an end the
// field does not take is never tried), the largest first.
struct FieldGrid {
    std::vector<double> points;
    bool Decade(int k) const { return k % DecadeSplits == 0; }
};

FieldGrid GridOf(const MovingField& field)
{
    const double top = std::nextafter(std::isfinite(field.high) ? field.high : 1e15, 0.0);
    FieldGrid grid;
    for (int decade = 0; decade <= GridDecades; ++decade) {
        for (int halving = 0; halving < DecadeSplits; ++halving) {
            const double point = std::ldexp(top * std::pow(10.0, -decade), -halving);
            if (!(point > field.low)) {
                // The field's own low end closes the grid, as a decade.
                const double lowest = std::nextafter(field.low, HUGE_VAL);
                while (grid.points.size() % DecadeSplits != 0) {
                    grid.points.push_back(lowest);
                }
                grid.points.push_back(lowest);
                return grid;
            }
            grid.points.push_back(point);
        }
    }
    return grid;
}

// The checks past an edge found, each a share of it further towards typed, out to the
// tenth beyond it that a user may type next.
constexpr double PastShares[] = {0.005, 0.01, 0.02, 0.03, 0.04, 0.06, 0.08, 0.1};
constexpr int MostRebrackets = 6;

// The first of the checks past `edge` (on the refused side, short of `typed`) that
// builds; nothing when none does.
std::optional<double> BuildsJustPast(double edge, double typed, int towards, FieldTrial& at)
{
    for (const double share : PastShares) {
        const double value = edge - towards * share * std::abs(edge);
        const bool shortOfTyped = towards > 0 ? value > typed : value < typed;
        if (!shortOfTyped) {
            break;
        }
        if (at.Builds(value)) {
            return value;
        }
    }
    return std::nullopt;
}

// A fine grid of fixed points a ten-thousandth apart: an edge bisected against the typed
// value is found again between two of them, so that every value typed on the refused
// side names the same edge.
constexpr double SnapStep = 1e-4;
constexpr int MostSnapSteps = 3;

// `edge` (it builds; values past it towards typed do not) bisected again between the two
// points of the fine grid that straddle it; `edge` itself where the verdict turns again
// within a step of it.
double SnappedEdge(double edge, int towards, FieldTrial& at)
{
    if (!(edge > 0.0) || !std::isfinite(edge)) {
        return edge;
    }
    const double k = std::log(edge) / SnapStep;
    double inside = std::exp((towards > 0 ? std::ceil(k) : std::floor(k)) * SnapStep);
    const auto builds = [&at](double value) { return at.Builds(value); };
    for (int step = 0; step < MostSnapSteps; ++step) {
        const double outside = inside * std::exp(-towards * SnapStep);
        if (!at.Builds(inside)) {
            return edge;
        }
        if (!at.Builds(outside)) {
            return PassingEdge(inside, outside, builds, Resolution);
        }
        inside = outside;
    }
    return edge;
}

// The edge nearest `typed` on the field's building side, bracketed on the field's grid:
// the points beyond typed up to the first decade are tried from it outwards, then the
// decades beyond, then the halvings before the first decade that builds, nearest typed
// first. The first point that builds is bisected against its grid neighbour nearer
// typed (or typed itself, where that neighbour builds too), so that every typed value
// between the same grid points names the same edge. A value a little past that edge
// (up to a tenth, short of typed) that builds all the same moves the edge past it. A
// band of values that builds between two further decades that do not is passed over,
// for a trial a decade where none builds, unless the second is the field's own end.
// A kept design may lose and regain a buildable part more than once between typed and
// that edge (another network kept, another arm binding): the run of values nearest
// typed that builds is found instead, and whether values beyond it are refused again.
// Nothing where no point tried beyond typed builds.
std::optional<PassingRun> NearestBuildingRun(const MovingField& field, double typed, FieldTrial& at)
{
    const FieldGrid grid = GridOf(field);
    const std::vector<double>& points = grid.points;
    const int count = static_cast<int>(points.size());
    const auto beyond = [&field, typed](double point) { return field.towards > 0 ? point > typed : point < typed; };
    // The points run from the largest down: larger values are walked upwards.
    const int step = field.towards > 0 ? -1 : +1;
    std::vector<int> outwards;
    for (int k = field.towards > 0 ? count - 1 : 0; k >= 0 && k < count; k += step) {
        if (beyond(points[k])) {
            outwards.push_back(k);
        }
    }
    int found = -1;
    std::size_t next = 0;
    for (; next < outwards.size() && found < 0; ++next) {
        const int k = outwards[next];
        if (at.Builds(points[k])) {
            found = k;
        } else if (grid.Decade(k)) {
            ++next;
            break;
        }
    }
    for (; next < outwards.size() && found < 0; ++next) {
        const int k = outwards[next];
        if (!grid.Decade(k)) {
            continue;
        }
        const bool builds = at.Builds(points[k]);
        // The field's own end that does not build (a stub of a quarter wave) may close a
        // band that does: its halvings are tried as well.
        const bool fieldEnd = next + 1 == outwards.size();
        if (!builds && !fieldEnd) {
            continue;
        }
        // The halvings between the decade before it and it, nearest typed first.
        for (int h = k + step * (1 - DecadeSplits); h != k && found < 0; h += step) {
            if (h >= 0 && h < count && beyond(points[h]) && at.Builds(points[h])) {
                found = h;
            }
        }
        if (found < 0 && builds) {
            found = k;
        }
    }
    if (found < 0) {
        return std::nullopt;
    }
    const int nearer = found - step;
    double outside = typed;
    if (nearer >= 0 && nearer < count && (beyond(points[nearer]) || !at.Builds(points[nearer]))) {
        outside = points[nearer];
    }
    const auto builds = [&at](double value) { return at.Builds(value); };
    double edge = PassingEdge(points[found], outside, builds, Resolution);
    bool againstTyped = outside == typed;
    // The outcome may change more than once inside the bracket: a value a little past
    // the edge found that builds all the same is one the limit must not refuse, so the
    // edge is looked for again past it, short of typed (which is refused).
    for (int round = 0; round < MostRebrackets; ++round) {
        const std::optional<double> past = BuildsJustPast(edge, typed, field.towards, at);
        if (!past) {
            break;
        }
        // Bisected against the nearest value past it known not to build: the grid
        // neighbour where that lies between it and typed, else typed.
        const bool neighbourBetween = field.towards > 0 ? (outside < *past && outside > typed)
                                                        : (outside > *past && outside < typed);
        edge = PassingEdge(*past, neighbourBetween ? outside : typed, builds, Resolution);
        againstTyped = againstTyped || !neighbourBetween;
    }
    PassingRun run = NearestPassingRun(typed, edge, builds, Resolution);
    // Bisected against typed itself, or moved nearer it: found again on fixed points.
    if (againstTyped || run.nearEnd != edge) {
        run.nearEnd = SnappedEdge(run.nearEnd, field.towards, at);
    }
    // The trials of the bracket past the value found tell, at no cost, whether it is an
    // edge: one refused there says it is not.
    if (!run.failsBeyond) {
        run.failsBeyond = at.KnownRefusedBetween(run.nearEnd, points[found]);
    }
    return run;
}

} // namespace

int PromptRecord::MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons)
{
    if (buttons == MessageButtons::Ok && openDialogs_ == 0) {
        notices_.push_back({std::string(caption), std::string(text)});
        return IdOk;
    }
    const int answer = Below().MessageBox(caption, text, buttons);
    if (buttons != MessageButtons::Ok) {
        answers_.questions.push_back(answer);
    }
    return answer;
}

void PromptRecord::Tell() const
{
    for (const Notice& notice : notices_) {
        Below().MessageBox(notice.caption, notice.text, MessageButtons::Ok);
    }
}

std::optional<std::string> PromptRecord::InputBox(std::string_view caption, std::string_view prompt,
                                                  std::string_view defaultText)
{
    // A notice before a value box is what the user answers in it (a refused answer
    // asked for again): said first.
    Tell();
    notices_.clear();
    answers_.values.push_back(Below().InputBox(caption, prompt, defaultText));
    return answers_.values.back();
}

int PromptRecord::RunModal(QDialog& dialog)
{
    ++openDialogs_;
    answers_.dialogs.push_back(Below().RunModal(dialog));
    --openDialogs_;
    return answers_.dialogs.back();
}

namespace {

// A trial's Ui: says nothing, opens nothing, answers as the user did in the Calc it
// repeats, then as a cancel.
class ReplayedPrompts final : public LayeredUi {
public:
    explicit ReplayedPrompts(const PromptRecord::Answers& answers) : answers_(answers) {}

    int MessageBox(std::string_view, std::string_view, MessageButtons buttons) override
    {
        if (buttons == MessageButtons::Ok) {
            return IdOk;
        }
        return question_ < answers_.questions.size() ? answers_.questions[question_++] : IdNo;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override
    {
        return value_ < answers_.values.size() ? answers_.values[value_++] : std::nullopt;
    }
    int RunModal(QDialog&) override
    {
        return dialog_ < answers_.dialogs.size() ? answers_.dialogs[dialog_++] : IdCancel;
    }
    std::string OpenFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::string SaveFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    bool OpenUrl(std::string_view) override { return false; }

private:
    const PromptRecord::Answers& answers_;
    std::size_t dialog_ = 0, question_ = 0, value_ = 0;
};

} // namespace

TrialCalc QuietTrial(std::function<bool()> design, const PromptRecord::Answers& answers,
                     std::shared_ptr<const BlockSnapshot> start)
{
    return [design = std::move(design), answers, start] {
        const auto before = std::make_unique<BlockSnapshot>();
        if (start) {
            start->Restore();
        }
        bool builds = false;
        {
            const ReplayedPrompts replay(answers);
            builds = design() && !LeaveOutIdleParts(*SpecBlock);
        }
        before->Restore();
        return builds;
    };
}

bool CalcKeepingBuildableParts(const std::function<int()>& calc, const std::function<int()>& trial,
                               const FieldsMovingPart& fieldsOf)
{
    const PressClock press;
    const auto start = std::make_shared<const BlockSnapshot>();
    const auto record = std::make_unique<PromptRecord>();
    const double calcStart = ThreadProcessorSeconds();
    const bool kept = calc() == 0;
    // A trial of a field's value is the same design again: none is begun where one as
    // long as the Calc's own would not end within the press.
    const double calcSeconds = ThreadProcessorSeconds() - calcStart;
    record->Stop();
    // The notices of a refused Calc, or of a design whose parts build, are its own.
    if (!kept ||
        KeptPartsBuild(fieldsOf, QuietTrial([&trial] { return trial() == 0; }, record->Given(), start), calcSeconds)) {
        record->Tell();
        return kept;
    }
    return false;
}

namespace {

// What the search of one field found: a value to type, none that builds, or no answer
// within the press's time.
struct FieldSearch {
    enum class Found { Value, None, OutOfTime } found = Found::None;
    std::string text;
    bool refusedBeyond = false; // values beyond the one found are refused again
};

FieldSearch SearchField(const MovingField& field, const TrialCalc& trial, TrialVerdicts& verdicts)
{
    using Found = FieldSearch::Found;
    double typed = 0.0;
    if (field.edit == nullptr || !ReadEditNumber(*field.edit, typed) || !(typed > 0.0)) {
        return {};
    }
    FieldTrial at(field, trial, verdicts);
    const std::optional<PassingRun> run = NearestBuildingRun(field, typed, at);
    const auto builds = [&at](double value) { return at.Builds(value); };
    // The named values themselves must build typed back: printed rounded inward.
    std::string text;
    if (run) {
        text = LimitText(run->nearEnd, field.towards > 0 ? Allowed::AtLeast : Allowed::AtMost, builds, NamedDigits);
    }
    const bool named = run && builds(std::stod(text));
    if (at.OutOfTime()) {
        return {Found::OutOfTime, {}, false};
    }
    return named ? FieldSearch{Found::Value, text, run->failsBeyond.has_value()} : FieldSearch{};
}

// The values a user tries next past `named` on the side it refuses (1 % and 10 %), where
// they lie beyond typed: whether one builds, so that the field builds on both sides of
// the typed value.
bool BuildsPastTypedOnTheOtherSide(const MovingField& field, const std::string& named, const TrialCalc& trial,
                                   TrialVerdicts& verdicts)
{
    double typed = 0.0;
    if (!ReadEditNumber(*field.edit, typed)) {
        return false;
    }
    FieldTrial at(field, trial, verdicts);
    const double value = std::stod(named);
    for (const double share : {0.01, 0.1}) {
        const double tried = value - field.towards * share * std::abs(value);
        const bool pastTyped = field.towards > 0 ? tried < typed : tried > typed;
        if (pastTyped && at.Builds(tried)) {
            return true;
        }
    }
    return false;
}

} // namespace

FieldChange ChangeThatBuilds(const std::vector<MovingField>& fields, const TrialCalc& trial, double trialSeconds)
{
    using Found = FieldSearch::Found;
    const auto side = [](const MovingField& field) { return field.towards > 0 ? "larger" : "smaller"; };
    TrialVerdicts verdicts;
    verdicts.longestSeconds = trialSeconds;
    for (const MovingField& field : fields) {
        const std::string name = field.name.toStdString();
        const FieldSearch found = SearchField(field, trial, verdicts);
        // Values refused beyond the nearest that builds: that one is named, with no edge
        // claimed where there is none.
        if (found.found == Found::Value && found.refusedBeyond) {
            return {&field,
                    FormatText("%s %s is the nearest value that builds it (not every one beyond it does)",
                               name.c_str(), found.text.c_str()),
                    true};
        }
        if (found.found == Found::Value) {
            // The typed value lies in a run refused between values that build: both sides
            // named, the smaller first.
            MovingField other = field;
            other.towards = -field.towards;
            const bool bothSides = BuildsPastTypedOnTheOtherSide(field, found.text, trial, verdicts);
            const FieldSearch across = bothSides ? SearchField(other, trial, verdicts) : FieldSearch{};
            if (across.found == Found::Value && !across.refusedBeyond) {
                const std::string& atMost = field.towards > 0 ? across.text : found.text;
                const std::string& atLeast = field.towards > 0 ? found.text : across.text;
                return {&field, FormatText("%s must be at most %s or at least %s", name.c_str(), atMost.c_str(),
                                           atLeast.c_str()),
                        true};
            }
            // Values past typed on the other side build, none found nearer: no edge claimed.
            if (bothSides) {
                return {&field,
                        FormatText("%s %s is the nearest %s value that builds it (some %s ones do too)", name.c_str(),
                                   found.text.c_str(), side(field), side(other)),
                        true};
            }
            return {&field,
                    FormatText("%s must be %s %s", name.c_str(), field.towards > 0 ? "at least" : "at most",
                               found.text.c_str()),
                    true};
        }
        if (found.found == Found::OutOfTime) {
            return {&field, FormatText("a %s %s may build it, change the design", side(field), name.c_str())};
        }
    }
    if (fields.empty()) {
        return {};
    }
    const MovingField& first = fields.front();
    return {&first, FormatText("no %s %s builds it at these values, change the design", side(first),
                               first.name.toStdString().c_str())};
}

bool KeptPartsBuild(const FieldsMovingPart& fieldsOf, const TrialCalc& trial, double trialSeconds)
{
    const std::optional<UnbuildablePart> part = LeaveOutIdleParts(*SpecBlock);
    if (!part) {
        return true;
    }
    const std::string what = UnbuildablePartText(*part);
    const std::vector<MovingField> fields = fieldsOf(*part);
    if (fields.empty()) {
        ShowSystemMessage(FormatText(UnbuildableByConstructionMessage, what.c_str()));
        return false;
    }
    const FieldChange change = ChangeThatBuilds(fields, trial, trialSeconds);
    ShowSystemMessage(FormatText(UnbuildablePartMessage, what.c_str(), change.text.c_str()));
    if (QLineEdit* edit = change.field->edit) {
        edit->setFocus();
        edit->selectAll();
    }
    return false;
}

} // namespace corvane
