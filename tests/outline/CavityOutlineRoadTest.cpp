// From a combline design to its package drawing through the main window: the outline
// is refused until the rods are dimensioned, then View > Mechanical Dimensions draws
// the in-line housing from the applied rods and numbers it.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "outline/CavityPackage.h"
#include "outline/OutlineDispatch.h"
#include "outline/forms/OutlineWindow.h"
#include "support/DesignState.h"
#include "OutlineTestKit.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr const char* SpacingsFirst = "Calculate Spacings first at Utilites->TEM Dimensions";

class CavityOutlineRoad : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        window_ = std::make_unique<TMain>();
    }
    void TearDown() override
    {
        window_.reset();
        DesignStateTest::TearDown();
    }

    void DesignCombline()
    {
        SpecBlock->DesignType = 7;
        ui.OnDialog("CavDes", [](QDialog& d) {
            d.findChild<QLineEdit*>("N")->setText("5");
            d.findChild<QLineEdit*>("FO")->setText("1000");
            d.findChild<QLineEdit*>("BW")->setText("50");
            d.findChild<QLineEdit*>("DEG")->setText("45");
            d.findChild<QRadioButton*>("TAP")->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        window_->ModSpecExecute();
        ASSERT_EQ(SpecBlock->DesignType, 7) << ui.LastMessage();
    }

    void DimensionRoundRods()
    {
        ui.OnDialog("TEMDimens", [](QDialog& d) {
            d.findChild<QPushButton*>("Calc")->click();
            d.findChild<QPushButton*>("Close")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        window_->RoundRod->trigger();
        ASSERT_EQ(TemBlock->spacingsApplied, 1) << ui.LastMessage();
    }

    void ChooseInLine()
    {
        ui.OnDialog("Pack_Select", [](QDialog& d) {
            d.findChild<QComboBox*>("Package")->setCurrentIndex(0);
            d.findChild<QPushButton*>("OK")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
    }

    std::unique_ptr<TMain> window_;
};

TEST_F(CavityOutlineRoad, RodsDimensionedThenTheHousingIsDrawnAndNumbered)
{
    DesignCombline();
    ASSERT_TRUE(window_->ViewMech->isEnabled());
    window_->ViewMech->trigger();
    EXPECT_TRUE(ui.Showed(SpacingsFirst));
    EXPECT_EQ(MechOutline, nullptr);

    DimensionRoundRods();
    ChooseInLine();
    window_->ViewMech->trigger();
    auto* outline = qobject_cast<TMechOutline*>(MechOutline);
    ASSERT_NE(outline, nullptr) << ui.LastMessage();
    EXPECT_EQ(SpecBlock->PackageType, 24);

    testing::SheetTexts page;
    {
        QPainter painter(&page);
        DrawMechOutline(outline->Sheet(), painter, QRect(0, 0, 1050, 800));
    }
    const testing::TextList texts(page.Texts());
    EXPECT_FALSE(texts.Has(SpacingsFirst));
    EXPECT_TRUE(texts.Has("Top View"));

    // The housing follows the applied rods: five in a row, the size class and the
    // fitted scale written to the sheet, and the catalogue number of a 5-pole
    // band-pass ('B') with that size class.
    const CavityPackageGeometry g = ComputeCavityPackageGeometry(outline->Sheet());
    ASSERT_TRUE(g.notice.empty()) << g.notice;
    EXPECT_EQ(g.rodX.size(), 5u);
    EXPECT_GT(g.length, 0.0);
    EXPECT_EQ(outline->Sheet().SizeClass, g.sizeClass);
    EXPECT_LT(outline->Sheet().Scale, UnfittedScale + 1e-12);
    const std::string number(SpecBlock->PartNumber);
    EXPECT_EQ(number.rfind("5B", 0), 0u) << number;
    EXPECT_NE(number.find(std::to_string(g.sizeClass) + "-"), std::string::npos) << number;
}

} // namespace
} // namespace corvane
