#pragma once
// A paint device that keeps only the text painted on it: each string as the painter
// handed it to the device, where its baseline starts and how wide it runs, in the
// device's logical pixels, and its pen colour. It reads what a window shows without
// asking the code that laid it out; lines, fills and pictures are dropped.

#include <QColor>
#include <QPaintDevice>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

namespace corvane::testing {

struct PaintedString {
    QPointF baseline; // left end of the baseline, logical pixels
    double width = 0;
    double ascent = 0;
    double descent = 0;
    QString text;
    QColor color;
};

class PaintedTextDevice : public QPaintDevice {
public:
    // `size` in logical pixels; `pixelRatio` device pixels to one logical pixel (the
    // display's scale), at 96 logical dots per inch as the test screens have.
    PaintedTextDevice(QSize size, double pixelRatio);
    ~PaintedTextDevice() override;

    // In the order painted; pieces of one string painted in one call are joined.
    const std::vector<PaintedString>& Strings() const { return strings_; }

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize size_;
    double pixelRatio_;
    std::vector<PaintedString> strings_;
    std::unique_ptr<Engine> engine_;
};

} // namespace corvane::testing
