/*
 * Edits the ports, domain, grid and colour of one trace at a time, directly in the trace records
 * of AnaBlock. CurrentTrace selects the record, Current() returns it, and ShowTrace copies it into
 * the boxes. Changes are stored as they are made, so OK has just the typed parameter left to
 * check. DefaultTraces records whether the set is still the default one: edits clear it, and the
 * Default button sets it again. After the dialog closes, RunTraceDefinition evaluates the traces
 * anew if the analysis is valid.
 */
#include "views/forms/TraceDialog.h"

#include <QColorDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "design/Blocks.h"
#include "design/ColorSet.h"
#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_TraceDialog.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

QString ParameterText(int firstPort, int secondPort) { return QStringLiteral("S%1%2").arg(firstPort).arg(secondPort); }

// Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x80FF.
uint32_t ToTColor(const QColor& c)
{
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.blue()) << 16;
}

// A parameter as typed: a letter (S), then one digit for each port, the second one
// optional (a missing port keeps its number). False for anything else, or for a port
// the circuit does not have, which would index past the swept S-matrix.
bool ReadParameter(const QString& typed, int limit, int32_t& first, int32_t& second)
{
    const QString text = typed.trimmed();
    // The limit of three characters also keeps the index into ports below 2.
    if (text.size() < 2 || text.size() > 3 || !text[0].isLetter())
        return false;
    // Works on copies, so a refusal at the second digit leaves both results as they were. "S2"
    // with ports 1 and 1 stored gives 2 and 1.
    int32_t ports[2] = {first, second};
    for (qsizetype k = 1; k < text.size(); ++k) {
        // A character outside Latin-1 becomes 0 here and fails the digit test.
        const char digit = text[k].toLatin1();
        if (digit < '1' || digit > '9' || digit - '0' > limit)
            return false;
        ports[k - 1] = digit - '0';
    }
    first = ports[0];
    second = ports[1];
    return true;
}

} // namespace

void RunTraceDefinition(QWidget* owner)
{
    // The result is not looked at: edits reach the records before the dialog closes, so the
    // evaluation below is needed either way.
    TTrace dialog(owner);
    CurrentUi().RunModal(dialog);
    // A trace just activated or given another domain gets its values from the points.
    if (AnaBlock->AnalysisValid != 0)
        for (int i = 1; i <= std::min(AnaBlock->PointCount, MaxSweepPoints); ++i)
            EvalTraces(i);
}

