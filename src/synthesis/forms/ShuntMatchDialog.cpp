/*
 * Implements the match dialog for ladders that begin with a shunt branch, on top of the shared
 * MatchDialog and preview drawing. The constructor ties each button to a choice code and then
 * calls FormPaint(), which computes six previews from the design blocks and shows them with their
 * buttons. The code of a pressed button travels through Choose() back to RunMatchDialog().
 */
#include "synthesis/forms/ShuntMatchDialog.h"

#include <QPainter>
#include <QPushButton>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "synthesis/forms/SeriesMatchDialog.h"
#include "ui_ShuntMatchDialog.h"

namespace corvane {

int RunShuntMatchDialog(double zr) { return RunMatchDialog<TShunt_Match>(zr); }

// Reads SpecBlock at once, so the block must exist before the dialog is made this way.
TShunt_Match::TShunt_Match(QWidget* owner) : TShunt_Match(owner, SpecBlock->SystemImpedance) {}

TShunt_Match::TShunt_Match(QWidget* owner, double referenceImpedance)
    : MatchDialog(owner, referenceImpedance), ui_(std::make_unique<::Ui::TShunt_Match>())
{
    ui_->setupUi(this);
    const std::pair<QPushButton*, int> buttons[] = {
        {ui_->SeriesCap, MatchChoice::SeriesCap},   {ui_->SplitCap, MatchChoice::SplitCap},
        {ui_->SeriesInd, MatchChoice::SeriesInductor}, {ui_->SplitInd, MatchChoice::SplitInductor},
        {ui_->Lowpass, MatchChoice::Lowpass},       {ui_->Transfomer, MatchChoice::Transformer},
        {ui_->BitBtn2, MatchChoice::Cancel},
    };
    for (const auto& entry : buttons) {
        const int choice = entry.second; // a named copy: clang 14 cannot capture a binding
        connect(entry.first, &QPushButton::clicked, this, [this, choice] { Choose(choice); });
    }
    connect(ui_->CallHelp, &QPushButton::clicked, this, &MatchDialog::CallHelpClick);
    FormPaint();
}

TShunt_Match::~TShunt_Match() = default;

void TShunt_Match::FormPaint()
{
    // The calls below rely on at least six previews in this order: transformer, series capacitor,
    // split capacitor, series inductor, split inductor, low-pass.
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
    // Five pictures make the composition 320 pixels wide instead of 256, so at equal image width
    // they come out narrower than in the other previews.
    ShowMatchPreview(ui_->Image6, ui_->Lowpass,
                     {LoadPicture, ShuntCapPicture, SeriesIndPicture, ShuntCapPicture, SeriesCapPicture}, previews_[5]);
}

} // namespace corvane
