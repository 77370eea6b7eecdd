// The package dialog headless: the lists of each construction group, the factory's
// refusals (each leaving the stored package and connector as they were), the stored
// choice when accepted, and the starting scale of the two resonator sheets.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "outline/OutlineDispatch.h"
#include "outline/forms/PackageSelectDialog.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Fixture that runs the real package dialog with a scripted user. Choose makes a selection and
// presses OK, ShownList only looks and cancels, and the tests then check the stored package and
// connector in SpecBlock. The dialog takes its design type and limits from that block, so these
// are set before it runs.
class PackageSelect : public DesignStateTest {
protected:
    // 50 MHz at 1 GHz is a fractional bandwidth of 0.05, narrow enough not to be refused for its
    // width. A test that needs another ratio multiplies it by the centre frequency.
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->Bandwidth = 50e6;
        SpecBlock->Order = 4;
        SpecBlock->CeramicSizeMm = 6.0;
    }

    // Runs the dialog: picks `item` and `connector` (none for -1) and presses OK.
    int Choose(int item, int connector = -1)
    {
        // The handler plays the user while the dialog is open. Widgets are found by object name,
        // so renaming them in the form breaks these look-ups.
        ui.OnDialog("Pack_Select", [item, connector](QDialog& d) {
            if (item >= 0)
                d.findChild<QComboBox*>("Package")->setCurrentIndex(item);
            if (connector >= 0)
                d.findChild<QRadioButton*>(QString("ConntypeItem%1").arg(connector))->click();
            // The dialog may refuse here: it then shows its message and is not accepted, which the
            // result read next reveals.
            d.findChild<QPushButton*>("OK")->click();
            return d.result() == QDialog::Accepted ? IdOk : d.result();
        });
        // The boolean is turned into the same codes the handler uses, so the tests compare the
        // outcome of the whole run and not just of the click.
        return RunPackageSelectDialog(nullptr) ? IdOk : IdCancel;
    }

    // The list the dialog shows and its selected item.
    std::pair<std::vector<std::string>, int> ShownList()
    {
        std::pair<std::vector<std::string>, int> shown;
        // Everything is read while the dialog is open and the run is then cancelled, so looking at
        // the list stores nothing.
        ui.OnDialog("Pack_Select", [&shown](QDialog& d) {
            auto* box = d.findChild<QComboBox*>("Package");
            for (int i = 0; i < box->count(); ++i)
                shown.first.push_back(box->itemText(i).toStdString());
            shown.second = box->currentIndex();
            return IdCancel;
        });
        RunPackageSelectDialog(nullptr);
        return shown;
    }
};

TEST_F(PackageSelect, RefusedChoicesSayWhyAndStoreNothing)
{
    struct Case {
        int32_t type;
        double size;
        int32_t order;
        double fractionalBandwidth;
        int32_t rods;
        int item; // 0 drop-in (19), 1 surface-mount open frame (20); cavities 1 folded
        const char* message;
    };
    // Many rows sit just past a limit whose other side is tested under AcceptedChoicesAreStored:
    // 4.0 mm against 4.5, a band of 0.08 against 0.07, five 12 mm resonators against four, four of
    // 18 mm against three. For type 38 the drop-in with a band of 0.08 gets the bandwidth message,
    // so that check comes before the one on the design type.
    const Case cases[] = {
        {16, 4.0, 4, 0.05, 0, 0, "Resonators are too small for Drop In Package"},
        {16, 4.5, 4, 0.08, 0, 0, "Bandwidth too wide for this package type"},
        {16, 12.0, 5, 0.05, 0, 1,
         "Due mass of parts, SMT package is not recommended for greater than 4 12mm Resonators, consult factory."},
        {38, 12.0, 5, 0.05, 0, 1,
         "Due mass of parts, SMT package is not recommended for greater than 4 12mm Resonators, consult factory."},
        {38, 18.0, 4, 0.05, 0, 1,
         "Due mass of parts, SMT package is not recommended for greater than 3 18mm Resonators, consult factory."},
        {38, 6.0, 4, 0.08, 0, 0, "Bandwidth too wide for this package type"},
        {38, 6.0, 4, 0.05, 0, 0, "Drop In packages are not applicable to this type of design"},
        {6, 6.0, 5, 0.05, 5, 1, "Only even number of resonators can be folded"},
        {15, 6.0, 4, 0.05, 0, 0, "Auto-Outline not available for this design\nConsult Factory"},
        {29, 6.0, 4, 0.05, 0, 1, "Auto-Outline not available for this design\nConsult Factory"},
    };
    for (const Case& c : cases) {
        SpecBlock->DesignType = c.type;
        SpecBlock->CeramicSizeMm = c.size;
        SpecBlock->Order = c.order;
        SpecBlock->Bandwidth = c.fractionalBandwidth * SpecBlock->CenterFrequency;
        TemBlock->rodCount = c.rods;
        // Neither value can result from the choice made below, which picks connector 3 and items 0
        // or 1, so anything stored by mistake changes the bytes.
        SpecBlock->PackageType = 22;
        SpecBlock->ConnectorType = 2;
        const auto spec = testing::Bytes(*SpecBlock);
        ui.ClearMessages();
        EXPECT_EQ(Choose(c.item, 3), IdCancel) << c.message;
        // Asserted before the text is read, and it also shows that a refusal stops at its first
        // reason.
        ASSERT_EQ(ui.Messages().size(), 1u) << c.type;
        EXPECT_EQ(ui.LastMessage(), c.message) << c.type;
        EXPECT_EQ(testing::Bytes(*SpecBlock), spec) << "type " << c.type << ": " << c.message;
    }
}