TTrace::TTrace(QWidget* owner) : QDialog(owner), ui_(std::make_unique<::Ui::TTrace>())
{
    ui_->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    colorDialog_ = new QColorDialog(this);
    colorDialog_->setObjectName("ColorDialog1");
    // While the set counts as default it is rebuilt at each opening, before the boxes are filled
    // from it.
    if (AnaBlock->DefaultTraces != 0)
        SetDefaultTraces();
    for (int t = 1; t <= TracesInUse; ++t)
        ui_->TraceID->addItem(QStringLiteral("Trace %1").arg(t));
    FillParamList();
    CurrentTrace = 0;
    ui_->TraceID->setCurrentIndex(0);
    ShowTrace();

    connect(ui_->TraceID, &QComboBox::activated, this, &TTrace::TraceIDChange);
    connect(ui_->Param, &QComboBox::textActivated, this, &TTrace::ParamChange);
    // Typed text does not pass through textActivated, so leaving the edit line is handled too.
    // lineEdit() requires the Param box to be editable.
    connect(ui_->Param->lineEdit(), &QLineEdit::editingFinished, this, &TTrace::ParamChange);
    connect(ui_->Domain, &QComboBox::activated, this, &TTrace::DomainChange);
    connect(ui_->griddef, &QComboBox::activated, this, &TTrace::griddefChange);
    connect(ui_->ColorButton, &QPushButton::clicked, this, &TTrace::ColorButtonClick);
    connect(ui_->Default, &QPushButton::clicked, this, &TTrace::DefaultClick);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TTrace::CallHelpClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TTrace::OKClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TTrace::~TTrace() = default;

// CurrentTrace counts from 0 like the list, while the records in use start at 1: list item 0 is
// Trace[1]. The clamp keeps a stray index within the traces in use.
TraceRecord& TTrace::Current() { return AnaBlock->Trace[std::clamp(CurrentTrace, 0, TracesInUse - 1) + 1]; }

void TTrace::FillParamList()
{
    // For a limit of 2 the list is S11, S12, S21, S22.
    const int ports = TracePortLimit();
    ui_->Param->clear();
    for (int i = 1; i <= ports; ++i)
        for (int j = 1; j <= ports; ++j)
            ui_->Param->addItem(ParameterText(i, j));
}

void TTrace::ShowTrace()
{
    const TraceRecord& trace = Current();
    const QString text = ParameterText(trace.FirstPort, trace.SecondPort);
    ui_->Param->setCurrentIndex(ui_->Param->findText(text));
    // Must follow setCurrentIndex: when the list lacks the parameter, index -1 empties the edit
    // line, and this puts the text back.
    ui_->Param->setEditText(text);
    ui_->Domain->setCurrentIndex(trace.TraceDomain);
    ui_->griddef->setCurrentIndex(trace.TraceGrid);
    DrawTraceSwatch();
}

void TTrace::DrawTraceSwatch()
{
    QPixmap swatch(ui_->Image1->minimumSize());
    swatch.fill(ScreenColor(Current().Color));
    ui_->Image1->setPixmap(swatch);
}

void TTrace::TraceIDChange()
{
    CurrentTrace = std::clamp(ui_->TraceID->currentIndex(), 0, TracesInUse - 1);
    // Rebuilding the list clears the edit line, so ShowTrace has to come after it. Text not taken
    // for the previous trace is dropped.
    FillParamList();
    ShowTrace();
}

void TTrace::ParamChange()
{
    // Text that names no parameter stays in the box, untaken, for OK to refuse.
    TraceRecord& trace = Current();
    // Starting from the stored ports lets a one-digit entry keep the second port.
    int32_t first = trace.FirstPort;
    int32_t second = trace.SecondPort;
    if (!ReadParameter(ui_->Param->currentText(), TracePortLimit(), first, second))
        return;
    trace.FirstPort = first;
    trace.SecondPort = second;
    AnaBlock->DefaultTraces = 0;
}

void TTrace::OKClick()
{
    const TraceRecord& trace = Current();
    int32_t first = trace.FirstPort;
    int32_t second = trace.SecondPort;
    // Tests the text again, because ParamChange passes over unreadable text without a message.
    // With a limit of 2 the example in the message is S21.
    if (!ReadParameter(ui_->Param->currentText(), TracePortLimit(), first, second)) {
        const int limit = TracePortLimit();
        FieldReader().Refuse(ui_->Param->lineEdit(),
                             FormatText("Parameter must be S and one or two port numbers from 1 to %d, such as S%d1",
                                        limit, limit));
        return;
    }
    // An unchanged parameter is not stored again, since ParamChange would clear DefaultTraces.
    if (first != trace.FirstPort || second != trace.SecondPort)
        ParamChange();
    accept();
}

void TTrace::CheckAndFollow()
{
    const int reported = CheckTraceDomains();
    if (reported > 0) {
        // setCurrentIndex does not emit activated, so TraceIDChange is called by hand to bring
        // CurrentTrace and the boxes along.
        ui_->TraceID->setCurrentIndex(reported);
        TraceIDChange();
    }
}

void TTrace::DomainChange()
{
    // The list position is stored as the domain code, so the order of the items matters. A
    // negative index means no choice and keeps the old code.
    if (ui_->Domain->currentIndex() >= 0)
        Current().TraceDomain = ui_->Domain->currentIndex();
    AnaBlock->DefaultTraces = 0;
    // Comes after the store, so the check sees the new domain.
    CheckAndFollow();
}

void TTrace::griddefChange()
{
    if (ui_->griddef->currentIndex() >= 0)
        Current().TraceGrid = ui_->griddef->currentIndex();
    AnaBlock->DefaultTraces = 0;
    CheckAndFollow();
}

void TTrace::ColorButtonClick()
{
    colorDialog_->setCurrentColor(ScreenColor(Current().Color));
    // The record changes only on acceptance; a cancelled colour dialog leaves the swatch to be
    // redrawn in the old colour.
    if (CurrentUi().RunModal(*colorDialog_) == IdOk)
        Current().Color = ToTColor(colorDialog_->currentColor());
    DrawTraceSwatch();
    AnaBlock->DefaultTraces = 0;
}

void TTrace::DefaultClick()
{
    SetDefaultTraces();
    FillParamList();
    ShowTrace();
    // With the flag set, the next opening of the dialog builds the default traces again.
    AnaBlock->DefaultTraces = 1;
}

void TTrace::CallHelpClick() { OpenHelpPage("\\corv9rc5.htm"); }

void TTrace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintHatchedBackground(painter, 0, 0, width(), height());
}

} // namespace corvane
