/*
 * Draws the schematic previews that both match dialogs show, and holds their common dialog base
 * and the series variant. FormPaint() fetches the previews from the design blocks into previews_
 * and hands them one by one to ShowMatchPreview(), which paints the picture, lays the texts over
 * it as labels and sets whether the button is enabled. A button press goes to Choose(), which
 * records the code and closes the dialog; RunMatchDialog() then reads the code back and checks it
 * with Offers().
 */
#include "synthesis/forms/SeriesMatchDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>
#include <cmath>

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
constexpr int TextPixels = 10;
constexpr int MinTextPixels = 7;
constexpr int TextMargin = 2;

// Four pictures are the least width, so a shorter list leaves white on the right instead of being
// stretched more: three or four pictures give 256 pixels, five give 320.
int CompositionWidth(const std::vector<int>& pictures)
{
    return PictureSize * std::max<int>(4, static_cast<int>(pictures.size()));
}

// Four half-turn bumps from `from` to `to` along one axis.
void Coil(QPainter& p, QPointF from, QPointF to, bool vertical)
{
    QPainterPath path(from);
    const double span = vertical ? to.y() - from.y() : to.x() - from.x();
    // The step keeps its sign, so a coil whose end lies before its start gets arc boxes of
    // negative size. That mirrors the bumps to the other side, which DrawTransformer() relies on.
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
    // The load stands leftmost in the lists of both dialogs, so its signal line starts at the
    // middle and runs to the right edge, where the next picture takes it up.
    p.drawLine(32, SignalY, PictureSize, SignalY);
    p.drawLine(32, SignalY, 32, 22);
    QPolygonF zigzag;
    for (int k = 0; k <= 6; ++k) {
        // The ends lie on the centre line x = 32, odd points swing to 26 and the even ones between
        // to 38. The last point is at 22 + 6 * 4.5 = 49, where the lead to ground begins.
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
    // Drawn from bottom to top, with a step of (14 - 50) / 4 = -9, so that its bumps point left,
    // towards the core lines, while those of the first coil point right.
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
    // Returns before the ground line is drawn, so an unknown index stays entirely white.
    default: return picture;
    }
    p.drawLine(0, GroundY, PictureSize, GroundY);
    return picture;
}

QPixmap MatchPreviewPixmap(const std::vector<int>& pictures, int width)
{
    QPixmap composition(CompositionWidth(pictures), CompositionHeight);
    composition.fill(Qt::white);
    {
        // The painter has its own block so that it has finished with the composition before that
        // pixmap becomes the source of the scaled drawing below.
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
    // Width and height scale separately. The 64 rows of pictures out of 105 land on about 52 of
    // the 86 image rows, which leaves the strip from y = 70 free for the texts.
    p.drawPixmap(QRect(0, 0, width, ImageHeight), composition);
    return image;
}

std::vector<MatchTextPlace> PlaceMatchTexts(const std::vector<int>& pictures, const MatchPreview& preview,
                                            int width, const QFont& font)
{
    // "Load" goes first, at x = 5 under the leftmost picture. It also keeps the list from being
    // empty, so places.back() below is valid even for a preview without texts.
    std::vector<MatchPreviewText> texts{{5, "Load"}};
    texts.insert(texts.end(), preview.texts.begin(), preview.texts.end());
    // The asked places are under the pictures of the composition, which the image
    // shrinks to its width.
    const double scale = static_cast<double>(width) / CompositionWidth(pictures);
    QFont shrunk = font;
    // The font must carry a pixel size: one set in points reports -1, which skips the loop and
    // yields the empty list at the end.
    for (int pixels = font.pixelSize(); pixels >= MinTextPixels; --pixels) {
        shrunk.setPixelSize(pixels);
        const QFontMetrics metrics(shrunk);
        const int space = metrics.horizontalAdvance(QLatin1Char(' '));
        std::vector<MatchTextPlace> places;
        int next = 0;
        for (const MatchPreviewText& t : texts) {
            const QString text = Text(t.text);
            const QSize size(metrics.horizontalAdvance(text) + 1, metrics.height());
            // With four pictures on an image 192 pixels wide the scale is 192 / 256 = 0.75, so a
            // text asked for at 128 goes to 96.
            const int asked = static_cast<int>(std::lround(t.x * scale));
            // Never on the text before it; drawn back from the right edge rather than cut.
            const int x = std::max(next, std::min(asked, width - size.width() - TextMargin));
            places.push_back({text, QRect(QPoint(x, TextY), size)});
            next = x + size.width() + space;
        }
        // The boxes run left to right without overlap, so testing the last one covers them all.
        // QRect::right() is the last pixel inside the box, hence the + 1. At the smallest size the
        // layout is taken even if it runs over the edge.
        if (places.back().box.right() + 1 + TextMargin <= width || pixels == MinTextPixels) {
            for (MatchTextPlace& place : places)
                place.pixelSize = pixels;
            return places;
        }
    }
    return {};
}

void ShowMatchPreview(QLabel* image, QPushButton* button, const std::vector<int>& pictures,
                      const MatchPreview& preview)
{
    const int width = image->minimumWidth();
    image->setPixmap(MatchPreviewPixmap(pictures, width));
    // Labels from an earlier call would otherwise remain under the new ones.
    qDeleteAll(image->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
    QFont font = image->font();
    font.setPixelSize(TextPixels);
    int k = 0;
    for (const MatchTextPlace& place : PlaceMatchTexts(pictures, preview, width, font)) {
        auto* label = new QLabel(place.text, image);
        // The names count from 0 with "Load" included, so the preview's own first text ends in
        // Text1.
        label->setObjectName(image->objectName() + QStringLiteral("Text") + QString::number(k++));
        font.setPixelSize(place.pixelSize);
        label->setFont(font);
        // Black on the white picture whatever the desktop's colours are.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->setGeometry(place.box);
    }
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
    // A code that no preview carries counts as not offered, which RunMatchDialog() turns into
    // Cancel.
    return false;
}

void MatchDialog::Choose(int choice)
{
    // Stored before the dialog closes, because RunMatchDialog() reads it once the modal run has
    // ended.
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
    // Comes after setupUi(), since it fills the images and switches the buttons made there.
    FormPaint();
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the complete
// type to delete it.
TSeries_Match::~TSeries_Match() = default;

void TSeries_Match::FormPaint()
{
    // The order of the previews is fixed: transformer, shunt capacitor, shunt inductor. It differs
    // from the numbering of the images, so the image, button, picture list and index in a call
    // below must be changed together.
    previews_ = SeriesMatchPreviews(*CircuitBlock, *DimBlock, zr_);
    ShowMatchPreview(ui_->Image3, ui_->Transfomer, {LoadPicture, TransformerPicture, ShuntCapPicture, ShuntIndPicture},
                     previews_[0]);
    ShowMatchPreview(ui_->Image1, ui_->ShuntCap, {LoadPicture, ShuntCapPicture, SeriesCapPicture, SeriesIndPicture},
                     previews_[1]);
    ShowMatchPreview(ui_->Image2, ui_->ShuntInd, {LoadPicture, ShuntIndPicture, SeriesCapPicture, SeriesIndPicture},
                     previews_[2]);
}

} // namespace corvane
