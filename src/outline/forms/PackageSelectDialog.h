#pragma once
// "Package Select": the package and connector of the current design's outline. It
// offers the packages of the design's construction group and stores the choice in
// SPECDAT only when the factory builds it; a refused choice says why and stores nothing.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <optional>

class QButtonGroup;

namespace Ui {
class TPack_Select;
}

namespace corvane {

class TPack_Select : public HatchedDialog {
    Q_OBJECT
public:
    // `connector` preselects a connector instead of the stored one.
    explicit TPack_Select(QWidget* owner = nullptr, std::optional<int32_t> connector = std::nullopt);
    ~TPack_Select() override;

public slots:
    void OKClick();
    void CallHelpClick();

private:
    void SetUp(std::optional<int32_t> connector);

    std::unique_ptr<::Ui::TPack_Select> ui_;
    QButtonGroup* connectors_ = nullptr;
};

// Shows the dialog modally; true when a package was chosen and stored. `connector`
// as for the dialog.
bool RunPackageSelectDialog(QWidget* owner, std::optional<int32_t> connector = std::nullopt);

} // namespace corvane
