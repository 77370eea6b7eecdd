#pragma once
// "Markers": the frequencies of the five plot markers (in the display frequency unit)
// and the bandwidth level in dB. Proposes defaults when the markers are unset; OK
// stores the boxes, Cancel writes nothing.

#include <QDialog>
#include <memory>

class QWidget;

namespace Ui {
class TMarkerDef;
}

namespace corvane {

class TMarkerDef : public QDialog {
    Q_OBJECT
public:
    explicit TMarkerDef(QWidget* owner = nullptr);
    ~TMarkerDef() override;

    void Setup();

public slots:
    void OKClick();
    void ResetClick();
    void CallHelpClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowUnitLine();

    std::unique_ptr<::Ui::TMarkerDef> ui_;
};

// The plot's pop-up "Define Bandwidth": asks for the bandwidth level in dB until the
// answer is a number from 0 up, each refusal with its message and the level kept;
// Cancel gives 0 dB.
void DefineBandwidthLevel();

// Analyze > Setup > Setup Markers (also the plot's pop-up "Markers"): runs the dialog
// modally; its result is not used.
void RunMarkerSetup(QWidget* owner = nullptr);

} // namespace corvane
