#pragma once
// The power spectrum window: the voltage, current and dissipation spectra of the
// branches that carry the three maxima, on one grid, each scaled to its own peak.
// It recomputes the spectra at every paint.

#include <QWidget>
#include <cstdint>

class QPainter;

namespace corvane {

// Draws the whole logical page (10500 x 8000) into the target rectangle; `screen`
// chooses 3-D boxes rather than plain rectangles.
void PaintPowerPlot(QPainter& canvas, const QRect& target, bool screen);

class TPwrPlot : public QWidget {
    Q_OBJECT
public:
    explicit TPwrPlot(QWidget* owner = nullptr);
    ~TPwrPlot() override;

    // Prints the page in landscape.
    void PrintPlot();
    // First client size, and the least at which the page's text stays legible.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int32_t ScreenDrawing = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace corvane
