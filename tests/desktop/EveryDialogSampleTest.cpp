// Every dialog on every construction, as a careless user would meet them: a seeded
// wander through the Design menu (every construction of every class, Auto Select in all
// four) and the calculators, one design after another on the blocks the last one left.
// Each field is drawn over what it takes (kept as carried, 0, negated, a thousandth to
// a thousand times, the termination ratio 0, the widest band); a refusal that names a
// limit has that limit typed back. What was kept is swept, pulsed and power-walked,
// and every text a user could read is read: the messages, every field and label a Calc
// changed, every listing and what the plots and the schematic paint. None may hold a
// non-number, no kept part may be of negative or non-finite size, no Calc may run on.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <limits>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"
#include "PromisedLimit.h"
#include "approximation/forms/AllpassChoiceDialog.h"
#include "approximation/forms/BandpassChoiceDialog.h"
#include "approximation/forms/BandstopChoiceDialog.h"
#include "approximation/forms/HighpassChoiceDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "design/DefaultDesign.h"
#include "design/TextFormat.h"
#include "desktop/forms/MainWindow.h"
#include "reports/forms/TextReportWindow.h"
#include "support/AskedFilter.h"
#include "support/BuildableJudge.h"
#include "support/DesignState.h"
#include "support/PaintedText.h"
#include "support/PressTime.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::PressBoundSeconds;
using testing::PressProcessorSeconds;
using testing::PromisedLimit;
using testing::PromiseOf;
using testing::SeededDraw;

// A number a reader cannot use: nan or inf as printf and Qt spell them, standing alone.
// Infinity named as a place is a word, not a number: the Smith chart's open-circuit
// end and the placers' zeros at infinity.
bool HoldsNonNumber(QString text)
{
    static const QRegularExpression named(R"(R=Inf\.|zeros at inf\.)", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nonNumber(R"((^|[^A-Za-z])[-+]?(nan|inf|infinity)([^A-Za-z]|$))",
                                              QRegularExpression::CaseInsensitiveOption);
    return nonNumber.match(text.remove(named)).hasMatch();
}

// Every text a window shows in its widgets, by the widget's path.
std::map<QString, QString> TextsOf(const QWidget& root)
{
    std::map<QString, QString> texts;
    int unnamed = 0;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        QString key = w->objectName().isEmpty() ? QString("#%1").arg(++unnamed) : w->objectName();
        key = QString(w->metaObject()->className()) + ":" + key;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            texts[key] = e->text();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            texts[key] = l->text();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            texts[key] = p->toPlainText();
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            texts[key] = t->toPlainText();
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            QStringList items;
            for (int row = 0; row < list->count(); ++row) {
                items << list->item(row)->text();
            }
            texts[key] = items.join("\n");
        }
    }
    return texts;
}

QAbstractButton* ButtonOf(QDialog& d, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        auto* b = d.findChild<QAbstractButton*>(name);
        if (b != nullptr && b->isEnabled()) {
            return b;
        }
    }
    return nullptr;
}

// Per dialog: how the limits its refusals named kept their promise.
struct PromiseCounts {
    int named = 0;          // refusals naming a value of a field
    int noField = 0;        // ... with the cursor in no field
    int typedBackKept = 0;  // the value typed back gave what was promised
    int typedBackFailed = 0;
    int beyondRefused = 0;  // 1 % beyond refused
    int beyondKept = 0;
    int sameLimit = 0;      // three values beyond named the same limit
    int otherLimit = 0;
    int betweenRefused = 0; // a value between the typed one and the limit refused
    int betweenKept = 0;
    int responseMet = 0;    // typed back, kept, and the tests' sweep meets the asked response
    int responseMissed = 0;
    int otherWindow = 0;    // a trial answered by another window or a value box: not judged
};

// Per dialog: its presses and what they ended in.
struct PressCounts {
    int presses = 0;
    int accepted = 0;
    int refused = 0;
    double slowest = 0.0; // s of processor time
};

// Per construction: what was kept of it and how it came back from its files.
struct KeptCounts {
    int kept = 0;
    int reopened = 0;
    int reopenDiffers = 0;
    int unbuildable = 0;
};

struct Finding {
    std::string where;
    std::string what;
};

// A limit typed back after a refusal that promised a response, kept: in which dialog,
// what was typed, the refusal, and the first message of the press that kept it.
struct PromisedResponse {
    std::string dialog;
    std::string trial;
    std::string refusal;
    std::size_t firstMessage = 0;
};

// The notch SpecBlock asks for, as the notch road types it (MHz).
testing::NotchTyped AskedNotchOf(const SPECDAT& s)
{
    testing::NotchTyped c{s.DesignType, s.Order, s.CenterFrequency / 1e6, s.Bandwidth / 1e6,
                          s.RippleDb, s.BandwidthLevelDb, s.TerminationRatio};
    c.systemOhms = s.SystemImpedance;
    return c;
}

// A notch's "a wider stop band is not held by its resonators" promises, at the band it
// names, the stop band and no more: CircuitBlock's loss at least the cut-off level over
// the flat loss of the ends between the asked edges less 2 % of the width at each (the
// edge allowance of the tests' measure), by the tests' own dense lossless sweep
// (StopBandMarginDb), to 0.1 dB, the resolution the tests' measure reads every asked
// level to. The rest of the response may be missed where a message of the kept design
// tells the miss in numbers the same sweep confirms (UnconfirmedClaims: each claim
// within its sampling, every miss at twice its limit named), a centre short of its floor
// included. Empty when the promise is kept, else what is not.
std::string HeldStopBandMisses(const testing::NotchTyped& asked, const std::vector<std::string>& messages)
{
    const testing::ReachLimits limits;
    std::string misses;
    if (const double margin = testing::StopBandMarginDb(asked); !(margin >= -limits.rippleDb)) {
        misses += "the stop band not held, " + SignificantText(-margin, 6) + " dB under the cut-off level; ";
    }
    const testing::AskedFilter a = testing::AskedOf(asked);
    const testing::Reached reached = testing::MeasureReached(a);
    const std::string outside = testing::OutsideLimits(a, reached, limits);
    const auto told = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("misses the asked response: ") != std::string::npos;
    });
    if (told == messages.end()) {
        return misses + (outside.empty() ? "" : "missed, not told: " + outside);
    }
    if (const std::string claims = testing::UnconfirmedClaims(asked, *told); !claims.empty()) {
        misses += "told what the sweep does not confirm: " + claims;
    }
    if (reached.centreShortDb > 0.0 && told->find("the centre ") == std::string::npos) {
        misses += "centre " + SignificantText(reached.centreShortDb, 6) + " dB short, not told; ";
    }
    return misses;
}

