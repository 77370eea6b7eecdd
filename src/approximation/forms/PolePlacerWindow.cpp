/*
 * Shows a modal window in which the user drives a low-pass pole placing run one step at a time,
 * with the window itself as the run's console. Typed fields pass through ReadInputs into the
 * shared blocks, and ShowInputs writes the stored values back to the fields. Run and the element
 * code buttons feed the run, after which AfterStep sets the controls for whatever it waits for
 * next. RunPolePlacer saves the prototype before the window is made, because opening it clears
 * values in SpecBlock, and puts it back unless the window ends with IdOk.
 */
#include "approximation/forms/PolePlacerWindow.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include "design/Blocks.h"
#include "design/PressClock.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_PolePlacerWindow.h"

namespace corvane {

namespace {

// Ties the object name of a button in the form to the key the run is fed for it.
struct CommandButton {
    const char* name;
    int key;
};

// Each name must match a button in the form, as the constructor and CheckCommand use the widget
// they look up directly.
constexpr CommandButton Commands[] = {
    {"Load", PlacerKeyLoad},     {"Optimiz", PlacerKeyOptimize}, {"Analyze", PlacerKeyAnalyze},
    {"AutoSolve", PlacerKeyAutoSolve}, {"Mask", PlacerKeyMask},  {"Bandedge", PlacerKeyBandedge},
    {"Quit", PlacerKeyQuit},     {"Continue", PlacerKeyContinue},
};

// A small element symbol for the code legend: shunt C, series L, or the resonant pair.
QPixmap ElementPicture(int width, const char* text)
{
    QPixmap picture(width, 64);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.drawLine(0, 10, width, 10);
    p.drawLine(0, 54, width, 54);
    p.drawText(QRect(0, 12, width, 40), Qt::AlignCenter, QString::fromLatin1(text));
    return picture;
}

} // namespace

TPlacer::TPlacer(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TPlacer>())
{
    ui_->setupUi(this);
    setWindowTitle(QString::fromLatin1(PlacerCaption));
    PLACEDAT& place = *PlaceBlock;
    // Cleared before ShowInputs fills the fields from this block, so the window opens in mode 0
    // with no finite zeros.
    place.Resume = 0;
    place.FiniteZeroCount = 0;
    place.ModeFactorCount = 0;
    place.Mode = 0;
    SpecBlock->NormEdge3dB = 1.0;
    SpecBlock->NormRippleEdge = 1.0;
    // The cast has to stand here: PlacerConsole is a private base, so make_unique could not make
    // the conversion itself.
    run_ = std::make_unique<PolePlacerRun>(static_cast<PlacerConsole&>(*this), *SpecBlock, place, *DimBlock);

    mode_ = new QButtonGroup(this);
    mode_->addButton(ui_->ModeItem0, 0);
    mode_->addButton(ui_->ModeItem1, 1);
    zmode_ = new QButtonGroup(this);
    // The ids 0 to 3 are the index that ZmodeClick passes on to the run.
    for (int i = 0; i < 4; ++i)
        zmode_->addButton(findChild<QAbstractButton*>(QStringLiteral("ZmodeItem%1").arg(i)), i);
    // The group is exclusive by default, so checking one command unchecks the others and
    // CheckedKey finds a single one.
    auto* commands = new QButtonGroup(this);
    for (const CommandButton& c : Commands)
        commands->addButton(findChild<QAbstractButton*>(QString::fromLatin1(c.name)));
    ui_->Load->setChecked(true);
    ui_->Done->setEnabled(false);
    ui_->Zmode->setEnabled(false);
    ui_->Edit5->clear();
    ui_->Edit5->addItem(QString::fromLatin1(PlacerStartLine));
    RepairStoredMask(place);
    ShowInputs();
    Setup();

    connect(ui_->Run, &QPushButton::clicked, this, &TPlacer::RunClick);
    connect(ui_->Done, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->Cancel, &QPushButton::clicked, this, &TPlacer::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TPlacer::CallHelpClick);
    // idClicked comes from user clicks only, so the setChecked calls in ShowInputs and ModeClick
    // do not call ModeClick again.
    connect(mode_, &QButtonGroup::idClicked, this, [this](int) { ModeClick(); });
    connect(zmode_, &QButtonGroup::idClicked, this, &TPlacer::ZmodeClick);
    for (QLineEdit* e : {ui_->Edit1, ui_->Edit2, ui_->Edit3})
        connect(e, &QLineEdit::editingFinished, this, &TPlacer::EditChange);
    // A multi-line edit has no editingFinished signal, so its loss of focus is caught in
    // eventFilter instead.
    ui_->Edit4->installEventFilter(this);
}

TPlacer::~TPlacer() = default;

void TPlacer::Setup()
{
    mode_->button(PlaceBlock->Mode != 0 ? 1 : 0)->setChecked(true);
    // These are entries of the shared SpecBlock, which RunPolePlacer copies back when the window
    // is left without Done.
    for (int i = 0; i <= 23; ++i) {
        SpecBlock->GValue[i] = 0.0;
        SpecBlock->GValueZero[i] = 0.0;
    }
    ui_->Image1->setPixmap(ElementPicture(128, "C  |  L || C"));
    ui_->Image2->setPixmap(ElementPicture(64, "C"));
    ui_->Image3->setPixmap(ElementPicture(128, "L  |  L - C"));
    ui_->Image4->setPixmap(ElementPicture(64, "L"));
}

bool TPlacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->Edit4 && event->type() == QEvent::FocusOut)
        EditChange();
    return QDialog::eventFilter(watched, event);
}

