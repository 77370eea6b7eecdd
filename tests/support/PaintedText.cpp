/*
 * Turns QPainter text calls into a list of strings that a test can read back. A painter opened on
 * the device draws through the device's engine, which first takes in transform and pen changes and
 * then each text item. The engine converts an item to logical pixels and either joins it to the
 * last string or appends a new one. The list belongs to the device and is not cleared between
 * painters, so a second rendering adds to the first.
 */
#include "support/PaintedText.h"

#include <QPaintEngine>
#include <QPen>
#include <QTransform>
#include <cmath>

namespace corvane::testing {

// Claims every feature, so that the painter hands text over as text (not as outlines)
// with the transform it stands under.
class PaintedTextDevice::Engine : public QPaintEngine {
public:
    explicit Engine(PaintedTextDevice& device) : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the parts flagged dirty are read; the others keep their last values, which later text
    // items still stand under.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen();
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const double ratio = device_.pixelRatio_;
        // The transform yields device pixels: at ratio 2, a point mapped to x = 200 is kept as
        // 100.
        const QPointF at = transform_.map(p) / ratio;
        // Length of the mapped horizontal unit vector, so a rotation leaves the width unchanged.
        const double scale = std::hypot(transform_.m11(), transform_.m12()) / ratio;
        PaintedString s{at, item.width() * scale, item.ascent() * scale, item.descent() * scale, item.text(),
                        pen_.color()};
        std::vector<PaintedString>& strings = device_.strings_;
        if (!strings.empty()) {
            PaintedString& last = strings.back();
            // Only the last string is compared: after one at x = 10 that is 30 wide, a piece at
            // 40.3 joins and one at 41 starts anew.
            const bool continues = std::fabs(last.baseline.y() - s.baseline.y()) < 0.01 &&
                                   std::fabs(last.baseline.x() + last.width - s.baseline.x()) < 0.5 &&
                                   last.color == s.color;
            if (continues) {
                last.text += s.text;
                last.width += s.width;
                return;
            }
        }
        strings.push_back(std::move(s));
    }

    // Nothing else is kept.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

private:
    PaintedTextDevice& device_;
    QTransform transform_;
    QPen pen_;
};

PaintedTextDevice::PaintedTextDevice(QSize size, double pixelRatio)
    : size_(size), pixelRatio_(pixelRatio), engine_(std::make_unique<Engine>(*this))
{
}

// Defined here because unique_ptr needs the complete Engine to delete it.
PaintedTextDevice::~PaintedTextDevice() = default;

QPaintEngine* PaintedTextDevice::paintEngine() const { return engine_.get(); }

int PaintedTextDevice::metric(PaintDeviceMetric metric) const
{
    // Not multiplied by the ratio, so a 12 pt font is 16 logical pixels at every scale.
    constexpr int dpi = 96;
    switch (metric) {
    case PdmWidth: return static_cast<int>(std::lround(size_.width() * pixelRatio_));
    case PdmHeight: return static_cast<int>(std::lround(size_.height() * pixelRatio_));
    case PdmWidthMM: return static_cast<int>(std::lround(size_.width() * pixelRatio_ * 25.4 / dpi));
    case PdmHeightMM: return static_cast<int>(std::lround(size_.height() * pixelRatio_ * 25.4 / dpi));
    case PdmNumColors: return 1 << 24;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return dpi;
    case PdmDevicePixelRatio: return static_cast<int>(pixelRatio_);
    // The whole-number metric above cuts 1.5 to 1; this fixed-point one carries the fraction to
    // Qt.
    case PdmDevicePixelRatioScaled: return static_cast<int>(std::lround(pixelRatio_ * devicePixelRatioFScale()));
    default: return 0;
    }
}

} // namespace corvane::testing
