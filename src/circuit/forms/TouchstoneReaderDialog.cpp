/*
 * Puts the points of an S-parameter file where a sweep would have left its results, so that the
 * views can show them. ReadSPfile asks for the file, has it read into a separate structure and
 * calls Apply only if that succeeded. Apply fills the analysis block, switches the frequency unit
 * and then evaluates the traces. RunSPReader marks the analysis valid after the dialog has closed
 * with OK.
 */
#include "circuit/forms/TouchstoneReaderDialog.h"

#include <QPainter>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "circuit/Touchstone.h"
#include "platform/Ui.h"
#include "ui_TouchstoneReaderDialog.h"
#include "circuit/Traces.h"

namespace corvane {

TS_PReader::TS_PReader(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TS_PReader>())
{
    ui_->setupUi(this);
    connect(ui_->OK, &QPushButton::clicked, this, &TS_PReader::OKClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TS_PReader::CallHelpClick);
    const ANAPARAM& ana = *AnaBlock;
    ui_->RetAtten->setChecked(ana.ShowRetLoss != 0);
    ui_->PhaseDelay->setChecked(ana.ShowPhaseDelay != 0);
    ui_->Tabana->setChecked(ana.ShowTabular != 0);
    ui_->Smith->setChecked(ana.ShowSmith != 0);
}

TS_PReader::~TS_PReader() = default;

void TS_PReader::OKClick() { ReadSPfile(); }

void TS_PReader::ReadSPfile()
{
    const std::string path = CurrentUi().OpenFileName("Open", "", "S Parameter Files (*.s*p)|*.s*p");
    if (path.empty()) {
        reject();
        return;
    }
    // Read into scratch first: a refused file leaves the analysis as it was.
    const TouchstoneReadResult read = ReadTouchstoneFile(path);
    if (!read.Ok()) {
        ShowSystemMessage(read.error);
        reject();
        return;
    }
    Apply(read.data);
    accept();
}

void TS_PReader::Apply(const TouchstoneData& data)
{
    ANAPARAM& ana = *AnaBlock;
    const int count = static_cast<int>(data.points.size()); // 1..MaxSweepPoints, checked by the reader
    for (int i = 1; i <= count; ++i)
        ana.Point[i] = data.points[static_cast<size_t>(i - 1)];
    ana.PointCount = count;
    ana.StartFreq = ana.Point[1].Frequency;
    ana.StopFreq = ana.Point[count].Frequency;
    // The mean spacing, as points in a file may be uneven: 100, 150 and 400 give 150. A single
    // point has no spacing, and the test avoids dividing by zero.
    ana.StepFreq = count > 1 ? (ana.StopFreq - ana.StartFreq) / (count - 1) : 0;
    ana.DelayMethod = 'F'; // no circuit to re-analyse: delay from neighbouring points
    ana.ShowRetLoss = ui_->RetAtten->isChecked() ? 1 : 0;
    ana.ShowPhaseDelay = ui_->PhaseDelay->isChecked() ? 1 : 0;
    ana.ShowTabular = ui_->Tabana->isChecked() ? 1 : 0;
    ana.ShowSmith = ui_->Smith->isChecked() ? 1 : 0;
    ana.SpareFlag1 = 0;
    ana.SpareFlag2 = 0;

    // The file's ports and reference impedance stay with its points: the design's
    // circuit and specification are left as they are, ready for the next sweep.
    MarkMeasured(ana, data.ports, data.options.referenceImpedance);
    // The unit is shared by the whole design, so other dialogs show it too. The stored frequencies
    // are in Hz and keep their values.
    CopyText(DimBlock->FrequencyUnit, data.options.frequencyUnit);
    DimBlock->FrequencyFactor = data.options.frequencyFactor;

    // Traces come last: with delay taken from neighbouring points, all points must be in place
    // before the first is evaluated.
    SetDefaultTraces();
    for (int i = 1; i <= count; ++i)
        EvalTraces(i);
}

void TS_PReader::CallHelpClick() { OpenHelpPage("\\corv44aa.htm"); }

bool RunSPReader(QWidget* owner)
{
    TS_PReader dialog(owner);
    if (CurrentUi().RunModal(dialog) != IdOk)
        return false;
    AnaBlock->AnalysisValid = 1;
    return true;
}

} // namespace corvane
