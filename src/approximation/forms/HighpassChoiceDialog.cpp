/*
 * Feeds the high-pass codes, class letter and help page to the shared choice dialog, which stores
 * the pick when the user presses OK.
 */
#include "approximation/forms/HighpassChoiceDialog.h"

#include "platform/Ui.h"
#include "ui_HighpassChoiceDialog.h"

namespace corvane {

THPSelect::THPSelect(QWidget* owner)
    : DesignChoiceDialog(owner, HighpassChoiceTypes, 'H', "\\corv5nhw.htm"), ui_(std::make_unique<::Ui::THPSelect>())
{
    ui_->setupUi(this);
    FormCreate();
}

THPSelect::~THPSelect() = default;

bool RunHighpassChoice(QWidget* owner)
{
    THPSelect dialog(owner);
    return CurrentUi().RunModal(dialog) == IdOk;
}

} // namespace corvane