class EveryDialogSample : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        // The g-value table, as the working folder holds it for the user.
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat");
        window_ = std::make_unique<TMain>();
        ui.Wander([this](QDialog& d) { return Wander(d); });
    }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesignStateTest::TearDown();
    }

    void Note(const std::string& what) { findings_.push_back({where_, what}); }

    void CheckText(const QString& origin, const QString& text)
    {
        if (HoldsNonNumber(text)) {
            Note((origin + ": " + text.left(300)).toStdString());
        }
    }

    void CheckNewMessages()
    {
        const auto& shown = ui.Messages();
        for (std::size_t k = messagesRead_; k < shown.size(); ++k) {
            CheckText("message", QString::fromStdString(shown[k].caption + " | " + shown[k].text));
        }
        messagesRead_ = shown.size();
    }

    // One field drawn over what it takes. A mild draw moves a few fields a little, so
    // that designs are kept and analysed; a wild one moves most of them anywhere.
    QString DrawField(const QLineEdit& edit, bool mild)
    {
        bool number = false;
        const double now = edit.text().toDouble(&number);
        const QString name = edit.objectName();
        if (name == "T" && draw_.Chance(mild ? 0.05 : 0.2)) {
            return "0";
        }
        const bool whole = number && !edit.text().contains('.') && !edit.text().contains('e', Qt::CaseInsensitive);
        if (whole) { // orders, counts: a neighbour, or anywhere from 0 to past the largest
            const int n = static_cast<int>(std::clamp(now, -1e9, 1e9));
            if (mild) {
                return QString::number(draw_.Chance(0.2) ? std::max(1, n + draw_.Whole(-1, 1)) : n);
            }
            return QString::number(draw_.Chance(0.5) ? n : draw_.Whole(0, 40));
        }
        if (mild) {
            return number && draw_.Chance(0.2) ? QString::number(now * std::pow(10.0, draw_.Uniform(-0.3, 0.3)), 'g', 9)
                                               : edit.text();
        }
        if (!number || draw_.Chance(0.35)) {
            return edit.text(); // carried as it stands
        }
        if (draw_.Chance(0.1)) {
            return "0";
        }
        if (draw_.Chance(0.05)) {
            return QString::number(-now, 'g', 9);
        }
        const double base = now == 0.0 ? 1.0 : now;
        return QString::number(base * std::pow(10.0, draw_.Uniform(-3.0, 3.0)), 'g', 9);
    }

    void DrawFields(QDialog& d)
    {
        const bool mild = draw_.Chance(0.65);
        for (QLineEdit* edit : d.findChildren<QLineEdit*>()) {
            if (edit->isEnabled() && !edit->isReadOnly() && edit->isVisibleTo(&d)) {
                edit->setText(DrawField(*edit, mild));
            }
        }
        // The widest band the band field shows against the centre, in a fifth of the draws.
        auto* fo = d.findChild<QLineEdit*>("FO");
        auto* bw = d.findChild<QLineEdit*>("BW");
        if (fo != nullptr && bw != nullptr && bw->isEnabled() && draw_.Chance(0.2)) {
            bw->setText(QString::number(fo->text().toDouble() * draw_.Uniform(1.0, 1.999), 'g', 9));
        }
        // Each group of choices: one drawn in half the draws.
        std::map<QWidget*, std::vector<QRadioButton*>> groups;
        for (QRadioButton* r : d.findChildren<QRadioButton*>()) {
            if (r->isEnabled() && r->isVisibleTo(&d)) {
                groups[r->parentWidget()].push_back(r);
            }
        }
        for (auto& [parent, buttons] : groups) {
            if (draw_.Chance(0.5)) {
                buttons[draw_.Whole(0, int(buttons.size()) - 1)]->click();
            }
        }
        for (QComboBox* box : d.findChildren<QComboBox*>()) {
            if (box->isEnabled() && box->count() > 0 && draw_.Chance(0.3)) {
                box->setCurrentIndex(draw_.Whole(0, box->count() - 1));
            }
        }
    }

    // What the fields, choices and lists of the button's window held, for a finding, so
    // that it can be typed again.
    static std::string FieldTexts(const QWidget& button)
    {
        std::string texts;
        const QWidget& window = *button.window();
        for (const QLineEdit* e : window.findChildren<QLineEdit*>()) {
            if (e->isVisibleTo(&window) && !e->text().isEmpty()) {
                texts += (e->objectName() + "=" + e->text() + " ").toStdString();
            }
        }
        for (const QRadioButton* r : window.findChildren<QRadioButton*>()) {
            if (r->isVisibleTo(&window) && r->isChecked()) {
                texts += (r->objectName() + " ").toStdString();
            }
        }
        for (const QComboBox* c : window.findChildren<QComboBox*>()) {
            if (c->isVisibleTo(&window) && c->count() > 0) {
                texts += (c->objectName() + "=" + c->currentText() + " ").toStdString();
            }
        }
        return texts;
    }

    // Presses the button; a press that runs past the bound is noted. The press's own
    // processor time, so that other work on the machine does not count.
    void Press(QAbstractButton& button, const QString& dialogName)
    {
        const std::size_t dialogsBefore = ui.ShownDialogs().size();
        const std::size_t boxesBefore = ui.OfferedTexts().size();
        const double seconds = PressProcessorSeconds([&button] { button.click(); });
        lastPressAlone_ = ui.ShownDialogs().size() == dialogsBefore && ui.OfferedTexts().size() == boxesBefore;
        slowest_ = std::max(slowest_, seconds);
        PressCounts& counts = presses_[dialogName.toStdString()];
        ++counts.presses;
        counts.slowest = std::max(counts.slowest, seconds);
        if (seconds > PressBoundSeconds) {
            Note(FormatText("%s %s ran %.1f s on %s", dialogName.toStdString().c_str(),
                            button.objectName().toStdString().c_str(), seconds, FieldTexts(button).c_str()));
        }
    }

    // Every dialog nobody scripted: its fields drawn (the first of a design only; the
    // windows after it keep what the construction put there), its action pressed, and
    // a refusal that names a limit answered with that limit once.
    int Wander(QDialog& d)
    {
        const QString name = d.objectName();
        if (++dialogsThisDesign_ > 40) {
            return IdCancel; // a dialog that keeps coming back is ended by the user
        }
        if (name.endsWith("Select") && name != "Pack_Select") {
            return Choose(d);
        }
        const auto before = TextsOf(d);
        if (drawNextDialog_) {
            DrawFields(d);
        }
        drawNextDialog_ = false;
        QAbstractButton* act = ButtonOf(d, {"Calc", "Run", "Load", "OK", "OKBtn", "OK_But", "OKButt"});
        if (act == nullptr) {
            return IdCancel;
        }
        const std::size_t messagesBefore = ui.Messages().size();
        bool closedItself = false;
        const QMetaObject::Connection closing =
            QObject::connect(&d, &QDialog::finished, [&closedItself] { closedItself = true; });
        Press(*act, name);
        QObject::disconnect(closing);
        CheckNewMessages();
        for (const auto& [key, text] : TextsOf(d)) {
            const auto was = before.find(key);
            if (was == before.end() || was->second != text) {
                CheckText(name + " " + key, text);
            }
        }
        if (d.result() == QDialog::Accepted) {
            ++presses_[name.toStdString()].accepted;
            return IdOk;
        }
        if (ui.Messages().size() != messagesBefore) {
            ++presses_[name.toStdString()].refused;
        }
        // A window that closed itself on a refusal hands the cursor back to the one that
        // opened it: the field the refusal names is there, not here.
        if (ui.Messages().size() != messagesBefore && closedItself && d.result() != QDialog::Accepted) {
            ++promises_[name.toStdString()].otherWindow;
            return IdCancel;
        }
        // A message after another window or a value box the press opened may be theirs.
        if (ui.Messages().size() != messagesBefore && lastPressAlone_ &&
            HoldsPromise(d, *act, RefusalOfPress(d, messagesBefore), 0)) {
            return IdOk;
        }
        // The searches a window offers beside its Calc, each pressed once on what it shows.
        for (const char* search : {"NextMode", "AutoSolve", "Optimiz"}) {
            if (QAbstractButton* b = ButtonOf(d, {search}); b != nullptr && d.result() != QDialog::Accepted) {
                Press(*b, name);
                CheckNewMessages();
            }
        }
        if (d.result() == QDialog::Accepted) {
            return IdOk;
        }
        if (QAbstractButton* done = ButtonOf(d, {"Done", "Finished"}); done != nullptr) {
            Press(*done, name);
            CheckNewMessages();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        }
        // A calculator: what it showed is read; closing keeps nothing.
        return IdCancel;
    }

    // The refusal the cursor belongs to: a dialog that finds several rules broken shows each
    // in turn and leaves the cursor in the first one's field.
    // A notice before it (rods out of a loading's reach: the design goes on) names another
    // field: the refusal is the first message naming the label of the field the cursor is in.
    std::string RefusalOfPress(const QDialog& d, std::size_t messagesBefore) const
    {
        const auto& shown = ui.Messages();
        const QString label = LabelBeside(d, qobject_cast<QLineEdit*>(d.focusWidget()));
        for (std::size_t k = messagesBefore; k < shown.size() && !label.isEmpty(); ++k) {
            if (QString::fromStdString(shown[k].text).contains(label)) {
                return shown[k].text;
            }
        }
        return shown[messagesBefore].text;
    }

    // The caption of a field: its buddy, else the label on its row nearest to its left;
    // without the colon a caption ends in.
    static QString LabelBeside(const QDialog& d, const QLineEdit* field)
    {
        if (field == nullptr) {
            return {};
        }
        const QRect at(field->mapTo(&d, QPoint(0, 0)), field->size());
        const QLabel* nearest = nullptr;
        int gap = std::numeric_limits<int>::max();
        for (const QLabel* l : d.findChildren<QLabel*>()) {
            const QRect r(l->mapTo(&d, QPoint(0, 0)), l->size());
            const bool onRow = std::abs(r.center().y() - at.center().y()) <= at.height() / 2;
            if (l->buddy() == field || (onRow && r.right() <= at.left() && at.left() - r.right() < gap)) {
                nearest = l;
                gap = l->buddy() == field ? -1 : at.left() - r.right();
            }
        }
        QString text = nearest != nullptr ? nearest->text().trimmed() : QString();
        while (text.endsWith(':')) {
            text.chop(1);
        }
        return text.trimmed();
    }

    // One press with `value` in `field`: accepted (the dialog closed with OK), or the
    // refusal it showed (empty where a calculator showed nothing: it built).
    struct Trial {
        bool accepted = false;
        bool refused = false;
        bool alone = true; // no other window nor value box came up: a message is the field's
        std::string refusal;
        QLineEdit* focused = nullptr;
    };
    Trial TryValue(QDialog& d, QAbstractButton& act, QLineEdit& field, double value)
    {
        field.setText(QString::number(value, 'g', 12));
        const std::size_t before = ui.Messages().size();
        Press(act, d.objectName());
        CheckNewMessages();
        Trial t;
        t.accepted = d.result() == QDialog::Accepted;
        t.alone = lastPressAlone_;
        t.refused = !t.accepted && ui.Messages().size() != before;
        t.refusal = t.refused ? RefusalOfPress(d, before) : std::string();
        t.focused = qobject_cast<QLineEdit*>(d.focusWidget());
        return t;
    }

    // The same rule naming another value for the same field: the limit moved with what
    // was typed. Another rule binding there (an even order's ratios) keeps the promise.
    static bool LimitMoved(const std::optional<PromisedLimit>& a, const PromisedLimit& b)
    {
        return a && a->wording == b.wording &&
               std::abs(a->value - b.value) > 1e-9 * std::max(std::abs(a->value), std::abs(b.value));
    }

    // A refusal that names a value is a promise: beyond it refused, naming the same limit
    // whatever beyond value was typed; between the typed value and the limit refused; the
    // limit typed back builds (or is refused at another field, naming that one's limit,
    // whose own limit builds). The field's own range ("must be a number above 0 up to
    // 1000000") promises only that the field takes the value: typed back, a rule of the
    // construction may refuse it. True when the dialog was accepted on the way.
    bool HoldsPromise(QDialog& d, QAbstractButton& act, const std::string refusal, int depth)
    {
        QWidget* focus = d.focusWidget();
        auto* field = qobject_cast<QLineEdit*>(focus);
        bool number = false;
        const double typed = field != nullptr ? field->text().toDouble(&number) : 0.0;
        const std::optional<PromisedLimit> promise = PromiseOf(refusal, typed);
        if (!promise || depth > 2) {
            return false;
        }
        const QString name = d.objectName();
        PromiseCounts& counts = promises_[name.toStdString()];
        ++counts.named;
        if (focus == nullptr || qobject_cast<QAbstractButton*>(focus) != nullptr) {
            ++counts.noField;
            Note("names a value but leaves the cursor in no field: " + refusal.substr(0, 200));
            return false;
        }
        if (field == nullptr || !number) {
            return false; // a cell of a table, or a field holding no number: nothing to type back
        }
        const std::string fieldName = field->objectName().toStdString();
        const std::string typedFields = FieldTexts(act);
        const double limit = promise->value;
        const int side = promise->refusedSide;
        const auto beyond = [&](double share) { return limit + side * std::max(std::abs(limit), 1e-9) * share; };
        const auto says = [&](const char* what, double v, const Trial& t) {
            return fieldName + " " + what + " " + SignificantText(v, 9) + " after \"" + refusal.substr(0, 160) +
                   "\": " + (t.accepted ? "accepted" : t.refused ? t.refusal.substr(0, 160) : "built") + "; on " +
                   typedFields;
        };
        // Beyond: 1 % and 10 %; each refused, and where by the same rule, naming the same
        // limit (unless the message allows it past another bound).
        for (double share : {0.01, 0.1}) {
            const double v = beyond(share);
            // Past the other end of a run refused between two bounds: the message allows it.
            if (promise->AllowedAgain(v)) {
                continue;
            }
            const Trial t = TryValue(d, act, *field, v);
            if (!t.alone && !t.accepted) {
                ++counts.otherWindow;
                return false;
            }
            if (!t.refused) {
                ++counts.beyondKept;
                Note(says("beyond its named limit", v, t));
                return t.accepted;
            }
            ++counts.beyondRefused;
            if (LimitMoved(PromiseOf(t.refusal, v), *promise)) {
                ++counts.otherLimit;
                Note(says("beyond named another limit", v, t));
            } else {
                ++counts.sameLimit;
            }
        }
        // Between what was typed and the limit, where they lie apart.
        if (side * (typed - limit) > 0.02 * std::abs(limit)) {
            const double v = 0.5 * (typed + limit);
            const Trial t = TryValue(d, act, *field, v);
            if (!t.alone && !t.accepted) {
                ++counts.otherWindow;
                return false;
            }
            if (t.refused) {
                ++counts.betweenRefused;
            } else {
                ++counts.betweenKept;
                Note(says("between a refused value and its named limit", v, t));
                return t.accepted;
            }
        }
        // "above 0": no one value is promised.
        if (promise->strict && limit == 0.0) {
            return false;
        }
        // The limit itself (just inside a bound the limit is not part of).
        const double at = promise->strict ? limit - side * std::max(std::abs(limit), 1e-9) * 1e-6 : limit;
        const std::size_t messagesAtLimit = ui.Messages().size();
        const Trial t = TryValue(d, act, *field, at);
        if (!t.alone && !t.accepted) {
            ++counts.otherWindow;
            return false;
        }
        if (t.accepted || !t.refused) {
            ++counts.typedBackKept;
            if (t.accepted && PromisesResponse(refusal)) {
                promisedResponse_ =
                    PromisedResponse{name.toStdString(), says("at its named limit", at, t), refusal, messagesAtLimit};
            }
            return t.accepted;
        }
        const std::optional<PromisedLimit> again = PromiseOf(t.refusal, at);
        const bool sameRule = again && again->wording == promise->wording;
        if (promise->fieldRange && !sameRule) {
            ++counts.typedBackKept; // the field took it; a rule of the construction speaks next
            return false;
        }
        if (t.focused != nullptr && t.focused != field && again) {
            ++counts.typedBackKept; // the other field binds first; its own limit is held in turn
            return HoldsPromise(d, act, t.refusal, depth + 1);
        }
        // Another rule, at another field or none, refuses what this one took: the promise
        // of this one is kept. At the same field it is not: the limit named was no edge.
        if (!sameRule && t.focused != field && !PromisesResponse(refusal)) {
            ++counts.typedBackKept;
            return false;
        }
        ++counts.typedBackFailed;
        Note(says("at its named limit", at, t));
        return false;
    }

    // A refusal whose limit promises the asked response, not only that a design builds.
    static bool PromisesResponse(const std::string& refusal)
    {
        return refusal.find("is not held") != std::string::npos || refusal.find("would meet") != std::string::npos;
    }

    // The kept design, built at a limit that promised the asked response, swept by the
    // tests' own measure (loss-free) against an equal-ripple band-pass or band-stop; a
    // notch's held stop band by HeldStopBandMisses.
    void CheckPromisedResponse()
    {
        if (!promisedResponse_) {
            return;
        }
        const PromisedResponse p = *promisedResponse_;
        promisedResponse_.reset();
        const SPECDAT& s = *SpecBlock;
        if ((s.FilterClass != 'B' && s.FilterClass != 'N') || s.TransferType != TransferChebyshev) {
            return;
        }
        ANAPARAM& ana = *AnaBlock;
        const double q[] = {ana.CapQ, ana.IndQ, ana.TLineQ};
        ana.CapQ = ana.IndQ = ana.TLineQ = 1e15;
        std::string missed;
        if (s.FilterClass == 'N' && testing::PromisesAHeldStopBand(p.refusal)) {
            std::vector<std::string> told;
            for (std::size_t k = p.firstMessage; k < ui.Messages().size(); ++k) {
                told.push_back(ui.Messages()[k].text);
            }
            missed = HeldStopBandMisses(AskedNotchOf(s), told);
            if (std::getenv("CORVANE_SAMPLE_LOG") != nullptr) {
                std::printf("%s: held stop band promised: margin %s dB, %s\n", where_.c_str(),
                            SignificantText(testing::StopBandMarginDb(AskedNotchOf(s)), 6).c_str(),
                            missed.empty() ? "kept" : missed.c_str());
            }
        } else {
            testing::AskedFilter a;
            a.bandStop = s.FilterClass == 'N';
            a.f0 = s.CenterFrequency;
            a.width = s.Bandwidth;
            a.order = s.Order;
            a.rippleDb = s.RippleDb;
            a.cutoffDb = s.BandwidthLevelDb;
            a.ratio = s.TerminationRatio;
            missed = testing::OutsideLimits(a, testing::MeasureReached(a));
        }
        ana.CapQ = q[0];
        ana.IndQ = q[1];
        ana.TLineQ = q[2];
        PromiseCounts& counts = promises_[p.dialog];
        if (missed.empty()) {
            ++counts.responseMet;
        } else {
            ++counts.responseMissed;
            Note(p.trial + ", kept: " + missed);
        }
    }

    // A choice dialog: the drawn construction, or Auto Select where none is drawn.
    int Choose(QDialog& d)
    {
        if (chosenItem_ >= 0) {
            auto* item = d.findChild<QAbstractButton*>(QString("RadioGroup1Item%1").arg(chosenItem_));
            if (item == nullptr) {
                return IdCancel;
            }
            item->click();
        }
        drawNextDialog_ = true;
        ButtonOf(d, {"OK"})->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    }

    // Auto Select: fields drawn, Calc, then one of the listed constructions.
    int AutoSelect(QDialog& d)
    {
        DrawFields(d);
        const auto before = TextsOf(d);
        Press(*ButtonOf(d, {"Calc"}), d.objectName());
        CheckNewMessages();
        for (const auto& [key, text] : TextsOf(d)) {
            if (before.at(key) != text) {
                CheckText("AutoSelct " + key, text);
            }
        }
        auto* list = d.findChild<QListWidget*>("Select");
        if (list == nullptr || list->count() == 0 || draw_.Chance(0.1)) {
            return IdCancel;
        }
        const int row = draw_.Whole(0, list->count() - 1);
        list->setCurrentRow(row);
        drawNextDialog_ = true;
        emit list->itemClicked(list->item(row));
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    }

    // A kept circuit holds no part of non-finite value nor a line of negative size.
    void CheckParts()
    {
        const CIRCUIT& c = *CircuitBlock;
        for (int k = 1; k <= std::min(c.BranchCount, MaxBranches); ++k) {
            const BranchRecord& b = c.Branch[k];
            const double values[] = {b.Value1, b.Value2, b.Value3, b.Value4, b.Value5, b.Value6, b.Value7};
            for (double v : values) {
                if (!std::isfinite(v)) {
                    Note(FormatText("branch %d kind %d holds a non-finite value", k, b.Kind));
                }
            }
            const bool line = b.Kind == BranchKind::TLine || b.Kind == BranchKind::ShortStub ||
                              b.Kind == BranchKind::OpenStub;
            if (line && (b.Value1 <= 0.0 || b.Value2 <= 0.0)) {
                Note(FormatText("branch %d kind %d: line of %s ohm, %s deg", k, b.Kind,
                                SignificantText(b.Value1, 6).c_str(), SignificantText(b.Value2, 6).c_str()));
            }
            const bool lumped = b.Kind == BranchKind::C || b.Kind == BranchKind::L || b.Kind == BranchKind::PLC ||
                                b.Kind == BranchKind::SLC || b.Kind == BranchKind::R;
            if (lumped && (b.Value1 < 0.0 || b.Value2 < 0.0)) {
                Note(FormatText("branch %d kind %d: negative part %s, %s", k, b.Kind,
                                SignificantText(b.Value1, 6).c_str(), SignificantText(b.Value2, 6).c_str()));
            }
        }
    }

    // No kept part beyond what can be built, unless a message of this design told it.
    // Every part of the kept circuit judged by the tests' own walk: beyond the limits it
    // is kept only where a message of this design named it. Combline and interdigital
    // networks are coupled rods: their lines stand for gaps, the rods are judged; a
    // tubular filter's slugs are judged by their sleeve.
    void CheckBuildable(std::size_t messagesOfDesign)
    {
        constexpr int32_t CombRods = 7, InterdigitalRods = 8;
        const SPECDAT& s = *SpecBlock;
        const bool rodNetwork = s.DesignType == CombRods || s.DesignType == InterdigitalRods;
        constexpr int32_t CoaxialTubular = 18, CoaxialLowpass = 21;
        const bool tubular = s.DesignType == CoaxialTubular || s.DesignType == CoaxialLowpass;
        // The frame as the tube window keeps it: slug impedance and diameters in inches.
        const testing::TubeFrame frame{s.LoZ, 0.5 * (s.TubularDim[0] - s.TubularDim[1])};
        const auto parts = testing::UnbuildableParts(*CircuitBlock, CircuitBlock->RefFrequency, s.SystemImpedance,
                                                     rodNetwork ? TemBlock : nullptr, tubular ? &frame : nullptr);
        for (const auto& part : parts) {
            bool told = false;
            for (std::size_t k = messagesOfDesign; k < ui.Messages().size(); ++k) {
                told = told || QString::fromStdString(ui.Messages()[k].text).contains(QString::fromStdString(part.kind),
                                                                                       Qt::CaseInsensitive);
            }
            if (told) {
                continue;
            }
            ++buildableFindings_;
            ++keptBy_[construction_].unbuildable;
            const std::string where = part.rod != 0 ? FormatText("rod %d", part.rod)
                                                    : FormatText("branch %d kind %d", part.branch,
                                                                 CircuitBlock->Branch[part.branch].Kind);
            Note(where + " kept without a word: " + part.kind + " " + part.what);
        }
    }

    static std::string FileText(const std::string& path)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            return {};
        }
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            text.append(buffer, n);
        }
        std::fclose(f);
        return text;
    }

    // The set-up an .ana file holds before its traces: opening a swept design rebuilds
    // the default traces, so their count and records are the opening's own.
    static std::string AnaSetUp(const std::string& text)
    {
        std::size_t end = 0;
        for (int line = 0; line < 5 && end != std::string::npos; ++line) {
            end = text.find('\n', end == 0 && line == 0 ? 0 : end + 1);
        }
        const std::string head = text.substr(0, end);
        return head.substr(0, head.rfind(' ')); // without the trace count
    }

    // Saves the current design under `name`; empty when it was not written.
    std::string SaveAs(const std::string& name)
    {
        const std::string spc = WorkFile(name + ".spc").string();
        const std::size_t before = ui.Messages().size();
        ui.ChooseFileNext(spc);
        window_->FileSaveAs1Execute();
        // Save As says nothing when it has written the set.
        const bool saved = ui.Messages().size() == before && std::filesystem::exists(spc);
        CheckNewMessages();
        return saved ? WorkFile(name).string() : std::string();
    }

    // The netlist as the solver reads it: header, branches, ends.
    static std::vector<unsigned char> NetlistBytes(const CIRCUIT& c)
    {
        std::vector<unsigned char> bytes;
        const auto add = [&bytes](const void* p, std::size_t n) {
            bytes.insert(bytes.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
        };
        add(&c.Form, sizeof c.Form);
        add(&c.NetworkCount, sizeof c.NetworkCount);
        add(&c.PortCount, sizeof c.PortCount);
        add(&c.BranchCount, sizeof c.BranchCount);
        add(&c.RefFrequency, sizeof c.RefFrequency);
        add(c.Termination + 1, 2 * sizeof(Complex));
        add(c.Branch + 1, sizeof(BranchRecord) * std::size_t(std::clamp(c.BranchCount, 0, MaxBranches)));
        return bytes;
    }

    // The kept design saved as a file set and opened again into blocks cleared first: it
    // opens without a word, saved again it writes the same five files, its netlist is the
    // same bit for bit, and swept again it gives the same points.
    void SaveAndReopen()
    {
        const std::size_t findingsBefore = findings_.size();
        SaveAndCompare();
        if (findings_.size() != findingsBefore) {
            ++keptBy_[construction_].reopenDiffers;
        }
    }
    void SaveAndCompare()
    {
        TMain& w = *window_;
        const std::string base = SaveAs(FormatText("kept%d", drawCount_));
        if (base.empty()) {
            Note("not saved: " + ui.LastMessage());
            return;
        }
        const auto netlist = NetlistBytes(*CircuitBlock);
        const bool analysed = AnaBlock->AnalysisValid != 0;
        const std::vector<SweepPoint> swept(AnaBlock->Point + 1, AnaBlock->Point + 1 + AnaBlock->PointCount);
        std::memset(static_cast<void*>(DimBlock), 0, sizeof(DIMSET));
        std::memset(static_cast<void*>(SpecBlock), 0, sizeof(SPECDAT));
        std::memset(static_cast<void*>(TemBlock), 0, sizeof(TEMDAT));
        std::memset(static_cast<void*>(AnaBlock), 0, sizeof(ANAPARAM));
        std::memset(static_cast<void*>(CircuitBlock), 0, sizeof(CIRCUIT));
        std::memset(static_cast<void*>(PlaceBlock), 0, sizeof(PLACEDAT));
        const std::size_t beforeOpen = ui.Messages().size();
        ui.ChooseFileNext(base + ".spc");
        w.FileOpen1Execute();
        CheckNewMessages();
        for (std::size_t k = beforeOpen; k < ui.Messages().size(); ++k) {
            Note("reopening: " + ui.Messages()[k].text.substr(0, 200));
        }
        ++reopened_;
        ++keptBy_[construction_].reopened;
        if (NetlistBytes(*CircuitBlock) != netlist) {
            Note("the reopened netlist differs");
        }
        const std::string again = SaveAs(FormatText("again%d", drawCount_));
        for (const char* extension : {".spc", ".tem", ".net", ".dim", ".ana"}) {
            if (!again.empty()) {
                const bool ana = std::string(extension) == ".ana";
                const std::string first = ana ? AnaSetUp(FileText(base + extension)) : FileText(base + extension);
                const std::string second = ana ? AnaSetUp(FileText(again + extension)) : FileText(again + extension);
                const auto diff = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
                if (diff.first != first.end() || diff.second != second.end()) {
                    const std::size_t at = std::size_t(diff.first - first.begin());
                    const std::size_t line = first.rfind('\n', at) == std::string::npos ? 0 : first.rfind('\n', at) + 1;
                    Note(std::string("the reopened design saved again writes another ") + extension + ", line " +
                         std::to_string(std::count(first.begin(), first.begin() + line, '\n') + 1) + ": \"" +
                         first.substr(line, 80) + "\" then \"" + second.substr(line, 80) + "\"");
                }
            }
        }
        if (!analysed || AnaBlock->AnalysisValid == 0) {
            return;
        }
        ui.OnDialog("Sweep_Setup", [](QDialog&) { return IdOk; });
        w.SparamExecute();
        ui.OnDialog("Sweep_Setup", {});
        CheckNewMessages();
        for (std::size_t k = 0; k < swept.size(); ++k) {
            if (std::memcmp(&swept[k], &AnaBlock->Point[k + 1], sizeof(SweepPoint)) != 0) {
                Note(FormatText("the reopened circuit swept again differs at point %d", int(k + 1)));
                break;
            }
        }
    }

    void ReadListing(QWidget* listing, const char* name)
    {
        if (auto* page = qobject_cast<TTabOut*>(listing); page != nullptr) {
            for (const QString& line : page->Lines()) {
                CheckText(name, line);
            }
        }
    }

    void ReadPainted(QWidget* view, const char* name)
    {
        if (view == nullptr) {
            return;
        }
        testing::PaintedTextDevice device(QSize(900, 700), 1.0);
        view->resize(900, 700);
        view->render(&device);
        for (const auto& s : device.Strings()) {
            CheckText(name, s.text);
        }
    }

    // Every analysis window on what was kept, and every text they show.
    void Analyse()
    {
        TMain& w = *window_;
        int32_t powerKind = 17;
        ui.OnDialog("Sweep_Setup", [](QDialog&) { return IdOk; });
        ui.OnDialog("FourAna", [this](QDialog& d) {
            Press(*ButtonOf(d, {"Calc"}), "FourAna");
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        ui.OnDialog("Power_Ana", [this, &powerKind](QDialog& d) {
            PowerBlock->OutputKind = powerKind;
            Press(*ButtonOf(d, {powerKind == 19 ? "Rotate" : "Load"}), "Power_Ana");
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        AnaBlock->ShowTabular = AnaBlock->ShowSmith = AnaBlock->ShowPhaseDelay = AnaBlock->ShowRetLoss = 1;
        const auto run = [this](const char* what, const std::function<void()>& command) {
            const std::string was = where_;
            where_ += std::string(" > ") + what;
            command();
            CheckNewMessages();
            where_ = was;
        };
        run("sweep", [&] { w.SparamExecute(); });
        run("schematic", [&] { w.ViewCircuitExecute(); });
        run("K and Q", [&] { w.ViewKQDataExecute(); });
        run("pulse", [&] { w.PulseExecute(); });
        for (int32_t kind : {17, 18, 19, 20}) {
            powerKind = kind;
            run("power", [&] { w.PowerExecute(); });
            ReadListing(PowerListing, "power listing");
            ReadPainted(PowerPlotView, "power plot");
        }
        ReadListing(AnaListing, "analysis listing");
        ReadListing(KQListing, "K and Q listing");
        ReadPainted(RetLossPlot, "return loss plot");
        ReadPainted(PhaseDelayPlot, "phase and delay plot");
        ReadPainted(SmithPlot, "Smith chart");
        ReadPainted(CircuitView, "schematic");
        ReadPainted(PulseTrainView, "pulse train");
        ReadPainted(PulseSpectrumView, "pulse spectrum");
        ui.OnDialog("Sweep_Setup", {});
    }

    void DrawUnits()
    {
        struct Unit {
            double factor;
            const char* name;
        };
        static constexpr Unit Frequency[] = {{1, "Hz"}, {1e3, "KHz"}, {1e6, "MHz"}, {1e9, "GHz"}};
        static constexpr Unit Length[] = {{1, "in"}, {1000, "mil"}, {25.4, "mm"}, {2.54, "cm"}, {0.0254, "m"}};
        DIMSET& dim = *DimBlock;
        // Mostly MHz: the fields' drawn values then stay near what a user types.
        const Unit f = draw_.Chance(0.6) ? Frequency[2] : Frequency[draw_.Whole(0, 3)];
        const Unit l = Length[draw_.Whole(0, 4)];
        dim.FrequencyFactor = f.factor;
        CopyText(dim.FrequencyUnit, f.name);
        dim.LengthFactor = l.factor;
        CopyText(dim.LengthUnit, l.name);
    }

    // One design through one menu: a construction drawn, or Auto Select.
    void DesignOnce(int menu)
    {
        struct Menu {
            void (TMain::*command)();
            std::span<const int> codes;
            const char* name;
        };
        static const Menu menus[] = {{&TMain::BPFILExecute, BandpassChoiceTypes, "Bandpass"},
                                     {&TMain::BSFILExecute, BandstopChoiceTypes, "BandStop"},
                                     {&TMain::LowpassExecute, LowpassChoiceTypes, "Lowpass"},
                                     {&TMain::HighpassExecute, HighpassChoiceTypes, "Highpass"},
                                     {&TMain::AllpassExecute, AllpassChoiceTypes, "Atten/EQs"}};
        const Menu& m = menus[menu];
        const bool autoSelect = menu < 4 && draw_.Chance(0.2);
        chosenItem_ = autoSelect ? -1 : draw_.Whole(0, int(m.codes.size()) - 1);
        construction_ = FormatText("%s > %s", m.name,
                                   autoSelect ? "Auto Select" : std::to_string(m.codes[chosenItem_]).c_str());
        where_ = FormatText("draw %d: %s", drawCount_, construction_.c_str());
        promisedResponse_.reset();
        ui.OnDialog("AutoSelct", [this](QDialog& d) { return AutoSelect(d); });
        dialogsThisDesign_ = 0;
        const std::size_t messagesBefore = ui.Messages().size();
        const std::size_t dialogsBefore = ui.ShownDialogs().size();
        const auto circuitBefore = testing::Bytes(*CircuitBlock);
        (window_.get()->*m.command)();
        CheckNewMessages();
        if (testing::Bytes(*CircuitBlock) != circuitBefore) {
            ++kept_;
            ++keptBy_[construction_].kept;
            CheckPromisedResponse();
            CheckParts();
            CheckBuildable(messagesBefore);
            Analyse();
            SaveAndReopen();
        }
        if (std::getenv("CORVANE_SAMPLE_LOG") != nullptr) {
            std::printf("%s: %s\n", where_.c_str(),
                        testing::Bytes(*CircuitBlock) != circuitBefore ? "kept" : "nothing kept");
            for (std::size_t k = dialogsBefore; k < ui.ShownDialogs().size(); ++k) {
                std::printf("    dialog %s\n", ui.ShownDialogs()[k].c_str());
            }
            for (std::size_t k = messagesBefore; k < ui.Messages().size(); ++k) {
                std::printf("    message %s\n", ui.Messages()[k].text.substr(0, 160).c_str());
            }
        }
    }

    void CalculatorOnce(int which)
    {
        static const std::pair<void (TMain::*)(), const char*> calculators[] = {
            {&TMain::TlineExecute, "line calculator"},   {&TMain::ClineExecute, "coupled lines"},
            {&TMain::CapDesign1Click, "capacitor"},     {&TMain::InductorDesign1Click, "inductor"},
            {&TMain::UnloadedQExecute, "unloaded Q"},   {&TMain::PuckDesignExecute, "puck"},
            {&TMain::CoaxDesignExecute, "coax resonator"}};
        where_ = FormatText("draw %d: %s", drawCount_, calculators[which].second);
        dialogsThisDesign_ = 0;
        drawNextDialog_ = true;
        (window_.get()->*calculators[which].first)();
        CheckNewMessages();
    }

    void Run(unsigned seed, int draws)
    {
        draw_ = SeededDraw(seed);
        for (drawCount_ = 1; drawCount_ <= draws; ++drawCount_) {
            DrawUnits();
            if (draw_.Chance(0.2)) {
                CalculatorOnce(draw_.Whole(0, 6));
            } else {
                DesignOnce(draw_.Whole(0, 4));
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::string all;
        for (const Finding& f : findings_) {
            all += f.where + ": " + f.what + "\n";
        }
        EXPECT_TRUE(findings_.empty()) << findings_.size() << " findings in " << draws << " draws (" << kept_
                                       << " designs kept and analysed), slowest press " << slowest_ << " s\n"
                                       << all;
        RecordProperty("slowest_press_s", std::to_string(slowest_));
        std::printf("%d designs saved and reopened; %d unbuildable parts kept silently\n", reopened_,
                    buildableFindings_);
        std::printf("named limits by dialog: named / no field / typed back kept, failed / 1 %%-10 %% beyond refused, kept /"
                    " same limit, other / between refused, kept\n");
        for (const auto& [dialog, c] : promises_) {
            std::printf("  %-14s %3d / %3d / %3d, %3d / %3d, %3d / %3d, %3d / %3d, %3d / response met %d, missed %d / other window %d\n",
                        dialog.c_str(), c.named, c.noField, c.typedBackKept, c.typedBackFailed, c.beyondRefused,
                        c.beyondKept, c.sameLimit, c.otherLimit, c.betweenRefused, c.betweenKept, c.responseMet,
                        c.responseMissed, c.otherWindow);
        }
        std::printf("presses by dialog: presses / accepted / refused / slowest (s of processor time)\n");
        for (const auto& [dialog, c] : presses_) {
            std::printf("  %-14s %4d / %4d / %4d / %.2f\n", dialog.c_str(), c.presses, c.accepted, c.refused,
                        c.slowest);
        }
        std::printf("kept by construction: kept / reopened / reopened differing / unbuildable parts kept silently\n");
        for (const auto& [construction, c] : keptBy_) {
            std::printf("  %-22s %4d / %4d / %4d / %4d\n", construction.c_str(), c.kept, c.reopened, c.reopenDiffers,
                        c.unbuildable);
        }
    }

    std::unique_ptr<TMain> window_;
    SeededDraw draw_{1};
    std::vector<Finding> findings_;
    std::string where_;
    std::size_t messagesRead_ = 0;
    int drawCount_ = 0;
    int kept_ = 0;
    int chosenItem_ = -1;
    int dialogsThisDesign_ = 0;
    bool drawNextDialog_ = false;
    double slowest_ = 0.0;
    std::map<std::string, PromiseCounts> promises_;
    int reopened_ = 0;
    bool lastPressAlone_ = true;
    std::string construction_;
    std::optional<PromisedResponse> promisedResponse_;
    std::map<std::string, PressCounts> presses_;
    std::map<std::string, KeptCounts> keptBy_;
    int buildableFindings_ = 0;
};

TEST_F(EveryDialogSample, NoNonNumberNoNegativePartNoEndlessCalc) { Run(6701, 120); }

// A miss told as a kept notch tells it, in the numbers the tests' own sweep reads of
// CircuitBlock: every part of the response beyond the measure's limits.
std::string ToldInSweptNumbers(const testing::NotchTyped& c)
{
    const testing::AskedFilter a = testing::AskedOf(c);
    const double centre = testing::CentreLossDb(c);
    const testing::Reached r = testing::MeasureReached(a);
    const testing::ReachLimits l;
    std::string parts;
    const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    if (const double edge = std::max(std::fabs(r.lowerEdge), std::fabs(r.upperEdge)); edge > l.edge) {
        add(FormatText("an edge %.1f %% of the width off", 100 * edge));
    }
    if (r.rippleDb - a.rippleDb > l.rippleDb) {
        add(FormatText("the pass band %.2f dB over the ripple", r.rippleDb - a.rippleDb));
    }
    if (std::fabs(r.flatOffDb) > l.rippleDb) {
        add(FormatText("the flat loss %.2f dB off", std::fabs(r.flatOffDb)));
    }
    if (r.skirtShortDb > l.skirtDb) {
        add(FormatText("the stop band %.1f dB short half-way in", r.skirtShortDb));
    }
    if (r.centreShortDb > 0.0) {
        add(FormatText("the centre %.1f dB short of %.1f dB", r.centreFloorDb - centre, r.centreFloorDb));
    }
    return "The tuned notch misses the asked response: " + parts +
           "! The design is kept as the nearest this construction comes.";
}

// "a wider stop band is not held by its resonators" read on a kept notch of the tests'
// own (the construction's formulas, BuildPartNotch): N 3 at 1000/50 MHz holds its stop
// band and misses its edges and ripple. Told in numbers the sweep confirms it keeps the
// promise; untold, or told numbers the sweep does not read, it does not; asked a band
// 30 % wider, which it does not hold, it does not, however truly its miss is told.
TEST_F(EveryDialogSample, HeldStopBandPromiseIsTheStopBandWithItsMissTold)
{
    const testing::NotchTyped held = testing::Hybrid(3, 1000, 50, 0.1, 3, 20);
    ASSERT_TRUE(testing::BuildPartNotch(held));
    ASSERT_GE(testing::StopBandMarginDb(held), 0.0);
    const testing::AskedFilter asked = testing::AskedOf(held);
    const std::string whole = testing::OutsideLimits(asked, testing::MeasureReached(asked));
    ASSERT_NE(whole, "") << "the pass band is missed";
    const std::string told = ToldInSweptNumbers(held);
    EXPECT_EQ(HeldStopBandMisses(held, {told}), "") << told;
    EXPECT_NE(HeldStopBandMisses(held, {}).find("missed, not told"), std::string::npos);
    const std::string otherNumbers = "The tuned notch misses the asked response: an edge 4.3 % of the width off, the "
                                     "pass band 3.00 dB over the ripple! The design is kept as the nearest this "
                                     "construction comes.";
    EXPECT_NE(HeldStopBandMisses(held, {otherNumbers}).find("does not confirm"), std::string::npos);

    testing::NotchTyped wider = held;
    wider.width = 65;
    ASSERT_LT(testing::StopBandMarginDb(wider), -0.1);
    const std::string toldWider = ToldInSweptNumbers(wider);
    ASSERT_EQ(testing::UnconfirmedClaims(wider, toldWider), "") << toldWider;
    const std::string notHeld = HeldStopBandMisses(wider, {toldWider});
    EXPECT_EQ(notHeld.rfind("the stop band not held, ", 0), 0u) << notHeld;
    EXPECT_EQ(notHeld.find("told"), std::string::npos) << notHeld;
}

// The long run (tools/every-dialog-sample): 3000 draws, or as the environment says.
unsigned EnvNumber(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr ? unsigned(std::strtoul(text, nullptr, 10)) : fallback;
}

TEST_F(EveryDialogSample, DISABLED_Large)
{
    Run(EnvNumber("CORVANE_SAMPLE_SEED", 6702), int(EnvNumber("CORVANE_SAMPLE_DRAWS", 3000)));
}

} // namespace
} // namespace corvane
