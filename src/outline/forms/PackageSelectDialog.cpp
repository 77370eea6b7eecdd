/*
 * Fills a dialog from SpecBlock and writes the user's choice back to it. Setup selects the current
 * package and connector; OKClick gathers the answers in a separate PackageChoice, has it checked
 * and only then stores both values. RunPackageSelectDialog reduces the outcome to a bool.
 */
#include "outline/forms/PackageSelectDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "outline/OutlineDispatch.h"
#include "platform/Ui.h"
#include "ui_PackageSelectDialog.h"

namespace corvane {

TPack_Select::TPack_Select(QWidget* owner, std::optional<int32_t> connector)
    : HatchedDialog(owner), ui_(std::make_unique<::Ui::TPack_Select>())
{
    // Must come first: it creates the widgets that the lines below group and connect.
    ui_->setupUi(this);
    connectors_ = new QButtonGroup(this);
    QRadioButton* const items[] = {ui_->ConntypeItem0, ui_->ConntypeItem1, ui_->ConntypeItem2, ui_->ConntypeItem3};
    for (int i = 0; i < 4; ++i)
        connectors_->addButton(items[i], i);
    connect(ui_->OK, &QPushButton::clicked, this, &TPack_Select::OKClick);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TPack_Select::CallHelpClick);
    SetUp(connector);
}

// Defined here because the header only forward-declares the form class that unique_ptr has to
// delete.
TPack_Select::~TPack_Select() = default;

void TPack_Select::SetUp(std::optional<int32_t> connector)
{
    const SPECDAT& spec = *SpecBlock;
    const PackageList list = PackageListFor(PackageGroupOf(spec.DesignType), spec.PackageType);
    ui_->Package->clear();
    for (const std::string& item : list.items)
        ui_->Package->addItem(QString::fromStdString(item));
    ui_->Package->setCurrentIndex(list.selected);
    // A connector number without a button leaves none checked; OKClick then sees -1 and keeps the
    // stored type.
    if (QAbstractButton* item = connectors_->button(connector.value_or(spec.ConnectorType)))
        item->setChecked(true);
}

void TPack_Select::OKClick()
{
    SPECDAT& spec = *SpecBlock;
    PackageChoice choice;
    choice.designType = spec.DesignType;
    // An entry that maps to no package falls back to the stored one.
    choice.packageType =
        PackageOfItem(PackageGroupOf(spec.DesignType), ui_->Package->currentIndex()).value_or(spec.PackageType);
    const int connector = connectors_->checkedId();
    choice.connectorType = connector >= 0 ? connector : spec.ConnectorType;
    if (const std::optional<std::string> refusal = PackageChoiceRefusal(choice)) {
        ShowSystemMessage(*refusal);
        // A refusal closes the dialog as cancelled, so the caller sees false and SpecBlock is
        // untouched.
        done(IdCancel);
        return;
    }
    spec.PackageType = choice.packageType;
    spec.ConnectorType = choice.connectorType;
    accept();
}

void TPack_Select::CallHelpClick() { OpenHelpPage("\\corv9i9j.htm"); }

bool RunPackageSelectDialog(QWidget* owner, std::optional<int32_t> connector)
{
    TPack_Select dialog(owner, connector);
    return CurrentUi().RunModal(dialog) == IdOk;
}

} // namespace corvane