TEST_F(PackageSelect, AcceptedChoicesAreStored)
{
    struct Case {
        int32_t type;
        double size;
        int32_t order;
        double fractionalBandwidth;
        int32_t rods;
        int item;
        int32_t package;
    };
    // Package numbers do not simply follow the list: items 2 and 3 are stored as 22 and 21. The
    // same item can also differ by group: item 4 is 23 among the LC packages but 24 among the
    // ceramics, and cavities store 24 or 25 for items 0 and 1. Type 37 accepts item 6, which only
    // the LC list has.
    const Case cases[] = {
        {16, 4.5, 4, 0.07, 0, 0, 19}, // the drop-in that fits
        {16, 12.0, 4, 0.05, 0, 1, 20},
        {38, 18.0, 3, 0.05, 0, 1, 20},
        {6, 6.0, 6, 0.05, 6, 1, 25}, // six rods fold
        {6, 6.0, 5, 0.05, 5, 0, 24},
        {9, 6.0, 5, 0.05, 5, 0, 24},  // passes here; its sheet carries the notice
        {32, 6.0, 4, 0.05, 0, 4, 24}, // attenuators are listed with the ceramics
        {18, 6.0, 4, 0.05, 0, 4, 23}, // type 18 is an LC construction
        {37, 6.0, 4, 0.05, 0, 6, 25},
        {12, 6.0, 4, 0.05, 0, 2, 22},
        {13, 6.0, 4, 0.05, 0, 3, 21},
    };
    for (const Case& c : cases) {
        SpecBlock->DesignType = c.type;
        SpecBlock->CeramicSizeMm = c.size;
        SpecBlock->Order = c.order;
        SpecBlock->Bandwidth = c.fractionalBandwidth * SpecBlock->CenterFrequency;
        TemBlock->rodCount = c.rods;
        // Cleared to values that no row expects, so a match afterwards must come from this run.
        SpecBlock->PackageType = 0;
        SpecBlock->ConnectorType = 0;
        ui.ClearMessages();
        EXPECT_EQ(Choose(c.item, 1), IdOk) << c.type;
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_EQ(SpecBlock->PackageType, c.package) << c.type;
        EXPECT_EQ(SpecBlock->ConnectorType, 1) << c.type;
    }
}

TEST_F(PackageSelect, CancelKeepsEverything)
{
    SpecBlock->DesignType = 12;
    SpecBlock->PackageType = 21;
    SpecBlock->ConnectorType = 3;
    const auto spec = testing::Bytes(*SpecBlock);
    ui.OnDialog("Pack_Select", [](QDialog& d) {
        d.findChild<QComboBox*>("Package")->setCurrentIndex(0);
        // Leaves through the dialog's own button after a different package has been selected, so
        // the selection is dropped along the path a user would take.
        d.findChild<QPushButton*>("BitBtn1")->click();
        return IdCancel;
    });
    // The second argument offers connector 0 although 3 is stored; cancelling must not store the
    // offer either.
    EXPECT_FALSE(RunPackageSelectDialog(nullptr, 0));
    EXPECT_EQ(testing::Bytes(*SpecBlock), spec);
}

TEST_F(PackageSelect, ListsOfTheGroupsAndTheirPreselection)
{
    const std::vector<std::string> lc{"Open Frame Thru Hole",   "Open Frame Surface Mnt", "Sealed Thru Hole",
                                      "Sealed Surface Mnt",     "Miniture Connectorized", "Standard Connectorized",
                                      "Low Loss Connectorized"};
    const std::vector<std::string> ceramic{"Open Frame Thru Hole", "Open Frame Surface Mnt", "Sealed Thru Hole",
                                           "Sealed Surface Mnt", "Connectorized"};
    const std::vector<std::string> cavity{"InLine", "Folded"};
    struct Case {
        int32_t type, package;
        const std::vector<std::string>* items;
        int selected;
    };
    // A stored package that the group's list does not contain falls back to item 1 for LC and
    // ceramic designs, as with 0 for type 12 and 23 for type 33. Cavities fall back to item 0, as
    // with 19 for type 6.
    const Case cases[] = {
        {12, 19, &lc, 0},      {12, 22, &lc, 2},      {12, 21, &lc, 3},      {12, 23, &lc, 4},
        {12, 24, &lc, 5},      {12, 25, &lc, 6},      {12, 0, &lc, 1},       {18, 25, &lc, 6},
        {16, 19, &ceramic, 0}, {16, 22, &ceramic, 2}, {38, 24, &ceramic, 4}, {33, 23, &ceramic, 1},
        {6, 25, &cavity, 1},   {6, 19, &cavity, 0},   {15, 25, &cavity, 1},
    };
    for (const Case& c : cases) {
        SpecBlock->DesignType = c.type;
        SpecBlock->PackageType = c.package;
        const auto [items, selected] = ShownList();
        EXPECT_EQ(items, *c.items) << c.type;
        EXPECT_EQ(selected, c.selected) << c.type << " " << c.package;
        EXPECT_EQ(SpecBlock->PackageType, c.package) << "set-up stores nothing";
    }
    SpecBlock->DesignType = 35;
    // A puck resonator has no packages to offer, so no item may be reported.
    EXPECT_TRUE(ShownList().first.empty());
}

