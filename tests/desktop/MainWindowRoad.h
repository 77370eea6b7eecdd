#pragma once
// A design made as a user makes it, through the main window's menus and dialogs, on
// the built-in design with frequencies in MHz, impedances in ohms and inductances in nH.

#include <QCoreApplication>
#include <QDialog>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "synthesis/EndMatch.h"

namespace corvane::testing {

class MainWindowRoad : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        window_ = std::make_unique<TMain>();
        SetDisplayUnits({"MHz", "Ohm", "nH"});
    }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesignStateTest::TearDown();
    }

    // An even ladder between other ends is matched by an ideal transformer, which
    // leaves the response as it is; no value is forced.
    void MatchEndsByTransformer()
    {
        ui.OnDialog("Shunt_Match", [](QDialog&) { return int{MatchChoice::Transformer}; });
        ui.OnDialog("Series_Match", [](QDialog&) { return int{MatchChoice::Transformer}; });
        ui.OnDialog("ForceVal", [](QDialog&) { return IdCancel; });
    }

    // A message beginning with prefix (a construction's "misses the asked response")
    // that says what is missed in finite numbers.
    bool MissTold(std::string_view prefix) const
    {
        return std::any_of(ui.Messages().begin(), ui.Messages().end(), [prefix](const ShownMessage& m) {
            return m.text.starts_with(prefix) && m.text.find("inf") == std::string::npos &&
                   m.text.find("nan") == std::string::npos;
        });
    }

    enum class Verdict { Within, Told, Refused };
    static const char* VerdictName(Verdict v)
    {
        return v == Verdict::Refused ? "refused" : v == Verdict::Told ? "told of a miss" : "within the limits";
    }

    // What became of one design: a Calc that made none said why and left the circuit as
    // it was (circuitBefore); one it made that `outside` (the test's own sweep, read
    // only then; empty within the limits) finds beyond the limits carries the message
    // beginning with missPrefix.
    Verdict ExpectWithinToldOrRefused(bool made, const std::vector<unsigned char>& circuitBefore,
                                      std::string_view missPrefix, const std::function<std::string()>& outside)
    {
        if (!made) {
            EXPECT_FALSE(ui.Messages().empty()) << "refused without a word";
            EXPECT_EQ(Bytes(*CircuitBlock), circuitBefore) << "refused, yet the circuit changed";
            return Verdict::Refused;
        }
        const std::string missed = outside();
        if (missed.empty()) {
            return Verdict::Within;
        }
        EXPECT_TRUE(MissTold(missPrefix)) << "silently outside: " << missed;
        return Verdict::Told;
    }

    std::unique_ptr<TMain> window_;
};

} // namespace corvane::testing
