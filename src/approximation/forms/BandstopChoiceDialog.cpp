/*
 * Runs a modal choice list in which each radio button's group id is also its index into
 * BandstopChoiceTypes, so filling, selecting and accepting all depend on that shared order.
 */
#include "approximation/forms/BandstopChoiceDialog.h"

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
#include "ui_BandstopChoiceDialog.h"

namespace corvane {

TBSSelect::TBSSelect(QWidget* owner)
    : HatchedDialog(owner, Qt::Dialog), ui_(std::make_unique<::Ui::TBSSelect>())
{
    ui_->setupUi(this);
    items_ = new QButtonGroup(this);
    // A type added to the array needs a matching RadioGroup1Item button in the form, as findChild
    // returns null for an unknown name.
    for (int i = 0; i < static_cast<int>(std::size(BandstopChoiceTypes)); ++i) {
        auto* item = findChild<QRadioButton*>(QStringLiteral("RadioGroup1Item%1").arg(i));
        items_->addButton(item, i);
    }
    connect(ui_->OK, &QPushButton::clicked, this, &TBSSelect::OKClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TBSSelect::CallHelpClick);
    // Must follow the loop: the default selection is looked up by button id.
    FormCreate();
}

// Defined here because unique_ptr needs the complete Ui type, which the header only
// forward-declares.
TBSSelect::~TBSSelect() = default;

void TBSSelect::FormCreate() { SetItemIndex(0); }

int TBSSelect::ItemIndex() const { return items_->checkedId(); }

void TBSSelect::SetItemIndex(int index)
{
    // An index without a button, such as 6, leaves the selection unchanged.
    if (QAbstractButton* item = items_->button(index)) {
        item->setChecked(true);
    }
}

void TBSSelect::OKClick()
{
    SPECDAT& spec = *SpecBlock;
    const int item = ItemIndex();
    // Keeps the -1 of an empty selection from indexing the array; item 2 gives type 28.
    if (item >= 0 && item < static_cast<int>(std::size(BandstopChoiceTypes))) {
        TakeDesignType(spec, BandstopChoiceTypes[item]);
    }
    spec.FilterClass = 'N';
    WriteTwoPortHeader(*CircuitBlock);
    accept();
}

void TBSSelect::CallHelpClick() { OpenHelpPage("\\corv4kok.htm"); }

bool RunBandstopChoice(QWidget* owner)
{
    TBSSelect dialog(owner);
    return CurrentUi().RunModal(dialog) == IdOk;
}

} // namespace corvane
