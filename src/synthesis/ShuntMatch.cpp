/*
 * Lets the user pick a matching network for a ladder end that starts with a shunt branch, and
 * returns the code of the pick. The constructor wires the buttons to Choose and has FormPaint fill
 * previews_ from the shared circuit and dimension blocks. Choose stores the code and closes the
 * dialog, after which RunShuntMatchDialog reads it back and checks it with Offers against those
 * same previews.
 */
#include "synthesis/ShuntMatch.h"

#include <QPainter>
#include <QPushButton>

#include "app/Blocks.h"
#include "app/Helpers.h"
#include "platform/Ui.h"
#include "synthesis/SeriesMatch.h"
#include "ui_ShuntMatch.h"

namespace corvane {

int RunShuntMatchDialog(double zr)
{
    TShunt_Match dialog(nullptr, zr);
    const int result = CurrentUi().RunModal(dialog);
    // The dialog remembers its button, since a modal run reports only accepted or not.
    const int choice = dialog.Choice() != 0 ? dialog.Choice() : result;
    // An alternative whose preview is not valid, or a code no preview carries, comes back as
    // Cancel.
    return dialog.Offers(choice) ? choice : MatchChoice::Cancel;
}

TShunt_Match::TShunt_Match(QWidget* owner) : TShunt_Match(owner, SpecBlock->SystemImpedance) {}

TShunt_Match::TShunt_Match(QWidget* owner, double referenceImpedance)
    : QDialog(owner), ui_(std::make_unique<::Ui::TShunt_Match>()), zr_(referenceImpedance)
{
    ui_->setupUi(this);
    const std::pair<QPushButton*, int> buttons[] = {
        {ui_->SeriesCap, MatchChoice::SeriesCap},   {ui_->SplitCap, MatchChoice::SplitCap},
        {ui_->SeriesInd, MatchChoice::SeriesInductor}, {ui_->SplitInd, MatchChoice::SplitInductor},
        {ui_->Lowpass, MatchChoice::Lowpass},       {ui_->Transfomer, MatchChoice::Transformer},
        {ui_->BitBtn2, MatchChoice::Cancel},
    };
    // The lambda copies the code, because the table is gone once the constructor returns.
    for (const auto& [button, choice] : buttons) {
        connect(button, &QPushButton::clicked, this, [this, choice] { Choose(choice); });
    }
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TShunt_Match::CallHelpClick);
    // Must follow setupUi, whose widgets it fills; until it has run, Offers accepts Cancel alone.
    FormPaint();
}

TShunt_Match::~TShunt_Match() = default;

bool TShunt_Match::Offers(int choice) const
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

void TShunt_Match::FormPaint()
{
    // Previews are paired with images and buttons by position, so the order ShuntMatchPreviews
    // returns must stay transformer, series capacitor, split capacitor, series inductor, split
    // inductor, low-pass.
    previews_ = ShuntMatchPreviews(*CircuitBlock, *DimBlock, zr_);
    ShowMatchPreview(ui_->Image1, ui_->Transfomer, {LoadPicture, TransformerPicture, ShuntCapPicture, ShuntIndPicture},
                     previews_[0]);
    ShowMatchPreview(ui_->Image2, ui_->SeriesCap, {LoadPicture, SeriesCapPicture, ShuntCapPicture, ShuntIndPicture},
                     previews_[1]);
    ShowMatchPreview(ui_->Image3, ui_->SplitCap, {LoadPicture, ShuntCapPicture, SeriesCapPicture, ShuntIndPicture},
                     previews_[2]);
    ShowMatchPreview(ui_->Image4, ui_->SeriesInd, {LoadPicture, SeriesIndPicture, ShuntCapPicture, ShuntIndPicture},
                     previews_[3]);
    ShowMatchPreview(ui_->Image5, ui_->SplitInd, {LoadPicture, ShuntIndPicture, SeriesIndPicture, ShuntCapPicture},
                     previews_[4]);
    ShowMatchPreview(ui_->Image6, ui_->Lowpass,
                     {LoadPicture, ShuntCapPicture, SeriesIndPicture, ShuntCapPicture, SeriesCapPicture}, previews_[5]);
}

void TShunt_Match::Choose(int choice)
{
    choice_ = choice;
    if (choice == MatchChoice::Cancel) {
        reject();
    } else {
        accept();
    }
}

void TShunt_Match::CallHelpClick() { OpenHelpPage("\\corv6js8.htm"); }

void TShunt_Match::paintEvent(QPaintEvent* event)
{
    QPainter canvas(this);
    // Pixel indices end one below the size: a width of 400 fills columns 0 to 399.
    PaintHatchedBackground(canvas, 0, 0, width() - 1, height() - 1);
    QDialog::paintEvent(event);
}

} // namespace corvane
