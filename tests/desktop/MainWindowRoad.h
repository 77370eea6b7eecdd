#pragma once
// A design made as a user makes it, through the main window's menus and dialogs, on
// the built-in design with frequencies in MHz, impedances in ohms and inductances in nH.

#include <QCoreApplication>
#include <QDialog>
#include <algorithm>
#include <memory>
#include <string_view>

#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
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
        DIMSET& dim = *DimBlock;
        dim.FrequencyFactor = 1e6;
        dim.ImpedanceFactor = 1.0;
        dim.InductanceFactor = 1e9;
        CopyText(dim.FrequencyUnit, "MHz");
        CopyText(dim.ImpedanceUnit, "Ohm");
        CopyText(dim.InductanceUnit, "nH");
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

    std::unique_ptr<TMain> window_;
};

} // namespace corvane::testing