void TPlacer::CallHelpClick() { OpenHelpPage("\\corv2fj6.htm"); }

void TPlacer::ShowInputs()
{
    const PlacerInputText t = ShowPlacerInputs(*PlaceBlock, *SpecBlock, *DimBlock);
    mode_->button(t.mode)->setChecked(true);
    ui_->Edit2->setText(QString::fromStdString(t.infinite));
    ui_->Edit3->setText(QString::fromStdString(t.ripple));
    ui_->Panel1->setText(QString::fromStdString(t.countCaption));
    ui_->Edit1->setText(QString::fromStdString(t.count));
    ui_->Panel3->setText(QString::fromStdString(t.heading));
    QStringList lines;
    for (const std::string& l : t.lines)
        lines << QString::fromStdString(l);
    ui_->Edit4->setPlainText(lines.join(QLatin1Char('\n')));
    // Without a caption in the text, Panel16 keeps what it last showed.
    if (t.orderCaption)
        ui_->Panel16->setText(QString::fromStdString(*t.orderCaption));
}

bool TPlacer::FieldsRead(bool report)
{
    // The limit of the count follows the checked button, not PlaceBlock->Mode, so the button must
    // match the meaning of the typed count when this runs.
    const bool manual = mode_->checkedId() == 1;
    // The numbers read here are dropped; ReadInputs hands the texts themselves to
    // ParsePlacerInputs.
    int32_t count = 0;
    int32_t infinite = 0;
    double ripple = 0.0;
    FieldReader read(report);
    read.Whole(ui_->Edit1, LabelName(ui_->Panel1), 0, manual ? PlacerMaxTypedZeros : PlacerMaskSteps, count)
        .Whole(ui_->Edit2, LabelName(ui_->Panel2), 0, ApproxPolySize - 1, infinite)
        .Number(ui_->Edit3, LabelName(ui_->Panel15), FieldRanges::Ripple, ripple);
    return read.Ok();
}

void TPlacer::ReadInputs()
{
    // A refused field keeps its stored value and stays as typed for Run to name.
    if (!FieldsRead(false))
        return;
    PlacerInputText t;
    t.mode = PlaceBlock->Mode != 0 ? 1 : 0;
    // checkedId is -1 when no button is checked, and the stored mode then stands.
    if (mode_->checkedId() >= 0)
        t.mode = mode_->checkedId();
    t.count = ui_->Edit1->text().toStdString();
    t.infinite = ui_->Edit2->text().toStdString();
    t.ripple = ui_->Edit3->text().toStdString();
    for (const QString& l : ui_->Edit4->toPlainText().split(QLatin1Char('\n')))
        t.lines.push_back(l.toStdString());
    ParsePlacerInputs(t, *PlaceBlock, *SpecBlock, *DimBlock);
    ShowInputs();
}

void TPlacer::EditChange() { ReadInputs(); }

void TPlacer::ModeClick()
{
    // The fields still hold the old mode's values: read them as such, then show the new mode's.
    const int chosen = mode_->checkedId();
    // ReadInputs takes both the mode and the count limit from the checked button. Going from 0 to
    // 1, button 0 is checked again, the count is judged against PlacerMaskSteps, and only then
    // does Mode become 1. If a field is refused, nothing is stored, yet the mode still changes and
    // ShowInputs replaces the typed text.
    mode_->button(PlaceBlock->Mode != 0 ? 1 : 0)->setChecked(true);
    ReadInputs();
    PlaceBlock->Mode = chosen == 1 ? 1 : 0;
    ShowInputs();
    ui_->Load->setChecked(true);
}

int TPlacer::CheckedKey() const
{
    for (const CommandButton& c : Commands)
        if (const auto* b = findChild<QAbstractButton*>(QString::fromLatin1(c.name)); b != nullptr && b->isChecked())
            return c.key;
    return PlacerNoKey;
}

