/*
 * Lets the user choose the display unit of six quantities and keeps the choice in DimBlock. The
 * constructor fills the lists and then runs SelectByFactor over them to show the current units;
 * OKClick runs StoreSelection over the same lists and closes accepted. Both passes go through
 * ForEachList, which ties a combo box to its choice table and to references into DimBlock, so
 * storing a choice writes the block directly.
 */
#include "desktop/forms/DisplayUnitsDialog.h"

#include <QComboBox>
#include <QPainter>
#include <span>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "ui_DisplayUnitsDialog.h"

namespace corvane {
namespace {

// The direction of factor differs by quantity: 1e6 for MHz counts hertz in one unit, while 1e6 for
// uF counts units in one farad. Impedance goes like frequency, length and time like capacitance. A
// stored name has at most four characters, since the target is char[5].
struct UnitChoice {
    double factor;
    const char* storedName; // not always spelled like the list item
};

// One entry per list item, in list order.
constexpr UnitChoice FrequencyChoices[] = {
    {0.15915494307111402, "Rad"}, {1, "Hz"}, {1000, "KHz"}, {1e6, "MHz"}, {1e9, "GHz"}};
constexpr UnitChoice CapacitanceChoices[] = {{1, "F"}, {1000, "mF"}, {1e6, "uF"}, {1e12, "pF"}};
constexpr UnitChoice InductanceChoices[] = {{1, "H"}, {1000, "mH"}, {1e6, "uH"}, {1e9, "nH"}};
constexpr UnitChoice ImpedanceChoices[] = {{0.001, "mOhm"}, {1, "Ohm"}, {1000, "KOhm"}, {1e6, "MOhm"}};
constexpr UnitChoice LengthChoices[] = {{1, "in"}, {1000, "mil"}, {25.4, "mm"}, {2.54, "cm"}, {0.0254, "m"}};
constexpr UnitChoice TimeChoices[] = {{1, "sec"}, {1000, "msec"}, {1e6, "uSec"}, {1e9, "nSec"}};

// A list together with the DIMSET pair it sets.
struct UnitList {
    QComboBox* box;
    std::span<const UnitChoice> choices;
    double& factor;
    char (&name)[5];
};

void SelectByFactor(const UnitList& list)
{
    int index = -1;
    for (size_t i = 0; i < list.choices.size(); ++i)
        if (list.choices[i].factor == list.factor) // exact: a factor read back rounded selects nothing
            index = static_cast<int>(i);
    list.box->setCurrentIndex(index);
}

// A list without a selection keeps its factor and name, so a factor that matched no item survives
// OK unchanged.
void StoreSelection(const UnitList& list)
{
    const int index = list.box->currentIndex();
    if (index < 0 || index >= static_cast<int>(list.choices.size()))
        return;
    list.factor = list.choices[static_cast<size_t>(index)].factor;
    CopyText(list.name, list.choices[static_cast<size_t>(index)].storedName);
}

template <typename Action>
void ForEachList(::Ui::TDimens& ui, Action action)
{
    DIMSET& d = *DimBlock;
    action(UnitList{ui.FreqBox, FrequencyChoices, d.FrequencyFactor, d.FrequencyUnit});
    action(UnitList{ui.CapBox, CapacitanceChoices, d.CapacitanceFactor, d.CapacitanceUnit});
    action(UnitList{ui.IndBox, InductanceChoices, d.InductanceFactor, d.InductanceUnit});
    action(UnitList{ui.ResBox, ImpedanceChoices, d.ImpedanceFactor, d.ImpedanceUnit});
    action(UnitList{ui.LenBox, LengthChoices, d.LengthFactor, d.LengthUnit});
    action(UnitList{ui.TimeBox, TimeChoices, d.TimeFactor, d.TimeUnit});
}

} // namespace

TDimens::TDimens(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TDimens>())
{
    ui_->setupUi(this);
    connect(ui_->OK, &QPushButton::clicked, this, &TDimens::OKClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TDimens::CallHelpClick);
    FormCreate();
}

// Defaulted here because unique_ptr needs the complete Ui type to delete it.
TDimens::~TDimens() = default;

void TDimens::FormCreate()
{
    ForEachList(*ui_, SelectByFactor);
}

void TDimens::OKClick()
{
    ForEachList(*ui_, StoreSelection);
    accept();
}

void TDimens::CallHelpClick() { OpenHelpPage("\\corv7gs4.htm"); }

} // namespace corvane
