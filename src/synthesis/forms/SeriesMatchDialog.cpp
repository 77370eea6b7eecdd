#include "synthesis/forms/SeriesMatchDialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_SeriesMatchDialog.h"

namespace corvane {

namespace {

constexpr int PictureSize = 64;
constexpr int SignalY = 14;   // the signal line of every picture
constexpr int GroundY = 58;   // the ground line along the bottom
constexpr int CompositionHeight = 105;
constexpr int ImageHeight = 86;
constexpr int TextY = 70;

// Four half-turn bumps from `from` to `to` along one axis.
void Coil(QPainter& p, QPointF from, QPointF to, bool vertical)
{
    QPainterPath path(from);
    const double span = vertical ? to.y() - from.y() : to.x() - from.x();
    const double step = span / 4.0;
    for (int k = 0; k < 4; ++k) {
        if (vertical) {
            const double y = from.y() + k * step;
            path.arcTo(QRectF(from.x() - step / 2, y, step, step), 90, -180);
        } else {
            const double x = from.x() + k * step;
            path.arcTo(QRectF(x, from.y() - step / 2, step, step), 180, -180);
        }
    }
    p.drawPath(path);
}

void DrawSeriesCap(QPainter& p)
{
    p.drawLine(0, SignalY, 29, SignalY);
    p.drawLine(35, SignalY, PictureSize, SignalY);
    p.drawLine(29, SignalY - 10, 29, SignalY + 10);
    p.drawLine(35, SignalY - 10, 35, SignalY + 10);
}

void DrawSeriesInd(QPainter& p)
{
    p.drawLine(0, SignalY, 14, SignalY);
    Coil(p, QPointF(14, SignalY), QPointF(50, SignalY), false);
    p.drawLine(50, SignalY, PictureSize, SignalY);
}

void DrawShuntCap(QPainter& p)
{
    p.drawLine(0, SignalY, PictureSize, SignalY);
    p.drawLine(32, SignalY, 32, 33);
    p.drawLine(20, 33, 44, 33);
    p.drawLine(20, 39, 44, 39);
    p.drawLine(32, 39, 32, GroundY);
}

void DrawShuntInd(QPainter& p)
{
    p.drawLine(0, SignalY, PictureSize, SignalY);
    p.drawLine(32, SignalY, 32, 22);
    Coil(p, QPointF(32, 22), QPointF(32, 50), true);
    p.drawLine(32, 50, 32, GroundY);
}

void DrawLoad(QPainter& p)
{
    p.drawLine(32, SignalY, PictureSize, SignalY);
    p.drawLine(32, SignalY, 32, 22);
    QPolygonF zigzag;
    for (int k = 0; k <= 6; ++k) {
        zigzag << QPointF(k == 0 || k == 6 ? 32 : (k % 2 == 1 ? 26 : 38), 22 + k * 4.5);
    }
    p.drawPolyline(zigzag);
    p.drawLine(32, 49, 32, GroundY);
}

void DrawTransformer(QPainter& p)
{
    p.drawLine(0, SignalY, 24, SignalY);
    p.drawLine(40, SignalY, PictureSize, SignalY);
    Coil(p, QPointF(24, SignalY), QPointF(24, 50), true);
    Coil(p, QPointF(40, 50), QPointF(40, SignalY), true);
    p.drawLine(24, 50, 24, GroundY);
    p.drawLine(40, 50, 40, GroundY);
    p.drawLine(30, SignalY + 2, 30, 48);
    p.drawLine(34, SignalY + 2, 34, 48);
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

QPixmap MatchElementPicture(int index)
{
    QPixmap picture(PictureSize, PictureSize);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case SeriesCapPicture: DrawSeriesCap(p); break;
    case SeriesIndPicture: DrawSeriesInd(p); break;
    case ShuntCapPicture: DrawShuntCap(p); break;
    case ShuntIndPicture: DrawShuntInd(p); break;
    case LoadPicture: DrawLoad(p); break;
    case TransformerPicture: DrawTransformer(p); break;
    default: return picture;
    }
    p.drawLine(0, GroundY, PictureSize, GroundY);
    return picture;
}

QPixmap MatchPreviewPixmap(const std::vector<int>& pictures, const MatchPreview& preview, int width)
{
    const int compositionWidth = PictureSize * std::max<int>(4, static_cast<int>(pictures.size()));
    QPixmap composition(compositionWidth, CompositionHeight);
    composition.fill(Qt::white);
    {
        QPainter p(&composition);
        int x = 0;
        for (int index : pictures) {
            p.drawPixmap(x, 0, MatchElementPicture(index));
            x += PictureSize;
        }
    }
    QPixmap image(width, ImageHeight);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawPixmap(QRect(0, 0, width, ImageHeight), composition);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(Qt::black);
    const int top = TextY;
    const QFontMetrics metrics(font);
    const int baseline = top + metrics.ascent();
    p.drawText(QPoint(5, baseline), QStringLiteral("Load"));
    // A value never starts on the "Load" caption.
    int next = 5 + metrics.horizontalAdvance(QStringLiteral("Load ")) + 2;
    for (const MatchPreviewText& t : preview.texts) {
        const QString text = Text(t.text);
        const int x = std::max(t.x, next);
        p.drawText(QPoint(x, baseline), text);
        next = x + metrics.horizontalAdvance(text + QLatin1Char(' '));
    }
    return image;
}

void ShowMatchPreview(QLabel* image, QPushButton* button, const std::vector<int>& pictures,
                      const MatchPreview& preview)
{
    image->setPixmap(MatchPreviewPixmap(pictures, preview, image->minimumWidth()));
    QStringList texts;
    for (const MatchPreviewText& t : preview.texts) {
        texts << Text(t.text);
    }
    // The texts also serve screen readers and the tests.
    image->setAccessibleDescription(texts.join(QLatin1Char(' ')));
    button->setEnabled(preview.valid);
}

int RunSeriesMatchDialog(double zr) { return RunMatchDialog<TSeries_Match>(zr); }

MatchDialog::MatchDialog(QWidget* owner, double referenceImpedance) : HatchedDialog(owner), zr_(referenceImpedance) {}

bool MatchDialog::Offers(int choice) const
{
    if (choice == MatchChoice::Cancel) {
        return true;
    }
    for (const MatchPreview& p : previews_) {
        if (p.choice == choice) {
            return p.valid;
        }
    }
    return false;
}

void MatchDialog::Choose(int choice)
{
    choice_ = choice;
    if (choice == MatchChoice::Cancel) {
        reject();
    } else {
        accept();
    }
}

void MatchDialog::CallHelpClick() { OpenHelpPage("\\corv6js8.htm"); }

TSeries_Match::TSeries_Match(QWidget* owner) : TSeries_Match(owner, SpecBlock->SystemImpedance) {}

TSeries_Match::TSeries_Match(QWidget* owner, double referenceImpedance)
    : MatchDialog(owner, referenceImpedance), ui_(std::make_unique<::Ui::TSeries_Match>())
{
    ui_->setupUi(this);
    connect(ui_->ShuntCap, &QPushButton::clicked, this, [this] { Choose(MatchChoice::ShuntCap); });
    connect(ui_->ShuntInd, &QPushButton::clicked, this, [this] { Choose(MatchChoice::ShuntInductor); });
    connect(ui_->Transfomer, &QPushButton::clicked, this, [this] { Choose(MatchChoice::Transformer); });
    connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { Choose(MatchChoice::Cancel); });
    connect(ui_->CallHelp, &QPushButton::clicked, this, &MatchDialog::CallHelpClick);
    FormPaint();
}

TSeries_Match::~TSeries_Match() = default;

void TSeries_Match::FormPaint()
{
    previews_ = SeriesMatchPreviews(*CircuitBlock, *DimBlock, zr_);
    ShowMatchPreview(ui_->Image3, ui_->Transfomer, {LoadPicture, TransformerPicture, ShuntCapPicture, ShuntIndPicture},
                     previews_[0]);
    ShowMatchPreview(ui_->Image1, ui_->ShuntCap, {LoadPicture, ShuntCapPicture, SeriesCapPicture, SeriesIndPicture},
                     previews_[1]);
    ShowMatchPreview(ui_->Image2, ui_->ShuntInd, {LoadPicture, ShuntIndPicture, SeriesCapPicture, SeriesIndPicture},
                     previews_[2]);
}

} // namespace corvane
