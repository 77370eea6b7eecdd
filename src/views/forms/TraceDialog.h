#pragma once
// "Define Traces": edits the 30 trace definitions one at a time (S-parameter, domain,
// grid, colour). Every change goes straight into the trace table and clears the
// default-traces flag; Default rebuilds the defaults and sets it again.

#include <QDialog>
#include <cstdint>
#include <memory>

class QColorDialog;
class QWidget;

namespace Ui {
class TTrace;
}

namespace corvane {

struct TraceRecord;

class TTrace : public QDialog {
    Q_OBJECT
public:
    explicit TTrace(QWidget* owner = nullptr);
    ~TTrace() override;

    // Index 0..29 of the trace being edited.
    int32_t CurrentTrace = 0;

    QColorDialog* ColorDialog1() const { return colorDialog_; }

public slots:
    void TraceIDChange();
    void ParamChange();
    // Closes unless the parameter box holds text that names no parameter of the circuit.
    void OKClick();
    void DomainChange();
    void griddefChange();
    void ColorButtonClick();
    void DefaultClick();
    void CallHelpClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TraceRecord& Current();
    void FillParamList();
    void ShowTrace();
    void DrawTraceSwatch();
    // After a domain or grid change: moves to the trace the check reports.
    void CheckAndFollow();

    std::unique_ptr<::Ui::TTrace> ui_;
    QColorDialog* colorDialog_ = nullptr;
};

// Analyze > Setup > Define Traces (also the plot's pop-up and the sweep set-up's Trace
// button): runs the dialog modally; its result is not used.
void RunTraceDefinition(QWidget* owner = nullptr);

} // namespace corvane
