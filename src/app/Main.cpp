#include "app/Main.h"

#include <QMdiArea>
#include <QStatusBar>
#include <cmath>
#include <filesystem>

#include "app/Blocks.h"
#include "app/DefaultDesign.h"

namespace corvane {

TMain::TMain(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this))
{
    setWindowTitle("Corvane Release - Bexlor Engineering, Inc.");
    setCentralWidget(mdiArea_);
    statusBar();
    setWindowState(Qt::WindowMaximized);

    AllocateDesignBlocks();
    AnaBlock->AnalysisValid = 0;
    PowerBlock->PowerValid = 0;
    ClearWindowPointers();
    CopyText(HomeDir, std::filesystem::current_path().string());
    LoadStartupColours();
    LoadStartupDesign();
    ResetStrayMarker();
    CopyText(SpecBlock->PartNumber, " ");
}

TMain::~TMain()
{
    // Children go first: none of them may outlive the blocks it shows.
    mdiArea_->closeAllSubWindows();
    FreeDesignBlocks();
}

void TMain::ClearWindowPointers()
{
    for (QWidget** window : {&RetLossPlot, &PhaseDelayPlot, &SmithPlot, &ProtoPlot, &CustomPlot, &PulseTrainView,
                             &PulseSpectrumView, &CircuitView, &KQListing, &AnaListing, &TemSpacingListing,
                             &PowerListing, &PowerPlotView, &MechOutline})
        *window = nullptr;
}

void TMain::LoadStartupColours()
{
    // The colour set (colors.dat or its defaults) is read here once it exists.
}

void TMain::LoadStartupDesign()
{
    // The saved design "default" (default.spc and companions) is read here once the
    // design file set exists; until then every start gets the built-in design.
    LoadDefaultDesign();
}

// Markers outside the sweep (or not a number) count as not set.
void TMain::ResetStrayMarker()
{
    double& marker = AnaBlock->MarkerFreq[0];
    if (std::isnan(marker) || marker < AnaBlock->StartFreq || marker > AnaBlock->StopFreq)
        marker = -1;
}

} // namespace corvane
