#pragma once
// "Grid Setup": reference, value per division and domain of the A and B axes of each
// plot grid. Writes into the analysis block's grid set-up as the user leaves a box,
// switches grids, presses Default or OK; Cancel only closes.

#include <QDialog>
#include <cstdint>
#include <memory>

class QWidget;

namespace Ui {
class TGrid;
}

namespace corvane {

class TGrid : public QDialog {
    Q_OBJECT
public:
    explicit TGrid(QWidget* owner = nullptr);
    ~TGrid() override;

    void UpdateDisplay();
    // Writes the boxes into the axes of the grid shown. Reported: a box that is refused
    // shows its message, takes the focus and nothing is written (false). Quiet: each box
    // that is refused keeps its stored value.
    bool UpdateCurrentData(bool report);

    int32_t ShownGrid = 0;

public slots:
    void GridDefChange();
    void ChangeData();
    void OKClick();
    void DefaultClick();
    void CallHelpClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<::Ui::TGrid> ui_;
};

// Writes the default grid set-up into the analysis block.
void SetDefaultGrids();

// Analyze > Setup > Grid Setup (also the plot's pop-up and the sweep set-up's Grid
// button): runs the dialog modally; its result is not used.
void RunGridSetup(QWidget* owner = nullptr);

} // namespace corvane