void TPlacer::RunClick()
{
    // A refused field starts nothing and answers no wait.
    if (!FieldsRead(true))
        return;
    const PressClock press;
    // Load starts the run only once: RunActive stays 1 from then on, and a later Load is fed as a
    // key like the other commands.
    if (!(ui_->Load->isChecked() && RunActive == 0)) {
        if (RunActive == 0) {
            done(4); // no run to hand the key to
            return;
        }
        // A key is fed only while the run waits for a command; in another state the press just
        // refreshes the controls.
        if (run_->Waiting() == PlacerWait::Command)
            run_->Feed(TakePlacerKey(CheckedKey()));
        AfterStep();
        return;
    }
    RunActive = 1;
    run_->Start();
    AfterStep();
}

void TPlacer::ClearZmode()
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared.
    zmode_->setExclusive(false);
    for (QAbstractButton* b : zmode_->buttons())
        b->setChecked(false);
    zmode_->setExclusive(true);
}

void TPlacer::AfterStep()
{
    switch (run_->Waiting()) {
    case PlacerWait::Command:
        ui_->PlacerMode->setFocus();
        return;
    case PlacerWait::ElementCodes:
        ui_->Zmode->setEnabled(true);
        // With the commands and Run disabled, the run can go on only through the element code
        // buttons.
        ui_->PlacerMode->setEnabled(false);
        ui_->Run->setDefault(false);
        ui_->Run->setEnabled(false);
        ClearZmode();
        ui_->Zmode->setFocus();
        return;
    case PlacerWait::Ended:
        if (run_->Cancelled()) {
            QDialog::done(IdCancel);
            return;
        }
        ui_->Zmode->setEnabled(false);
        // Done is disabled from the constructor until the run ends without being cancelled.
        ui_->Done->setEnabled(true);
        ui_->Done->setDefault(true);
        return;
    }
}

void TPlacer::ZmodeClick(int index)
{
    const PressClock press;
    // Each click supplies one code; while more are wanted, AfterStep leaves the group enabled and
    // cleared for the next.
    run_->FeedCodeChoice(index);
    if (run_->Waiting() == PlacerWait::ElementCodes)
        ClearZmode();
    AfterStep();
}

void TPlacer::reject()
{
    // Closing while the run waits is Quit.
    if (RunActive != 0 && run_->Waiting() != PlacerWait::Ended)
        run_->Abort();
    // Closes with IdCancel even after a completed run, so RunPolePlacer still restores the
    // previous prototype.
    QDialog::done(IdCancel);
}

void TPlacer::ShowLines(const std::vector<std::string>& lines)
{
    ui_->Edit5->clear();
    for (const std::string& l : lines)
        ui_->Edit5->addItem(QString::fromStdString(l));
    if (ui_->Edit5->count() > 0)
        ui_->Edit5->setCurrentRow(0);
}

void TPlacer::ClearLines() { ui_->Edit5->clear(); }

void TPlacer::SetOrderCaption(const std::string& text) { ui_->Panel16->setText(QString::fromStdString(text)); }

void TPlacer::CheckCommand(int key)
{
    // Checking a button does not emit a click, so the command waits until the user presses Run. A
    // key not in the table leaves the selection alone.
    for (const CommandButton& c : Commands)
        if (c.key == key)
            findChild<QAbstractButton*>(QString::fromLatin1(c.name))->setChecked(true);
}

void TPlacer::SetLoadCaption(const std::string& text) { ui_->Load->setText(QString::fromStdString(text)); }

int RunPolePlacer(char)
{
    PlaceBlock->BandForm = 0;
    PlaceBlock->Quiet = 0;
    // The window clears the prototype as it opens: a placer left without Done gives
    // the previous one back rather than a half-cleared table.
    const SPECDAT before = *SpecBlock;
    TPlacer dialog;
    if (CurrentUi().RunModal(dialog) == IdOk)
        return 0;
    SPECDAT& spec = *SpecBlock;
    // Only the members listed here go back; other changes to SpecBlock, and those to PlaceBlock,
    // remain.
    std::copy(std::begin(before.GValue), std::end(before.GValue), std::begin(spec.GValue));
    std::copy(std::begin(before.GValueZero), std::end(before.GValueZero), std::begin(spec.GValueZero));
    std::copy(std::begin(before.KQValue), std::end(before.KQValue), std::begin(spec.KQValue));
    spec.Order = before.Order;
    spec.NormEdge3dB = before.NormEdge3dB;
    spec.NormRippleEdge = before.NormRippleEdge;
    return 1;
}

} // namespace corvane
