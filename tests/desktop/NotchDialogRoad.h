#pragma once
// A hybrid, ceramic or loaded-line notch designed as a user designs it (Design > Band
// Stop, the notch, its dialog, Calc), and what its lossless sweep misses of the asked
// response by the tests' own measure (AskedFilter).

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MainWindowRoad.h"
#include "approximation/forms/BandstopChoiceDialog.h"
#include "support/AskedFilter.h"

namespace corvane::testing {

inline constexpr int HybridNotch = 29;
inline constexpr int CeramicNotch = 30;
inline constexpr int LoadedLineNotch = 31;
inline constexpr const char* NotchMissPrefix = "The tuned notch misses the asked response: ";

// One notch as typed into its dialog (MHz, dB, ohms); the per-type field: the hybrid's
// inductor (nH), the loaded line's impedance and length, the ceramic's material and
// size items.
struct NotchTyped {
    int type;
    int order;
    double f0, width;
    double rippleDb, cutoffDb;
    double ends;
    double inductorNh = 20.0;
    double lineOhms = 60.0, lineDeg = 40.0;
    int dielectricItem = 3, sizeItem = 3; // 38, 4 mm
    double systemOhms = 50.0;
};

// As typed: nine digits, enough to carry a drawn value unchanged.
inline std::string TypedText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

inline std::string Describe(const NotchTyped& c)
{
    return "type " + std::to_string(c.type) + " N " + std::to_string(c.order) + " " + TypedText(c.f0) + "/" +
           TypedText(c.width) + " MHz ripple " + TypedText(c.rippleDb) + " cut-off " + TypedText(c.cutoffDb) +
           " ends " + TypedText(c.ends) + " L " + TypedText(c.inductorNh) + " Zr " + TypedText(c.lineOhms) +
           " deg " + TypedText(c.lineDeg) + " er item " + std::to_string(c.dielectricItem) + " size item " +
           std::to_string(c.sizeItem) + " Z0 " + TypedText(c.systemOhms);
}

inline void PrintTo(const NotchTyped& c, std::ostream* out) { *out << Describe(c); }

inline AskedFilter AskedOf(const NotchTyped& c)
{
    AskedFilter a;
    a.bandStop = true;
    a.f0 = c.f0 * 1e6;
    a.width = c.width * 1e6;
    a.order = c.order;
    a.rippleDb = c.rippleDb;
    a.cutoffDb = c.cutoffDb;
    a.ratio = c.ends;
    return a;
}

// What the lossless sweep of the kept design misses; empty when within the limits.
inline std::string OutsideAsked(const NotchTyped& c)
{
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    const AskedFilter a = AskedOf(c);
    return OutsideLimits(a, MeasureReached(a));
}

// What became of one Calc.
struct NotchCalc {
    bool accepted = false;
    std::vector<std::string> notices; // every box shown
    bool Told() const
    {
        return std::any_of(notices.begin(), notices.end(),
                           [](const std::string& m) { return m.rfind(NotchMissPrefix, 0) == 0; });
    }
};

class NotchDialogRoad : public MainWindowRoad {
protected:
    // Design > Band Stop > the notch > its dialog, typed and Calc'd once.
    NotchCalc Design(const NotchTyped& c)
    {
        const auto at = std::find(std::begin(BandstopChoiceTypes), std::end(BandstopChoiceTypes), c.type);
        const int item = static_cast<int>(at - std::begin(BandstopChoiceTypes));
        ui.OnDialog("BSSelect", [item](QDialog& d) {
            Click(d, ("RadioGroup1Item" + std::to_string(item)).c_str());
            d.findChild<QPushButton*>("OK")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        const auto accepted = std::make_shared<bool>(false);
        ui.OnDialog("BandStop", [c, accepted](QDialog& d) {
            Click(d, "CHEBBUT");
            Type(d, "N", std::to_string(c.order));
            Type(d, "FO", TypedText(c.f0));
            Type(d, "BW", TypedText(c.width));
            Type(d, "BWC", TypedText(c.cutoffDb));
            Type(d, "RP", TypedText(c.rippleDb));
            Type(d, "T", TypedText(c.ends));
            Type(d, "ZE", TypedText(c.systemOhms));
            auto* dk = d.findChild<QComboBox*>("DK");
            auto* profile = d.findChild<QComboBox*>("Profile");
            if (c.type == CeramicNotch) {
                dk->setCurrentIndex(c.dielectricItem);
                profile->setCurrentIndex(c.sizeItem);
            } else if (c.type == HybridNotch) {
                dk->setEditText(QString::fromStdString(TypedText(c.inductorNh)));
            } else {
                dk->setEditText(QString::fromStdString(TypedText(c.lineOhms)));
                profile->setEditText(QString::fromStdString(TypedText(c.lineDeg)));
            }
            Click(d, "Calc");
            *accepted = d.result() == QDialog::Accepted;
            return *accepted ? IdOk : IdCancel;
        });
        ui.ClearMessages();
        window_->BSFILExecute();
        NotchCalc r;
        r.accepted = *accepted;
        for (const auto& m : ui.Messages()) {
            r.notices.push_back(m.text);
        }
        return r;
    }

private:
    static void Type(QDialog& d, const char* name, const std::string& text)
    {
        auto* edit = d.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(QString::fromStdString(text));
    }

    static void Click(QDialog& d, const char* name)
    {
        auto* button = d.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
};

} // namespace corvane::testing
