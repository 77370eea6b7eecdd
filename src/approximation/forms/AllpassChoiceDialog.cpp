/*
 * Sets up the shared design choice dialog with the all-pass types, class letter and help page, and
 * reports whether OK closed it.
 */
#include "approximation/forms/AllpassChoiceDialog.h"

#include "platform/Ui.h"
#include "ui_AllpassChoiceDialog.h"

namespace corvane {

TAPSelect::TAPSelect(QWidget* owner)
    : DesignChoiceDialog(owner, AllpassChoiceTypes, 'A', "\\corv22pg.htm"), ui_(std::make_unique<::Ui::TAPSelect>())
{
    ui_->setupUi(this);
    FormCreate();
}

TAPSelect::~TAPSelect() = default;

bool RunAllpassChoice(QWidget* owner)
{
    TAPSelect dialog(owner);
    return CurrentUi().RunModal(dialog) == IdOk;
}

} // namespace corvane
