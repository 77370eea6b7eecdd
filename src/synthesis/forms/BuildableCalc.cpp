#include "synthesis/forms/BuildableCalc.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "platform/Ui.h"
#include "synthesis/KeptBuildable.h"

namespace corvane {

namespace {

// The bracket doubles (or halves) the typed value; the bisection narrows it to a
// tenth of the last of the four digits named, or until the search has had its share of
// processor time (each trial is a whole Calc): the value named then is the nearest found
// that builds.
constexpr int BracketSteps = 24;
constexpr double Resolution = 1e-5;
constexpr int NamedDigits = 4;
constexpr double SearchSeconds = 8.0;

// Every digit of a trial value: the bisection steps below the named digits.
QString TrialText(double value) { return QString::fromStdString(FormatText("%.17g", value)); }

class FieldTrial {
public:
    FieldTrial(const MovingField& field, const TrialCalc& trial)
        : field_(field), trial_(trial), typed_(field.edit->text())
    {
    }
    ~FieldTrial() { field_.edit->setText(typed_); }
    FieldTrial(const FieldTrial&) = delete;
    FieldTrial& operator=(const FieldTrial&) = delete;

    // Each value is tried once: the bisection and the printed limit meet the same ones.
    bool Builds(double value)
    {
        if (const auto known = tried_.find(value); known != tried_.end()) {
            return known->second;
        }
        field_.edit->setText(TrialText(value));
        return tried_[value] = trial_();
    }

private:
    const MovingField& field_;
    const TrialCalc& trial_;
    QString typed_;
    std::map<double, bool> tried_;
};

} // namespace

PromptRecord::PromptRecord() : outer_(CurrentUi()) { SetCurrentUi(this); }
PromptRecord::~PromptRecord() { Stop(); }

void PromptRecord::Stop()
{
    if (recording_) {
        SetCurrentUi(&outer_);
        recording_ = false;
    }
}

int PromptRecord::MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons)
{
    if (buttons == MessageButtons::Ok && openDialogs_ == 0) {
        notices_.push_back({std::string(caption), std::string(text)});
        return IdOk;
    }
    const int answer = outer_.MessageBox(caption, text, buttons);
    if (buttons != MessageButtons::Ok) {
        answers_.questions.push_back(answer);
    }
    return answer;
}

void PromptRecord::Tell() const
{
    for (const Notice& notice : notices_) {
        outer_.MessageBox(notice.caption, notice.text, MessageButtons::Ok);
    }
}

std::optional<std::string> PromptRecord::InputBox(std::string_view caption, std::string_view prompt,
                                                  std::string_view defaultText)
{
    // A notice before a value box is what the user answers in it (a refused answer
    // asked for again): said first.
    Tell();
    notices_.clear();
    answers_.values.push_back(outer_.InputBox(caption, prompt, defaultText));
    return answers_.values.back();
}

int PromptRecord::RunModal(QDialog& dialog)
{
    ++openDialogs_;
    answers_.dialogs.push_back(outer_.RunModal(dialog));
    --openDialogs_;
    return answers_.dialogs.back();
}

std::string PromptRecord::OpenFileName(std::string_view caption, std::string_view folder, std::string_view filter)
{
    return outer_.OpenFileName(caption, folder, filter);
}
std::string PromptRecord::SaveFileName(std::string_view caption, std::string_view folder, std::string_view filter)
{
    return outer_.SaveFileName(caption, folder, filter);
}
void PromptRecord::PumpMessages() { outer_.PumpMessages(); }
void PromptRecord::ShowProgress(std::string_view text) { outer_.ShowProgress(text); }
void PromptRecord::SetBusy(bool busy) { outer_.SetBusy(busy); }
bool PromptRecord::OpenUrl(std::string_view url) { return outer_.OpenUrl(url); }

namespace {

// A trial's Ui: says nothing, opens nothing, answers as the user did in the Calc it
// repeats, then as a cancel.
class ReplayedPrompts final : public Ui {
public:
    explicit ReplayedPrompts(const PromptRecord::Answers& answers) : outer_(CurrentUi()), answers_(answers)
    {
        SetCurrentUi(this);
    }
    ~ReplayedPrompts() override { SetCurrentUi(&outer_); }
    ReplayedPrompts(const ReplayedPrompts&) = delete;
    ReplayedPrompts& operator=(const ReplayedPrompts&) = delete;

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
    void PumpMessages() override { outer_.PumpMessages(); }
    void ShowProgress(std::string_view text) override { outer_.ShowProgress(text); }
    void SetBusy(bool busy) override { outer_.SetBusy(busy); }
    bool OpenUrl(std::string_view) override { return false; }

private:
    Ui& outer_;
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
    const auto start = std::make_shared<const BlockSnapshot>();
    const auto record = std::make_unique<PromptRecord>();
    const bool kept = calc() == 0;
    record->Stop();
    // The notices of a refused Calc, or of a design whose parts build, are its own.
    if (!kept || KeptPartsBuild(fieldsOf, QuietTrial([&trial] { return trial() == 0; }, record->Given(), start))) {
        record->Tell();
        return kept;
    }
    return false;
}

std::optional<QString> BuildingValueText(const MovingField& field, const TrialCalc& trial)
{
    double typed = 0.0;
    if (field.edit == nullptr || !ReadEditNumber(*field.edit, typed) || !(typed > 0.0)) {
        return std::nullopt;
    }
    FieldTrial at(field, trial);
    const double step = field.towards > 0 ? 2.0 : 0.5;
    double refused = typed;
    double built = 0.0;
    for (int k = 0; k < BracketSteps && built == 0.0; ++k) {
        const double next = std::clamp(refused * step, field.low, field.high);
        if (next == refused) {
            break;
        }
        (at.Builds(next) ? built : refused) = next;
    }
    if (built == 0.0) {
        return std::nullopt;
    }
    const auto builds = [&at, &field](double value) {
        return value >= field.low && value <= field.high && at.Builds(value);
    };
    const double edge = PassingEdge(built, refused, builds, Resolution, SearchSeconds);
    // The named value itself must build typed back: printed rounded inward.
    const std::string text =
        LimitText(edge, field.towards > 0 ? Allowed::AtLeast : Allowed::AtMost, builds, NamedDigits);
    if (!builds(std::stod(text))) {
        return std::nullopt;
    }
    return QString::fromStdString(text);
}

bool KeptPartsBuild(const FieldsMovingPart& fieldsOf, const TrialCalc& trial)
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
    for (const MovingField& field : fields) {
        if (const std::optional<QString> limit = BuildingValueText(field, trial)) {
            ShowSystemMessage(FormatText(UnbuildablePartMessage, what.c_str(),
                                         FormatText("%s must be %s %s", field.name.toStdString().c_str(),
                                                    field.towards > 0 ? "at least" : "at most",
                                                    limit->toStdString().c_str())
                                             .c_str()));
            field.edit->setFocus();
            field.edit->selectAll();
            return false;
        }
    }
    const MovingField& first = fields.front();
    ShowSystemMessage(FormatText(UnbuildablePartMessage, what.c_str(),
                                 FormatText("no %s %s builds it at these values, change the design",
                                            first.towards > 0 ? "larger" : "smaller",
                                            first.name.toStdString().c_str())
                                     .c_str()));
    first.edit->setFocus();
    first.edit->selectAll();
    return false;
}

} // namespace corvane
