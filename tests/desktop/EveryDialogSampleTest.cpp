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
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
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

#include "approximation/forms/AllpassChoiceDialog.h"
#include "approximation/forms/BandpassChoiceDialog.h"
#include "approximation/forms/BandstopChoiceDialog.h"
#include "approximation/forms/HighpassChoiceDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "design/DefaultDesign.h"
#include "design/TextFormat.h"
#include "desktop/forms/MainWindow.h"
#include "reports/forms/TextReportWindow.h"
#include "support/DesignState.h"
#include "support/PaintedText.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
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

// The limit a refusal names ("at most 74.2", "from 0 to 1000", "at least 3"): the number
// after the last such word, as the user would read it off the box.
std::optional<double> NamedLimit(const std::string& text)
{
    static const QRegularExpression limit(
        R"((?:at most|at least|up to|below|above|must be <=|must be >=|less than|more than|than|to)\s+([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?))");
    auto matches = limit.globalMatch(QString::fromStdString(text));
    std::optional<double> last;
    while (matches.hasNext()) {
        last = matches.next().captured(1).toDouble();
    }
    return last;
}

struct Finding {
    std::string where;
    std::string what;
};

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

    // Presses the button; a press that runs past the bound is noted. Processor time,
    // so that other work on the machine does not count.
    void Press(QAbstractButton& button, const QString& dialogName)
    {
        const std::clock_t start = std::clock();
        button.click();
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        slowest_ = std::max(slowest_, seconds);
        if (seconds > CalcBoundSeconds) {
            Note(FormatText("%s %s ran %.1f s", dialogName.toStdString().c_str(),
                            button.objectName().toStdString().c_str(), seconds));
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
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::size_t messagesBefore = ui.Messages().size();
            Press(*act, name);
            CheckNewMessages();
            for (const auto& [key, text] : TextsOf(d)) {
                const auto was = before.find(key);
                if (was == before.end() || was->second != text) {
                    CheckText(name + " " + key, text);
                }
            }
            if (d.result() == QDialog::Accepted) {
                return IdOk;
            }
            if (ui.Messages().size() == messagesBefore || attempt > 0) {
                break;
            }
            // Refused: the limit it names, typed back where the dialog put the cursor (just
            // inside a bound the limit itself is not part of).
            const std::string refusal = ui.Messages().back().text;
            auto limit = NamedLimit(refusal);
            if (limit && refusal.find("below") != std::string::npos) {
                *limit *= 1.0 - 1e-6;
            } else if (limit && refusal.find("above") != std::string::npos) {
                *limit *= 1.0 + 1e-6;
            }
            auto* focused = qobject_cast<QLineEdit*>(d.focusWidget());
            if (!limit || focused == nullptr) {
                break;
            }
            focused->setText(QString::number(*limit, 'g', 9));
        }
        if (QAbstractButton* done = ButtonOf(d, {"Done", "Finished"}); done != nullptr) {
            Press(*done, name);
            CheckNewMessages();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        }
        // A calculator: what it showed is read; closing keeps nothing.
        return IdCancel;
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
        where_ = FormatText("draw %d: %s > %s", drawCount_, m.name,
                            autoSelect ? "Auto Select" : std::to_string(m.codes[chosenItem_]).c_str());
        ui.OnDialog("AutoSelct", [this](QDialog& d) { return AutoSelect(d); });
        dialogsThisDesign_ = 0;
        const std::size_t messagesBefore = ui.Messages().size();
        const std::size_t dialogsBefore = ui.ShownDialogs().size();
        const auto circuitBefore = testing::Bytes(*CircuitBlock);
        (window_.get()->*m.command)();
        CheckNewMessages();
        if (testing::Bytes(*CircuitBlock) != circuitBefore) {
            ++kept_;
            CheckParts();
            Analyse();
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
    }

    // A Calc is meant to end within a few seconds in a release build; this build runs
    // with sanitizers, several times slower, beside other work: the bound catches a Calc
    // that runs on for minutes, and the Release run in tools/ reads the real times.
    static constexpr double CalcBoundSeconds = 30.0;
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
};

TEST_F(EveryDialogSample, NoNonNumberNoNegativePartNoEndlessCalc) { Run(6701, 200); }

TEST_F(EveryDialogSample, DISABLED_Large) { Run(6702, 3000); }

} // namespace
} // namespace corvane
