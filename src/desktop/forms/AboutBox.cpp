/*
 * Shows the program's picture and release number and opens the license page on request. The
 * constructor wires the buttons and loads the picture, while the release caption is filled in at
 * the first paint.
 */
#include "desktop/forms/AboutBox.h"

#include <QPainter>
#include <QPixmap>
#include <cstdio>

#include "design/forms/Helpers.h"
#include "platform/Jpeg.h"
#include "ui_AboutBox.h"

namespace corvane {

QString ReleaseCaption()
{
    char text[40];
    // "%5g" pads to at least five characters and drops trailing zeros, so 1.013 fills the width
    // exactly and 1.5 would get two leading blanks.
    std::snprintf(text, sizeof text, "Release Version %5g", ReleaseNumber);
    return QString::fromLatin1(text);
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner), ui_(std::make_unique<::Ui::TAboutBox>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The picture lives beside the program in the working folder; without it the
    // panel stays empty.
    const QImage picture = DecodeJpegFile("about.jpg");
    if (!picture.isNull())
        ui_->ProgramIcon->setPixmap(QPixmap::fromImage(picture));
    QFont releaseFont("Liberation Sans"); // metric twin of Arial
    releaseFont.setPixelSize(15);
    releaseFont.setBold(true);
    ui_->Panel4->setFont(releaseFont);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->License, &QPushButton::clicked, this, &TAboutBox::LicenseClick);
}

// Defined here, where ui_AboutBox.h makes the form class complete; the unique_ptr cannot delete
// the type that the header only declares.
TAboutBox::~TAboutBox() = default;

void TAboutBox::LicenseClick() { OpenHelpPage("\\corv6bz9.htm"); }

void TAboutBox::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    PaintHatchedBackground(canvas, 0, 0, width() - 1, height() - 1);
    const QString caption = ReleaseCaption();
    // Changing a label's text asks for another repaint, so it is set only when it differs.
    if (ui_->Panel4->text() != caption)
        ui_->Panel4->setText(caption);
}

} // namespace corvane
