/*
 * Offers the band-pass constructions as radio buttons and turns the chosen one into entries of the
 * shared specification and circuit blocks. The button id links the two sides: the constructor
 * numbers the buttons in the order of BandpassChoiceTypes, and OKClick uses the checked id as the
 * index into that table. Cancel leaves through reject, so the blocks are written on OK alone.
 */
#include "approximation/forms/BandpassChoiceDialog.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "prototype/AutoSelect.h"
#include "ui_BandpassChoiceDialog.h"

namespace corvane {

TBPSelect::TBPSelect(QWidget* owner)
    : HatchedDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), ui_(std::make_unique<::Ui::TBPSelect>())
{
    ui_->setupUi(this);
    items_ = new QButtonGroup(this);
    for (int i = 0; i < static_cast<int>(std::size(BandpassChoiceTypes)); ++i) {
        // The form must hold one button for each table entry, named from RadioGroup1Item0 upwards
        // without a gap.
        auto* item = findChild<QRadioButton*>(QStringLiteral("RadioGroup1Item%1").arg(i));
        items_->addButton(item, i);
    }
    connect(ui_->OK, &QPushButton::clicked, this, &TBPSelect::OKClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TBPSelect::CallHelpClick);
    FormCreate();
}

TBPSelect::~TBPSelect() = default;

void TBPSelect::FormCreate() { SetItemIndex(0); }

int TBPSelect::ItemIndex() const { return items_->checkedId(); }

void TBPSelect::SetItemIndex(int index)
{
    // An index without a button gives null here, and the present choice stays.
    if (QAbstractButton* item = items_->button(index)) {
        item->setChecked(true);
    }
}

void TBPSelect::OKClick()
{
    SPECDAT& spec = *SpecBlock;
    const int item = ItemIndex();
    if (item >= 0 && item < static_cast<int>(std::size(BandpassChoiceTypes))) {
        TakeDesignType(spec, BandpassChoiceTypes[item]);
        if (item == DirectSynthesisItem) {
            spec.TransferType = PolePlacedTransferType;
        }
    }
    spec.FilterClass = 'B';
    WriteTwoPortHeader(*CircuitBlock);
    accept();
}

void TBPSelect::CallHelpClick() { OpenHelpPage("\\corv40j8.htm"); }

bool RunBandpassChoice(QWidget* owner)
{
    TBPSelect dialog(owner);
    return CurrentUi().RunModal(dialog) == IdOk;
}

} // namespace corvane
