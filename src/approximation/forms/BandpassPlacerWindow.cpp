/*
 * Drives a BandpassPlacerRun from a modal window. Each handler follows one path: the fields are
 * copied into the machine's inputs, the machine is told what happened, and ShowMachine writes its
 * texts, console and wait state back over the controls. The machine works on the shared
 * specification, placement and circuit blocks, so the window keeps no design data of its own.
 * Because ShowMachine overwrites the fields, a handler that has typed text to keep must call
 * ReadControls first.
 */
#include "approximation/forms/BandpassPlacerWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "design/Blocks.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_BandpassPlacerWindow.h"

namespace corvane {

namespace {

constexpr const char* HelpPage = "\\corv7l4i.htm";

enum class Picture { SeriesC, ShuntL, SeriesL, ShuntC, ShuntSeriesLC, SeriesParallelLC };

// Draws the two plates across the middle of the line from a to b, which must be exactly horizontal
// or vertical. The plates stand 3 to either side of the midpoint and reach 9 each way: from (0,16)
// to (64,16) they lie at x = 29 and x = 35, from y = 7 to y = 25.
void DrawCapacitor(QPainter& p, QPointF a, QPointF b)
{
    const QPointF mid = (a + b) / 2.0;
    const bool vertical = a.x() == b.x();
    const QPointF gap = vertical ? QPointF(0, 3) : QPointF(3, 0);
    const QPointF half = vertical ? QPointF(9, 0) : QPointF(0, 9);
    p.drawLine(a, mid - gap);
    p.drawLine(mid + gap, b);
    p.drawLine(mid - gap - half, mid - gap + half);
    p.drawLine(mid + gap - half, mid + gap + half);
}

// Splits the line into fifths: the outer two are leads and the inner three carry one half circle
// each. Over a length of 64 a step is 12.8, so the arcs are centred at 19.2, 32 and 44.8. The ends
// must be given left to right or top to bottom, or the arc boxes get a negative size.
void DrawInductor(QPainter& p, QPointF a, QPointF b)
{
    const bool vertical = a.x() == b.x();
    const QPointF step = (b - a) / 5.0;
    p.drawLine(a, a + step);
    for (int k = 1; k <= 3; ++k) {
        const QPointF from = a + step * (0.5 + k);
        const QRectF box = vertical ? QRectF(from.x() - 5, from.y() - step.y() / 2, 10, step.y())
                                    : QRectF(from.x() - step.x() / 2, from.y() - 5, step.x(), 10);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half turn; it bulges
        // upwards on a horizontal line and to the right on a vertical one.
        p.drawArc(box, vertical ? -90 * 16 : 0, 180 * 16);
    }
    p.drawLine(b - step, b);
}

// One 64 x 64 picture of an element form, x offset `x`; the line runs at y = 16.
void DrawPicture(QPainter& p, int x, Picture kind)
{
    const QPointF left(x, 16), right(x + 64, 16), top(x + 32, 16), bottom(x + 32, 60);
    switch (kind) {
    case Picture::SeriesC: DrawCapacitor(p, left, right); break;
    case Picture::SeriesL: DrawInductor(p, left, right); break;
    case Picture::ShuntC: p.drawLine(left, right); DrawCapacitor(p, top, bottom); break;
    case Picture::ShuntL: p.drawLine(left, right); DrawInductor(p, top, bottom); break;
    case Picture::ShuntSeriesLC:
        p.drawLine(left, right);
        DrawInductor(p, top, QPointF(x + 32, 38));
        DrawCapacitor(p, QPointF(x + 32, 38), bottom);
        break;
    // The through line stops at two uprights, 16 in from either side, and the two elements bridge
    // them: the inductor at y = 6, the capacitor at y = 30.
    case Picture::SeriesParallelLC:
        p.drawLine(left, QPointF(x + 16, 16));
        p.drawLine(QPointF(x + 48, 16), right);
        p.drawLine(QPointF(x + 16, 6), QPointF(x + 16, 30));
        p.drawLine(QPointF(x + 48, 6), QPointF(x + 48, 30));
        DrawInductor(p, QPointF(x + 16, 6), QPointF(x + 48, 6));
        DrawCapacitor(p, QPointF(x + 16, 30), QPointF(x + 48, 30));
        break;
    }
}

// "a" or "a , b": whole counts from 0 with a + b at most `most`; a text with one count
// keeps the second. False after the reader's refusal.
bool ReadCountPair(FieldReader& read, QLineEdit* edit, const QString& name, int most, int& a, int& b)
{
    // After an earlier refusal nothing more is checked, so the user gets one message and the
    // counts stay untouched.
    if (!read.Ok())
        return false;
    const std::string text = edit->text().left(255).toStdString();
    const size_t comma = text.find(',');
    int32_t first = 0;
    int32_t second = b;
    // Without a comma, substr takes the whole text as the first count and second keeps the
    // caller's b. With b = 2, the text "3" gives 3 and 2, and their sum of 5 is what the limit is
    // compared with.
    const bool whole = ParseWhole(std::string_view(text).substr(0, comma), first) &&
                       (comma == std::string::npos || ParseWhole(std::string_view(text).substr(comma + 1), second));
    if (!whole || first < 0 || second < 0 || first + second > most)
        return read.Refuse(edit, FormatText("%s must be whole numbers from 0, at most %d together",
                                            name.toStdString().c_str(), most));
    a = first;
    b = second;
    return true;
}

} // namespace

int RunBPPlacer(QWidget* owner)
{
    TBPPlacer placer(owner);
    return CurrentUi().RunModal(placer);
}

TBPPlacer::TBPPlacer(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TBPPlacer>())
{
    ui_->setupUi(this);
    setWindowTitle(BandpassPlacerCaption);
    // The machine must exist before Setup, whose ShowMachine reads its inputs, console and wait
    // state.
    run_ = std::make_unique<BandpassPlacerRun>(*SpecBlock, *PlaceBlock, *CircuitBlock);
    connect(ui_->Run, &QPushButton::clicked, this, &TBPPlacer::RunClick);
    // Done accepts without calling Close on the machine, while Cancel goes through the overridden
    // reject, which does.
    connect(ui_->Done, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->Cancel, &QPushButton::clicked, this, &TBPPlacer::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TBPPlacer::CallHelpClick);
    // The clicked signal is not sent by setChecked, so ShowMachine can set these buttons without
    // starting ModeClick again.
    for (QRadioButton* item : {ui_->ModeItem0, ui_->ModeItem1})
        connect(item, &QRadioButton::clicked, this, &TBPPlacer::ModeClick);
    for (QLineEdit* edit : {ui_->Edit1, ui_->Edit2, ui_->Edit3})
        connect(edit, &QLineEdit::editingFinished, this, &TBPPlacer::EditChange);
    const std::array<QRadioButton*, 3> zmode = {ui_->ZmodeItem0, ui_->ZmodeItem1, ui_->ZmodeItem2};
    for (int i = 0; i < 3; ++i)
        connect(zmode[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { ZmodeClick(i); });
    Setup();
}

TBPPlacer::~TBPPlacer() = default;

void TBPPlacer::Setup()
{
    for (int i = 0; i <= 23; ++i) {
        SpecBlock->GValue[i] = 0.0;
        SpecBlock->GValueZero[i] = 0.0;
    }
    DrawLegend();
    ShowMachine();
}

void TBPPlacer::DrawLegend()
{
    using P = Picture;
    // The second number is the picture drawn beside the first, or -1 for none; 0 could not mean
    // none, as it is the value of SeriesC.
    const std::array<std::pair<P, int>, 8> forms = {{{P::SeriesC, -1},
                                                     {P::ShuntL, -1},
                                                     {P::SeriesL, -1},
                                                     {P::ShuntC, -1},
                                                     {P::SeriesC, static_cast<int>(P::ShuntSeriesLC)},
                                                     {P::ShuntL, static_cast<int>(P::SeriesParallelLC)},
                                                     {P::SeriesL, static_cast<int>(P::ShuntSeriesLC)},
                                                     {P::ShuntC, static_cast<int>(P::SeriesParallelLC)}}};
    const std::array<QLabel*, 8> pictures = {ui_->Picture1, ui_->Picture2, ui_->Picture3, ui_->Picture4,
                                             ui_->Picture5, ui_->Picture6, ui_->Picture7, ui_->Picture8};
    for (size_t i = 0; i < forms.size(); ++i) {
        const bool two = forms[i].second >= 0;
        QPixmap bitmap(two ? 128 : 64, 64);
        bitmap.fill(Qt::white);
        QPainter p(&bitmap);
        p.setPen(QPen(Qt::black, 2));
        DrawPicture(p, 0, forms[i].first);
        if (two)
            DrawPicture(p, 64, static_cast<Picture>(forms[i].second));
        // Painting has to end before the label takes the pixmap.
        p.end();
        pictures[i]->setPixmap(bitmap);
    }
}

char TBPPlacer::SelectedCommand() const
{
    const std::array<std::pair<QRadioButton*, char>, 8> commands = {{{ui_->Load, PlacerLoad},
                                                                      {ui_->Optimiz, PlacerOptimize},
                                                                      {ui_->Analyze, PlacerAnalyze},
                                                                      {ui_->AutoSolve, PlacerAutoSolve},
                                                                      {ui_->Mask, PlacerMask},
                                                                      {ui_->Bandedge, PlacerBandEdge},
                                                                      {ui_->Quit, PlacerQuit},
                                                                      {ui_->Continue, PlacerContinue}}};
    for (const auto& [button, letter] : commands)
        if (button->isChecked())
            return letter;
    return PlacerNoLetter;
}

void TBPPlacer::ReadControls()
{
    BandpassPlacerInputs& in = run_->Inputs();
    in.mode = ui_->ModeItem1->isChecked() ? 1 : 0;
    in.edit1 = ui_->Edit1->text().toStdString();
    in.edit2 = ui_->Edit2->text().toStdString();
    in.edit3 = ui_->Edit3->text().toStdString();
    in.memo = ui_->Edit4->toPlainText().toStdString();
}

bool TBPPlacer::FieldsRead(bool report)
{
    const PLACEDAT& place = *PlaceBlock;
    FieldReader read(report);
    // The counts start from the stored placement, so a field giving only one of a pair is checked
    // together with the stored other one. They are local copies, and reading changes nothing in
    // the block.
    int finite = place.FiniteZeroCount;
    if (ui_->ModeItem1->isChecked()) {
        read.Whole(ui_->Edit1, LabelName(ui_->Panel1), 0, BandpassMaxFiniteZeros, finite);
    } else {
        int below = place.MaskPointsBelow;
        int above = place.MaskPointsAbove;
        ReadCountPair(read, ui_->Edit1, LabelName(ui_->Panel1), BandpassMaxMaskPoints, below, above);
    }
    int dc = place.ZerosAtDc;
    int inf = place.ZerosAtInfinity;
    // Each finite zero takes two from the order left for zeros at DC and infinity: with 3 finite
    // zeros the pair may add up to BandpassMaxOrder - 6. In mode 0 the first field holds mask
    // points instead, so the stored finite count sets this limit.
    ReadCountPair(read, ui_->Edit2, LabelName(ui_->Panel2), BandpassMaxOrder - 2 * std::max(finite, 0), dc, inf);
    double ripple = SpecBlock->RippleDb;
    read.Number(ui_->Edit3, LabelName(ui_->Panel15), FieldRanges::Ripple, ripple);
    return read.Ok();
}

void TBPPlacer::ShowMachine()
{
    const BandpassPlacerInputs& in = run_->Inputs();
    (in.mode == 1 ? ui_->ModeItem1 : ui_->ModeItem0)->setChecked(true);
    ui_->Panel1->setText(QString::fromStdString(in.panel1));
    ui_->Panel3->setText(QString::fromStdString(in.panel3));
    ui_->Panel16->setText(QString::fromStdString(in.panel16));
    ui_->Edit1->setText(QString::fromStdString(in.edit1));
    ui_->Edit2->setText(QString::fromStdString(in.edit2));
    ui_->Edit3->setText(QString::fromStdString(in.edit3));
    ui_->Edit4->setPlainText(QString::fromStdString(in.memo));

    ui_->Edit5->clear();
    for (const std::string& line : run_->Console())
        ui_->Edit5->addItem(QString::fromStdString(line));
    if (ui_->Edit5->count() > 0)
        ui_->Edit5->setCurrentRow(0);

    // The machine's choice is shown when it makes a new one; until then the user's
    // own pick stays, so that Run repeats it.
    const char selected = run_->Selected();
    for (QRadioButton* b : {ui_->Load, ui_->Optimiz, ui_->Analyze, ui_->AutoSolve, ui_->Mask, ui_->Bandedge,
                            ui_->Quit, ui_->Continue})
        b->setAutoExclusive(true);
    // Only Load, AutoSolve and Continue are mirrored from the machine. Any other choice leaves the
    // checked button alone but is still remembered, so that a later return to one of the three
    // counts as new.
    if (selected != shownSelection_) {
        if (selected == PlacerLoad)
            ui_->Load->setChecked(true);
        else if (selected == PlacerAutoSolve)
            ui_->AutoSolve->setChecked(true);
        else if (selected == PlacerContinue)
            ui_->Continue->setChecked(true);
        shownSelection_ = selected;
    }
    ui_->Load->setText(QString::fromStdString(run_->LoadCaption()));

    const BandpassPlacerWait wait = run_->Waiting();
    // In these two states no command is awaited, so the command group and Run are disabled. Codes
    // is answered through Zmode and Finished through Done, which then also takes over as the
    // default button.
    const bool ladder = wait == BandpassPlacerWait::Codes || wait == BandpassPlacerWait::Finished;
    ui_->Zmode->setEnabled(wait == BandpassPlacerWait::Codes);
    ui_->PlacerMode->setEnabled(!ladder);
    ui_->Run->setEnabled(!ladder);
    ui_->Run->setDefault(!ladder);
    ui_->Done->setEnabled(wait == BandpassPlacerWait::Finished);
    ui_->Done->setDefault(wait == BandpassPlacerWait::Finished);
    // No Zmode item stays chosen: each choice is one answer.
    for (QRadioButton* b : {ui_->ZmodeItem0, ui_->ZmodeItem1, ui_->ZmodeItem2}) {
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted
        // while the button is cleared.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void TBPPlacer::RunClick()
{
    // A refused field starts nothing and answers no wait.
    if (!FieldsRead(true))
        return;
    ReadControls();
    setEnabled(false); // no input while a stage runs
    {
        const PressClock press;
        run_->Run(SelectedCommand());
    }
    setEnabled(true);
    ShowMachine();
    // The base reject is called directly because the machine is already closed; the override would
    // call Close on it again.
    if (run_->Waiting() == BandpassPlacerWait::Closed)
        QDialog::reject();
}

void TBPPlacer::ModeClick()
{
    // Texts are handed over unchecked, since a half-finished entry must not block the change of
    // mode; without this step ShowMachine would put the older inputs back over what was typed.
    ReadControls();
    run_->SetMode(ui_->ModeItem1->isChecked() ? 1 : 0);
    ShowMachine();
}

void TBPPlacer::EditChange()
{
    // Moving between fields says nothing: a refused entry stays as typed for Run to name.
    if (!FieldsRead(false))
        return;
    ReadControls();
    run_->EditChanged();
    ShowMachine();
}

// The item is the index of the Zmode button, 0 to 2. ShowMachine afterwards clears the pick and
// enables the group again only if the machine waits for another code, so the same item can be
// chosen twice running.
void TBPPlacer::ZmodeClick(int item)
{
    setEnabled(false);
    {
        const PressClock press;
        run_->ChooseCodes(item);
    }
    setEnabled(true);
    ShowMachine();
}

void TBPPlacer::CallHelpClick() { OpenHelpPage(HelpPage); }

void TBPPlacer::reject()
{
    run_->Close(); // closing while a command is awaited is Quit
    QDialog::reject();
}

void TBPPlacer::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent itself calls reject on a visible dialog, so Close can run twice on this
    // path and must tolerate a repeated call.
    run_->Close();
    QDialog::closeEvent(event);
}

} // namespace corvane
