#pragma once
// "Mechanical Outline": one landscape drawing sheet of the current design (package
// outline or single-resonator sheet, frame, title block, part number) on screen and on
// paper through the same painter, with a popup menu for the scale, the part number,
// the tolerance code, printing and another package.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class QMenu;

namespace corvane {

// Kept out of this header: the sheet's canvas names clash with the plot windows'.
struct OutlineSheet;

// Design types the outline window accepts (View > Mechanical Dimensions).
inline constexpr int32_t FirstOutlineDesignType = 6;
inline constexpr int32_t LastOutlineDesignType = 38;

// The scales Set Scale accepts: above 0 and at most this.
inline constexpr double MaxOutlineScale = 100.0;
inline constexpr const char* ScaleOutOfRangeText = "Scale must be greater than 0 and at most 100";

// The leading number of an answer, read as the C library reads a number from the
// start of a text (C locale; "2:1" gives 2); nullopt when it starts with none.
std::optional<double> LeadingNumber(std::string_view text);

class TMechOutline : public QWidget {
    Q_OBJECT
public:
    explicit TMechOutline(QWidget* owner = nullptr);
    ~TMechOutline() override;

    OutlineSheet& Sheet() { return *sheet_; }
    QMenu* PopupMenu() const { return popupMenu_; }

    // Prints the sheet in landscape after the print dialog; repaints in any case.
    void PrintOutline();
    // The part number follows the design again (a new package choice) and the sheet repaints.
    void RedrawAnew();

    void SetScale1Click();
    void EditPartNumber1Click();
    void SetTolerance1Click();
    void Print1Click() { PrintOutline(); }
    void SelectPackage1Click();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ForgetWindowPointer();

    std::unique_ptr<OutlineSheet> sheet_;
    QMenu* popupMenu_ = nullptr;
};

// Entry functions of the main window: a new outline window of the current design,
// its printing, and its redrawing after a new package choice.
QWidget* NewMechOutline();
void PrintMechOutline(QWidget* window);
void RedrawMechOutline(QWidget* window);

} // namespace corvane