TEST_F(PackageSelect, ConnectorPreselection)
{
    SpecBlock->DesignType = 12;
    SpecBlock->ConnectorType = 2;
    // Stays at -1 if no button is checked, which neither expectation below would accept.
    int shown = -1;
    ui.OnDialog("Pack_Select", [&shown](QDialog& d) {
        for (int i = 0; i < 4; ++i)
            if (d.findChild<QRadioButton*>(QString("ConntypeItem%1").arg(i))->isChecked())
                shown = i;
        return IdCancel;
    });
    // Without a second argument the stored connector is preselected; with one, the argument takes
    // its place but is not stored.
    RunPackageSelectDialog(nullptr);
    EXPECT_EQ(shown, 2);
    RunPackageSelectDialog(nullptr, 0); // the View command offers SMA
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(SpecBlock->ConnectorType, 2);
}

TEST_F(PackageSelect, HelpOpensItsPage)
{
    SpecBlock->DesignType = 12;
    ui.OnDialog("Pack_Select", [](QDialog& d) {
        d.findChild<QPushButton*>("CallHelp")->click();
        return IdCancel;
    });
    RunPackageSelectDialog(nullptr);
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    // Only the page name is checked, since the folder in front of it depends on the installation.
    EXPECT_NE(ui.OpenedUrls()[0].find("corv9i9j.htm"), std::string::npos);
}

// Checks the fitting calculation directly on a bare sheet, without opening a window.
class ResonatorSheetScale : public DesignStateTest {
protected:
    double StartScale()
    {
        OutlineSheet sheet;
        // No fitted result in these tests is 7, so this value shows whether the function set the
        // scale or left it alone.
        sheet.Scale = 7.0;
        ComputeResonatorSheetScale(sheet);
        return sheet.Scale;
    }
};

TEST_F(ResonatorSheetScale, CoaxSheetStartsWhereItsThreeViewsFit)
{
    SpecBlock->DesignType = 36;
    struct Case {
        double size, length, scale;
    };
    // Views need trunc(S x length x 1000) + 2 MmToMils(S x size) + 4000 < 10000.
    const Case cases[] = {
        {12.0, 1.0, 2.0}, // 2000 + 2 x 944 + 4000 = 7888
        {6.0, 1.0, 2.5},  // 11362 at 5, 7680 at 2.5
        {6.0, 0.5, 5.0},  // 2500 + 2362 + 4000 = 8862
        {12.0, 4.0, 1.0}, // 13888 at 2, 4000 + 944 + 4000 = 8944 at 1
        {6.0, 3.0, 1.25}, // 12680 at 2.5, 3750 + 590 + 4000 = 8340 at 1.25
    };
    for (const Case& c : cases) {
        SpecBlock->CeramicSizeMm = c.size;
        SpecBlock->CoaxLength = c.length;
        EXPECT_DOUBLE_EQ(StartScale(), c.scale) << c.size << " " << c.length;
    }
}

TEST_F(ResonatorSheetScale, PuckSheetHalvesAndDoublesWithinBounds)
{
    SpecBlock->DesignType = 35;
    struct Case {
        double diameter, height, scale;
    };
    // trunc(1000 d) + trunc(1000 h) scaled, + 3000, kept above 4000 and below 8000.
    const Case cases[] = {
        {1.0, 0.5, 1.0},   // 4500
        {3.0, 2.0, 0.5},   // 8000 halves: 5500
        {0.2, 0.1, 4.0},   // 3300, 3600, 4200
        {0.0, 0.0, 64.0},  // no size: the doubling stops at its bound
    };
    for (const Case& c : cases) {
        SpecBlock->PuckDiameter = c.diameter;
        SpecBlock->PuckHeight = c.height;
        EXPECT_DOUBLE_EQ(StartScale(), c.scale) << c.diameter << " " << c.height;
    }
}

TEST_F(ResonatorSheetScale, OtherDesignsKeepTheirScale)
{
    // Type 16 is neither the coaxial nor the puck sheet, so the function must return without
    // touching the scale.
    SpecBlock->DesignType = 16;
    EXPECT_DOUBLE_EQ(StartScale(), 7.0);
}

} // namespace
} // namespace corvane
