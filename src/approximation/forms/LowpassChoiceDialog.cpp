/*
 * Turns a picked radio button into a stored design type. A derived form builds its controls and
 * then calls FormCreate, which gives each button its position in the code list as id. OK indexes
 * the same list with that id and writes the global spec and circuit blocks, while Cancel only
 * rejects.
 */
#include "approximation/forms/LowpassChoiceDialog.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "prototype/AutoSelect.h"
#include "ui_LowpassChoiceDialog.h"

namespace corvane {

void StoreDesignChoice(std::span<const int> codes, int item, char filterClass)
{
    SPECDAT& spec = *SpecBlock;
    // With the low-pass codes, item 2 stores type 21; -1, when no button is checked, keeps the
    // previous type, yet the filter class and header are still written.
    if (item >= 0 && item < static_cast<int>(codes.size())) {
        TakeDesignType(spec, codes[static_cast<size_t>(item)]);
    }
    spec.FilterClass = filterClass;
    WriteTwoPortHeader(*CircuitBlock);
}

DesignChoiceDialog::DesignChoiceDialog(QWidget* owner, std::span<const int> codes, char filterClass,
                                       std::string_view helpPage)
    : HatchedDialog(owner), codes_(codes), filterClass_(filterClass), helpPage_(helpPage)
{
}

void DesignChoiceDialog::FormCreate()
{
    items_ = new QButtonGroup(this);
    for (int i = 0; i < static_cast<int>(codes_.size()); ++i) {
        // A button that is not found leaves a gap in the ids, so the later ones still match their
        // codes.
        if (auto* item = findChild<QRadioButton*>(QStringLiteral("RadioGroup1Item%1").arg(i))) {
            items_->addButton(item, i);
        }
    }
    connect(findChild<QPushButton*>(QStringLiteral("OK")), &QPushButton::clicked, this, &DesignChoiceDialog::OKClick);
    connect(findChild<QPushButton*>(QStringLiteral("Cancel")), &QPushButton::clicked, this, &QDialog::reject);
    connect(findChild<QPushButton*>(QStringLiteral("CallHelp")), &QPushButton::clicked, this,
            &DesignChoiceDialog::CallHelpClick);
    SetItemIndex(0);
}

int DesignChoiceDialog::ItemIndex() const { return items_->checkedId(); }

void DesignChoiceDialog::SetItemIndex(int index)
{
    if (QAbstractButton* item = items_->button(index)) {
        item->setChecked(true);
    }
}

void DesignChoiceDialog::OKClick()
{
    StoreDesignChoice(codes_, ItemIndex(), filterClass_);
    accept();
}

void DesignChoiceDialog::CallHelpClick() { OpenHelpPage(helpPage_); }

TLPSelect::TLPSelect(QWidget* owner)
    : DesignChoiceDialog(owner, LowpassChoiceTypes, 'L', "\\corv3et0.htm"), ui_(std::make_unique<::Ui::TLPSelect>())
{
    ui_->setupUi(this);
    // Has to follow setupUi, since the buttons are looked up by object name among the children it
    // creates.
    FormCreate();
}

TLPSelect::~TLPSelect() = default;

bool RunLowpassChoice(QWidget* owner)
{
    TLPSelect dialog(owner);
    return CurrentUi().RunModal(dialog) == IdOk;
}

} // namespace corvane
